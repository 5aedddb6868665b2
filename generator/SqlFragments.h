#pragma once

#include <QString>

namespace sicom {

// A date column within the reference month: a half-open range an index can
// serve, which also keeps the last day's rows when the column carries a time.
inline QString InReferenceMonth(const QString &column)
{
    return QStringLiteral("%1 >= :monthStart AND %1 < :nextMonthStart").arg(column);
}

} // namespace sicom
