#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace sicom {

class Connection;

// How much a synthetic municipality holds. The budget commitments of the year
// (all entities together) drive every other count: liquidations, payments,
// receipts, suppliers, accounts and budget lines grow with them, so a small
// scale has the shape of the large one.
struct MunicipalityScale {
    QString name;                 // "large", "small" or the number given
    int commitmentsPerYear = 0;

    static MunicipalityScale Large(); // about 17,500 commitments a month
    static MunicipalityScale Small(); // a few hundred a month: quick enough for a test
    // "large", "small" or a number of commitments a year (at least 120).
    static std::optional<MunicipalityScale> Parse(const QString &text);
};

// Rows written into one table.
struct TableRows {
    QString table;
    qint64 rows = 0;
};

// What the synthetic municipality holds and how its entities share the work.
struct MunicipalityFacts {
    static constexpr int kYear = 2026;
    static constexpr int kEntityCount = 6;
    // Share of the year's budget commitments made by an entity (1..kEntityCount).
    static double CommitmentShare(int entity);
    // Monthly weight of new commitments (January and December are busier).
    static double MonthWeight(int month);
};

using ProgressReport = std::function<void(const QString &)>;

// Fills an empty host database (schema already created, the connection
// attached to it) with a synthetic municipality of the given scale. The same
// seed and scale give the same rows. Rows are loaded with prepared statements
// in large transactions, then the ledger entries are posted set-wise and the
// link columns indexed. Gives the rows written per table.
QList<TableRows> FillLargeMunicipality(Connection &connection, const MunicipalityScale &scale, quint64 seed,
                                       bool withIndexes = true, const ProgressReport &progress = {});

// A complete installation (qoma.ini, ARQ2026/QOMA2026.FDB, the court tables in
// the table-definition folder) like the demo's, its database holding the
// synthetic municipality.
struct LargeMunicipalityInstallation {
    QString folder;
    QString iniPath;
    QString databasePath;
    QList<TableRows> tables;
    qint64 elapsedMs = 0;
};

LargeMunicipalityInstallation BuildLargeMunicipality(const QString &folder, const MunicipalityScale &scale,
                                                     quint64 seed, bool replace, bool withIndexes = true,
                                                     const ProgressReport &progress = {});

} // namespace sicom
