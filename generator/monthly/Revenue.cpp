// Revenue of the month (REC): one record 10 per revenue fiche collected in the
// month, with the court rubric, followed by its collection by resource source
// (records 11). The updated forecast (PAREC) and the corrections (ARC) are
// kept by no table of the suite: they are sent empty.
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"

namespace sicom {

namespace {

// RECEITA_NIVEL gives forecast and collection per fiche for a period.
// Deductions (97..., 92...) are negative in the suite; the file writes amounts
// unsigned, so their sign is not turned here. Fiches of no collection in the
// month are left out.
const QString kRevenue = QStringLiteral(R"(SELECT RN.N7 AS CODRECEITA,
       TE.CODAUDESP AS CODIGOORGAO,
       CASE WHEN RN.N7 LIKE '97%' THEN '95' WHEN RN.N7 LIKE '92%' THEN '92' END AS IDENTIFICADORDEDUCAO,
       RD.COD_TCE AS RUBRICA,
       RN.NOME7 AS ESPECIFICACAO,
       RN.ORCADA_ATUAL AS VLPREVISTOATUALIZADO,
       RN.MES AS VLARRECADADO,
       RN.ANTERIOR AS VLACUFONMESANT,
       RN.FICHA
FROM RECEITA_NIVEL(:monthStart, :monthEnd) RN
JOIN RECDIS RD ON RD.FICHA = RN.FICHA
LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = RD.EMPRESA
WHERE RD.EMPRESA = :entity AND RN.MES <> 0
ORDER BY RN.N7, RN.FICHA)");

struct RevenueFields : Fields {
    Field code{this, "CODRECEITA"};
    Field organ{this, "CODIGOORGAO"};
    Field deduction{this, "IDENTIFICADORDEDUCAO"};
    Field rubric{this, "RUBRICA"};
    Field description{this, "ESPECIFICACAO"};
    Field forecast{this, "VLPREVISTOATUALIZADO"};
    Field collected{this, "VLARRECADADO"};
    Field collectedBefore{this, "VLACUFONMESANT"};
    Field ficha{this, "FICHA"};
};

// The month's collection by court rubric and resource source, attached to
// every record 10 of the same revenue code.
const QString kRevenueSources = QStringLiteral(R"(SELECT RN.N7 AS CODRECEITA2,
       RD.COD_TCE AS RUBRICA,
       FC.FONCODIGOTCE AS CODFONTE,
       RN.MES AS VLARRECADADOFONTE,
       RN.ANTERIOR AS VLACUMULADOFONTEMESANT
FROM RECEITA_NIVEL(:monthStart, :monthEnd) RN
JOIN RECDIS RD ON RD.FICHA = RN.FICHA
LEFT JOIN FONCODIGO FC ON FC.FONCODIGO = RD.FONCODIGO
WHERE RD.EMPRESA = :entity AND RN.MES <> 0
ORDER BY 2, 3, RN.N7, RN.FICHA)");

struct RevenueSourceFields : Fields {
    Field code{this, "CODRECEITA2"};
    Field source{this, "CODFONTE"};
    Field collected{this, "VLARRECADADOFONTE"};
    Field collectedBefore{this, "VLACUMULADOFONTEMESANT"};
};

Bindings PeriodBindings(const GenerationContext &context)
{
    return {{QStringLiteral("monthEnd"), context.NextMonthStart.addDays(-1)}};
}

// The court rubric: eight digits, after the two leading ones when the code
// begins with 9 (deductions).
QString CourtRubric(const QString &rubrica)
{
    const QString digits = OnlyDigits(rubrica);
    return digits.startsWith(u'9') ? digits.mid(2, 8) : digits.left(8);
}

// The description is cut before its line breaks are removed.
QString RevenueDescription(const QString &text)
{
    return ReplaceChar(RemoveLineBreaks(text.left(100)), u';', u',');
}

} // namespace

// ---------------------------------------------------------------- 5.04 REC

void AcompMens_REC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.04")))
        return;
    const Bindings period = PeriodBindings(run.context());
    RevenueSourceFields s;
    const QHash<QString, QList<Record>> sources =
        GroupRows<Record>(run.OpenQuery(kRevenueSources, s, period), s.code, [&](const Cursor &row) {
            return Record{QStringLiteral("11"), OnlyDigits(row[s.code].text()), OnlyDigits(row[s.source].text()),
                          MoneyDigits(row[s.collected].toDecimal()), MoneyDigits(row[s.collectedBefore].toDecimal())};
        });

    RevenueFields f;
    Cursor &row = run.OpenMainQuery(kRevenue, f, period);
    while (run.NextRecord()) {
        const QString organ = run.SetOrganCode(row[f.organ]);
        const QString rubric = CourtRubric(row[f.rubric].text());
        const QString forecast = MoneyDigits(row[f.forecast].toDecimal());
        if (rubric.isEmpty())
            run.LogProblem(QStringLiteral("RUBRICA DA RECEITA CONFORME TABELA DO TCE-MG"), QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("INFORMAR EM CONFIGURAÇÕES - CÓDIGO DAS RECEITAS."));
        if (forecast == QStringLiteral("000"))
            run.LogProblem(QStringLiteral("VALOR DA RECEITA PREVISTA DA FICHA : ") + row[f.ficha].text(),
                           QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("INFORMAR EM: MÓDULO CONTAS  - RECEITA - ALTERAÇÃO DE PREVISAO"));
        const QString code = row[f.code].text();
        run.WriteRecordLine(Record{QStringLiteral("10"), OnlyDigits(code), organ, row[f.deduction].text(), rubric,
                                   RevenueDescription(row[f.description].text()), forecast,
                                   MoneyDigits(row[f.collected].toDecimal()),
                                   MoneyDigits(row[f.collectedBefore].toDecimal())});
        for (const Record &source : sources.value(code))
            run.WriteRecordLine(source);
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.03 PAREC, 5.05 ARC

void AcompMens_PAREC(GenerationRun &run)
{
    run.WriteEmptyFile(QStringLiteral("5.03"));
}

void AcompMens_ARC(GenerationRun &run)
{
    run.WriteEmptyFile(QStringLiteral("5.05"));
}

} // namespace sicom
