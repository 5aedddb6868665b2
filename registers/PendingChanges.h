#pragma once

#include "data/Database.h"
#include "data/ErrorTranslation.h"
#include "data/NamedParameters.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace sicom {

// Column names and values, in order.
using ColumnValues = QList<QPair<QString, Value>>;

// One row change a register keeps until its save commits. Table and column
// names come from the register's own code (never from what is typed) and are
// checked to be plain identifiers before any statement is built from them.
struct RowChange {
    enum class Kind { Insert, Update, Delete };
    Kind kind = Kind::Update;
    QString table;
    // Columns that find the row (Update, Delete). An update with no key
    // changes the first row only: the table holds a single row (CADCLI).
    ColumnValues key;
    // Columns written, in the order they were first changed (Insert, Update).
    ColumnValues values;

    std::optional<Value> valueOf(const QString &column) const;
    void setValue(const QString &column, const Value &value);
};

// The edits of a register, kept in memory until the transaction that sends
// them commits. A save the database refuses leaves every one of them here, so
// the next save sends them all again; only a commit (or cancel) clears them.
class PendingChanges {
public:
    bool isEmpty() const { return m_changes.isEmpty(); }
    const QVector<RowChange> &changes() const { return m_changes; }
    void clear() { m_changes.clear(); }

    // Records a new value for one column of the row `key` finds (merged into
    // the change already pending for that row).
    void setValue(const QString &table, const ColumnValues &key, const QString &column,
                  const Value &value);
    // The value pending for that column, if any.
    std::optional<Value> pendingValue(const QString &table, const ColumnValues &key,
                                      const QString &column) const;
    // Drops the change pending for that column (the value typed is back to
    // what the database holds).
    void dropValue(const QString &table, const ColumnValues &key, const QString &column);
    void add(RowChange change) { m_changes << std::move(change); }

private:
    RowChange *find(const QString &table, const ColumnValues &key);
    const RowChange *find(const QString &table, const ColumnValues &key) const;
    QVector<RowChange> m_changes;
};

// What came of a save.
struct SaveOutcome {
    bool saved = false;
    QString databaseMessage;       // the database's own text when it refused
    TranslatedError translated;    // what the user is shown for it
    QVector<RowChange> applied;    // the changes as sent (keys numbered inside the transaction)
};

// Gives the change as it is to be sent, inside the save's transaction (a new
// row takes its number there, so two users saving at once never share one).
using ChangePreparation = std::function<RowChange(Transaction &, const RowChange &)>;

// The register save: one transaction for every pending change, committed
// only when all succeed. An update or delete that finds no row counts as
// refused (someone else changed or removed it). On refusal the transaction
// is rolled back, the database's message is translated (with the
// maintenance-lock check) and every change stays pending.
SaveOutcome SavePendingChanges(Connection &connection, PendingChanges &pending,
                               const MaintenanceLockCheck &lockCheck, const ChangePreparation &prepare = {});

// The statement that sends one change (exposed for tests).
PositionalStatement ChangeStatement(const RowChange &change);

// The text reported when an update or delete finds no row.
QString RowNotFoundMessage();

} // namespace sicom
