// Liquidations of the month (LQD) and their cancellations (ALQ), each with the
// previous-years expenses of its commitment (records 12).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/ExpenseSql.h"

namespace sicom {

namespace {

// Records 12 of both files: amounts of commitments charged to the
// previous-years elements (3.1.__.91, 3.1.__.92), by commitment and month of
// competence. The two files differ only in which liquidations they add up.
QString PreviousYearsExpenses(const QString &whichLiquidations)
{
    // Sums liquidation amounts by commitment, year and month of their date, only for commitments
    // of elements 3.1.__.91 or 3.1.__.92; %1 picks the rows. A commitment with liquidations in two
    // months of an earlier year gives two rows, sorted by year and then month.
    return QStringLiteral(R"(SELECT d.PKEMP AS COMMITMENTKEY,
       EXTRACT(MONTH FROM v.DATAE) AS MESCOMPETENCIA,
       EXTRACT(YEAR FROM v.DATAE) AS EXERCICIOCOMPETENCIA,
       SUM(v.VADEM) AS VLDESPEXERCANT
FROM VIEWLIQ v
LEFT JOIN DESPES d ON d.PKEMP = v.PKEMP
LEFT JOIN DESDIS dd ON dd.FICHA = d.FICHA
WHERE (d.CATEC LIKE '3.1.__.91%' OR d.CATEC LIKE '3.1.__.92%')
  AND dd.EMPRESA = :entity
  AND %1
GROUP BY d.PKEMP, EXTRACT(YEAR FROM v.DATAE), EXTRACT(MONTH FROM v.DATAE)
ORDER BY 1, 3, 2)")
        .arg(whichLiquidations);
}

// Column aliases of PreviousYearsExpenses. COMMITMENTKEY is the grouping key.
struct PreviousYearsFields : Fields {
    Field commitmentKey{this, "COMMITMENTKEY"};
    Field month{this, "MESCOMPETENCIA"};
    Field year{this, "EXERCICIOCOMPETENCIA"};
    Field value{this, "VLDESPEXERCANT"};
};

// A record 12 without its parent's code.
struct PreviousYearsExpense {
    // Month and year are the query's EXTRACT values as text, and cents is the sum in MoneyDigits
    // form.
    QString month;
    QString year;
    QString cents;
};

using PreviousYearsByCommitment = QHash<QString, QList<PreviousYearsExpense>>;

// Lists each commitment's records 12 under its PKEMP, which the main queries also return as
// COMMITMENTKEY.
PreviousYearsByCommitment ReadPreviousYearsExpenses(GenerationRun &run, const QString &statement)
{
    PreviousYearsFields f;
    return GroupRows<PreviousYearsExpense>(run.OpenQuery(statement, f), f.commitmentKey, [&](const Cursor &row) {
        return PreviousYearsExpense{row[f.month].text(), row[f.year].text(), MoneyDigits(row[f.value].toDecimal())};
    });
}

// Records 11 and 12 of a record 10: its resource source, then the previous-years
// expenses of its commitment, under the record's own code.
void WriteSourceAndPreviousYears(GenerationRun &run, const QString &code, const QString &source,
                                 const QString &cents, const QList<PreviousYearsExpense> &previousYears)
{
    // Record 11 repeats the amount of its record 10.
    run.WriteRecordLine(Record{QStringLiteral("11"), code, source, cents});
    // A commitment with no entry gets no record 12.
    for (const PreviousYearsExpense &e : previousYears)
        run.WriteRecordLine(Record{QStringLiteral("12"), code, e.month, e.year, e.cents});
}

// ---------------------------------------------------------------- 5.23 LQD

const QString kLiquidations = QStringLiteral(R"(SELECT %1 AS CODREDUZIDO,
       v.PKEMP AS COMMITMENTKEY,
       te.CODAUDESP AS CODIGOORGAO,
       %2 AS CODUNIDADE,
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
%3
WHERE v.VADEM > 0
  AND ((dd.BALCO NOT LIKE '3211%' AND dd.EXTRA <> 'S') OR dd.EXTRA = 'N')
  AND dd.EMPRESA = :entity
  AND %4
ORDER BY v.PKEMP, v.NUMSUB)")
                                    .arg(ItemCodeSql(QStringLiteral("v.PKEMP"), QStringLiteral("v.NUMSUB")),
                                         UnitCodeSql(QStringLiteral("dd")),
                                         ResourceSourceJoin(QStringLiteral("fc"), QStringLiteral("dd"), QStringLiteral("d")),
                                         InReferenceMonth(QStringLiteral("v.DATAE")));

// Column aliases of kLiquidations. Only positive liquidations of the month reach it.
struct LiquidationFields : Fields {
    // Built by ItemCodeSql from the commitment and the liquidation number, e.g. commitment 7 with
    // liquidation 2 gives 700002.
    Field code{this, "CODREDUZIDO"};
    Field commitmentKey{this, "COMMITMENTKEY"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    // 2 for items on a 3211 balance, otherwise 1.
    Field kind{this, "TPLIQUIDACAO"};
    Field commitmentNumber{this, "NROEMPENHO"};
    Field commitmentDate{this, "DTEMPENHO"};
    Field date{this, "DTLIQUIDACAO"};
    Field number{this, "NROLIQUIDACAO"};
    Field value{this, "VLLIQUIDACAO"};
    Field liquidatorName{this, "NOMELIQUIDANTE"};
    Field liquidatorCpf{this, "CPFLIQUIDANTE"};
    Field source{this, "CODFONTERECURSOS"};
};

// Liquidations of earlier years.
const QString kEarlierLiquidations =
    PreviousYearsExpenses(QStringLiteral("v.VADEM > 0 AND v.DATAE < :yearStart"));

} // namespace

// Writes file 5.23: for each positive liquidation of the month, a record 10, its record 11 and the
// earlier-year records 12 of its commitment.
void AcompMens_LQD(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.23")))
        return;

    LiquidationFields f;
    Cursor &row = run.OpenMainQuery(kLiquidations, f);
    // Read once and looked up per record. Every liquidation of the same commitment repeats the
    // same records 12, so two liquidations of commitment 12 in the month both carry its
    // earlier-year sums.
    const PreviousYearsByCommitment previousYears = ReadPreviousYearsExpenses(run, kEarlierLiquidations);

    while (run.NextRecord()) {
        // The organ goes through SetOrganCode, unlike ALQ, which uses OrganCodeOf.
        const QString organ = run.SetOrganCode(row[f.organ]);
        const QString code = row[f.code].text();
        // Also the amount of record 11.
        const QString value = MoneyDigits(row[f.value].toDecimal());

        // The liquidator's name is cut to the creditor-name length, and the CPF keeps digits only.
        run.WriteRecordLine(Record{QStringLiteral("10"), code, organ, row[f.unit].text(), row[f.kind].text(),
                                   row[f.commitmentNumber].text(), DateDigits(row[f.commitmentDate].toDate()),
                                   DateDigits(row[f.date].toDate()), row[f.number].text(), value,
                                   FreeText(row[f.liquidatorName].text(), FieldLength::CreditorName),
                                   OnlyDigits(row[f.liquidatorCpf].text())});
        WriteSourceAndPreviousYears(run, code, row[f.source].text(), value,
                                    previousYears.value(row[f.commitmentKey].text()));
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.24 ALQ

namespace {

// A cancellation names the liquidation it cancels (NUMSUBA): the positive row
// of that number, not an earlier cancellation sharing it. A 'DA' commitment
// cancels a paid amount of the commitment it refers to (PKEMPA): the
// commitment and the liquidation written are that commitment's, its first
// liquidation when it has several (a lookup must never meet several rows where
// it expects one). "+ 0" keeps the engine from walking the whole date index in
// order to find the earliest date of one liquidation.
const QString kLiquidationCancellations = QStringLiteral(R"(SELECT %1 AS CODREDUZIDO,
       v.PKEMP AS COMMITMENTKEY,
       te.CODAUDESP AS CODIGOORGAO,
       %2 AS CODUNIDADE,
       CASE WHEN d.TPEM = 'DA' THEN de.NEMPG ELSE d.NEMPG END AS NROEMPENHO,
       CASE WHEN d.TPEM = 'DA' THEN de.DATAE ELSE d.DATAE END AS DTEMPENHO,
       CASE WHEN d.TPEM = 'DA'
            THEN (SELECT FIRST 1 l.DATAE FROM VIEWLIQ l WHERE l.PKEMP = d.PKEMPA AND l.VADEM > 0 ORDER BY l.NUMSUB)
            ELSE (SELECT MIN(l.DATAE + 0) FROM VIEWLIQ l
                  WHERE l.PKEMP = v.PKEMP AND l.NUMSUB = v.NUMSUBA AND l.VADEM > 0)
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
%3
LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
WHERE v.VADEM < 0
  AND dd.EMPRESA = :entity
  AND %4
ORDER BY 5, 6, v.NUMSUB, v.DATAE, v.PKEMP)")
                                                .arg(ItemCodeSql(QStringLiteral("v.PKEMP"), QStringLiteral("v.NUMSUB")),
                                                     UnitCodeSql(QStringLiteral("dd")),
                                                     ResourceSourceJoin(QStringLiteral("fc"), QStringLiteral("dd"),
                                                                        QStringLiteral("d")),
                                                     InReferenceMonth(QStringLiteral("v.DATAE")));

// Column aliases of kLiquidationCancellations. NROLIQUIDACAOANL is the cancelling row's own number
// and NROLIQUIDACAO is the cancelled one. Row 5 of commitment 12 with NUMSUBA 3 gives code
// 1200005, liquidation 3 and cancellation 5.
struct LiquidationCancellationFields : Fields {
    Field code{this, "CODREDUZIDO"};
    Field commitmentKey{this, "COMMITMENTKEY"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    // For a 'DA' commitment, the number and the date are those of the commitment it refers to
    // (PKEMPA).
    Field commitmentNumber{this, "NROEMPENHO"};
    Field commitmentDate{this, "DTEMPENHO"};
    Field liquidationDate{this, "DTLIQUIDACAO"};
    Field number{this, "NROLIQUIDACAOANL"};
    Field date{this, "DTANULACAOLIQ"};
    Field liquidationNumber{this, "NROLIQUIDACAO"};
    Field kind{this, "TPLIQUIDACAO"};
    // Negative, because the query keeps only rows with v.VADEM < 0.
    Field value{this, "VLANULADO"};
    Field source{this, "CODFONTERECURSOS"};
};

// Cancellations of the month.
const QString kMonthCancellations =
    PreviousYearsExpenses(QStringLiteral("v.VADEM < 0 AND ") + InReferenceMonth(QStringLiteral("v.DATAE")));

} // namespace

// Writes file 5.24: a record 10 for each cancellation of the month, then its record 11 and its
// records 12.
void AcompMens_ALQ(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.24")))
        return;

    LiquidationCancellationFields f;
    Cursor &row = run.OpenMainQuery(kLiquidationCancellations, f);
    // The month's cancellations give one sum per commitment. Cancellations of -10.00 and -5.00 of
    // one commitment give two records 10, each followed by a record 12 summing -15.00. The lookup
    // uses v.PKEMP, so a 'DA' row looks up its own key and not PKEMPA.
    const PreviousYearsByCommitment previousYears = ReadPreviousYearsExpenses(run, kMonthCancellations);

    while (run.NextRecord()) {
        // The organ of this file does not replace the run's organ code.
        const QString code = row[f.code].text();
        const QString value = MoneyDigits(row[f.value].toDecimal());

        // Unlike LQD, the liquidation's date and number come before the cancellation's, and the
        // kind follows them.
        run.WriteRecordLine(Record{QStringLiteral("10"), code, OrganCodeOf(row[f.organ]), row[f.unit].text(),
                                   row[f.commitmentNumber].text(), DateDigits(row[f.commitmentDate].toDate()),
                                   DateDigits(row[f.liquidationDate].toDate()), row[f.liquidationNumber].text(),
                                   DateDigits(row[f.date].toDate()), row[f.number].text(), row[f.kind].text(),
                                   value});
        WriteSourceAndPreviousYears(run, code, row[f.source].text(), value,
                                    previousYears.value(row[f.commitmentKey].text()));
    }
    run.EndFile();
}

} // namespace sicom
