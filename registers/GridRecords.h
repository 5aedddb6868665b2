#pragma once

#include "data/Database.h"
#include "data/ErrorTranslation.h"
#include "registers/FieldFormats.h"
#include "registers/PendingChanges.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace sicom {

// One column of a register grid.
struct GridColumn {
    QString name;           // column of the reading statement
    QString title;          // the grid's title
    bool editable = false;
    int width = 0;          // characters an edit may hold (editable columns)
    FieldFormat format = FieldFormat::Text;
};

using GridRow = QHash<QString, Value>;   // by column name in upper case

// What a register grid reads and where its edits go.
struct GridDefinition {
    QString sql;                    // reads the rows in the grid's order (no outside values)
    QVector<GridColumn> columns;    // shown in this order
    QStringList keyColumns;         // find the row in its table
    QString table;                  // the table every row belongs to, or
    std::function<QString(const GridRow &)> tableOf;   // the table of each row when they differ
};

// The rows of a register grid. Only edited cells become pending changes
// (typing back the value read drops the change), so a save writes what the
// user changed and nothing else: rows changed elsewhere since the grid was
// read are left as they are unless this grid changed the same cell.
class GridRecords {
public:
    GridRecords(Connection &connection, GridDefinition definition);

    const GridDefinition &definition() const { return m_definition; }
    // Reads every row afresh; pending edits are dropped.
    void load();
    int count() const { return int(m_rows.size()); }
    // The value the grid shows: the pending edit, or what was read.
    Value value(int row, const QString &column) const;
    // The value read from the database, whatever is pending.
    Value storedValue(int row, const QString &column) const;
    // An edit of an editable column (std::logic_error for any other column).
    void setValue(int row, const QString &column, const Value &value);
    // The value stored for what was typed into an editable column.
    Value typedValue(const QString &column, const QString &typed) const;

    bool hasPendingChanges() const { return !m_pending.isEmpty(); }
    const PendingChanges &pending() const { return m_pending; }
    // Every pending edit in one transaction; the rows are read again once it
    // commits. Refused: nothing reaches the database and every edit stays.
    SaveOutcome save(const MaintenanceLockCheck &lockCheck);
    void cancel() { m_pending.clear(); }

private:
    const GridColumn &editableColumn(const QString &column) const;
    QString tableOf(int row) const;
    ColumnValues keyOf(int row) const;

    Connection &m_connection;
    GridDefinition m_definition;
    QVector<GridRow> m_rows;
    PendingChanges m_pending;
};

} // namespace sicom
