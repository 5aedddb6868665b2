#pragma once

#include "bench/LargeMunicipality.h"

#include <QList>

namespace sicom {

class Connection;

// The fleet of the synthetic municipality, added once its budget and
// commitments are written: vehicles and equipment of every entity with their
// cost centres, the year's material requisitions (fuel on the entity's fuel
// commitments, parts, lubricants, services), gate-log trips and the
// write-offs of the year. The same seed and scale give the same rows.
QList<TableRows> FillLargeMunicipalityFleet(Connection &connection, const MunicipalityScale &scale, quint64 seed,
                                            bool withIndexes);

} // namespace sicom
