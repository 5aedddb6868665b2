/*
 * Builds the SQL that the bank and cash files share. The cash-account sub-select does two jobs: it
 * fills the movement statements, and it decides which account set RevenueByCourtCodeStatement
 * reads (IN for cash, NOT IN for bank). IsApplicationIncome screens out revenue codes that get no
 * detail.
 */
#include "generator/monthly/RevenueByCourtCode.h"

#include "generator/SqlFragments.h"

#include <QStringList>

namespace sicom {

QString CashAccountsSubselect()
{
    return QStringLiteral("(SELECT CONTA FROM DESCON WHERE BALCO LIKE '3111%')");
}

QString MovementStatement(const QString &statement)
{
    // The arguments fill %1 to %4 in order, so a statement passed in must use them as the cash
    // accounts and the receipt, transfer and payment month filters.
    return statement.arg(CashAccountsSubselect(), InReferenceMonth(QStringLiteral("R.DTLAN")),
                         InReferenceMonth(QStringLiteral("TR.DTLAN")), InReferenceMonth(QStringLiteral("RT.DTLAN")));
}

bool IsApplicationIncome(const QString &revenueCode)
{
    static const QStringList prefixes = {QStringLiteral("1325"), QStringLiteral("1326"), QStringLiteral("1327"),
                                         QStringLiteral("1328")};
    // Only the first four characters are compared, so "13251" matches and a code shorter than four
    // never does.
    return prefixes.contains(revenueCode.left(4));
}

// The CASE yields null for extra-budgetary revenue not coded 99, budget revenue coded 99, or any
// other EXTRA value; the outer WHERE drops those. A null COD_TCE with EXTRA 'N' counts as plain
// revenue, and TRIM turns its ' ' into "".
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
               "        AND %3 "
               "        AND RD.EMPRESA = :entity) "
               "WHERE IDENTIFICADORDEDUCAO IS NOT NULL "
               "GROUP BY 1, 2, 3 "
               "ORDER BY 1, 2, 3")
        .arg(cash ? QStringLiteral("IN") : QStringLiteral("NOT IN"), CashAccountsSubselect(),
             InReferenceMonth(QStringLiteral("R.DTLAN")));
}

} // namespace sicom
