#pragma once

#include "bench/LargeMunicipality.h"

#include <QList>

namespace sicom {

class Connection;

// Completes the synthetic municipality's processes and contracts for the
// contracting files (REGADESAO, DISPENSA, CONTRATOS): cost centres, products,
// process items with their budget reservations, quotations and winners,
// price-registration items, committees, participating suppliers; second
// allocations and rescissions of contracts. Runs after FillLargeMunicipality's
// own rows; a process that already has items is left as it is. Gives `rows`
// (the rows written so far per table) with these added.
QList<TableRows> FillLargeMunicipalityContracts(Connection &connection, quint64 seed, bool withIndexes,
                                                QList<TableRows> rows);

} // namespace sicom
