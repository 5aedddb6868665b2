// Commitments of the month with their reinforcements (EMP) and the commitment cancellations (ANL).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/DataPacket.h"
#include "data/Helpers.h"
#include "generator/GenerationRun.h"

#include <QDir>
#include <QHash>

namespace sicom {

namespace {

// ---------------------------------------------------------------- 5.20 EMP

// One row per commitment of the month. A contract with several amendments
// brings only its latest amendment, and a procurement number linked to several
// processes only its first process: the court rejects a commitment sent twice.
const QString kCommitments = QStringLiteral(R"(SELECT d.PKEMP,
       te.CODAUDESP AS CODIGOORGAO,
       dd.ORGAO || '0' || dd.UNIDADE AS CODUNIDADE,
       dd.FUNCAO AS CODFUNCAO, dd.SUBFUNCAO AS CODSUBFUNCAO, dd.PROGRAMA AS CODPROGRAMA, dd.PROJATIV AS IDACAO,
       SUBSTRING(tc.COD_TCE FROM 1 FOR 6) AS ELEMENTODESPESA,
       SUBSTRING(tc.COD_TCE FROM 7 FOR 2) AS SUBELEMENTO,
       fc.FONCODIGOTCE AS CODFONTERECURSOS,
       d.NEMPG AS NROEMPENHO, d.DATAE AS DTEMPENHO,
       CASE WHEN d.TPEM IN ('OR', 'AD') THEN 1 WHEN d.TPEM = 'ES' THEN 2 WHEN d.TPEM = 'GL' THEN 3 END
           AS MODALIDADEEMPENHO,
       CASE WHEN d.ELEMENTO = '71' THEN '02' ELSE '01' END AS TPEMPENHO,
       d.VADEM AS VLBRUTO,
       df.NOME AS NOMECREDOR,
       CASE df.CODTIP WHEN '02' THEN 1 WHEN '01' THEN 2 END AS TIPODOCUMENTO,
       CASE WHEN df.CODTIP IN ('02', '01') THEN df.INSMF END AS NRODOCUMENTO,
       CAST(SUBSTRING(TRIM(d.PRODU) FROM 1 FOR 255) AS VARCHAR(255)) AS ESPECIFICACAOEMPENHO,
       CASE WHEN d.CONTRATO IS NOT NULL THEN 1 ELSE 2 END AS DESPDECCONTRATO,
       d.CONTRATO AS NROCONTRATO,
       con.DTASSI AS DATAASSINATURACONTRATO,
       CASE WHEN d.CONTRATO IS NOT NULL THEN ca.TERMO END AS NROSEQUENCIALTERMOADITIVO,
       d.LICIT, d.NUMLIC,
       cc.NUMERO AS NROPROCESSOLICITATORIO, cc.ANO AS EXERCICIOPROCESSOLICITATORIO,
       te.NOME_ORDENA AS NOMEORDENADOR, te.CPF_ORDENA AS CPFORDENADOR
FROM DESPES d
LEFT JOIN DESDIS dd ON dd.FICHA = d.FICHA
LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
LEFT JOIN TABCATEC tc ON tc.CATEGORIA = d.CATEGORIA AND tc.GRUPO = d.GRUPO AND tc.MODALIDADE = d.MODALIDADE
                     AND tc.ELEMENTO = d.ELEMENTO AND tc.DESDOBRO = d.DESDOBRO
LEFT JOIN DESFOR df ON df.CODIF = d.CODIF
LEFT JOIN CONTRATOS con ON con.CODIGO = d.CONTRATO
LEFT JOIN (SELECT CONTRATO, MAX(TERMO) AS TERMO FROM CONTRATOSADITAMENTO GROUP BY CONTRATO) ca
       ON ca.CONTRATO = con.CODIGO
LEFT JOIN FONCODIGO fc ON fc.FONCODIGO = dd.FONCODIGO
LEFT JOIN (SELECT NLICITACAO, MIN(NUMLIC) AS NUMLIC FROM CADLICITACAO GROUP BY NLICITACAO) cl
       ON cl.NLICITACAO = d.NUMLIC
LEFT JOIN CADLIC cc ON cc.NUMLIC = cl.NUMLIC
WHERE dd.EXTRA = 'N'
  AND d.TPEM IN ('OR', 'GL', 'ES', 'AD')
  AND dd.EMPRESA = ?
  AND EXTRACT(MONTH FROM d.DATAE) = ?
  AND EXTRACT(YEAR FROM d.DATAE) = ?
ORDER BY d.NEMPG, d.DATAE, d.PKEMP)");

// Reinforcements of the month, each under the commitment it reinforces (by its
// key: commitment numbers restart every year, so a number alone could pick a
// commitment of another year).
const QString kReinforcements = QStringLiteral(R"(SELECT dp.PKEMPA,
       te.CODAUDESP AS CODORGAO3,
       dd.ORGAO || '0' || dd.UNIDADE AS CODUNIDADE3,
       de.NEMPG AS NROEMPENHO3,
       de.DATAE AS DTEMPENHO3,
       dp.NEMPG AS NROREFORCO,
       dp.DATAE AS DTREFORCO,
       fc.FONCODIGOTCE AS CODFONTERECURSOS,
       dp.VADEM AS VLREFORCO
FROM DESPES dp
LEFT JOIN DESPES de ON de.PKEMP = dp.PKEMPA
LEFT JOIN DESDIS dd ON dd.FICHA = dp.FICHA
LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
LEFT JOIN FONCODIGO fc ON fc.FONCODIGO = dd.FONCODIGO
WHERE dp.REFORCO = 'S'
  AND dd.EMPRESA = ?
  AND EXTRACT(MONTH FROM dp.DATAE) = ?
  AND EXTRACT(YEAR FROM dp.DATAE) = ?
ORDER BY dp.DATAE, dp.NEMPG, dp.PKEMP)");

// The court's expense-element table in the table-definition folder; its name
// is spelled MG_CATEC.XML, MG_catec.xml or MG_Catec.xml depending on where it
// came from.
const QString kElementTableName = QStringLiteral("MG_catec.xml");

const QString kAuthoriserResolution =
    QStringLiteral("INFORMAR EM: MÓDULO CONTAS - CADASTROS AUXILIARES - ENTIDADES CONTÁBEIS - CARGOS DA ENTIDADE.");
const QString kProcurementResolution = QStringLiteral(
    "INFORMAR EM: MÓDULO COMPRAS > LICITAÇÕES > FASES DA LICITAÇÃO > CADASTRO DE LICITAÇÕES. (OBS.: LICITAÇÕES "
    "AVULSAS CADASTRADAS NO CONTAS NÃO SÃO SUFICIENTES PARA REALIZAR ESTAS DECLARAÇÕES. NECESSARIO CRIAR UMA "
    "LICITAÇÃO COMPLETA NO COMPRAS)");
const QString kElementResolution = QStringLiteral("VERIFIQUE EM: MÓDULO TCE > CONFIGURAÇÕES > ELEMENTO DE DESPESA. ");

// Layout lengths of the free texts of record 10.
constexpr int kCreditorNameLength = 120;
constexpr int kCommitmentTextLength = 200;
constexpr int kAuthoriserNameLength = 60; // the whole register column: the name is never cut

// Element code in dotted form (3.3.90.30.01) -> its type as the table writes it.
QHash<QString, QString> LoadElementTypes(const QString &tableFolder)
{
    const DataTable table = LoadDataPacket(FindFileIgnoringCase(tableFolder, kElementTableName));
    QHash<QString, QString> types;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString code = table.text(row, u"CODIGO");
        if (!table.isNull(row, u"CODIGO") && !types.contains(code)) // the first row of a code counts
            types.insert(code, table.text(row, u"Tipo"));
    }
    return types;
}

// "DESPDECLICITACAO": the kind of procurement from the commitment's procurement text, first match wins.
QString ProcurementDeclaration(const QString &licit)
{
    const auto has = [&](const char *word) { return licit.contains(QString::fromUtf8(word)); };
    if (has("24") || has("25") || has("INEXIGIBILIDADE"))
        return QStringLiteral("3");
    if (licit == QStringLiteral("DISPENSA"))
        return QStringLiteral("1");
    if (has("PREGÃO") || has("CONVITE") || has("TOMADA") || has("CONCORR"))
        return QStringLiteral("2");
    return QStringLiteral("1");
}

struct Procurement {
    QString declaration;
    QString processNumber;
    QString processYear;
};

// Fields 25 to 27. A procurement (types 2 to 7) needs the process of the
// purchasing module; "Não Exportar Nº de Licitação nos Empenhos" declares none.
Procurement ProcurementOf(GenerationRun &run, const Cursor &commitment, const QString &commitmentNumber)
{
    if (run.context().SkipProcurementNumber)
        return {QStringLiteral("1"), QString(), QString()};
    Procurement p{ProcurementDeclaration(commitment[QStringLiteral("LICIT")].text()), QString(), QString()};
    if (!QStringLiteral("2,3,4,5,6,7").contains(p.declaration))
        return p;
    p.processNumber = commitment[QStringLiteral("NROPROCESSOLICITATORIO")].text();
    p.processYear = commitment[QStringLiteral("EXERCICIOPROCESSOLICITATORIO")].text();
    if (IsBlank(p.processNumber)) {
        // The label names the procurement number the commitment quotes: the
        // process number is the value that was not found.
        run.LogProblem(QStringLiteral("Nº DO PROCESSO LICITATORIO (%1) NO EMPENHO:%2")
                           .arg(commitment[QStringLiteral("NUMLIC")].text(), commitmentNumber),
                       QStringLiteral("NÃO FOI LOCALIZADO."), kProcurementResolution);
    }
    return p;
}

// 3.3.90.30 with sub-element 01 -> 3.3.90.30.01
QString DottedElementCode(const QString &element, const QString &subElement)
{
    return element.mid(0, 1) + u'.' + element.mid(1, 1) + u'.' + element.mid(2, 2) + u'.' + element.mid(4, 2) + u'.'
           + subElement;
}

void CheckElement(GenerationRun &run, const QHash<QString, QString> &elementTypes, const QString &dottedCode)
{
    const auto type = elementTypes.constFind(dottedCode);
    if (type == elementTypes.constEnd()) {
        run.LogProblem(QStringLiteral("ELEMENTO DE DESPESA \"%1\".").arg(dottedCode),
                       QStringLiteral("NÃO FOI ENCONTRADO NO CADASTRO DO TCE"), kElementResolution);
    } else if (UpperAscii(RemoveAccents(*type)) == QStringLiteral("SINTETICA")) {
        run.LogProblem(QStringLiteral("ELEMENTO DE DESPESA \"%1\" É DO TIPO SINTÉTICO.").arg(dottedCode),
                       QStringLiteral("NÃO PODE SER UTILIZADO"), kElementResolution);
    }
}

struct Reinforcement {
    QString commitmentNumber; // nroempenho3 as read
    QString cents;
    Record record;
};

// Records 30 of the month's reinforcements, in date order, by the key of the reinforced commitment.
QHash<qint64, QList<Reinforcement>> ReadReinforcements(GenerationRun &run, const Params &monthOfEntity)
{
    QHash<qint64, QList<Reinforcement>> byCommitment;
    Cursor row = run.OpenQuery(kReinforcements, monthOfEntity);
    while (row.next()) {
        if (row[QStringLiteral("PKEMPA")].isNull())
            continue;
        const QString commitmentNumber = row[QStringLiteral("NROEMPENHO3")].text();
        const QString cents = MoneyDigits(row[QStringLiteral("VLREFORCO")].toDecimal());
        byCommitment[row[QStringLiteral("PKEMPA")].toInt()].append(
            {commitmentNumber, cents,
             Record{QStringLiteral("30"), OrganCodeOf(row[QStringLiteral("CODORGAO3")]),
                    row[QStringLiteral("CODUNIDADE3")].text(), commitmentNumber,
                    DateDigits(row[QStringLiteral("DTEMPENHO3")].toDate()), row[QStringLiteral("NROREFORCO")].text(),
                    DateDigits(row[QStringLiteral("DTREFORCO")].toDate()),
                    row[QStringLiteral("CODFONTERECURSOS")].text(), cents}});
    }
    return byCommitment;
}

void WriteReinforcements(GenerationRun &run, const QList<Reinforcement> &reinforcements)
{
    for (const Reinforcement &r : reinforcements) {
        if (r.cents == QStringLiteral("000"))
            run.LogProblem(QStringLiteral("EMPENHO Nº: ") + r.commitmentNumber, QStringLiteral("COM VALOR ZERO."),
                           QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO."));
        run.WriteRecordLine(r.record);
    }
}

} // namespace

void AcompMens_EMP(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.20")))
        return;
    GenerationContext &c = run.context();
    const Params monthOfEntity = {c.EntityCode, c.ReferenceMonth.toInt(), c.ExerciseYear};

    Cursor &commitment = run.OpenMainQuery(kCommitments, monthOfEntity);
    const QHash<qint64, QList<Reinforcement>> reinforcements = ReadReinforcements(run, monthOfEntity);
    const QHash<QString, QString> elementTypes = LoadElementTypes(run.TableFolder());

    while (run.NextRecord()) {
        c.OrganCode = OrganCodeOf(commitment[QStringLiteral("CODIGOORGAO")]);
        const QString unit = commitment[QStringLiteral("CODUNIDADE")].text();
        const QString element = commitment[QStringLiteral("ELEMENTODESPESA")].text();
        const QString subElement = commitment[QStringLiteral("SUBELEMENTO")].text();
        const QString number = OnlyDigits(commitment[QStringLiteral("NROEMPENHO")].text());
        const QString grossValue = MoneyDigits(commitment[QStringLiteral("VLBRUTO")].toDecimal());
        const QString authoriser = FreeText(commitment[QStringLiteral("NOMEORDENADOR")].text(), kAuthoriserNameLength);
        const QString authoriserCpf = OnlyDigits(commitment[QStringLiteral("CPFORDENADOR")].text());

        const QString authoriserLabel = QStringLiteral("NOME DO AUTORIZADOR DA DESPESA");
        run.LogFailedChecks({{IsBlank(authoriser), authoriserLabel}, {authoriserCpf.isEmpty(), authoriserLabel}},
                            QStringLiteral("NÃO INFORMADO."), kAuthoriserResolution);
        const Procurement procurement = ProcurementOf(run, commitment, number);
        CheckElement(run, elementTypes, DottedElementCode(element, subElement));

        run.WriteRecordLine(Record{QStringLiteral("10"),
                                   c.OrganCode,
                                   unit,
                                   commitment[QStringLiteral("CODFUNCAO")].text(),
                                   commitment[QStringLiteral("CODSUBFUNCAO")].text(),
                                   commitment[QStringLiteral("CODPROGRAMA")].text(),
                                   commitment[QStringLiteral("IDACAO")].text(),
                                   QStringLiteral("    "),
                                   element,
                                   subElement,
                                   number,
                                   DateDigits(commitment[QStringLiteral("DTEMPENHO")].toDate()),
                                   commitment[QStringLiteral("MODALIDADEEMPENHO")].text(),
                                   commitment[QStringLiteral("TPEMPENHO")].text(),
                                   grossValue,
                                   FreeText(commitment[QStringLiteral("NOMECREDOR")].text(), kCreditorNameLength),
                                   commitment[QStringLiteral("TIPODOCUMENTO")].text(),
                                   OnlyDigits(commitment[QStringLiteral("NRODOCUMENTO")].text()),
                                   FreeText(commitment[QStringLiteral("ESPECIFICACAOEMPENHO")].text(),
                                            kCommitmentTextLength),
                                   commitment[QStringLiteral("DESPDECCONTRATO")].text(),
                                   QStringLiteral("  "),
                                   OnlyDigits(commitment[QStringLiteral("NROCONTRATO")].text()),
                                   DateDigits(commitment[QStringLiteral("DATAASSINATURACONTRATO")].toDate()),
                                   OnlyDigits(commitment[QStringLiteral("NROSEQUENCIALTERMOADITIVO")].text()),
                                   procurement.declaration,
                                   procurement.processNumber,
                                   procurement.processYear,
                                   authoriser,
                                   authoriserCpf});
        run.WriteRecordLine(Record{QStringLiteral("11"), unit, number,
                                   commitment[QStringLiteral("CODFONTERECURSOS")].text(), grossValue});
        WriteReinforcements(run, reinforcements.value(commitment[QStringLiteral("PKEMP")].toInt()));
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.21 ANL

namespace {

// Cancellations of the month ('AN', and 'DA' of a paid amount), with the
// commitment each one cancels. An item without its own resource source takes
// the commitment's.
const QString kCancellations = QStringLiteral(R"(SELECT te.CODAUDESP AS CODIGOORGAO,
       dd.ORGAO || '0' || dd.UNIDADE AS CODUNIDADE,
       de.NEMPG AS NROEMPENHO,
       de.DATAE AS DTEMPENHO,
       d.DATAE AS DTANULACAO,
       d.NEMPG AS NROANULACAO,
       CAST(SUBSTRING(TRIM(d.PRODU) FROM 1 FOR 255) AS VARCHAR(255)) AS ESPECANULACAOEMPENHO,
       d.VADEM AS VLANULACAOFONTE,
       fc.FONCODIGOTCE AS CODFONTERECURSOS
FROM DESPES d
LEFT JOIN DESPES de ON de.PKEMP = d.PKEMPA
LEFT JOIN DESDIS dd ON dd.FICHA = d.FICHA
LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
LEFT JOIN FONCODIGO fc ON fc.FONCODIGO = COALESCE(dd.FONCODIGO, d.FRC)
WHERE d.TPEM IN ('AN', 'DA')
  AND d.VADEM < 0
  AND dd.EXTRA = 'N'
  AND te.EMPRESA = ?
  AND EXTRACT(MONTH FROM d.DATAE) = ?
  AND EXTRACT(YEAR FROM d.DATAE) = ?
ORDER BY de.NEMPG, d.NEMPG, d.PKEMP)");

constexpr int kCancellationTextLength = 200;

} // namespace

void AcompMens_ANL(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.21")))
        return;
    GenerationContext &c = run.context();

    Cursor &cancellation = run.OpenMainQuery(kCancellations, {c.EntityCode, c.ReferenceMonth.toInt(), c.ExerciseYear});
    while (run.NextRecord()) {
        c.OrganCode = OrganCodeOf(cancellation[QStringLiteral("CODIGOORGAO")]);
        const QString unit = cancellation[QStringLiteral("CODUNIDADE")].text();
        const QString commitmentNumber = OnlyDigits(cancellation[QStringLiteral("NROEMPENHO")].text());
        const QString cancellationNumber = OnlyDigits(cancellation[QStringLiteral("NROANULACAO")].text());
        const QString value = MoneyDigits(cancellation[QStringLiteral("VLANULACAOFONTE")].toDecimal());

        run.WriteRecordLine(Record{QStringLiteral("10"),
                                   c.OrganCode,
                                   unit,
                                   commitmentNumber,
                                   DateDigits(cancellation[QStringLiteral("DTEMPENHO")].toDate()),
                                   DateDigits(cancellation[QStringLiteral("DTANULACAO")].toDate()),
                                   cancellationNumber,
                                   QStringLiteral("1"),
                                   FreeText(cancellation[QStringLiteral("ESPECANULACAOEMPENHO")].text(),
                                            kCancellationTextLength),
                                   value});
        run.WriteRecordLine(Record{QStringLiteral("11"), unit, commitmentNumber, cancellationNumber,
                                   cancellation[QStringLiteral("CODFONTERECURSOS")].text(), value});
    }
    run.EndFile();
}

} // namespace sicom
