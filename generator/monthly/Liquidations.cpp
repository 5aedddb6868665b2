// Liquidations of the month (LQD) and their cancellations (ALQ), each with the
// previous-years expenses of its commitment (records 12).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"

#include <QHash>

namespace sicom {

namespace {

// Records 12 of both files: amounts of commitments charged to the
// previous-years elements (3.1.__.91, 3.1.__.92), by commitment and month of
// competence. The two files differ only in which liquidations they add up.
QString PreviousYearsExpenses(const QString &whichLiquidations)
{
    return QStringLiteral(R"(SELECT d.PKEMP AS CODREDUZIDO2,
       EXTRACT(MONTH FROM v.DATAE) AS MESCOMPETENCIA,
       EXTRACT(YEAR FROM v.DATAE) AS EXERCICIOCOMPETENCIA,
       SUM(v.VADEM) AS VLDESPEXERCANT
FROM VIEWLIQ v
LEFT JOIN DESPES d ON d.PKEMP = v.PKEMP
LEFT JOIN DESDIS dd ON dd.FICHA = d.FICHA
WHERE (d.CATEC LIKE '3.1.__.91%' OR d.CATEC LIKE '3.1.__.92%')
  AND dd.EMPRESA = ?
  AND %1
GROUP BY d.PKEMP, EXTRACT(YEAR FROM v.DATAE), EXTRACT(MONTH FROM v.DATAE)
ORDER BY 1, 3, 2)")
        .arg(whichLiquidations);
}

// Records 12 by commitment key.
using PreviousYearsRecords = QHash<qint64, QList<Record>>;

PreviousYearsRecords ReadPreviousYearsRecords(GenerationRun &run, const QString &statement, const Params &params)
{
    PreviousYearsRecords byCommitment;
    Cursor row = run.OpenQuery(statement, params);
    while (row.next()) {
        if (row[QStringLiteral("CODREDUZIDO2")].isNull())
            continue;
        byCommitment[row[QStringLiteral("CODREDUZIDO2")].toInt()].append(
            Record{QStringLiteral("12"), row[QStringLiteral("CODREDUZIDO2")].text(),
                   row[QStringLiteral("MESCOMPETENCIA")].text(), row[QStringLiteral("EXERCICIOCOMPETENCIA")].text(),
                   MoneyDigits(row[QStringLiteral("VLDESPEXERCANT")].toDecimal())});
    }
    return byCommitment;
}

// A row without a commitment key has no records 12.
void WritePreviousYearsRecords(GenerationRun &run, const PreviousYearsRecords &records, const Value &commitmentKey)
{
    if (commitmentKey.isNull())
        return;
    for (const Record &record : records.value(commitmentKey.toInt()))
        run.WriteRecordLine(record);
}

// ---------------------------------------------------------------- 5.23 LQD

const QString kLiquidations = QStringLiteral(R"(SELECT v.PKEMP AS CODREDUZIDO,
       te.CODAUDESP AS CODIGOORGAO,
       dd.ORGAO || '0' || dd.UNIDADE AS CODUNIDADE,
       CASE WHEN dd.BALCO LIKE '3211%' THEN 2 ELSE 1 END AS TPLIQUIDACAO,
       d.NEMPG AS NROEMPENHO,
       d.DATAE AS DTEMPENHO,
       v.DATAE AS DTLIQUIDACAO,
       v.NUMSUB AS NROLIQUIDACAO,
       v.VADEM AS VLLIQUIDACAO,
       te.NOME_ORDENA AS NOMELIQUIDANTE,
       te.CPF_ORDENA AS CPFLIQUIDANTE,
       fc.FONCODIGOTCE AS CODFONTERECURSOS
FROM VIEWLIQ v
LEFT JOIN DESPES d ON d.PKEMP = v.PKEMP
LEFT JOIN DESDIS dd ON dd.FICHA = d.FICHA
LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
LEFT JOIN FONCODIGO fc ON fc.FONCODIGO = dd.FONCODIGO
WHERE v.VADEM > 0
  AND ((dd.BALCO NOT LIKE '3211%' AND dd.EXTRA <> 'S') OR dd.EXTRA = 'N')
  AND dd.EMPRESA = ?
  AND EXTRACT(MONTH FROM v.DATAE) = ?
  AND EXTRACT(YEAR FROM v.DATAE) = ?
ORDER BY v.PKEMP, v.NUMSUB)");

// Liquidations of earlier years.
const QString kEarlierLiquidations =
    PreviousYearsExpenses(QStringLiteral("v.VADEM > 0 AND EXTRACT(YEAR FROM v.DATAE) < ?"));

constexpr int kLiquidatorNameLength = 120;

} // namespace

void AcompMens_LQD(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.23")))
        return;
    GenerationContext &c = run.context();

    Cursor &liquidation = run.OpenMainQuery(kLiquidations, {c.EntityCode, c.ReferenceMonth.toInt(), c.ExerciseYear});
    const PreviousYearsRecords previousYears =
        ReadPreviousYearsRecords(run, kEarlierLiquidations, {c.EntityCode, c.ExerciseYear});

    while (run.NextRecord()) {
        c.OrganCode = OrganCodeOf(liquidation[QStringLiteral("CODIGOORGAO")]);
        const QString key = liquidation[QStringLiteral("CODREDUZIDO")].text();
        const QString value = MoneyDigits(liquidation[QStringLiteral("VLLIQUIDACAO")].toDecimal());

        run.WriteRecordLine(Record{QStringLiteral("10"),
                                   key,
                                   c.OrganCode,
                                   liquidation[QStringLiteral("CODUNIDADE")].text(),
                                   liquidation[QStringLiteral("TPLIQUIDACAO")].text(),
                                   liquidation[QStringLiteral("NROEMPENHO")].text(),
                                   DateDigits(liquidation[QStringLiteral("DTEMPENHO")].toDate()),
                                   DateDigits(liquidation[QStringLiteral("DTLIQUIDACAO")].toDate()),
                                   liquidation[QStringLiteral("NROLIQUIDACAO")].text(),
                                   value,
                                   FreeText(liquidation[QStringLiteral("NOMELIQUIDANTE")].text(), kLiquidatorNameLength),
                                   OnlyDigits(liquidation[QStringLiteral("CPFLIQUIDANTE")].text())});
        run.WriteRecordLine(
            Record{QStringLiteral("11"), key, liquidation[QStringLiteral("CODFONTERECURSOS")].text(), value});
        WritePreviousYearsRecords(run, previousYears, liquidation[QStringLiteral("CODREDUZIDO")]);
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.24 ALQ

namespace {

// A cancellation names the liquidation it cancels (NUMSUBA). A 'DA' commitment
// cancels a paid amount of the commitment it refers to (PKEMPA): the
// commitment and the liquidation written are that commitment's, its first
// liquidation when it has several (a lookup must never meet several rows where
// it expects one). An item without its own resource source takes the commitment's.
const QString kLiquidationCancellations = QStringLiteral(R"(SELECT v.PKEMP AS CODREDUZIDO,
       te.CODAUDESP AS CODIGOORGAO,
       dd.ORGAO || '0' || dd.UNIDADE AS CODUNIDADE,
       CASE WHEN d.TPEM = 'DA' THEN de.NEMPG ELSE d.NEMPG END AS NROEMPENHO,
       CASE WHEN d.TPEM = 'DA' THEN de.DATAE ELSE d.DATAE END AS DTEMPENHO,
       CASE WHEN d.TPEM = 'DA'
            THEN (SELECT FIRST 1 l.DATAE FROM VIEWLIQ l WHERE l.PKEMP = d.PKEMPA AND l.VADEM > 0 ORDER BY l.NUMSUB)
            ELSE (SELECT FIRST 1 l.DATAE FROM VIEWLIQ l WHERE l.PKEMP = v.PKEMP AND l.NUMSUB = v.NUMSUBA
                  ORDER BY l.DATAE)
       END AS DTLIQUIDACAO,
       v.NUMSUB AS NROLIQUIDACAOANL,
       v.DATAE AS DTANULACAOLIQ,
       CASE WHEN d.TPEM = 'DA'
            THEN (SELECT MIN(l.NUMSUB) FROM VIEWLIQ l WHERE l.PKEMP = d.PKEMPA AND l.VADEM > 0)
            ELSE v.NUMSUBA
       END AS NROLIQUIDACAO,
       CASE WHEN dd.BALCO LIKE '3211%' THEN 2 ELSE 1 END AS TPLIQUIDACAO,
       v.VADEM AS VLANULADO,
       fc.FONCODIGOTCE AS CODFONTERECURSOS
FROM VIEWLIQ v
LEFT JOIN DESPES d ON d.PKEMP = v.PKEMP
LEFT JOIN DESPES de ON de.PKEMP = d.PKEMPA
LEFT JOIN DESDIS dd ON dd.FICHA = d.FICHA
LEFT JOIN FONCODIGO fc ON fc.FONCODIGO = COALESCE(dd.FONCODIGO, d.FRC)
LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
WHERE v.VADEM < 0
  AND dd.EMPRESA = ?
  AND EXTRACT(MONTH FROM v.DATAE) = ?
  AND EXTRACT(YEAR FROM v.DATAE) = ?
ORDER BY 4, 5, v.NUMSUB, v.DATAE, v.PKEMP)");

// Cancellations of the month.
const QString kMonthCancellations = PreviousYearsExpenses(
    QStringLiteral("v.VADEM < 0 AND EXTRACT(MONTH FROM v.DATAE) = ? AND EXTRACT(YEAR FROM v.DATAE) = ?"));

} // namespace

void AcompMens_ALQ(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.24")))
        return;
    const GenerationContext &c = run.context();
    const Params monthOfEntity = {c.EntityCode, c.ReferenceMonth.toInt(), c.ExerciseYear};

    Cursor &cancellation = run.OpenMainQuery(kLiquidationCancellations, monthOfEntity);
    const PreviousYearsRecords previousYears = ReadPreviousYearsRecords(run, kMonthCancellations, monthOfEntity);

    while (run.NextRecord()) {
        // The organ of this file does not replace the run's organ code.
        const QString organ = OrganCodeOf(cancellation[QStringLiteral("CODIGOORGAO")]);
        const QString key = cancellation[QStringLiteral("CODREDUZIDO")].text();
        const QString value = MoneyDigits(cancellation[QStringLiteral("VLANULADO")].toDecimal());

        run.WriteRecordLine(Record{QStringLiteral("10"),
                                   key,
                                   organ,
                                   cancellation[QStringLiteral("CODUNIDADE")].text(),
                                   cancellation[QStringLiteral("NROEMPENHO")].text(),
                                   DateDigits(cancellation[QStringLiteral("DTEMPENHO")].toDate()),
                                   DateDigits(cancellation[QStringLiteral("DTLIQUIDACAO")].toDate()),
                                   cancellation[QStringLiteral("NROLIQUIDACAO")].text(),
                                   DateDigits(cancellation[QStringLiteral("DTANULACAOLIQ")].toDate()),
                                   cancellation[QStringLiteral("NROLIQUIDACAOANL")].text(),
                                   cancellation[QStringLiteral("TPLIQUIDACAO")].text(),
                                   value});
        run.WriteRecordLine(
            Record{QStringLiteral("11"), key, cancellation[QStringLiteral("CODFONTERECURSOS")].text(), value});
        WritePreviousYearsRecords(run, previousYears, cancellation[QStringLiteral("CODREDUZIDO")]);
    }
    run.EndFile();
}

} // namespace sicom
