/*
 * Builds the SQL text the expenditure statements share. Each function only fills the caller's
 * table aliases into a fixed template, so the columns it names must exist under those aliases.
 */
#include "generator/monthly/ExpenseSql.h"

namespace sicom {

QString UnitCodeSql(const QString &item)
{
    return QStringLiteral("%1.ORGAO || '0' || %1.UNIDADE").arg(item);
}

QString ResourceSourceJoin(const QString &source, const QString &item, const QString &commitment)
{
    return QStringLiteral("LEFT JOIN FONCODIGO %1 ON %1.FONCODIGO = COALESCE(%2.FONCODIGO, %3.FRC)")
        .arg(source, item, commitment);
}

QString PaymentKindSql(const QString &commitment, const QString &item)
{
    return QStringLiteral("CASE WHEN %1.ELEMENTO = '71' THEN '2' "
                          "WHEN %1.TPEM = 'EX' AND %2.BALCO NOT LIKE '3211%' THEN '3' "
                          "WHEN %2.BALCO LIKE '3211%' AND %2.RPROC = 'S' THEN '4' "
                          "WHEN %2.BALCO LIKE '3211%' AND %2.RPROC = 'N' THEN '5' "
                          "ELSE '1' END")
        .arg(commitment, item);
}

QString ItemCodeSql(const QString &commitmentKey, const QString &itemNumber)
{
    // The item number has to stay below 100000 for codes to stay apart: commitment 12 with item
    // 100000 gives 1300000, the same as commitment 13 with item 0.
    return QStringLiteral("(CAST(%1 AS BIGINT) * 100000 + %2)").arg(commitmentKey, itemNumber);
}

} // namespace sicom
