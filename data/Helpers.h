#pragma once

#include "data/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <concepts>
#include <stdexcept>

namespace sicom {

// Text, number and date helpers that put database values into the shape the
// court's layout demands. All are pure functions of their arguments except
// DeleteMatchingFiles.
//
// Nothing here reads the machine's regional settings: the files the court
// receives must be the same on every workstation. Numbers always use the
// Brazilian convention (comma as decimal mark, no thousands separator) and
// dates day/month/year.

// A text that should hold a number and does not. what() is the UTF-8 form of
// message(), which is Portuguese and quotes the offending text.
class ConversionError : public std::invalid_argument {
public:
    explicit ConversionError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// ---------------------------------------------------------------------------
// Text helpers. A digit is "0" to "9" only; characters are compared by code.

QString OnlyDigits(QStringView text);                 // "1.2-3" -> "123"
QString DigitsAndMinus(QStringView text);             // digits and "-", in order
QString RemoveLineBreaks(QStringView text);           // without CR and LF
QString RemoveSpaces(QStringView text);               // without " " (tabs stay)
bool IsBlank(QStringView text);                       // empty or spaces only
QString UpperAscii(QStringView text);                 // "a"-"z" only: "ação" -> "AçãO"
// The last `count` characters; the whole text when it is not longer; "" when count <= 0.
QString RightChars(QStringView text, int count);
QString ReplaceChar(QStringView text, QChar from, QChar to);
QString RepeatChar(int count, QChar ch);              // "" when count <= 0
// OnlyDigits(text) left-padded with "0" to `width`, keeping the last `width`
// characters: a longer digit string loses its leading digits.
QString ZeroPadDigits(QStringView text, int width);
// Decimal text of `value` ("-" when negative) left-padded with "0" to `width`,
// keeping the last `width` characters. The minus is padded like a digit
// (-5 to 3 gives "0-5"): the court's codes are never negative.
QString ZeroPadInt(qint64 value, int width);
// Accent and symbol table of the court's files; the length never changes.
QString RemoveAccents(QStringView text);
// Punctuation by digit count: 14 -> NN.NNN.NNN/NNNN-NN, 12 -> NN.NNN.NNNNN-NN,
// 11 -> NNN.NNN.NNN-NN; any other count -> the digits alone.
QString FormatDocumentNumber(QStringView text);
inline QString IfThenText(bool flag, const QString &whenTrue, const QString &whenFalse)
{
    return flag ? whenTrue : whenFalse;
}

// ---------------------------------------------------------------------------
// Number and date helpers.

// Fixed-point text with exactly `decimals` decimals, rounded half away from
// zero, comma as decimal mark, no thousands separator, "-" in front of
// negatives (never "-0,00"): 1234.5 with 2 decimals gives "1234,50".
QString FormatFixed(const Decimal &value, int decimals);
// For real (floating-point) columns: the value is first written as the
// shortest decimal text that reads back as the same double, and that text is
// rounded, so 2.675 gives "2,68" although its binary value is 2.67499999...
// A NaN or infinite value raises ConversionError.
QString FormatFixed(double value, int decimals);
template <std::integral T>
QString FormatFixed(T value, int decimals)
{
    return FormatFixed(Decimal::fromInt(qint64(value)), decimals);
}

// Pattern formatting: "0" is a position always written (zero-filled), "#" a
// position written only when needed, "." the decimal mark (printed as ",").
// "00" applied to 7 gives "07", "0.00" applied to 3.456 gives "3,46"; the
// whole part is never cut ("00" applied to 123 gives "123"). A pattern with
// other characters raises std::invalid_argument (a programming error).
QString FormatPattern(const Decimal &value, QStringView pattern);
QString FormatPattern(double value, QStringView pattern);
template <std::integral T>
QString FormatPattern(T value, QStringView pattern)
{
    return FormatPattern(Decimal::fromInt(qint64(value)), pattern);
}

// Days of the month of a date text "DD/MM/YY", "DD/MM/YYYY", "MM/YY" or
// "MM/YYYY". The month is read from its fixed position; any month text other
// than 02, 04, 06, 09, 11 has 31 days. For February only the last two digits
// of the year count (below 20: 20YY, else 19YY; leap when divisible by 4).
// Raises ConversionError when February's year part is not a number.
int DaysInMonth(QStringView dateText);
// Gregorian rule: divisible by 4, and not by 100 unless by 400.
bool IsLeapYearNumber(int year);
// The same for a year text (surrounding spaces allowed); raises
// ConversionError when the text is not a whole number.
bool IsLeapYearNumber(QStringView yearText);

// "dd/MM/yyyy", or "" for an invalid date.
QString FormatDate(const QDate &date);

// ---------------------------------------------------------------------------
// File helper.

// Deletes every ordinary file in the pattern's folder whose name matches the
// pattern's name part ("*" any run of characters, "?" one character, the rest
// literal; letter case as the file system treats it). Files that cannot be
// deleted are skipped. Returns how many were deleted.
int DeleteMatchingFiles(const QString &pattern);

// ---------------------------------------------------------------------------
// Record fields: the one way every generator writes amounts, dates and free
// texts into a court record.

// The digits of the value with two decimals, no separator and no sign:
// 1234.5 -> "123450", -3 -> "300", 0 -> "000".
QString MoneyDigits(const Decimal &value);
// The same keeping the minus sign (balances): -1234.56 -> "-123456".
QString SignedMoneyDigits(const Decimal &value);
// "DDMMYYYY", or "" for an invalid (null) date.
QString DateDigits(const QDate &date);
// Line breaks removed, ";" replaced by ",", cut to `maxLength` characters
// (never splitting a surrogate pair).
QString FreeText(QStringView text, int maxLength);

} // namespace sicom
