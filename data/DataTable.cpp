/*
 * Implements the in-memory table whose values stay in the text form of a data packet. Each row is
 * a list of optional strings with one slot per column, and addColumn and appendRow keep that width
 * equal to the column count. The typed readers find the column, fetch the raw text and parse it
 * with the helpers in the anonymous namespace; the typed writers format values back into packet
 * text. Every access goes through rowAt and column for its range check. sortBy builds one key per
 * row and then stably reorders the rows, and DataRow forwards each read to its table by row index.
 */
#include "data/DataTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <variant>

namespace sicom {
namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool AllDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

// An exact decimal from a number text as packets carry it: optional sign,
// digits with "." or "," as decimal mark, optional exponent ("1.5E3").
// Digits beyond what a Decimal holds (18 significant) are rounded half away
// from zero; a whole part of more than 18 digits does not fit.
std::optional<Decimal> ParseDecimalText(QStringView raw)
{
    // Worked example: "1,5E3" gives digits "15" with the point after 1 digit; the exponent moves
    // the point to 4, zeros pad the digits to "1500", and the result is 1500 at scale 0.
    const QStringView t = raw.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    QString digits;
    qsizetype point = -1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (IsAsciiDigit(c)) {
            digits.append(c);
        } else if (c == u'.' || c == u',') {
            // A second decimal mark rejects the text, so "1.234,5" and "1,234.5" are not numbers
            // here.
            if (point >= 0)
                return std::nullopt;
            point = digits.size();
        } else {
            // Stops at the first other character; only an exponent may follow the digits.
            break;
        }
    }
    // A sign or a mark with no digits, such as "-" or ".", is not a number.
    if (digits.isEmpty())
        return std::nullopt;
    if (point < 0)
        point = digits.size();
    if (i < t.size()) {
        if (t[i] != u'e' && t[i] != u'E')
            return std::nullopt;
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            negativeExponent = t[i] == u'-';
            ++i;
        }
        const QStringView exponentText = t.mid(i);
        // An exponent has at most 4 digits, which bounds the zero padding done below.
        if (exponentText.isEmpty() || exponentText.size() > 4 || !AllDigits(exponentText))
            return std::nullopt;
        const int exponent = exponentText.toInt();
        point += negativeExponent ? -exponent : exponent;
    }
    // A negative exponent can move the point left of every digit: "5E-3" has the point at -2, so
    // "00" is prepended, giving "005" at scale 3, which is 0.005.
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), u'0'));
    qsizetype lead = 0;
    // Drops leading zeros of the whole part only, so that point then counts the significant whole
    // digits. For example, "-0.00123" becomes "00123" with the point at 0, which is -123 at scale
    // 5.
    while (lead < point && digits[lead] == u'0')
        ++lead;
    digits.remove(0, lead);
    point -= lead;
    // More than 18 whole digits cannot fit however small the scale.
    if (point > 18)
        return std::nullopt;
    const qsizetype maxScale = 18 - point;
    bool roundUp = false;
    // Keeps 18 digits in all and looks at the first dropped digit. The rounding works on the
    // magnitude before the sign is applied, which is why it goes away from zero.
    if (digits.size() - point > maxScale) {
        roundUp = digits[point + maxScale] >= u'5';
        digits.truncate(point + maxScale);
    }
    // At most 18 digits plus one possible increment stays below the qint64 limit of about 9.22e18.
    qint64 units = 0;
    for (QChar c : digits)
        units = units * 10 + (c.unicode() - u'0');
    if (roundUp)
        ++units;
    return Decimal(negative ? -units : units, int(digits.size() - point));
}

std::optional<double> ParseRealText(QStringView raw)
{
    QString text = raw.trimmed().toString();
    // A comma is taken as the decimal mark only when no point is present. "1,5" reads as 1.5,
    // while in "1.234,5" the comma remains and the filter below rejects it.
    if (!text.contains(u'.'))
        text.replace(u',', u'.');
    // Only what a number text may hold: keeps "nan", "inf" and hex floats out.
    for (QChar c : text) {
        if (!IsAsciiDigit(c) && c != u'.' && c != u'-' && c != u'+' && c != u'e' && c != u'E')
            return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok); // C locale, whatever the machine's
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString PaddedNumber(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// "YYYYMMDD".
QString DatePacketText(const QDate &date)
{
    // Zero padding makes the text sort in date order as plain characters, which sortBy relies on
    // because dates have no numeric key.
    return PaddedNumber(date.year(), 4) + PaddedNumber(date.month(), 2) + PaddedNumber(date.day(), 2);
}

// "hh:mm:" then seconds and milliseconds as five digits (seconds x 1000 + ms).
QString TimePacketText(const QTime &time)
{
    // For example, 13:05:07.250 becomes "13:05:07250", since 7 × 1000 + 250 = 7250 padded to five
    // digits.
    return PaddedNumber(time.hour(), 2) + u':' + PaddedNumber(time.minute(), 2) + u':'
         + PaddedNumber(time.second() * 1000 + time.msec(), 5);
}

std::optional<QDate> ParseDateText(QStringView text)
{
    // Only the first 8 characters are checked, so a date-time text passes here and
    // ParseDateTimeText looks at the rest.
    if (text.size() < 8 || !AllDigits(text.left(8)))
        return std::nullopt;
    const QDate date(text.mid(0, 4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    // QDate rejects impossible dates such as month 13 or day 32.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// "hh:mm:sssss" (seconds x 1000 + ms), "hh:mm:ss" or "hh:mm".
std::optional<QTime> ParseTimeText(QStringView text)
{
    const auto parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    for (QStringView part : parts) {
        // Each part must be non-empty digits; the 5-character limit admits the milliseconds form.
        if (part.isEmpty() || part.size() > 5 || !AllDigits(part))
            return std::nullopt;
    }
    if (parts[0].size() > 2 || parts[1].size() > 2)
        return std::nullopt;
    int second = 0, msec = 0;
    if (parts.size() == 3) {
        const int value = parts[2].toInt();
        // The third part is read by length: 5 digits means seconds × 1000 + ms ("12500" is 12 s
        // 500 ms), at most 2 digits means plain seconds, and 3 or 4 digits are rejected.
        if (parts[2].size() == 5) {
            second = value / 1000;
            msec = value % 1000;
        } else if (parts[2].size() <= 2) {
            second = value;
        } else {
            return std::nullopt;
        }
    }
    const QTime time(parts[0].toInt(), parts[1].toInt(), second, msec);
    // QTime rejects out-of-range fields such as hour 24 or second 60.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDateTime> ParseDateTimeText(QStringView text)
{
    const auto date = ParseDateText(text);
    if (!date)
        return std::nullopt;
    // A bare date is midnight. This matches setDateTime, which writes a midnight value without the
    // time part.
    if (text.size() == 8)
        return QDateTime(*date, QTime(0, 0));
    if (text[8] != u'T')
        return std::nullopt;
    const auto time = ParseTimeText(text.mid(9));
    if (!time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

QString RealPacketText(double value)
{
    if (!std::isfinite(value))
        throw DataTableError(QStringLiteral("Valor real inválido (não finito)."));
    char buffer[64];
    // Without a format, std::to_chars gives the shortest text that reads back to the same double,
    // with "." as mark. An exponent form such as "1e+20" passes ParseRealText's character filter.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, end - buffer);
}

// A sort key: a number when the column holds numbers that parse, else the text.
using SortKey = std::variant<std::monostate, Decimal, double, QString>;

// Compares in 128 bits: bringing two 18-digit decimals to a common scale can
// overflow 64 bits.
int CompareDecimals(const Decimal &a, const Decimal &b)
{
    const int scale = qMax(a.scale(), b.scale());
    auto widened = [scale](const Decimal &d) {
        // Scales are at most 18 and units below 10^19, so widening by up to 10^18 stays below
        // 10^37, well inside the 128-bit range of about 1.7 × 10^38.
        __int128 units = d.units();
        for (int i = d.scale(); i < scale; ++i)
            units *= 10;
        return units;
    };
    const __int128 x = widened(a);
    const __int128 y = widened(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareKeys(const SortKey &a, const SortKey &b)
{
    if (a.index() != b.index())
        return a.index() < b.index() ? -1 : 1; // nulls, then numbers, then texts
    if (const auto *x = std::get_if<Decimal>(&a))
        return CompareDecimals(*x, std::get<Decimal>(b));
    if (const auto *x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return *x < y ? -1 : (*x > y ? 1 : 0);
    }
    if (const auto *x = std::get_if<QString>(&a))
        return x->compare(std::get<QString>(b)); // character codes, no locale
    return 0;
}

SortKey SortKeyOf(const DataColumn &column, const std::optional<QString> &value)
{
    if (!value)
        return std::monostate{};
    // r4 and r8 columns compare as doubles; every other number type compares as an exact Decimal.
    if (column.fieldType == u"r4" || column.fieldType == u"r8") {
        if (const auto real = ParseRealText(*value))
            return *real;
    } else if (FieldType::IsNumber(column.fieldType)) {
        if (const auto decimal = ParseDecimalText(*value))
            return *decimal;
    }
    // Dates, booleans and strings compare by their packet text.
    return *value;
}

} // namespace

DataTableError::DataTableError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

bool FieldType::IsWholeNumber(QStringView code)
{
    static constexpr QStringView codes[] = {u"i1", u"i2", u"i4", u"i8", u"ui1", u"ui2", u"ui4", u"ui8"};
    // The match is exact, so a code in another letter case is not a whole-number type.
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

bool FieldType::IsNumber(QStringView code)
{
    return IsWholeNumber(code) || code == u"fixed" || code == u"r4" || code == u"r8";
}

// --- DataRow ------------------------------------------------------------------

bool DataRow::isNull(QStringView column) const { return m_table->isNull(m_index, column); }
QString DataRow::text(QStringView column) const { return m_table->text(m_index, column); }
qint64 DataRow::integer(QStringView column) const { return m_table->integer(m_index, column); }
Decimal DataRow::decimal(QStringView column) const { return m_table->decimal(m_index, column); }
double DataRow::real(QStringView column) const { return m_table->real(m_index, column); }
bool DataRow::boolean(QStringView column) const { return m_table->boolean(m_index, column); }
QDate DataRow::date(QStringView column) const { return m_table->date(m_index, column); }
QDateTime DataRow::dateTime(QStringView column) const { return m_table->dateTime(m_index, column); }
QTime DataRow::time(QStringView column) const { return m_table->time(m_index, column); }

// --- columns ------------------------------------------------------------------

void DataTable::addColumn(const DataColumn &column)
{
    if (column.name.isEmpty())
        throw DataTableError(QStringLiteral("Campo sem nome na tabela %1.").arg(m_name));
    // hasColumn compares names ignoring case, so "Codigo" and "CODIGO" count as repeats; this
    // keeps columnIndex's first match the only match.
    if (hasColumn(column.name))
        throw DataTableError(QStringLiteral("Campo '%1' repetido na tabela %2.").arg(column.name, m_name));
    m_columns.append(column);
    // Pads every existing row so that each row still has one slot per column.
    for (Row &row : m_rows)
        row.append(std::nullopt);
}

void DataTable::addColumn(const QString &name, QStringView fieldType, int width)
{
    addColumn(DataColumn{name, fieldType.toString(), width, {}});
}

const DataColumn &DataTable::column(int index) const
{
    if (index < 0 || index >= m_columns.size())
        throw DataTableError(QStringLiteral("Campo número %1 inexistente na tabela %2.").arg(index).arg(m_name));
    return m_columns[index];
}

int DataTable::columnIndex(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Returns the first match in declaration order.
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DataTable::requireColumn(QStringView name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw DataTableError(QStringLiteral("Campo '%1' não encontrado na tabela %2.").arg(name, m_name));
    return index;
}

// --- rows -----------------------------------------------------------------------

int DataTable::appendRow()
{
    // A row of columnCount nulls.
    m_rows.append(Row(m_columns.size()));
    return int(m_rows.size()) - 1;
}

void DataTable::removeRow(int row)
{
    // Called only for its range check, so a bad index raises DataTableError before removeAt.
    rowAt(row);
    m_rows.removeAt(row);
}

DataRow DataTable::row(int index) const
{
    rowAt(index);
    return DataRow(*this, index);
}

const DataTable::Row &DataTable::rowAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        throw DataTableError(QStringLiteral("Registro %1 inexistente na tabela %2 (%3 registros).")
                                 .arg(row).arg(m_name).arg(m_rows.size()));
    return m_rows[row];
}

DataTable::Row &DataTable::rowAt(int row)
{
    // Reuses the const overload's check and message before handing out a writable row.
    std::as_const(*this).rowAt(row);
    return m_rows[row];
}

const std::optional<QString> &DataTable::value(int row, int column) const
{
    // Called only to range-check the column index; the rows already have that many slots.
    this->column(column);
    return rowAt(row)[column];
}

void DataTable::setValue(int row, int column, std::optional<QString> text)
{
    this->column(column);
    rowAt(row)[column] = std::move(text);
}

void DataTable::failValue(int row, int column, const QString &kind) const
{
    // A null value shows as empty in the message, and the row number is 1-based.
    throw DataTableError(QStringLiteral("Valor '%1' do campo '%2' não é %3 (tabela %4, registro %5).")
                             .arg(value(row, column).value_or(QString()), m_columns[column].name, kind, m_name)
                             .arg(row + 1));
}

// --- typed reads ------------------------------------------------------------------

bool DataTable::isNull(int row, QStringView column) const
{
    return !value(row, requireColumn(column)).has_value();
}

QString DataTable::text(int row, QStringView column) const
{
    return value(row, requireColumn(column)).value_or(QString());
}

qint64 DataTable::integer(int row, QStringView column) const
{
    const int c = requireColumn(column);
    const auto &v = value(row, c);
    if (!v)
        return 0;
    bool ok = false;
    // A plain integer text is read directly, keeping all 19 digits that qint64 allows.
    const qint64 plain = QStringView(*v).trimmed().toLongLong(&ok);
    if (ok)
        return plain;
    // Otherwise the decimal form is tried, so "1E3" gives 1000.
    const auto decimal = ParseDecimalText(*v);
    if (!decimal)
        failValue(row, c, QStringLiteral("um número inteiro"));
    qint64 whole = decimal->units();
    for (int i = 0; i < decimal->scale(); ++i)
        whole /= 10; // the whole part, as a fraction read as an integer gives
    return whole;
}

Decimal DataTable::decimal(int row, QStringView column) const
{
    const int c = requireColumn(column);
    const auto &v = value(row, c);
    if (!v)
        return Decimal();
    const auto decimal = ParseDecimalText(*v);
    if (!decimal)
        failValue(row, c, QStringLiteral("um número"));
    return *decimal;
}

double DataTable::real(int row, QStringView column) const
{
    const int c = requireColumn(column);
    const auto &v = value(row, c);
    if (!v)
        return 0.0;
    const auto real = ParseRealText(*v);
    if (!real)
        failValue(row, c, QStringLiteral("um número"));
    return *real;
}

bool DataTable::boolean(int row, QStringView column) const
{
    const int c = requireColumn(column);
    const auto &v = value(row, c);
    if (!v)
        return false;
    // Only "TRUE" and "FALSE" in any letter case are accepted; anything else raises, since
    // failValue never returns.
    if (v->compare(u"TRUE", Qt::CaseInsensitive) == 0)
        return true;
    if (v->compare(u"FALSE", Qt::CaseInsensitive) == 0)
        return false;
    failValue(row, c, QStringLiteral("TRUE ou FALSE"));
}

QDate DataTable::date(int row, QStringView column) const
{
    const int c = requireColumn(column);
    const auto &v = value(row, c);
    if (!v)
        return {};
    // A date-time text is accepted too, and its time is dropped.
    const auto dateTime = ParseDateTimeText(*v);
    if (!dateTime)
        failValue(row, c, QStringLiteral("uma data"));
    return dateTime->date();
}

QDateTime DataTable::dateTime(int row, QStringView column) const
{
    const int c = requireColumn(column);
    const auto &v = value(row, c);
    if (!v)
        return {};
    const auto dateTime = ParseDateTimeText(*v);
    if (!dateTime)
        failValue(row, c, QStringLiteral("uma data e hora"));
    return *dateTime;
}

QTime DataTable::time(int row, QStringView column) const
{
    const int c = requireColumn(column);
    const auto &v = value(row, c);
    if (!v)
        return {};
    const auto time = ParseTimeText(*v);
    if (!time)
        failValue(row, c, QStringLiteral("uma hora"));
    return *time;
}

// --- typed writes ------------------------------------------------------------------

void DataTable::setNull(int row, QStringView column)
{
    setValue(row, requireColumn(column), std::nullopt);
}

void DataTable::setText(int row, QStringView column, const QString &text)
{
    setValue(row, requireColumn(column), text);
}

void DataTable::setInteger(int row, QStringView column, qint64 value)
{
    setValue(row, requireColumn(column), QString::number(value));
}

void DataTable::setDecimal(int row, QStringView column, const Decimal &value)
{
    setValue(row, requireColumn(column), value.toString());
}

void DataTable::setReal(int row, QStringView column, double value)
{
    setValue(row, requireColumn(column), RealPacketText(value));
}

void DataTable::setBoolean(int row, QStringView column, bool value)
{
    setValue(row, requireColumn(column), value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void DataTable::setDate(int row, QStringView column, const QDate &value)
{
    setValue(row, requireColumn(column), value.isValid() ? std::optional(DatePacketText(value)) : std::nullopt);
}

void DataTable::setDateTime(int row, QStringView column, const QDateTime &value)
{
    const int c = requireColumn(column);
    if (!value.isValid()) {
        setValue(row, c, std::nullopt);
        return;
    }
    const QTime time = value.time();
    QString text = DatePacketText(value.date());
    // Paired with ParseDateTimeText, which reads a bare date back as midnight, so the value
    // survives a round trip.
    if (time != QTime(0, 0)) // a midnight value is written in the date form
        text += u'T' + TimePacketText(time);
    setValue(row, c, text);
}

void DataTable::setTime(int row, QStringView column, const QTime &value)
{
    setValue(row, requireColumn(column), value.isValid() ? std::optional(TimePacketText(value)) : std::nullopt);
}

// --- lookups -----------------------------------------------------------------------

int DataTable::findRow(QStringView column, const QString &value, Qt::CaseSensitivity cs, int from) const
{
    const int c = requireColumn(column);
    // A negative `from` starts at row 0, and one past the end gives -1.
    for (int r = qMax(from, 0); r < m_rows.size(); ++r) {
        const auto &v = m_rows[r][c];
        if (v && v->compare(value, cs) == 0)
            return r;
    }
    return -1;
}

void DataTable::sortBy(QStringView column, Qt::SortOrder order)
{
    const int c = requireColumn(column);
    // Keys are parsed once per row rather than inside each comparison.
    QList<SortKey> keys;
    keys.reserve(m_rows.size());
    for (const Row &row : m_rows)
        keys.append(SortKeyOf(m_columns[c], row[c]));
    QList<int> positions(m_rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    // Sorts row positions, not the rows themselves. With descending order the comparison is
    // reversed for every key kind, so nulls come last.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        const int cmp = CompareKeys(keys[a], keys[b]);
        return order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
    });
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int p : positions)
        sorted.append(std::move(m_rows[p]));
    m_rows = std::move(sorted);
}

DataTable DataTable::filtered(const std::function<bool(const DataRow &)> &keep) const
{
    DataTable result(m_name);
    // Columns are copied directly without addColumn's checks, and the properties are not carried
    // over.
    result.m_columns = m_columns;
    for (int r = 0; r < m_rows.size(); ++r) {
        // The DataRow passed to `keep` reads from this table, not from the result.
        if (keep(DataRow(*this, r)))
            result.m_rows.append(m_rows[r]);
    }
    return result;
}

} // namespace sicom
