/*
 * Returns a single binding, :openingEnd: the year's second day when the month starts the year,
 * otherwise the month's first day.
 */
#include "generator/monthly/LedgerBalances.h"

namespace sicom {

Bindings BalanceBindings(const GenerationContext &context)
{
    const QDate yearStart(context.ExerciseYear, 1, 1);
    const QDate openingEnd = context.MonthStart == yearStart ? yearStart.addDays(1) : context.MonthStart;
    return {{QStringLiteral("openingEnd"), openingEnd}};
}

} // namespace sicom
