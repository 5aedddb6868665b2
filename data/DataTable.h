#pragma once

#include "data/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QTime>

#include <functional>
#include <optional>
#include <stdexcept>

namespace sicom {

// A failure of a table or of its file. what() is the UTF-8 form of message(),
// a Portuguese text that names the table (its file, when it came from one).
class DataTableError : public std::runtime_error {
public:
    explicit DataTableError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Field type codes of the data-packet form.
namespace FieldType {
inline constexpr QStringView String = u"string";
inline constexpr QStringView WideString = u"string.uni";
inline constexpr QStringView Int32 = u"i4";
inline constexpr QStringView Int64 = u"i8";
inline constexpr QStringView Fixed = u"fixed";
inline constexpr QStringView Real = u"r8";
inline constexpr QStringView Boolean = u"boolean";
inline constexpr QStringView Date = u"date";
inline constexpr QStringView DateTime = u"dateTime";
inline constexpr QStringView Time = u"time";
inline constexpr QStringView Binary = u"bin.hex";
inline constexpr QStringView Nested = u"nested";

bool IsWholeNumber(QStringView code);   // i1..i8, ui1..ui8
bool IsNumber(QStringView code);        // whole numbers, fixed, r4, r8
} // namespace FieldType

struct DataColumn {
    QString name;                           // attrname
    QString fieldType = QStringLiteral("string");
    int width = 0;                          // 0 when the type has none
    QString subtype;                        // SUBTYPE ("Text", "FixedChar"...); empty when none
};

class DataTable;

// One row of a table, read by column name. Valid while the table lives and is
// not reordered.
class DataRow {
public:
    DataRow(const DataTable &table, int index) : m_table(&table), m_index(index) {}
    int index() const { return m_index; }
    bool isNull(QStringView column) const;
    QString text(QStringView column) const;
    qint64 integer(QStringView column) const;
    Decimal decimal(QStringView column) const;
    double real(QStringView column) const;
    bool boolean(QStringView column) const;
    QDate date(QStringView column) const;
    QDateTime dateTime(QStringView column) const;
    QTime time(QStringView column) const;

private:
    const DataTable *m_table;
    int m_index;
};

// An in-memory table: declared columns and rows of nullable values.
//
// Values are kept as the text a data packet carries (numbers with "." as
// decimal mark, dates "YYYYMMDD", booleans "TRUE"/"FALSE"...), so a loaded
// file is written back unchanged. The typed readers convert that text:
// - a null value reads as "" or as 0 (false, an invalid date);
// - a text that is not of the asked kind raises DataTableError naming the
//   column and the table; integer() of a fraction gives its whole part.
// Column names are looked up without regard to letter case; a name the table
// does not have raises DataTableError naming the column and the table.
// Row and column indexes out of range raise DataTableError too.
class DataTable {
public:
    explicit DataTable(QString name = {}) : m_name(std::move(name)) {}

    // The name used in error messages: the file a table was loaded from.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Properties of the whole table (a data packet's PARAMS attributes), by name.
    void setProperty(const QString &name, const QString &value) { m_properties.insert(name, value); }
    QString property(const QString &name) const { return m_properties.value(name); }
    const QMap<QString, QString> &properties() const { return m_properties; }

    // --- columns
    // Raises DataTableError for an empty or repeated name. Existing rows get null.
    void addColumn(const DataColumn &column);
    void addColumn(const QString &name, QStringView fieldType, int width = 0);
    int columnCount() const { return int(m_columns.size()); }
    const QList<DataColumn> &columns() const { return m_columns; }
    const DataColumn &column(int index) const;
    int columnIndex(QStringView name) const;      // -1 when absent
    bool hasColumn(QStringView name) const { return columnIndex(name) >= 0; }
    int requireColumn(QStringView name) const;    // raises when absent

    // --- rows
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int appendRow();                              // a row of nulls; returns its index
    void removeRow(int row);
    void clearRows() { m_rows.clear(); }
    DataRow row(int index) const;

    // --- raw values (the packet text; nullopt is null)
    const std::optional<QString> &value(int row, int column) const;
    void setValue(int row, int column, std::optional<QString> text);

    // --- typed access by column name
    bool isNull(int row, QStringView column) const;
    QString text(int row, QStringView column) const;
    qint64 integer(int row, QStringView column) const;
    Decimal decimal(int row, QStringView column) const;   // exact, also for real columns
    double real(int row, QStringView column) const;
    bool boolean(int row, QStringView column) const;
    QDate date(int row, QStringView column) const;
    QDateTime dateTime(int row, QStringView column) const;
    QTime time(int row, QStringView column) const;

    void setNull(int row, QStringView column);
    void setText(int row, QStringView column, const QString &text);
    void setInteger(int row, QStringView column, qint64 value);
    void setDecimal(int row, QStringView column, const Decimal &value);
    void setReal(int row, QStringView column, double value);   // NaN/infinite raise
    void setBoolean(int row, QStringView column, bool value);
    void setDate(int row, QStringView column, const QDate &value);          // invalid: null
    void setDateTime(int row, QStringView column, const QDateTime &value);  // invalid: null
    void setTime(int row, QStringView column, const QTime &value);          // invalid: null

    // --- lookups
    // First row from `from` on whose value in `column` equals `value` (a null
    // never matches); -1 when there is none.
    int findRow(QStringView column, const QString &value,
                Qt::CaseSensitivity cs = Qt::CaseSensitive, int from = 0) const;
    // Stable sort by one column: numbers by value, dates and texts by their
    // packet text (character codes, never the machine's locale); nulls first.
    void sortBy(QStringView column, Qt::SortOrder order = Qt::AscendingOrder);
    // A table with the same name and columns holding the rows that pass.
    DataTable filtered(const std::function<bool(const DataRow &)> &keep) const;

private:
    using Row = QList<std::optional<QString>>;
    const Row &rowAt(int row) const;
    Row &rowAt(int row);
    [[noreturn]] void failValue(int row, int column, const QString &kind) const;
    int compareValues(int column, const std::optional<QString> &a, const std::optional<QString> &b) const;

    QString m_name;
    QMap<QString, QString> m_properties;
    QList<DataColumn> m_columns;
    QList<Row> m_rows;
};

} // namespace sicom
