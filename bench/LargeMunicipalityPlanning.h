#pragma once

#include "bench/LargeMunicipality.h"

namespace sicom {

// The planning data of the synthetic municipality beyond its fiches: a large
// city's budget details each action's appropriation over many expense elements
// (some thousands of DESORC lines, most of them under keys of their own), and
// forecasts every budgeted revenue code month by month with the seasons of a
// municipal year. Runs after the budget is loaded; gives `tables` (the rows
// written so far) with these rows added.
QList<TableRows> FillPlanningBudget(Connection &connection, QList<TableRows> tables);

} // namespace sicom
