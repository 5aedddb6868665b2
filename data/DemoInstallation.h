#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace sicom {

class Connection;

// A complete installation of an invented municipality in one folder: qoma.ini,
// the year folder with its database, and the table-definition folder with the
// court's tables. Later parts of the program find everything through qoma.ini,
// exactly as in a real installation.
struct DemoInstallation {
    static constexpr int kYear = 2026;

    QString folder;
    QString iniPath;
    QString databasePath;
    QString tableFolder;

    // Builds it. An existing installation in the folder is replaced only when
    // `replace` is true; otherwise a ConfigurationError says it exists.
    static DemoInstallation Create(const QString &folder, bool replace);
    // The same installation with the database filled by `fill` (attached to
    // the new database, forced writes off) instead of the demo scripts.
    static DemoInstallation CreateWith(const QString &folder, bool replace,
                                       const std::function<void(Connection &)> &fill);

    // Lines describing what the demo database holds (client, entities, rows per table).
    QStringList Describe() const;
};

} // namespace sicom
