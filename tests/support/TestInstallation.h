#pragma once

#include "data/Configuration.h"

#include <QString>

namespace sicom::test {

// A suite installation in a test folder: qoma.ini (local mode) and the year's
// database, a fresh copy of the host schema with the given rows inserted.
struct TestInstallation {
    QString folder;
    QString iniPath;
    QString databasePath;
    QString dataFolder;   // BuildPath "D"
    QString outputFolder; // a folder for generated files

    static TestInstallation Create(const QString &name, const QString &seedSql, int year = 2026);
    SuiteConfiguration configuration() const { return SuiteConfiguration(iniPath); }
};

} // namespace sicom::test
