/*
 * Holds the row changes a register will send, turns each into a statement with positional
 * parameters and sends them together. Edits are merged per table and key into one RowChange, so
 * several cells of a row make a single UPDATE. SavePendingChanges runs the changes in one
 * read-write transaction. Any DatabaseError, including an update or delete that reached no row,
 * rolls everything back, keeps the changes pending and returns a translated message; a commit
 * clears them.
 */
#include "registers/PendingChanges.h"

#include <QRegularExpression>

#include <stdexcept>

namespace sicom {
namespace {

bool SameValue(const Value &a, const Value &b)
{
    return a.isNull() == b.isNull() && a.text() == b.text();
}

// Keys match only with the same columns in the same order; names compare without case, values with
// SameValue.
bool SameKey(const ColumnValues &a, const ColumnValues &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].first.compare(b[i].first, Qt::CaseInsensitive) != 0 || !SameValue(a[i].second, b[i].second))
            return false;
    }
    return true;
}

// Names go into the statement text, so only plain identifiers are accepted.
const QString &Identifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw std::logic_error("not a plain column or table name: " + name.toStdString());
    return name;
}

// Adds one placeholder per key column and appends its value after any params already there, so in
// an UPDATE the WHERE values follow the SET values, as the placeholders do.
QString Conditions(const ColumnValues &key, Params &params)
{
    QStringList parts;
    for (const auto &[column, value] : key) {
        parts << Identifier(column) + QStringLiteral(" = ?");
        params << value;
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

std::optional<Value> RowChange::valueOf(const QString &column) const
{
    for (const auto &[name, value] : values) {
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void RowChange::setValue(const QString &column, const Value &value)
{
    for (auto &[name, current] : values) {
        if (name.compare(column, Qt::CaseInsensitive) == 0) {
            current = value;
            return;
        }
    }
    values.append({column, value});
}

// Delete changes are never returned, so editing a row that is pending deletion starts a separate
// update. Table names compare with case.
RowChange *PendingChanges::find(const QString &table, const ColumnValues &key)
{
    for (RowChange &change : m_changes) {
        if (change.kind != RowChange::Kind::Delete && change.table == table && SameKey(change.key, key))
            return &change;
    }
    return nullptr;
}

const RowChange *PendingChanges::find(const QString &table, const ColumnValues &key) const
{
    // Shares the lookup of the non-const overload; nothing is modified through it.
    return const_cast<PendingChanges *>(this)->find(table, key);
}

void PendingChanges::setValue(const QString &table, const ColumnValues &key, const QString &column,
                              const Value &value)
{
    if (RowChange *change = find(table, key)) {
        change->setValue(column, value);
        return;
    }
    RowChange change;
    change.kind = RowChange::Kind::Update;
    change.table = table;
    change.key = key;
    change.setValue(column, value);
    m_changes << change;
}

std::optional<Value> PendingChanges::pendingValue(const QString &table, const ColumnValues &key,
                                                  const QString &column) const
{
    const RowChange *change = find(table, key);
    return change ? change->valueOf(column) : std::nullopt;
}

void PendingChanges::dropValue(const QString &table, const ColumnValues &key, const QString &column)
{
    RowChange *change = find(table, key);
    if (!change)
        return;
    // Removes the column's value. An update left with no values is removed too, while an insert
    // stays even when empty.
    change->values.removeIf([&](const auto &entry) { return entry.first.compare(column, Qt::CaseInsensitive) == 0; });
    if (change->kind == RowChange::Kind::Update && change->values.isEmpty())
        m_changes.removeIf([&](const RowChange &c) { return &c == change; });
}

PositionalStatement ChangeStatement(const RowChange &change)
{
    PositionalStatement statement;
    const QString table = Identifier(change.table);
    switch (change.kind) {
    case RowChange::Kind::Insert: {
        QStringList columns, marks;
        for (const auto &[column, value] : change.values) {
            columns << Identifier(column);
            marks << QStringLiteral("?");
            statement.params << value;
        }
        statement.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        break;
    }
    case RowChange::Kind::Update: {
        QStringList assignments;
        for (const auto &[column, value] : change.values) {
            assignments << Identifier(column) + QStringLiteral(" = ?");
            statement.params << value;
        }
        statement.sql = QStringLiteral("UPDATE %1 SET %2").arg(table, assignments.join(QStringLiteral(", ")));
        // Without a key, ROWS 1 limits the update to one row; with a key, its conditions pick the
        // row.
        statement.sql += change.key.isEmpty() ? QStringLiteral(" ROWS 1")
                                              : QStringLiteral(" WHERE ") + Conditions(change.key, statement.params);
        break;
    }
    case RowChange::Kind::Delete:
        if (change.key.isEmpty())
            throw std::logic_error("a delete needs the key of its row");
        statement.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, Conditions(change.key, statement.params));
        break;
    }
    return statement;
}

QString RowNotFoundMessage()
{
    return QStringLiteral("Registro não encontrado ou alterado por outro usuário.");
}

SaveOutcome SavePendingChanges(Connection &connection, PendingChanges &pending,
                               const MaintenanceLockCheck &lockCheck, const ChangePreparation &prepare)
{
    SaveOutcome outcome;
    try {
        Transaction transaction = connection.begin(TransactionMode::ReadWrite);
        for (const RowChange &change : pending.changes()) {
            // When `prepare` is given, it may rewrite each change inside the transaction; an
            // update it leaves without values is skipped.
            const RowChange sent = prepare ? prepare(transaction, change) : change;
            if (sent.kind == RowChange::Kind::Update && sent.values.isEmpty())
                continue;
            const PositionalStatement statement = ChangeStatement(sent);
            // An update or delete that affects no row raises RowNotFoundMessage, which rolls back
            // everything sent so far; an insert's row count is not checked.
            if (transaction.execute(statement.sql, statement.params) == 0 && sent.kind != RowChange::Kind::Insert)
                throw DatabaseError(RowNotFoundMessage());
            outcome.applied << sent;
        }
        transaction.commit();
    } catch (const DatabaseError &error) {
        // The transaction rolls back as it goes out of scope; the edits stay.
        outcome.applied.clear();
        outcome.databaseMessage = error.message();
        outcome.translated = TranslateDatabaseError(error.message(), lockCheck);
        return outcome;
    }
    // Cleared only after the commit; `applied` lists the changes sent, in order.
    pending.clear();
    outcome.saved = true;
    return outcome;
}

} // namespace sicom
