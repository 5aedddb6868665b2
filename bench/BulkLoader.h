#pragma once

#include "bench/LargeMunicipality.h"
#include "data/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sicom {

// Prepared inserts, one per table, in transactions of `commitEvery` rows. A
// statement belongs to its transaction, so each commit prepares them again on
// first use. Every filler of the synthetic municipality loads through it.
class BulkLoader {
public:
    explicit BulkLoader(Connection &connection, ProgressReport progress = {}, qint64 commitEvery = 100000);

    int table(const QString &name, const QStringList &columns);
    // The columns written "A,B,C".
    int table(const QString &name, const QString &columns) { return table(name, columns.split(u',')); }

    void add(int table, const Params &values);
    // A set-wise statement in the loading transaction.
    void run(const QString &sql);
    void commit();

    qint64 rowsOf(int table) const { return m_targets[size_t(table)].rows; }
    void addRows(int table, qint64 rows) { m_targets[size_t(table)].rows += rows; }
    // Rows written per table name, in name order.
    QList<TableRows> counts() const;
    void report(const QString &text) const;

private:
    struct Target {
        QString name;
        QString sql;
        std::optional<Statement> statement;
        qint64 rows = 0;
    };
    Transaction &transaction();

    Connection &m_connection;
    ProgressReport m_progress;
    qint64 m_commitEvery;
    std::optional<Transaction> m_transaction;
    std::vector<Target> m_targets;
    qint64 m_pending = 0;
};

} // namespace sicom
