/*
 * Keeps the rows a GridDefinition reads and the user's edits to them as PendingChanges keyed by
 * each row's table and key columns. value() lays pending edits over the rows read. setValue
 * records an edit, or drops it when it equals the value read. save sends the edits through
 * SavePendingChanges and reads the rows again only when the transaction commits.
 */
#include "registers/GridRecords.h"

#include <stdexcept>

namespace sicom {
namespace {

// Null and empty text differ; other values compare by their text.
bool SameValue(const Value &a, const Value &b)
{
    return a.isNull() == b.isNull() && a.text() == b.text();
}

} // namespace

GridRecords::GridRecords(Connection &connection, GridDefinition definition)
    : m_connection(connection), m_definition(std::move(definition))
{
}

void GridRecords::load()
{
    m_pending.clear();
    m_rows.clear();
    Cursor rows = m_connection.query(m_definition.sql);
    while (rows.next()) {
        GridRow row;
        for (int i = 0; i < rows.columnCount(); ++i)
            row.insert(rows.columnName(i).toUpper(), rows.value(i));
        m_rows << row;
    }
}

Value GridRecords::storedValue(int row, const QString &column) const
{
    if (row < 0 || row >= count())
        return Value::null();
    return m_rows[row].value(column.toUpper());
}

Value GridRecords::value(int row, const QString &column) const
{
    if (row < 0 || row >= count())
        return Value::null();
    if (const auto pending = m_pending.pendingValue(tableOf(row), keyOf(row), column.toUpper()))
        return *pending;
    return storedValue(row, column);
}

const GridColumn &GridRecords::editableColumn(const QString &column) const
{
    for (const GridColumn &candidate : m_definition.columns) {
        if (candidate.editable && candidate.name.compare(column, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    throw std::logic_error("not an editable column of this grid: " + column.toStdString());
}

Value GridRecords::typedValue(const QString &column, const QString &typed) const
{
    const GridColumn &definition = editableColumn(column);
    return StoredValue(definition.format, typed, definition.width);
}

void GridRecords::setValue(int row, const QString &column, const Value &value)
{
    // Called first so an unknown column throws even for a row out of range.
    editableColumn(column);
    if (row < 0 || row >= count())
        return;
    const QString name = column.toUpper();
    // Equal to what was read: the edit is removed rather than written back.
    if (SameValue(value, storedValue(row, name)))
        m_pending.dropValue(tableOf(row), keyOf(row), name);
    else
        m_pending.setValue(tableOf(row), keyOf(row), name, value);
}

QString GridRecords::tableOf(int row) const
{
    return m_definition.tableOf ? m_definition.tableOf(m_rows[row]) : m_definition.table;
}

// Built from the values read, not the pending ones, so edits of a key column still address the row
// as the database holds it.
ColumnValues GridRecords::keyOf(int row) const
{
    ColumnValues key;
    for (const QString &column : m_definition.keyColumns)
        key.append({column, m_rows[row].value(column.toUpper())});
    return key;
}

SaveOutcome GridRecords::save(const MaintenanceLockCheck &lockCheck)
{
    SaveOutcome outcome = SavePendingChanges(m_connection, m_pending, lockCheck);
    if (outcome.saved)
        load();
    return outcome;
}

} // namespace sicom
