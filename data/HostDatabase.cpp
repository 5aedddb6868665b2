/*
 * Creates the host database from the schema script embedded in the program's resources. It builds
 * the file at a sibling path ending in ".building" through a Connection, then moves it onto the
 * target path, and every failure raises DatabaseError.
 */
#include "data/HostDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sicom {

namespace {

QString ReadResourceText(const QString &name)
{
    QFile file(name);
    // An unopenable resource raises instead of giving an empty script.
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Recurso interno ausente: %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString HostSchemaScript()
{
    return ReadResourceText(QStringLiteral(":/sicom/host-schema.sql"));
}

void CreateHostDatabase(const QString &path, bool replace, const ConnectionSettings &base)
{
    const QFileInfo target(path);
    if (target.exists() && !replace)
        throw DatabaseError(QStringLiteral("O arquivo %1 já existe.").arg(path));
    if (!QDir().mkpath(target.absolutePath()))
        throw DatabaseError(QStringLiteral("Não é possível criar o diretório: %1").arg(target.absolutePath()));

    const QString building = target.absoluteFilePath() + QStringLiteral(".building");
    // Clears a leftover from an earlier failed build so create() starts without a file.
    QFile::remove(building);
    try {
        ConnectionSettings settings = base;
        settings.database = building;
        Connection connection(settings);
        connection.create();
        connection.setForcedWrites(false);
        connection.runScript(HostSchemaScript());
        connection.setForcedWrites(true);
        connection.close();
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    // QFile::rename does not overwrite, so an existing target is removed first.
    if (target.exists() && !QFile::remove(target.absoluteFilePath())) {
        QFile::remove(building);
        throw DatabaseError(QStringLiteral("Não foi possível substituir o arquivo %1.").arg(path));
    }
    if (!QFile::rename(building, target.absoluteFilePath()))
        throw DatabaseError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
}

} // namespace sicom
