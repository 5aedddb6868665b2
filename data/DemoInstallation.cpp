/*
 * Builds a demonstration installation of the suite in a folder. It writes qoma.ini and reads it
 * back through SuiteConfiguration to learn the database path and table folders. It creates a host
 * database under a temporary name, fills it, renames it into place, and then copies bundled court
 * tables and planning annexes. Describe reopens the database through the same ini and lists the
 * client, the entities and the row counts of selected tables.
 */
#include "data/DemoInstallation.h"

#include "data/Configuration.h"
#include "data/Database.h"
#include "data/HostDatabase.h"
#include "data/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sicom {

namespace {

// Bundled files copied into the configuration's "TD" folder.
const QStringList kCourtTables = {
    QStringLiteral("MG_Receita.xml"),      QStringLiteral("MG_catec.xml"),
    QStringLiteral("MG_TabCategoria.xml"), QStringLiteral("MG_TabGrupo.xml"),
    QStringLiteral("MG_TabElemento.xml"),  QStringLiteral("MG_TabModalidade.xml"),
};

// The guidelines law's annexes (fiscal goals and risks), which the suite's PPA
// module keeps in the year's data folder.
const QStringList kPlanningAnnexes = {QStringLiteral("LDOMETAS.XML"), QStringLiteral("LDORISCO.XML")};

// Tables whose row counts tell a reader what the demo holds.
const QStringList kDescribedTables = {
    QStringLiteral("TABEMPRESA"), QStringLiteral("RESPONSAVEIS"), QStringLiteral("DESORC"),
    QStringLiteral("RECORC"),     QStringLiteral("RECEIT"),       QStringLiteral("DESPES"),
    QStringLiteral("DESDIS"),     QStringLiteral("SUBORD"),       QStringLiteral("ORDPAG"),
    QStringLiteral("DESCON"),     QStringLiteral("ORDCAI"),       QStringLiteral("DESFOR"),
    QStringLiteral("CADLIC"),     QStringLiteral("CONTRATOS"),    QStringLiteral("VEICULO"),
};

// Bundled files are read as UTF-8. A missing one raises ConfigurationError.
QString ResourceText(const QString &name)
{
    QFile file(QStringLiteral(":/sicom/demo/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigurationError(QStringLiteral("Recurso interno ausente: ") + name);
    return QString::fromUtf8(file.readAll());
}

// The base municipality first, then what each group of files adds to it.
QStringList DemoScripts()
{
    QStringList scripts = QDir(QStringLiteral(":/sicom/demo")).entryList({QStringLiteral("demo-*.sql")}, QDir::Files,
                                                                         QDir::Name);
    // Removing and then prepending keeps demo-data.sql exactly once even if the listing lacked it;
    // in that case ResourceText fails instead of the script being skipped.
    scripts.removeAll(QStringLiteral("demo-data.sql"));
    scripts.prepend(QStringLiteral("demo-data.sql"));
    return scripts;
}

// Written before the configuration is read back, so the database path and folders are derived from
// these values.
void WriteQomaIni(const DemoInstallation &demo)
{
    IniFile ini(demo.iniPath);
    ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Ano"), QString::number(DemoInstallation::kYear));
    ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Servidor"), QString());
    ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Caminho_Base_Dados"), demo.folder + kLocalSeparator);
    ini.write();
}

void CopyResources(const QStringList &names, const QString &folder)
{
    QDir().mkpath(folder);
    for (const QString &name : names) {
        const QString target = folder + name;
        // QFile::copy does not overwrite an existing file, so the old copy is removed first. The
        // owner gets write access so a later replace can remove the file again.
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(":/sicom/demo/") + name, target))
            throw ConfigurationError(QStringLiteral("Não foi possível gravar o arquivo ") + target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

} // namespace

DemoInstallation DemoInstallation::Create(const QString &folder, bool replace)
{
    // The filler runs every bundled demo script in order on the new database.
    return CreateWith(folder, replace, [](Connection &connection) {
        for (const QString &script : DemoScripts())
            connection.runScript(ResourceText(script));
    });
}

DemoInstallation DemoInstallation::CreateWith(const QString &folder, bool replace,
                                              const std::function<void(Connection &)> &fill)
{
    DemoInstallation demo;
    demo.folder = QDir(folder).absolutePath();
    demo.iniPath = demo.folder + QStringLiteral("/qoma.ini");
    // Without replace, an existing ini stops the run; with it, the old database and files are
    // overwritten.
    if (QFileInfo::exists(demo.iniPath) && !replace)
        throw ConfigurationError(
            QStringLiteral("Já existe uma instalação em %1 (use --replace para substituí-la).").arg(demo.folder));
    if (!QDir().mkpath(demo.folder))
        throw ConfigurationError(QStringLiteral("Não é possível criar o diretório: ") + demo.folder);

    WriteQomaIni(demo);
    const SuiteConfiguration configuration(demo.iniPath);
    const ConnectionPreparation prepared = configuration.PrepareConnection();
    demo.databasePath = prepared.settings.database;
    demo.tableFolder = configuration.BuildPath(QStringLiteral("TD"));

    // Built aside and moved into place only when complete.
    const QString building = demo.databasePath + QStringLiteral(".demo");
    CreateHostDatabase(building, true, prepared.settings);
    try {
        ConnectionSettings settings = prepared.settings;
        settings.database = building;
        Connection connection(settings);
        // Forced writes are off while filling and switched back on afterwards, so the finished
        // file keeps the default.
        connection.setForcedWrites(false);
        fill(connection);
        connection.setForcedWrites(true);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    // QFile::rename does not overwrite, so the old database is removed first. If the rename then
    // fails, no database is left at that path.
    QFile::remove(demo.databasePath);
    if (!QFile::rename(building, demo.databasePath))
        throw ConfigurationError(QStringLiteral("Não foi possível gravar o arquivo ") + demo.databasePath);
    CopyResources(kCourtTables, demo.tableFolder);
    // The annexes go into the configuration's "D" folder.
    CopyResources(kPlanningAnnexes, configuration.BuildPath(QStringLiteral("D")));
    return demo;
}

QStringList DemoInstallation::Describe() const
{
    const SuiteConfiguration configuration(iniPath);
    Connection connection(configuration.PrepareConnection().settings);
    QStringList lines;
    lines << QStringLiteral("Configuração:  %1").arg(iniPath) << QStringLiteral("Banco de dados: %1").arg(databasePath)
          << QStringLiteral("Tabelas do TCE: %1").arg(tableFolder);
    // Each query is its own read-only transaction that lasts as long as its cursor. Only the first
    // CADCLI row is shown.
    Cursor client = connection.query(QStringLiteral("SELECT CLNT1, MEXER FROM CADCLI"));
    if (client.next())
        lines << QStringLiteral("Cliente: %1 (exercício %2)")
                     .arg(client[QStringLiteral("CLNT1")].text(), client[QStringLiteral("MEXER")].text());
    Cursor entities = connection.query(QStringLiteral("SELECT EMPRESA, TIPO, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
    while (entities.next())
        lines << QStringLiteral("  Entidade %1 (tipo %2): %3")
                     .arg(entities[0].text(), entities[1].text(), entities[2].text());
    QStringList counts;
    for (const QString &table : kDescribedTables) {
        Cursor count = connection.query(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        // COUNT(*) always yields one row, so the result of next() is not checked.
        count.next();
        counts << QStringLiteral("%1 %2").arg(table).arg(count[0].toInt());
    }
    lines << QStringLiteral("Registros: ") + counts.join(QStringLiteral(", "));
    return lines;
}

} // namespace sicom
