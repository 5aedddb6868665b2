/*
 * Places test databases under one work root, taken from SICOM_TEST_WORK or from a sicom-tests
 * folder in the system temp directory. A host-schema template.fdb is created there when first
 * needed and then copied for each fresh database, so the schema is built once per work root.
 * EmptyDatabase instead creates a new file with no tables.
 */
#include "support/TestDatabase.h"

#include "data/HostDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sicom::test {

namespace {

QString TestWorkRoot()
{
    const QString root = qEnvironmentVariable("SICOM_TEST_WORK", QDir::tempPath() + QStringLiteral("/sicom-tests"));
    QDir().mkpath(root);
    return root;
}

QString TemplatePath()
{
    const QString path = TestWorkRoot() + QStringLiteral("/template.fdb");
    if (!QFileInfo::exists(path))
        CreateHostDatabase(path, true);
    return path;
}

} // namespace

QString WorkFolder(const QString &name)
{
    QDir folder(TestWorkRoot() + QLatin1Char('/') + name);
    // Anything left from an earlier run under the same name is removed before the folder is made
    // again.
    folder.removeRecursively();
    QDir().mkpath(folder.absolutePath());
    return folder.absolutePath();
}

ConnectionSettings FreshHostDatabase(const QString &folder, const QString &fileName)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    QFile::remove(path);
    if (!QFile::copy(TemplatePath(), path))
        throw DatabaseError(QStringLiteral("Não foi possível copiar o banco de testes para %1").arg(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    ConnectionSettings settings;
    settings.database = path;
    return settings;
}

ConnectionSettings EmptyDatabase(const QString &folder, const QString &fileName)
{
    ConnectionSettings settings;
    settings.database = folder + QLatin1Char('/') + fileName;
    QFile::remove(settings.database);
    Connection connection(settings);
    connection.create();
    return settings;
}

} // namespace sicom::test
