/*
 * Writes bulk rows through one parameterised INSERT per registered table, all inside a read-write
 * transaction opened on first use. add prepares the table's statement lazily, executes it, counts
 * the row and commits once the pending count reaches commitEvery. commit drops every prepared
 * statement before committing, so the next add reopens the transaction and prepares again. run
 * uses the same transaction for set-wise statements, and counts merges targets that share a name.
 */
#include "bench/BulkLoader.h"

#include <QMap>

namespace sicom {

BulkLoader::BulkLoader(Connection &connection, ProgressReport progress, qint64 commitEvery)
    : m_connection(connection), m_progress(std::move(progress)), m_commitEvery(commitEvery)
{
}

int BulkLoader::table(const QString &name, const QStringList &columns)
{
    Target t;
    t.name = name;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    t.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    m_targets.push_back(std::move(t));
    // Targets are addressed by this index, their position in registration order.
    return int(m_targets.size()) - 1;
}

Transaction &BulkLoader::transaction()
{
    if (!m_transaction)
        m_transaction.emplace(m_connection.begin(TransactionMode::ReadWrite));
    return *m_transaction;
}

void BulkLoader::add(int table, const Params &values)
{
    Target &t = m_targets[size_t(table)];
    if (!t.statement)
        t.statement.emplace(transaction().prepare(t.sql));
    t.statement->execute(values);
    ++t.rows;
    if (++m_pending >= m_commitEvery)
        commit();
}

void BulkLoader::run(const QString &sql)
{
    transaction().execute(sql);
}

void BulkLoader::commit()
{
    for (Target &t : m_targets)
        t.statement.reset();
    if (m_transaction)
        m_transaction->commit();
    m_transaction.reset();
    m_pending = 0;
}

QList<TableRows> BulkLoader::counts() const
{
    QMap<QString, qint64> byName;
    for (const Target &t : m_targets)
        byName[t.name] += t.rows;
    QList<TableRows> rows;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        rows.append({it.key(), it.value()});
    return rows;
}

void BulkLoader::report(const QString &text) const
{
    if (m_progress)
        m_progress(text);
}

} // namespace sicom
