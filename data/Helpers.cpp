/*
 * Implements the text, number, date and file helpers declared in Helpers.h. Numbers pass through
 * DecimalDigits: DigitsOf turns a Decimal or a double into exact digit strings, and Rounded rounds
 * those strings by hand. Assemble or the pattern code then adds padding, the comma and the sign.
 * Rounding therefore never uses floating-point arithmetic or locale settings. Dates are built from
 * fixed-width pieces, and DeleteMatchingFiles filters a folder listing with its own wildcard
 * matcher.
 */
#include "data/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace sicom {
namespace {

// Used by Assemble. It is the only decimal mark these helpers ever write.
constexpr QChar kDecimalMark = u',';

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

template <typename Keep>
QString KeepOnly(QStringView text, Keep keep)
{
    QString result;
    // The result is never longer than the input.
    result.reserve(text.size());
    for (QChar c : text) {
        if (keep(c))
            result.append(c);
    }
    return result;
}

// A number split into its digits: the magnitude is `whole` + "." + `fraction`.
// `whole` has no leading zeros (empty for zero).
struct DecimalDigits {
    bool negative = false;
    QString whole;
    QString fraction;
};

QString StripLeadingZeros(const QString &digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

// Exact digits of a Decimal. Works on the unsigned magnitude so that no value
// overflows, whatever its scale.
DecimalDigits DigitsOf(const Decimal &value)
{
    // Negating in unsigned arithmetic keeps the magnitude of the most negative qint64
    // representable. For example, units -5 gives magnitude 5.
    const qint64 units = value.units();
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    QString digits = QString::number(magnitude);
    DecimalDigits result;
    result.negative = units < 0;
    const int scale = value.scale();
    // A scale of zero or below multiplies by a power of ten: units 12 with scale -2 gives whole
    // "1200".
    if (scale <= 0) {
        result.whole = StripLeadingZeros(digits + QString(-scale, u'0'));
        return result;
    }
    // Zeros are padded in so at least one whole digit remains. Units 5 with scale 3 gives "0005",
    // so whole becomes "" after stripping and fraction becomes "005".
    if (digits.size() <= scale)
        digits = QString(scale - digits.size() + 1, u'0') + digits;
    result.whole = StripLeadingZeros(digits.left(digits.size() - scale));
    result.fraction = digits.right(scale);
    return result;
}

// Digits of the shortest decimal text that reads back as the same double, so
// that rounding works on what the value "is" in decimal, not on its binary
// approximation.
DecimalDigits DigitsOf(double value)
{
    if (!std::isfinite(value))
        throw ConversionError(QStringLiteral("Valor numérico inválido (não finito)."));
    char buffer[400];
    // With no precision argument, to_chars writes the shortest digits that read back as the same
    // double. Fixed notation never uses an exponent, so a large or tiny value needs many
    // characters, and the errc check raises when they do not fit.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        throw ConversionError(QStringLiteral("Valor numérico fora do alcance."));
    QString text = QString::fromLatin1(buffer, end - buffer);
    DecimalDigits result;
    if (text.startsWith(u'-')) {
        result.negative = true;
        text.remove(0, 1);
    }
    const qsizetype dot = text.indexOf(u'.');
    // For "0.5", whole becomes "" and fraction "5", matching the DecimalDigits convention.
    result.whole = StripLeadingZeros(dot < 0 ? text : text.left(dot));
    if (dot >= 0)
        result.fraction = text.mid(dot + 1);
    return result;
}

// Adds one to a string of digits ("199" -> "200", "99" -> "100").
QString IncrementDigits(QString digits)
{
    // The carry moves from the rightmost digit leftwards and stops at the first digit that is not
    // 9.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    // Every digit was 9 and is now 0, so the carry becomes a new leading 1.
    return u'1' + digits;
}

// Rounds the magnitude half away from zero to exactly `decimals` decimals.
DecimalDigits Rounded(DecimalDigits number, int decimals)
{
    // Negative decimal counts are treated as zero.
    decimals = qMax(decimals, 0);
    // A shorter fraction is only padded: fraction "5" with 2 decimals becomes "50".
    if (number.fraction.size() <= decimals) {
        number.fraction += QString(decimals - number.fraction.size(), u'0');
        return number;
    }
    // Only the first dropped digit decides. Working on the magnitude makes rounding go half away
    // from zero. For 2.675, whole "2" and fraction "675" give fraction[2] = '5', so the digits are
    // rounded up.
    const bool roundUp = number.fraction[decimals] >= u'5';
    number.fraction.truncate(decimals);
    if (roundUp) {
        // Whole and fraction are joined so a carry can reach the whole part. For 9.995 at 2
        // decimals, "999" becomes "1000", giving whole "10" and fraction "00".
        const QString bumped = IncrementDigits(number.whole + number.fraction);
        number.whole = StripLeadingZeros(bumped.left(bumped.size() - decimals));
        number.fraction = bumped.right(decimals);
    }
    return number;
}

bool IsZero(const DecimalDigits &number)
{
    // Because leading zeros are stripped, a non-empty whole part is never zero.
    if (!number.whole.isEmpty())
        return false;
    for (QChar c : number.fraction) {
        if (c != u'0')
            return false;
    }
    return true;
}

QString Assemble(const DecimalDigits &number, int minWholeDigits)
{
    QString text = number.whole;
    if (text.size() < minWholeDigits)
        text.prepend(QString(minWholeDigits - text.size(), u'0'));
    if (!number.fraction.isEmpty())
        text += kDecimalMark + number.fraction;
    // A zero with no decimals and no padding would be empty, so it is written as "0".
    if (text.isEmpty())
        text = QStringLiteral("0");
    // A value that rounds to zero loses its sign: -0.001 at 2 decimals gives "0,00".
    if (number.negative && !IsZero(number))
        text.prepend(u'-');
    return text;
}

QString FormatFixedDigits(const DecimalDigits &number, int decimals)
{
    return Assemble(Rounded(number, decimals), 1);
}

// "0", "#" and at most one "." only.
struct Pattern {
    int minWholeDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Pattern ParsePattern(QStringView text)
{
    Pattern pattern;
    bool inFraction = false;
    for (QChar c : text) {
        // A second "." falls through to the final branch and throws.
        if (c == u'.' && !inFraction) {
            inFraction = true;
        } else if (c == u'0' || c == u'#') {
            if (!inFraction) {
                if (c == u'0')
                    ++pattern.minWholeDigits;
            } else {
                ++pattern.maxDecimals;
                if (c == u'0')
                    pattern.minDecimals = pattern.maxDecimals;
            }
        } else {
            throw std::invalid_argument("FormatPattern: unsupported pattern " + text.toString().toStdString());
        }
    }
    return pattern;
}

QString FormatPatternDigits(const DecimalDigits &number, QStringView patternText)
{
    const Pattern pattern = ParsePattern(patternText);
    DecimalDigits rounded = Rounded(number, pattern.maxDecimals);
    // Trailing zeros are dropped, but only down to minDecimals. For 3.5 with "0.00#", the rounded
    // fraction "500" becomes "50", giving "3,50".
    while (rounded.fraction.size() > pattern.minDecimals && rounded.fraction.endsWith(u'0'))
        rounded.fraction.chop(1);
    return Assemble(rounded, pattern.minWholeDigits);
}

// The February year of DaysInMonth: one or two digits, nothing else.
int TwoDigitYear(QStringView yearText, QStringView dateText)
{
    // An empty year part starts as false and is rejected.
    bool allDigits = !yearText.isEmpty();
    for (QChar c : yearText)
        allDigits = allDigits && IsAsciiDigit(c);
    if (!allDigits)
        throw ConversionError(QStringLiteral("Ano inválido na data '%1'.").arg(dateText));
    return yearText.toInt();
}

QString TwoDigits(int value)
{
    return ZeroPadInt(value, 2);
}

// At least four digits; a year is never cut.
QString YearDigits(int year)
{
    return QString::number(year).rightJustified(4, u'0');
}

bool SameChar(QChar a, QChar b, Qt::CaseSensitivity cs)
{
    // Case-insensitive comparison folds both characters, rather than comparing upper-case forms.
    return cs == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
}

// Windows-style wildcard match: "*" and "?" only, everything else literal.
bool WildcardMatches(QStringView pattern, QStringView name, Qt::CaseSensitivity cs)
{
    // starP remembers the last "*" seen, and starN the name position from which that star is
    // currently matching.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || SameChar(pattern[p], name[n], cs))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match an empty remainder.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

ConversionError::ConversionError(const QString &message)
    : std::invalid_argument(message.toStdString()), m_message(message)
{
}

// --- text helpers -----------------------------------------------------------

QString OnlyDigits(QStringView text)
{
    return KeepOnly(text, IsAsciiDigit);
}

QString DigitsAndMinus(QStringView text)
{
    return KeepOnly(text, [](QChar c) { return IsAsciiDigit(c) || c == u'-'; });
}

QString RemoveLineBreaks(QStringView text)
{
    return KeepOnly(text, [](QChar c) { return c != u'\r' && c != u'\n'; });
}

QString RemoveSpaces(QStringView text)
{
    return KeepOnly(text, [](QChar c) { return c != u' '; });
}

bool IsBlank(QStringView text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

QString UpperAscii(QStringView text)
{
    QString result = text.toString();
    for (QChar &c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return result;
}

QString RightChars(QStringView text, int count)
{
    // With a positive count, QStringView::right returns the whole view when count exceeds its
    // length.
    if (count <= 0)
        return {};
    return text.right(count).toString();
}

QString ReplaceChar(QStringView text, QChar from, QChar to)
{
    QString result = text.toString();
    result.replace(from, to);
    return result;
}

QString RepeatChar(int count, QChar ch)
{
    return count > 0 ? QString(count, ch) : QString();
}

QString ZeroPadDigits(QStringView text, int width)
{
    QString digits = OnlyDigits(text);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    // A digit string that is too long keeps its last digits: "12345" at width 3 gives "345".
    return RightChars(digits, width);
}

QString ZeroPadInt(qint64 value, int width)
{
    QString text = QString::number(value);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), u'0'));
    // The same cut applies to numbers: 12345 at width 3 gives "345".
    return RightChars(text, width);
}

QString RemoveAccents(QStringView text)
{
    QString result = text.toString();
    for (QChar &c : result) {
        // Every case replaces one character with exactly one character, which keeps the length
        // unchanged.
        switch (c.unicode()) {
        case u'*': case u'?': case u'!': case u'@':
        case u'#': case u'$': case u'%': case u'\u00B4': case u'`': case u'\u00A8':
        case u'^': case u'~': case u'"': case u'\'':
            c = u' '; break;
        case u'&': c = u'E'; break;
        case u'à': case u'â': case u'ã': case u'á': case u'ª': c = u'a'; break;
        case u'ê': case u'é': c = u'e'; break;
        case u'í': c = u'i'; break;
        case u'ô': case u'õ': case u'ó': case u'º': case u'°': c = u'o'; break;
        case u'û': case u'ú': case u'ü': c = u'u'; break;
        case u'ç': c = u'c'; break;
        case u'À': case u'Â': case u'Ã': case u'Á': c = u'A'; break;
        case u'Ê': case u'É': c = u'E'; break;
        case u'Í': c = u'I'; break;
        case u'Ô': case u'Õ': case u'Ó': c = u'O'; break;
        case u'Û': case u'Ú': case u'Ü': c = u'U'; break;
        case u'Ç': c = u'C'; break;
        default: break;
        }
    }
    return result;
}

QString FormatDocumentNumber(QStringView text)
{
    // Punctuation is stripped first, so text that is already formatted is reformatted the same
    // way.
    const QString d = OnlyDigits(text);
    switch (d.size()) {
    case 14: // CNPJ
        return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
    case 12:
        return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 5) + u'-' + d.mid(10, 2);
    case 11: // CPF
        return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
    default:
        return d;
    }
}

// --- numbers and dates ------------------------------------------------------

QString FormatFixed(const Decimal &value, int decimals)
{
    return FormatFixedDigits(DigitsOf(value), decimals);
}

QString FormatFixed(double value, int decimals)
{
    return FormatFixedDigits(DigitsOf(value), decimals);
}

QString FormatPattern(const Decimal &value, QStringView pattern)
{
    return FormatPatternDigits(DigitsOf(value), pattern);
}

QString FormatPattern(double value, QStringView pattern)
{
    return FormatPatternDigits(DigitsOf(value), pattern);
}

int DaysInMonth(QStringView dateText)
{
    QString text = dateText.toString();
    // The month-and-year forms get a day prefix, so the month always sits at position 3.
    if (text.size() == 5 || text.size() == 7)
        text.prepend(QStringLiteral("01/"));
    const QString month = text.mid(3, 2);
    if (month == u"04" || month == u"06" || month == u"09" || month == u"11")
        return 30;
    if (month != u"02")
        return 31;
    // An eight-character text is "DD/MM/YY", with the year at 6. The four-digit form has its last
    // two year digits at 8.
    const QString yearText = text.size() == 8 ? text.mid(6, 2) : text.mid(8, 2);
    const int twoDigits = TwoDigitYear(yearText, dateText);
    // "19" gives 2019, while "20" gives 1920.
    const int year = twoDigits < 20 ? 2000 + twoDigits : 1900 + twoDigits;
    return year % 4 == 0 ? 29 : 28;
}

bool IsLeapYearNumber(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool IsLeapYearNumber(QStringView yearText)
{
    bool ok = false;
    const int year = yearText.trimmed().toInt(&ok); // QStringView::toInt is locale-free
    if (!ok)
        throw ConversionError(QStringLiteral("Ano inválido: '%1'.").arg(yearText));
    return IsLeapYearNumber(year);
}

QString FormatDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return TwoDigits(date.day()) + u'/' + TwoDigits(date.month()) + u'/' + YearDigits(date.year());
}

// --- files --------------------------------------------------------------------

int DeleteMatchingFiles(const QString &pattern)
{
    const QFileInfo info(pattern);
    const QString namePattern = info.fileName();
    // QFileInfo splits the pattern into its folder part and its name part.
    const QDir folder = info.dir();
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    int deleted = 0;
    const QStringList names = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // A file that cannot be removed is neither counted nor reported.
        if (WildcardMatches(namePattern, name, cs) && QFile::remove(folder.filePath(name)))
            ++deleted;
    }
    return deleted;
}

// --- record fields --------------------------------------------------------------

QString SignedMoneyDigits(const Decimal &value)
{
    // FormatFixed gives, for example, "-1234,56". Keeping only digits and the minus drops the
    // comma.
    return DigitsAndMinus(FormatFixed(value, 2));
}

QString MoneyDigits(const Decimal &value)
{
    const DecimalDigits rounded = Rounded(DigitsOf(value), 2);
    // An empty whole part becomes "0", so 0.05 gives "005".
    const QString whole = rounded.whole.isEmpty() ? QStringLiteral("0") : rounded.whole;
    return whole + rounded.fraction;
}

QString DateDigits(const QDate &date)
{
    if (!date.isValid())
        return {};
    return TwoDigits(date.day()) + TwoDigits(date.month()) + YearDigits(date.year());
}

QString FreeText(QStringView text, int maxLength)
{
    // Line breaks are removed and ";" replaced before the length cut, so the limit applies to the
    // cleaned text.
    QString result = ReplaceChar(RemoveLineBreaks(text), u';', u',');
    if (maxLength <= 0)
        return {};
    if (result.size() > maxLength) {
        qsizetype cut = maxLength;
        // Cutting after a high surrogate would split its pair, so the cut moves back one and the
        // result has maxLength - 1 characters.
        if (result[cut - 1].isHighSurrogate())
            --cut;
        result.truncate(cut);
    }
    return result;
}

} // namespace sicom
