#pragma once

#include "bench/LargeMunicipality.h"

#include <QList>

namespace sicom {

class Connection;

// The purchasing of the synthetic municipality, added once its budget and
// suppliers are written: the year's bidding processes of every entity with
// their items, budget accounts, bidders and their quotations, winners,
// committees and opinions. The same seed and scale give the same rows.
QList<TableRows> FillLargeMunicipalityProcurement(Connection &connection, const MunicipalityScale &scale, quint64 seed,
                                                  bool withIndexes);

} // namespace sicom
