// The programme-inclusion delivery: identification (IDE), the programmes
// included in or altered in the plan after its approval (INCPRO), their
// actions and goals (INCAMP), and the budget-unit file this program does not
// produce (IUOC).
#include "generator/inclusion/InclusionGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/planning/PlanningRecords.h"

namespace sicom {

namespace {

// The programmes this delivery reports: included after approval ('IN') or altered by a later law.
const QString kIncludedOrAltered = QStringLiteral(
    "(%1.TIPO_LANC = 'IN' OR EXISTS (SELECT 1 FROM PPA_PROGALT altered WHERE altered.CODPROG = %1.CODPROG))");

} // namespace

// ---------------------------------------------------------------- 6.01 IDE

namespace {

const QString kClient = QStringLiteral("SELECT * FROM CADCLI");

} // namespace

void IncluProg_IDE(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("6.01")))
        return;
    const GenerationContext &c = run.context();
    if (!c.FirstEntityIsPrefeitura) {
        // The court takes this delivery from the city hall only; an empty
        // identification must not pass for a complete delivery.
        run.LogProblem(QStringLiteral("IDENTIFICAÇÃO DA REMESSA"),
                       QStringLiteral("ARQUIVO GERADO SEM REGISTRO: A PRIMEIRA ENTIDADE CADASTRADA NÃO É A PREFEITURA."),
                       QStringLiteral("VERIFICAR EM CONFIGURAÇÕES - ENTIDADES: A PREFEITURA DEVE SER A ENTIDADE DE MENOR "
                                      "NÚMERO."),
                       LogEntry::Severity::Warning);
        run.EndFile();
        return;
    }
    Cursor &client = run.OpenMainQuery(kClient);
    ChosenEntityFields f;
    Cursor entity = run.OpenQuery(kChosenEntity, f);
    const bool found = entity.next();
    while (run.NextRecord()) {
        run.SetOrganCode(found ? entity[f.organ] : Value());
        const QString typeCode =
            run.EntityTypeCode(found ? entity[f.type].toInt() : 0, found ? entity[f.name].text() : QString());
        run.WriteRecordLine(Record{c.MunicipalityCode, OnlyDigits(client[QStringLiteral("CGC")].text()), c.OrganCode,
                                   typeCode, QString::number(c.ExerciseYear), c.ReferenceMonth, c.GenerationDate,
                                   QString()});
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 6.02 INCPRO

namespace {

// Each programme once, whether included, altered or both, with its law and
// its four yearly totals.
const QString kIncludedProgrammes = QStringLiteral(
    "SELECT pp.PROGRAMA AS CODPROGRAMA, SUBSTRING(t.NOME FROM 1 FOR 100) AS NOMEPROGRAMA, "
    "CAST(SUBSTRING(t.OBJETIVO FROM 1 FOR 230) AS VARCHAR(230)) AS OBJETIVO, "
    "c.ANOINI, c.ANOFIM, c.LEI, c.DTLEI, c.DTPUBL, "
    "CAST(COALESCE(SUM(p.ANO1), 0) AS NUMERIC(14,2)) AS ANO1, CAST(COALESCE(SUM(p.ANO2), 0) AS NUMERIC(14,2)) AS ANO2, "
    "CAST(COALESCE(SUM(p.ANO3), 0) AS NUMERIC(14,2)) AS ANO3, CAST(COALESCE(SUM(p.ANO4), 0) AS NUMERIC(14,2)) AS ANO4 "
    "FROM PPA_PROGRAMA pp "
    "LEFT JOIN TABPROGRAMA t ON (pp.PROGRAMA = t.PROGRAMA) "
    "LEFT JOIN PPA_METAS p ON (pp.CODPROG = p.CODPROG) "
    "LEFT JOIN PPA_CADASTRO c ON (p.CODLEI = c.CODLEI) AND c.MODULO = 'PPA' "
    "WHERE %1 "
    "GROUP BY pp.PROGRAMA, t.NOME, t.OBJETIVO, c.ANOINI, c.ANOFIM, c.LEI, c.DTLEI, c.DTPUBL "
    "ORDER BY 1, 4");

struct IncludedProgrammeFields : Fields {
    Field programme{this, "CODPROGRAMA"};
    Field name{this, "NOMEPROGRAMA"};
    Field objective{this, "OBJETIVO"};
    Field law{this, "LEI"};
    Field lawDate{this, "DTLEI"};
    Field publicationDate{this, "DTPUBL"};
    Field year1{this, "ANO1"};
    Field year2{this, "ANO2"};
    Field year3{this, "ANO3"};
    Field year4{this, "ANO4"};
};

// The digits of the value with four decimals: 12.5 -> "125000", 0 -> "00000".
QString FourDecimalDigits(const Decimal &value)
{
    return OnlyDigits(FormatFixed(value, 4));
}

} // namespace

void IncluProg_INCPRO(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("6.02")))
        return;
    IncludedProgrammeFields f;
    Cursor &row = run.OpenMainQuery(kIncludedProgrammes.arg(kIncludedOrAltered.arg(QStringLiteral("pp"))), f);
    while (run.NextRecord()) {
        run.WriteRecordLine(Record{row[f.programme].text(),
                                   FreeText(row[f.name].text().trimmed(), FieldLength::ProgrammeName),
                                   FreeText(row[f.objective].text().trimmed(), FieldLength::ProgrammeObjective),
                                   FourDecimalDigits(row[f.year1].toDecimal()), FourDecimalDigits(row[f.year2].toDecimal()),
                                   FourDecimalDigits(row[f.year3].toDecimal()), FourDecimalDigits(row[f.year4].toDecimal()),
                                   FreeText(row[f.law].text(), FieldLength::LawNumber),
                                   DateDigits(row[f.lawDate].toDate()), DateDigits(row[f.publicationDate].toDate())});
    }
    WarnWhenNoRecord(run, QStringLiteral("PROGRAMA INCLUÍDO OU ALTERADO"),
                     QStringLiteral("INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS."));
    run.EndFile();
}

// ---------------------------------------------------------------- 6.03 INCAMP

void IncluProg_INCAMP(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("6.03")))
        return;
    // The actions-and-goals record of the planning delivery, for the actions
    // of the programmes this delivery includes or alters.
    WriteActionsAndGoals(run, QStringLiteral("pa.CODPROG IN (SELECT included.CODPROG FROM PPA_PROGRAMA included WHERE %1)")
                                  .arg(kIncludedOrAltered.arg(QStringLiteral("included"))));
    WarnWhenNoRecord(run, QStringLiteral("AÇÃO DE PROGRAMA INCLUÍDO OU ALTERADO"),
                     QStringLiteral("INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS - AÇÃO."));
    run.EndFile();
}

// ---------------------------------------------------------------- 6.04 IUOC

void IncluProg_IUOC(GenerationRun &run)
{
    run.WarnNotProduced(QStringLiteral("6.04"), QStringLiteral("INCLUSÃO DE UNIDADES ORÇAMENTÁRIAS"),
                        QStringLiteral("ARQUIVO NÃO GERADO: ESTE PROGRAMA NÃO PRODUZ O ARQUIVO IUOC."),
                        QStringLiteral("SE HOUVE INCLUSÃO DE UNIDADES ORÇAMENTÁRIAS, O ARQUIVO IUOC DEVE SER PREPARADO "
                                       "E ENVIADO À PARTE."));
}

} // namespace sicom
