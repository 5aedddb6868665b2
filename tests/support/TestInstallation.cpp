/*
 * Lays out an installation in a cleared work folder. It writes qoma.ini with the year and the base
 * path, creates the ARQ<year> data folder holding a QOMA<year>.FDB copy of the host template, runs
 * the seed script when one is given, and creates the saida output folder.
 */
#include "support/TestInstallation.h"

#include "data/Database.h"
#include "data/IniFile.h"
#include "support/TestDatabase.h"

#include <QDir>

namespace sicom::test {

TestInstallation TestInstallation::Create(const QString &name, const QString &seedSql, int year)
{
    TestInstallation t;
    t.folder = WorkFolder(name);
    t.iniPath = t.folder + QStringLiteral("/qoma.ini");
    IniFile ini(t.iniPath);
    ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Ano"), QString::number(year));
    ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Caminho_Base_Dados"), t.folder + u'/');
    ini.write();
    t.dataFolder = t.folder + QStringLiteral("/ARQ%1/").arg(year);
    QDir().mkpath(t.dataFolder);
    const ConnectionSettings settings = FreshHostDatabase(t.dataFolder, QStringLiteral("QOMA%1.FDB").arg(year));
    t.databasePath = settings.database;
    if (!seedSql.isEmpty()) {
        Connection connection(settings);
        connection.runScript(seedSql);
    }
    t.outputFolder = t.folder + QStringLiteral("/saida/");
    QDir().mkpath(t.outputFolder);
    return t;
}

} // namespace sicom::test
