// Cash (CAIXA): the entity's cash position of the month, its cash movements and the
// cash revenue by court code. The accounts' reduced codes are those the bank accounts
// file (CTB) writes into DESCON; without CTB in the run, those of an earlier run.
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/BankAccountNumbers.h"
#include "generator/monthly/LedgerBalances.h"
#include "generator/monthly/RevenueByCourtCode.h"

#include <QList>

namespace sicom {

namespace {

// Opening and closing balance of the entity's cash accounts, one row per organ code.
const QString kCashPosition = QStringLiteral(
    "SELECT CODIGOORGAO, SUM(SALDOINICIAL) AS SALDOINICIAL, SUM(SALDOFINAL) AS SALDOFINAL "
    "FROM (SELECT TE.CODAUDESP AS CODIGOORGAO, "
    "             (SELECT COALESCE(SUM(I.CREDI), 0) - COALESCE(SUM(I.DEBIT), 0) FROM ORDCAI I "
    "              WHERE I.CONTA = D.CONTA AND I.DTLAN >= :yearStart AND I.DTLAN < :openingEnd) AS SALDOINICIAL, "
    "             (SELECT COALESCE(SUM(I.CREDI), 0) - COALESCE(SUM(I.DEBIT), 0) FROM ORDCAI I "
    "              WHERE I.CONTA = D.CONTA AND I.DTLAN >= :yearStart AND I.DTLAN < :nextMonthStart) AS SALDOFINAL "
    "      FROM DESCON D "
    "      LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = D.EMPRESA "
    "      WHERE D.EMPRESA = :entity AND D.BALCO LIKE '3111%') "
    "GROUP BY 1");

// Binds each member to a column alias of kCashPosition, so a cursor opened with these fields can
// be read by member instead of by column name.
struct CashPositionFields : Fields {
    Field organ{this, "CODIGOORGAO"};
    Field opening{this, "SALDOINICIAL"};
    Field closing{this, "SALDOFINAL"};
};

// The month's cash movements.
const QString kCashMovements = MovementStatement(QStringLiteral(
    // budget revenue received in cash
    "SELECT D.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, '1' AS TIPOMOVIMENTO, '01' AS TIPOENTRSAIDA, "
    "       CAST(SUM(R.VAREC) AS NUMERIC(14,2)) AS VALORENTRSAIDA, "
    "       CAST('' AS VARCHAR(20)) AS CONTACTRANSF, CAST('' AS VARCHAR(60)) AS DESCR "
    "FROM RECEIT R "
    "LEFT JOIN DESCON D ON D.CONTA = R.CONTA "
    "JOIN RECDIS RD ON RD.FICHA = R.FICHA "
    "WHERE R.CONTA IN %1 AND RD.EXTRA = 'N' AND R.VAREC > 0 "
    "  AND R.FICHA NOT IN (SELECT FICHA FROM RECDIS WHERE COD_TCE LIKE '9%') "
    "  AND %2 AND RD.EMPRESA = :entity "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // from a bank account into cash: the origin's bank account
    "SELECT DC.COD_RELACIONAMENTO_TCE, '1', '03', COALESCE(SUM(TR.VALOR), 0), O.CONTAC, '' "
    "FROM TRANSFERENCIA TR "
    "LEFT JOIN DESCON DC ON DC.CONTA = TR.CONTADESTINO "
    "LEFT JOIN DESCON O ON O.CONTA = TR.CONTAORIGEM "
    "WHERE TR.CONTAORIGEM NOT IN %1 AND TR.CONTADESTINO IN %1 "
    "  AND %3 AND DC.EMPRESA = :entity "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // from cash into a bank account: the destination's bank account
    "SELECT DC.COD_RELACIONAMENTO_TCE, '2', '04', COALESCE(SUM(TR.VALOR), 0), T.CONTAC, '' "
    "FROM TRANSFERENCIA TR "
    "LEFT JOIN DESCON DC ON DC.CONTA = TR.CONTAORIGEM "
    "LEFT JOIN DESCON T ON T.CONTA = TR.CONTADESTINO "
    "WHERE TR.CONTADESTINO NOT IN %1 AND TR.CONTAORIGEM IN %1 "
    "  AND %3 AND DC.EMPRESA = :entity "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // budget payments in cash
    "SELECT DC.COD_RELACIONAMENTO_TCE, '2', '06', COALESCE(SUM(RT.VALOR), 0), '', '' "
    "FROM RATEIO_PAGAMENTO RT "
    "LEFT JOIN DESPES DP ON DP.PKEMP = RT.PKEMP "
    "LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "LEFT JOIN DESCON DC ON DC.CONTA = RT.CONTA "
    "WHERE RT.CONTA IN %1 AND (DD.BALCO IS NULL OR DD.BALCO LIKE '3211%') AND RT.VALOR > 0 "
    "  AND %4 AND RT.EMPRESA = :entity "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // cancelled budget payments in cash
    "SELECT DC.COD_RELACIONAMENTO_TCE, '1', '08', CAST(SUM(RT.VALOR) * -1 AS NUMERIC(14,2)), '', '' "
    "FROM RATEIO_PAGAMENTO RT "
    "LEFT JOIN DESPES DP ON DP.PKEMP = RT.PKEMP "
    "LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "LEFT JOIN DESCON DC ON DC.CONTA = RT.CONTA "
    "WHERE RT.CONTA IN %1 AND RT.VALOR < 0 AND (DD.BALCO IS NULL OR DD.BALCO LIKE '3211%') "
    "  AND %4 AND DD.EMPRESA = :entity "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // extra-budgetary receipts in cash
    "SELECT DC.COD_RELACIONAMENTO_TCE, '1', '10', CAST(SUM(R.VAREC) AS NUMERIC(14,2)), '', "
    "       'Lançamento Diverso(s) de Receita(s) Extra(s)' "
    "FROM RECEIT R "
    "JOIN RECDIS RD ON RD.FICHA = R.FICHA "
    "LEFT JOIN DESCON DC ON DC.CONTA = R.CONTA "
    "WHERE RD.EXTRA = 'S' AND R.CONTA IN %1 AND R.VAREC > 0 "
    "  AND %2 AND RD.EMPRESA = :entity "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // their reversals
    "SELECT DC.COD_RELACIONAMENTO_TCE, '2', '10', CAST(SUM(R.VAREC) * -1 AS NUMERIC(14,2)), '', "
    "       'Estorno de Receita(s) Extra(s)' "
    "FROM RECEIT R "
    "JOIN RECDIS RD ON RD.FICHA = R.FICHA "
    "LEFT JOIN DESCON DC ON DC.CONTA = R.CONTA "
    "WHERE RD.EXTRA = 'S' AND R.CONTA IN %1 AND R.VAREC < 0 "
    "  AND %2 AND RD.EMPRESA = :entity "
    "GROUP BY 1, 2, 3, 5, 6 "
    "ORDER BY 2, 1, 3, 5"));

// Adds the DESCR column to the base movement fields; the code, movement type, entrance/exit kind,
// value and transfer account that ReadMovements reads come from MovementFields.
struct CashMovementFields : MovementFields {
    Field description{this, "DESCR"};
};

// One row of kCashMovements, converted once and then written again under every cash position row.
struct CashMovement {
    QString code;
    QString movementType;  // "1" entrance, "2" exit
    // The two-digit kind the query assigns: "01" budget revenue, "03" transfer from a bank
    // account, "04" transfer to a bank account, "06" payment, "08" cancelled payment, "10"
    // extra-budgetary receipt or its reversal.
    QString entranceExit;
    QString description;
    Decimal value;
    // Only the two transfer branches select a bank account (the origin's for "03", the
    // destination's for "04"); every other branch selects an empty string here.
    NumberAndDigit transferAccount;
};

// One row of the revenue-by-court-code statement; rubrica holds the revenue code and decides in
// WriteRevenue whether the row is written at all.
struct CashRevenue {
    QString code;
    QString deduction;
    QString rubrica;
    Decimal value;
};

// Reads every movement into memory before the main query is walked, because the same list is
// written once per cash position row.
QList<CashMovement> ReadMovements(GenerationRun &run)
{
    QList<CashMovement> movements;
    CashMovementFields f;
    // A separate cursor from the main query, so reading it does not move the position rows that
    // NextRecord walks.
    Cursor row = run.OpenQuery(kCashMovements, f);
    while (row.next()) {
        const QString entranceExit = row[f.entranceExit].text();
        // Only the extra-budgetary movements (type 10) carry a description.
        const QString description = entranceExit == QStringLiteral("10")
                                        ? FreeText(row[f.description].text(), FieldLength::CashMovementDescription)
                                        : QString();
        // The reduced code keeps only its digits; the transfer account is split into number and
        // check digit, taking the digit from after the dash.
        movements.append({OnlyDigits(row[f.code].text()), row[f.movementType].text(), entranceExit, description,
                          row[f.value].toDecimal(), SplitAccount(row[f.transferAccount].text(), DashDigit::AfterDash)});
    }
    return movements;
}

// Read in full up front for the same reason as the movements: record 12 can be written under more
// than one position row.
QList<CashRevenue> ReadRevenue(GenerationRun &run)
{
    QList<CashRevenue> revenue;
    RevenueByCourtCodeFields f;
    Cursor row = run.OpenQuery(RevenueByCourtCodeStatement(true), f);
    while (row.next())
        revenue.append({OnlyDigits(row[f.code].text()), row[f.deduction].text(), row[f.revenueCode].text(),
                        row[f.value].toDecimal()});
    return revenue;
}

// Writes one record 12 per revenue row, in the order read; the rubrica is cut to the revenue-code
// length before it is written.
void WriteRevenue(GenerationRun &run, const QList<CashRevenue> &revenue)
{
    for (const CashRevenue &r : revenue) {
        // Rows whose rubrica IsApplicationIncome accepts produce no record 12.
        if (!IsApplicationIncome(r.rubrica))
            run.WriteRecordLine(Record{QStringLiteral("12"), r.code, r.deduction, FreeText(r.rubrica, FieldLength::RevenueCode),
                                       MoneyDigits(r.value)});
    }
}

} // namespace

// ---------------------------------------------------------------- 5.19 CAIXA

void AcompMens_CAIXA(GenerationRun &run)
{
    // When BeginFile refuses the file, nothing is read or written and EndFile is not called.
    if (!run.BeginFile(QStringLiteral("5.19")))
        return;
    const QList<CashMovement> movements = ReadMovements(run);
    const QList<CashRevenue> revenue = ReadRevenue(run);

    CashPositionFields f;
    // The main query yields one row per organ code; kCashPosition sums over every DESCON account
    // of the entity whose BALCO starts with 3111.
    Cursor &position = run.OpenMainQuery(kCashPosition, f, BalanceBindings(run.context()));
    while (run.NextRecord()) {
        // Balances are credit minus debit from the start of the year, so they can be negative;
        // that is why they go through SignedMoneyDigits while movement values use MoneyDigits.
        run.WriteRecordLine(Record{QStringLiteral("10"), run.SetOrganCode(position[f.organ]),
                                   SignedMoneyDigits(position[f.opening].toDecimal()),
                                   SignedMoneyDigits(position[f.closing].toDecimal())});

        // Every cash movement of the month follows; the cash revenue detail follows the
        // first entrance movement, once.
        bool revenueWritten = false;
        for (const CashMovement &m : movements) {
            run.WriteRecordLine(Record{QStringLiteral("11"), m.code, m.movementType, m.entranceExit, m.description,
                                       MoneyDigits(m.value), m.transferAccount.number, m.transferAccount.digit});
            // kCashMovements orders by movement type first, so every "1" row comes before any "2"
            // row. The revenue therefore follows the very first record 11 whenever an entrance
            // exists. With no entrance movement in the month, no record 12 is written at all.
            if (m.movementType == QStringLiteral("1") && !revenueWritten) {
                WriteRevenue(run, revenue);
                revenueWritten = true;
            }
        }
    }
    run.EndFile();
}

} // namespace sicom
