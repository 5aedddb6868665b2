#pragma once

#include "data/Database.h"
#include "data/ErrorTranslation.h"

#include <QString>

namespace sicom::test {

// A fresh host database in its own work folder with the seed rows inserted.
ConnectionSettings RegisterDatabase(const QString &name, const QString &seedSql);

// The suite's maintenance lock as its databases enforce it: while
// CADCLI.BLOQBANCO is 'S' every change to TABEMPRESA and RESPONSAVEIS is
// refused with the suite's "banco de dados bloqueado" exception.
void InstallMaintenanceLock(Connection &connection);
void SetMaintenanceLock(Connection &connection, bool locked);

// The lock check over a connection of its own to the same database.
MaintenanceLockCheck LockCheckOn(const ConnectionSettings &settings);

// How many rows a statement counts ("SELECT COUNT(*) ...").
qint64 Count(Connection &connection, const QString &sql);
// The first column of the first row, as text ("" when there is none).
QString Scalar(Connection &connection, const QString &sql);

} // namespace sicom::test
