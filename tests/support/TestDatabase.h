#pragma once

#include "data/Database.h"

#include <QString>

namespace sicom::test {

// Folder for the files of one test program (removed and made anew).
QString WorkFolder(const QString &name);

// A fresh copy of the host-schema template database in the given folder; the
// template is built once per test run (ctest fixture) or on first use.
ConnectionSettings FreshHostDatabase(const QString &folder, const QString &fileName = QStringLiteral("host.fdb"));

// An empty database (no tables) for tests of the database layer itself.
ConnectionSettings EmptyDatabase(const QString &folder, const QString &fileName = QStringLiteral("empty.fdb"));

} // namespace sicom::test
