/*
 * Implements Decimal's parsing, rescaling, addition, comparison and text conversion on a signed
 * 64-bit count of units at a power-of-ten scale. Arithmetic works by bringing both values to the
 * larger scale first. Overflow in rescaling or addition throws std::overflow_error, while parse
 * reports bad or too large text by returning nullopt.
 */
#include "data/Decimal.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace sicom {
namespace {

// Multiplies by ten exponent times, so 0 or less gives 1; 10^18 is the largest power that fits a
// qint64.
qint64 PowerOfTen(int exponent)
{
    qint64 p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    qint64 units = 0;
    int scale = -1;
    bool anyDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' || c == u',') {
            if (scale >= 0)
                return std::nullopt;
            scale = 0;
        } else if (c.isDigit() && c.unicode() < 128) {
            const int digit = c.unicode() - u'0';
            // Rejects a digit that would push units * 10 + digit past the qint64 maximum before
            // the multiplication happens.
            if (units > (std::numeric_limits<qint64>::max() - digit) / 10)
                return std::nullopt;
            units = units * 10 + digit;
            anyDigit = true;
            if (scale >= 0)
                ++scale;
        } else {
            return std::nullopt;
        }
    }
    // Text with no digit, such as "-" or ".", is rejected, and so is text with more than 18
    // decimals. "-1234,56" gives units 123456 at scale 2, negated. "12." gives scale 0.
    if (!anyDigit || scale > 18)
        return std::nullopt;
    return Decimal(negative ? -units : units, scale < 0 ? 0 : scale);
}

[[noreturn]] static void Overflow()
{
    throw std::overflow_error("Valor numérico grande demais para ser representado.");
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    if (scale > m_scale) {
        qint64 units = 0;
        // The short-circuit keeps PowerOfTen from being asked for more than 10^18.
        if (scale - m_scale > 18 || __builtin_mul_overflow(m_units, PowerOfTen(scale - m_scale), &units))
            Overflow();
        return Decimal(units, scale);
    }
    const qint64 divisor = PowerOfTen(m_scale - scale);
    qint64 q = m_units / divisor;
    const qint64 r = m_units % divisor;
    // Rounds half away from zero. 1.25 (125 at scale 2) to scale 1: q 12, r 5, and 10 >= 10 gives
    // 13. For -1.25, q -12 and r -5 give -13.
    if (std::llabs(r) * 2 >= divisor)
        q += m_units < 0 ? -1 : 1;
    return Decimal(q, scale);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    const int s = qMax(m_scale, other.m_scale);
    qint64 sum = 0;
    // Either operand's rescale can itself throw before the sum is checked.
    if (__builtin_add_overflow(rescaled(s).m_units, other.rescaled(s).m_units, &sum))
        Overflow();
    return Decimal(sum, s);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + (-other);
}

int Decimal::compare(const Decimal &other) const
{
    // In 128 bits: bringing both to the larger scale cannot overflow there.
    const int s = qMax(m_scale, other.m_scale);
    __int128 a = m_units;
    __int128 b = other.m_units;
    for (int i = m_scale; i < s; ++i)
        a *= 10;
    for (int i = other.m_scale; i < s; ++i)
        b *= 10;
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString Decimal::toString(int decimals, QChar decimalMark) const
{
    const Decimal r = rescaled(decimals);
    const bool negative = r.m_units < 0;
    QString digits = QString::number(negative ? -r.m_units : r.m_units);
    if (decimals > 0) {
        // Pads so that a whole digit stays before the mark. Units 5 with 2 decimals: "5" becomes
        // "005", then "0.05".
        if (digits.size() <= decimals)
            digits = QString(decimals - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - decimals, decimalMark);
    }
    return negative ? u'-' + digits : digits;
}

QString Decimal::toString() const
{
    QString text = toString(m_scale);
    if (m_scale > 0) {
        // Zeros are stripped only after a mark, so "100" keeps them. "12.50" gives "12.5" and
        // "3.00" gives "3".
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

double Decimal::toDouble() const
{
    return double(m_units) / double(PowerOfTen(m_scale));
}

} // namespace sicom
