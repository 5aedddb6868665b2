#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace sicom {

// An exact decimal: a whole number of units of 10^-scale. Money travels as a
// Decimal from the database to the file, never as a binary double.
class Decimal {
public:
    constexpr Decimal() = default;
    constexpr Decimal(qint64 units, int scale) : m_units(units), m_scale(scale) {}
    static constexpr Decimal fromInt(qint64 value) { return Decimal(value, 0); }
    // Parses "-1234.56" or "1234,56" (either decimal mark, no thousands separator).
    static std::optional<Decimal> parse(const QString &text);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // The same value with another number of decimals, rounded half away from zero.
    Decimal rescaled(int scale) const;
    Decimal abs() const { return Decimal(m_units < 0 ? -m_units : m_units, m_scale); }
    Decimal operator-() const { return Decimal(-m_units, m_scale); }
    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    int compare(const Decimal &other) const;
    bool operator==(const Decimal &other) const { return compare(other) == 0; }
    bool operator<(const Decimal &other) const { return compare(other) < 0; }
    bool operator>(const Decimal &other) const { return compare(other) > 0; }
    bool operator<=(const Decimal &other) const { return compare(other) <= 0; }
    bool operator>=(const Decimal &other) const { return compare(other) >= 0; }

    // "-1234.50" style text with exactly `decimals` decimals and the given mark.
    QString toString(int decimals, QChar decimalMark = u'.') const;
    // Shortest exact text with "." ("12.5", "-3", "0.001").
    QString toString() const;
    double toDouble() const;

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace sicom
