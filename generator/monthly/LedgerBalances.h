#pragma once

#include "data/NamedParameters.h"
#include "generator/GenerationContext.h"

namespace sicom {

// The balances of the bank and cash files add up the ledger entries (ORDCAI)
// of the year from :yearStart: the opening balance those before :openingEnd,
// the closing balance those before :nextMonthStart. January opens with the
// entries of its first day (the year's opening balances), a later month with
// every entry before it.
Bindings BalanceBindings(const GenerationContext &context);

} // namespace sicom
