// Bank data as the treasury files (CTB, CAIXA, OPS) write it.
#include "generator/monthly/TreasuryFields.h"

#include "data/Helpers.h"

namespace sicom {

// With a dash, the number keeps only the digits before it, and the digit is the string's last
// character rather than the one right after the dash: "12.34-56" gives 1234 and 6. Without a dash
// nothing is filtered or upper-cased.
NumberAndDigit SplitAgency(const QString &agency)
{
    const qsizetype dash = agency.indexOf(u'-');
    if (dash >= 0)
        return {OnlyDigits(QStringView(agency).left(dash)), RightChars(agency, 1)};
    return {agency, QStringLiteral(" ")};
}

// An empty account gives two empty strings. With a dash, "12345-67" gives digit 7 under
// LastCharacter and 6 under AfterDash. Only the digit of an account without a dash is upper-cased.
NumberAndDigit SplitAccount(const QString &account, DashDigit dashDigit)
{
    if (account.isEmpty())
        return {};
    const qsizetype dash = account.indexOf(u'-');
    if (dash >= 0) {
        const QString digit = dashDigit == DashDigit::LastCharacter ? RightChars(account, 1) : account.mid(dash + 1, 1);
        return {OnlyDigits(QStringView(account).left(dash)), digit};
    }
    // Without a dash the last character is always the digit, so "7" alone gives an empty number
    // and 7.
    return {OnlyDigits(QStringView(account).chopped(1)), UpperAscii(RightChars(account, 1))};
}

BalancePeriods BalancePeriodsOf(const GenerationContext &context)
{
    BalancePeriods p;
    p.yearStart = QDate(context.ExerciseYear, 1, 1);
    // A text not in dd/MM/yyyy form gives an invalid QDate, which then also becomes openingEnd for
    // every month after January.
    p.monthFirst = QDate::fromString(context.MonthFirstDay, QStringLiteral("dd/MM/yyyy"));
    p.monthLast = QDate::fromString(context.MonthLastDay, QStringLiteral("dd/MM/yyyy"));
    // The month is compared as two-digit text, so only "01" counts as January. A month starting on
    // the first of March has its opening balance end on the last day of February.
    p.openingEnd = context.ReferenceMonth == QStringLiteral("01") ? p.yearStart : p.monthFirst.addDays(-1);
    return p;
}

QString CashAccountsSubselect()
{
    // Returned as text to be pasted after IN or NOT IN; the LIKE prefix takes every BALCO that
    // begins with 3111.
    return QStringLiteral("(SELECT CONTA FROM DESCON WHERE BALCO LIKE '3111%')");
}

bool IsApplicationIncome(const QString &revenueCode)
{
    static const QStringList prefixes = {QStringLiteral("1325"), QStringLiteral("1326"), QStringLiteral("1327"),
                                         QStringLiteral("1328")};
    // A code shorter than four characters is compared whole, so "132" and an empty code are never
    // application income.
    return prefixes.contains(revenueCode.left(4));
}

// %1 becomes IN or NOT IN in front of the cash-account sub-select in %2. A row that matches no
// CASE branch, such as EXTRA 'S' with a code not starting 99, gets a null identifier and is
// dropped by the outer WHERE. TRIM turns the plain-revenue space into an empty string.
QString RevenueByCourtCodeStatement(bool cash)
{
    // The revenue of each account by court code and deduction identifier: plain
    // budget revenue (" "), budget deductions by the first two digits of their
    // code (91, 92, 93, 95, 96, 98) and extra-budgetary revenue coded 99.
    return QStringLiteral(
               "SELECT CODREDUZIDO, TRIM(IDENTIFICADORDEDUCAO) AS IDENTIFICADORDEDUCAO, RUBRICA, "
               "       CAST(SUM(VAREC) AS NUMERIC(14,2)) AS VLRECEITACONT "
               "FROM (SELECT D.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, RD.COD_TCE AS RUBRICA, R.VAREC, "
               "             CAST(CASE "
               "                 WHEN RD.EXTRA = 'N' "
               "                      AND SUBSTRING(RD.COD_TCE FROM 1 FOR 2) IN ('91', '92', '93', '95', '96', '98') "
               "                     THEN SUBSTRING(RD.COD_TCE FROM 1 FOR 2) "
               "                 WHEN RD.EXTRA = 'N' AND SUBSTRING(COALESCE(RD.COD_TCE, '') FROM 1 FOR 2) <> '99' "
               "                     THEN ' ' "
               "                 WHEN RD.EXTRA = 'S' AND RD.COD_TCE LIKE '99%' THEN '99' "
               "             END AS VARCHAR(2)) AS IDENTIFICADORDEDUCAO "
               "      FROM RECEIT R "
               "      JOIN RECDIS RD ON RD.FICHA = R.FICHA "
               "      LEFT JOIN DESCON D ON D.CONTA = R.CONTA "
               "      WHERE R.CONTA %1 %2 "
               "        AND R.DTLAN BETWEEN ? AND ? "
               "        AND RD.EMPRESA = ?) "
               "WHERE IDENTIFICADORDEDUCAO IS NOT NULL "
               "GROUP BY 1, 2, 3 "
               "ORDER BY 1, 2, 3")
        .arg(cash ? QStringLiteral("IN") : QStringLiteral("NOT IN"), CashAccountsSubselect());
}

} // namespace sicom
