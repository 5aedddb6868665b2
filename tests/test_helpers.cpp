/*
 * Data-driven QtTest cases pin down the text, number, date and file helpers from data/Helpers.h.
 * Each *_data slot fills a table of named rows, and its partner slot fetches one row at a time
 * with QFETCH and compares the helper's result. The single-string helpers share one table and are
 * called by name through TextFunctions(). initTestCase forces an English default locale for the
 * whole run, so the expected comma-decimal texts show the formatters ignore it; locales() switches
 * the default per row and puts English back at its end. Dec() turns table text into Decimal values
 * and stops the process on text it cannot parse.
 */
#include "data/Helpers.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace sicom;
using namespace Qt::StringLiterals;

namespace {

// Parses a decimal taken from a test table. A parse failure means the table itself is wrong, so
// qFatal ends the process rather than reporting one failed row.
Decimal Dec(const QString &text)
{
    const auto value = Decimal::parse(text);
    if (!value)
        qFatal("bad decimal in test table: %s", qPrintable(text));
    // Only reached after the check above, so the optional is engaged when it is dereferenced.
    return *value;
}

using TextFunction = std::function<QString(const QString &)>;

// Maps the function column of textFunctions_data to a wrapper taking one QString. ReplaceChar is
// bound to ';' and ',' so it fits the same one-argument shape. A row naming a key not in this map
// fails the contains check in textFunctions instead of being called.
const QMap<QString, TextFunction> &TextFunctions()
{
    // Function-local static: built on first use and returned by reference, so every row looks up
    // the same map.
    static const QMap<QString, TextFunction> functions = {
        {QStringLiteral("OnlyDigits"), [](const QString &t) { return OnlyDigits(t); }},
        {QStringLiteral("DigitsAndMinus"), [](const QString &t) { return DigitsAndMinus(t); }},
        {QStringLiteral("RemoveLineBreaks"), [](const QString &t) { return RemoveLineBreaks(t); }},
        {QStringLiteral("RemoveSpaces"), [](const QString &t) { return RemoveSpaces(t); }},
        {QStringLiteral("UpperAscii"), [](const QString &t) { return UpperAscii(t); }},
        {QStringLiteral("RemoveAccents"), [](const QString &t) { return RemoveAccents(t); }},
        {QStringLiteral("FormatDocumentNumber"), [](const QString &t) { return FormatDocumentNumber(t); }},
        {QStringLiteral("SemicolonToComma"), [](const QString &t) { return ReplaceChar(t, u';', u','); }},
    };
    return functions;
}

// Creates a one-byte file for deleteMatchingFiles. QVERIFY inside a void helper only returns from
// the helper, so a failed open records the failure while the calling slot goes on.
void WriteFile(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

// QTest runs the private slots in declaration order, with initTestCase before all of them and
// cleanupTestCase after.
class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    // Every formatter below runs with an English default locale: a machine
    // set to English must still write Brazilian numbers.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Restores the system locale so the forced English default does not outlive the run.
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    // One table for all single-string helpers: each row gives the function name, the input and the
    // expected output. The 300-character rows check that long input comes back whole and not cut.
    void textFunctions_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString longDigits = QString(300, u'7');
        // Wraps QTest::newRow so each row is one call; the function name arrives as Latin-1 text
        // and becomes the first column.
        auto row = [](const char *name, const char *function, const QString &in, const QString &out) {
            QTest::newRow(name) << QString::fromLatin1(function) << in << out;
        };
        row("digits of empty", "OnlyDigits", "", "");
        row("digits of punctuated", "OnlyDigits", "1.2-3", "123");
        // Non-ASCII digit characters are dropped along with the letters, leaving only the trailing
        // '9'.
        row("digits are ASCII only", "OnlyDigits", u"a\u0661\u0662\uFF13b9"_s, "9");
        row("digits of long text", "OnlyDigits", u"x"_s + longDigits + u"-"_s, longDigits);
        row("digits and minus", "DigitsAndMinus", "-12.3-a", "-123-");
        row("line breaks", "RemoveLineBreaks", "a\r\nb\nc\r", "abc");
        // Only the space character is removed; the tab in the middle survives.
        row("spaces but not tabs", "RemoveSpaces", " a b\tc ", "ab\tc");
        // Only a to z are upper-cased; accented letters such as ç and ã keep their case.
        row("upper ASCII only", "UpperAscii", u"ação"_s, u"AçãO"_s);
        row("upper keeps upper and symbols", "UpperAscii", "abc xyz AZ 09;", "ABC XYZ AZ 09;");
        row("upper long text", "UpperAscii", QString(300, u'a') + u"ç"_s, QString(300, u'A') + u"ç"_s);
        // Besides stripping accents, '&' becomes 'E' while keeping one character for one.
        row("accents example", "RemoveAccents", u"Ação & Cia"_s, "Acao E Cia");
        row("accents lower", "RemoveAccents", u"àâãáêéíôõóûúüç"_s, "aaaaeeiooouuuc");
        row("accents upper", "RemoveAccents", u"ÀÂÃÁÊÉÍÔÕÓÛÚÜÇ"_s, "AAAAEEIOOOUUUC");
        // Ordinal indicators and the degree sign become the plain letters o, a and o.
        row("ordinals and degree", "RemoveAccents", u"1º 2ª 3°"_s, "1o 2a 3o");
        // Each of the 14 symbols maps to one space, so the output is 14 spaces and the length is
        // kept.
        row("symbols become spaces", "RemoveAccents", u"*?!@#$%´`¨^~\"'"_s, QString(14, u' '));
        // Accented letters outside the handled set pass through unchanged.
        row("other accents stay", "RemoveAccents", u"èìòñÄ"_s, u"èìòñÄ"_s);
        row("accents long text", "RemoveAccents", QString(300, u'é'), QString(300, u'e'));
        // Fourteen digits get the dotted and slashed layout; punctuated input is reduced to its
        // digits first, so the next row comes back unchanged.
        row("cnpj", "FormatDocumentNumber", "12345678000195", "12.345.678/0001-95");
        row("cnpj already punctuated", "FormatDocumentNumber", "12.345.678/0001-95", "12.345.678/0001-95");
        // Twelve digits have their own layout, eleven give the dotted layout with a dash, thirteen
        // match no layout and come back as bare digits, and text with no digits gives an empty
        // string.
        row("twelve digits", "FormatDocumentNumber", "123456789012", "12.345.67890-12");
        row("cpf", "FormatDocumentNumber", "123.456.789-01", "123.456.789-01");
        row("thirteen digits", "FormatDocumentNumber", "1234567890123", "1234567890123");
        row("no digits", "FormatDocumentNumber", "abc", "");
        row("semicolons", "SemicolonToComma", "a;b;;c", "a,b,,c");
    }

    // Checks the name exists before calling: value() on a missing key returns an empty
    // std::function, and calling that throws std::bad_function_call.
    void textFunctions()
    {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QVERIFY2(TextFunctions().contains(function), qPrintable(function));
        QCOMPARE(TextFunctions().value(function)(input), expected);
    }

    // Feeds each UTF-16 code unit from 1 up to 0x2FF once, so NUL is left out, and checks
    // RemoveAccents keeps the count. The replacements seen in the table ('&' to 'E', symbols to
    // one space) are all one-for-one, which this relies on.
    void removeAccentsKeepsLength()
    {
        QString every;
        for (char16_t c = 1; c < 0x300; ++c)
            every.append(QChar(c));
        QCOMPARE(RemoveAccents(every).size(), every.size());
    }

    // Blank means empty or only spaces: a null QString counts as blank, a tab does not.
    void isBlank_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blank");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("three spaces") << "   " << true;
        QTest::newRow("space then x") << " x" << false;
        QTest::newRow("tab is not a space") << "\t" << false;
        QTest::newRow("long spaces") << QString(400, u' ') << true;
    }

    void isBlank()
    {
        QFETCH(QString, text);
        QFETCH(bool, blank);
        QCOMPARE(IsBlank(text), blank);
    }

    // A count past the length returns the whole text, and zero or a negative count returns empty.
    // In the long row, 302 characters keep their last 255: 253 x's plus "yz".
    void rightChars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shorter than count") << "abc" << 5 << "abc";
        QTest::newRow("last two") << "abcdef" << 2 << "ef";
        QTest::newRow("zero") << "abc" << 0 << "";
        QTest::newRow("negative") << "abc" << -1 << "";
        QTest::newRow("long text") << (QString(300, u'x') + u"yz"_s) << 255 << (QString(253, u'x') + u"yz"_s);
    }

    void rightChars()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(RightChars(text, count), expected);
    }

    // Zero and negative counts both give an empty string rather than an error.
    void repeatChar()
    {
        QCOMPARE(RepeatChar(3, u'x'), u"xxx"_s);
        QCOMPARE(RepeatChar(0, u'x'), QString());
        QCOMPARE(RepeatChar(-2, u'x'), QString());
    }

    // Non-digits are dropped first, then the digits are left-padded with zeros to the width or cut
    // to their rightmost digits. For example "1.234" becomes "1234", then "001234" at width 6, and
    // "1234567" at width 4 keeps "4567".
    void zeroPadDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pads after dropping punctuation") << "1.234" << 6 << "001234";
        QTest::newRow("longer loses leading digits") << "1234567" << 4 << "4567";
        QTest::newRow("empty") << "" << 3 << "000";
        QTest::newRow("zero width") << "123" << 0 << "";
    }

    void zeroPadDigits()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(ZeroPadDigits(text, width), expected);
    }

    // Padding works on the text of the number, so a negative keeps its minus where it stands: -5
    // at width 3 becomes "0-5". The nine-billion row checks values beyond 32 bits.
    void zeroPadInt_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pads") << qint64(5) << 2 << "05";
        QTest::newRow("longer loses leading digits") << qint64(123) << 2 << "23";
        QTest::newRow("negative keeps its minus in place") << qint64(-5) << 3 << "0-5";
        QTest::newRow("large") << qint64(9'000'000'000) << 12 << "009000000000";
    }

    void zeroPadInt()
    {
        QFETCH(qint64, value);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(ZeroPadInt(value, width), expected);
    }

    // Expected texts use a comma and no thousands grouping. Rounding is half away from zero on the
    // exact decimal: 2.675 gives 2,68 and -2.675 gives -2,68, 999.995 carries into 1000,00, and a
    // negative that rounds to zero prints without a sign.
    void formatFixed_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << "0" << 2 << "0,00";
        QTest::newRow("comma, no thousands") << "1234.5" << 2 << "1234,50";
        QTest::newRow("negative") << "-1234.5" << 2 << "-1234,50";
        QTest::newRow("half up") << "2.675" << 2 << "2,68";
        QTest::newRow("half away from zero") << "-2.675" << 2 << "-2,68";
        QTest::newRow("below half") << "2.674999" << 2 << "2,67";
        QTest::newRow("no negative zero") << "-0.004" << 2 << "0,00";
        QTest::newRow("carry into whole part") << "999.995" << 2 << "1000,00";
        QTest::newRow("no decimals rounds") << "0.5" << 0 << "1";
        QTest::newRow("no decimals negative") << "-1234567.5" << 0 << "-1234568";
        QTest::newRow("more decimals") << "1.2" << 4 << "1,2000";
        QTest::newRow("small") << "0.05" << 1 << "0,1";
    }

    void formatFixed()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(FormatFixed(Dec(value), decimals), expected);
    }

    // Checks both ends of qint64. Decimal(max, 2) reads as max divided by 100, and widening it to
    // four decimals still prints every digit. min with zero decimals keeps its sign when a decimal
    // place is added. FormatFixed(7, 2) exercises the plain int overload.
    void formatFixedLimits()
    {
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QCOMPARE(FormatFixed(Decimal(max, 2), 4), u"92233720368547758,0700"_s);
        QCOMPARE(FormatFixed(Decimal(min, 0), 1), u"-9223372036854775808,0"_s);
        QCOMPARE(FormatFixed(7, 2), u"7,00"_s);
    }

    // The double overload's expected results round 2.675 and 1.005 up and print 0.1 + 0.2 as 0,30,
    // as if the values were decimal. 1e20 prints in full without an exponent, the smallest
    // subnormal gives 0,00, and -0.0 loses its sign.
    void formatFixedReal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        // 2.675 and 1.005 are stored just below their decimal text.
        QTest::newRow("2.675") << 2.675 << 2 << "2,68";
        QTest::newRow("1.005") << 1.005 << 2 << "1,01";
        QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << 2 << "0,30";
        QTest::newRow("negative") << -1234.5 << 2 << "-1234,50";
        QTest::newRow("negative zero") << -0.0 << 2 << "0,00";
        QTest::newRow("huge") << 1e20 << 2 << "100000000000000000000,00";
        QTest::newRow("tiny") << 5e-324 << 2 << "0,00";
        QTest::newRow("percentage") << 12.3456 << 4 << "12,3456";
    }

    void formatFixedReal()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(FormatFixed(value, decimals), expected);
    }

    // NaN and infinity have no fixed-point text, so FormatFixed and FormatPattern must throw
    // ConversionError rather than return a string.
    void formatFixedRejectsNonFinite()
    {
        QVERIFY_THROWS_EXCEPTION(ConversionError, FormatFixed(std::nan(""), 2));
        QVERIFY_THROWS_EXCEPTION(ConversionError, FormatPattern(HUGE_VAL, u"0.00"));
    }

    // '0' is a required digit and '#' an optional one after a single '.'. The whole part is padded
    // to the zeros but never cut ("123" with "00" stays "123"), values round to the pattern's
    // decimals (2.5 gives "03"), and "0.##" drops unused decimals (2 gives "2").
    void formatPattern_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("00 of 7") << "7" << "00" << "07";
        QTest::newRow("000 of 7") << "7" << "000" << "007";
        QTest::newRow("whole part never cut") << "123" << "00" << "123";
        QTest::newRow("negative") << "-7" << "00" << "-07";
        QTest::newRow("rounds to whole") << "2.5" << "00" << "03";
        QTest::newRow("0.00") << "3.456" << "0.00" << "3,46";
        QTest::newRow("0.00 of whole") << "1234" << "0.00" << "1234,00";
        QTest::newRow("0.0000") << "0.5" << "0.0000" << "0,5000";
        QTest::newRow("rounds to zero without sign") << "-0.004" << "0.00" << "0,00";
        QTest::newRow("optional decimals") << "1.5" << "0.##" << "1,5";
        QTest::newRow("optional decimals dropped") << "2" << "0.##" << "2";
    }

    void formatPattern()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(FormatPattern(Dec(value), pattern), expected);
    }

    // The int, qint64 and double overloads follow the same pattern rules; a grouping comma or a
    // second '.' in the pattern throws std::invalid_argument.
    void formatPatternOtherTypes()
    {
        QCOMPARE(FormatPattern(7, u"00"), u"07"_s);
        QCOMPARE(FormatPattern(qint64(12), u"000"), u"012"_s);
        QCOMPARE(FormatPattern(2.675, u"0.00"), u"2,68"_s);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatPattern(1, u"#,##0.00"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatPattern(1, u"0.0.0"));
    }

    // The same texts whatever the default locale, including one whose own
    // digits are not ASCII.
    void locales_data()
    {
        // QLocale can be a QTest column type because it is one of Qt's built-in metatypes.
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt);
        QTest::newRow("C") << QLocale::c();
    }

    // Makes the row's locale the default before calling every formatter, then sets English back so
    // the slots after it see the default from initTestCase.
    void locales()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        const QDate date(2024, 3, 7);
        QCOMPARE(FormatFixed(Dec(u"-1234567.891"_s), 2), u"-1234567,89"_s);
        QCOMPARE(FormatFixed(1234567.891, 2), u"1234567,89"_s);
        QCOMPARE(FormatPattern(Dec(u"1234.5"_s), u"0.0000"), u"1234,5000"_s);
        QCOMPARE(FormatPattern(7, u"00"), u"07"_s);
        QCOMPARE(ZeroPadInt(1234, 6), u"001234"_s);
        // MoneyDigits writes cents without separators: 1234567.5 becomes 123456750.
        QCOMPARE(MoneyDigits(Dec(u"1234567.5"_s)), u"123456750"_s);
        // Dates come out day, month, year: DateDigits without separators, FormatDate with slashes.
        QCOMPARE(DateDigits(date), u"07032024"_s);
        QCOMPARE(FormatDate(date), u"07/03/2024"_s);
        QCOMPARE(IsLeapYearNumber(u"2024"_s), true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // DaysInMonth accepts DD/MM/YYYY, MM/YYYY, MM/YY and DD/MM/YY. A two-digit year below 20 is
    // read as 20YY and from 20 on as 19YY, so "20" gives a leap February and "19" does not. Any
    // unmatched month text, even empty, gives 31, and the year is only parsed for February.
    void daysInMonth_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("days");
        QTest::newRow("leap February") << "01/02/2016" << 29;
        QTest::newRow("common February") << "01/02/2013" << 28;
        QTest::newRow("September") << "01/09/2013" << 30;
        QTest::newRow("MM/YYYY") << "02/2013" << 28;
        QTest::newRow("MM/YY leap") << "02/16" << 29;
        QTest::newRow("DD/MM/YY leap") << "15/02/16" << 29;
        QTest::newRow("YY below 20 is 20YY") << "01/02/19" << 28;
        QTest::newRow("YY from 20 is 19YY") << "01/02/20" << 29;
        QTest::newRow("YY 00 is 2000") << "01/02/00" << 29;
        QTest::newRow("January") << "31/01/2013" << 31;
        QTest::newRow("April") << "01/04/2013" << 30;
        QTest::newRow("June MM/YY") << "06/13" << 30;
        QTest::newRow("November") << "11/2013" << 30;
        QTest::newRow("December") << "01/12/2013" << 31;
        QTest::newRow("any other month text") << "01/13/2013" << 31;
        QTest::newRow("empty") << "" << 31;
        QTest::newRow("year ignored outside February") << "01/03/abcd" << 31;
    }

    void daysInMonth()
    {
        QFETCH(QString, date);
        QFETCH(int, days);
        QCOMPARE(DaysInMonth(date), days);
    }

    // February dates whose year cannot be read; each must throw, as the next slot checks.
    void daysInMonthFails_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("letters") << "01/02/20xx";
        QTest::newRow("no year") << "01/02/";
        QTest::newRow("MM/YY letters") << "02/ab";
        QTest::newRow("sign") << "01/02/-1";
    }

    // Passes only if ConversionError is thrown and its message quotes the date text. With no
    // exception the slot reaches QFAIL; another exception type is not caught here.
    void daysInMonthFails()
    {
        QFETCH(QString, date);
        try {
            DaysInMonth(date);
            QFAIL("no exception");
        } catch (const ConversionError &error) {
            QVERIFY2(error.message().contains(date), qPrintable(error.message()));
        }
    }

    // Divisible by 4, except century years unless divisible by 400: 1900 and 2100 are common
    // years, 2000 is a leap year.
    void isLeapYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("leap");
        QTest::newRow("2016") << 2016 << true;
        QTest::newRow("2013") << 2013 << false;
        QTest::newRow("1900") << 1900 << false;
        QTest::newRow("2000") << 2000 << true;
        QTest::newRow("2100") << 2100 << false;
    }

    // The int and string overloads must give the same answer for each year.
    void isLeapYear()
    {
        QFETCH(int, year);
        QFETCH(bool, leap);
        QCOMPARE(IsLeapYearNumber(year), leap);
        QCOMPARE(IsLeapYearNumber(QString::number(year)), leap);
    }

    // Surrounding spaces are accepted. Embedded letters, an empty string, non-numeric text and a
    // decimal point all throw ConversionError.
    void isLeapYearText()
    {
        QCOMPARE(IsLeapYearNumber(u" 2000 "_s), true);
        for (const QString &bad : {u"20x6"_s, QString(), u"abc"_s, u"2016.0"_s})
            QVERIFY_THROWS_EXCEPTION(ConversionError, IsLeapYearNumber(bad));
    }

    // Rounds to cents half away from zero, drops the sign and keeps at least three digits: -0.015
    // becomes 0.02, written "002", and 12.344 becomes "1234".
    void moneyDigits_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << "1234.5" << "123450";
        QTest::newRow("no sign") << "-3" << "300";
        QTest::newRow("zero") << "0" << "000";
        QTest::newRow("cents") << "0.05" << "005";
        QTest::newRow("rounded") << "0.005" << "001";
        QTest::newRow("rounded down") << "12.344" << "1234";
        QTest::newRow("negative rounded") << "-0.015" << "002";
    }

    void moneyDigits()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(MoneyDigits(Dec(value)), expected);
    }

    // An invalid QDate gives an empty string from both functions; a year below 1000 is zero-padded
    // to four digits.
    void dates()
    {
        QCOMPARE(DateDigits(QDate(2024, 1, 5)), u"05012024"_s);
        QCOMPARE(DateDigits(QDate()), QString());
        QCOMPARE(DateDigits(QDate(987, 3, 4)), u"04030987"_s);
        QCOMPARE(FormatDate(QDate(2024, 12, 31)), u"31/12/2024"_s);
        QCOMPARE(FormatDate(QDate()), QString());
    }

    // ';' becomes ',' and line breaks are removed before the cut, so maxLength counts the cleaned
    // text. A cut that would split a surrogate pair drops the whole pair, leaving "a" at maxLength
    // 2.
    void freeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("expected");
        QTest::newRow("breaks and semicolons") << "a;b\r\nc" << 10 << "a,bc";
        QTest::newRow("cut") << "abcdef" << 3 << "abc";
        QTest::newRow("cut after removing breaks") << "ab\r\ncd" << 3 << "abc";
        QTest::newRow("short") << "ab" << 5 << "ab";
        QTest::newRow("zero") << "abc" << 0 << "";
        QTest::newRow("long") << QString(600, u'x') << 250 << QString(250, u'x');
        QTest::newRow("surrogate pair not split") << u"a\U0001F600b"_s << 2 << "a";
    }

    void freeText()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QString, expected);
        QCOMPARE(FreeText(text, maxLength), expected);
    }

    // Fills a temporary folder with files, plus a directory named F.CSV, then deletes by wildcard
    // pattern and checks both the returned count and what is left.
    void deleteMatchingFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : {"A.CSV", "B.CSV", "C.TXT", "D.CSV.BAK", "e.csv", "[x].CSV"})
            WriteFile(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(QDir(dir.path()).mkdir(u"F.CSV"_s));

        // Runs first so that the later "*.CSV" count of 2 does not include this file.
        QCOMPARE(DeleteMatchingFiles(dir.filePath(u"[x].CSV"_s)), 1); // brackets are literal
        // The directory F.CSV matches the pattern but survives and is not counted, so only files
        // are removed.
        QCOMPARE(DeleteMatchingFiles(dir.filePath(u"*.CSV"_s)), 2);
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        left.sort();
#ifdef Q_OS_WIN
        QCOMPARE(left, (QStringList{u"C.TXT"_s, u"D.CSV.BAK"_s, u"F.CSV"_s}));
#else
        QCOMPARE(left, (QStringList{u"C.TXT"_s, u"D.CSV.BAK"_s, u"F.CSV"_s, u"e.csv"_s}));
#endif
        // '?' stands for exactly one character, so C.TXT is removed.
        QCOMPARE(DeleteMatchingFiles(dir.filePath(u"?.TXT"_s)), 1);
        // A pattern inside a folder that does not exist deletes nothing and returns 0 rather than
        // failing.
        QCOMPARE(DeleteMatchingFiles(dir.filePath(u"no-such-folder/*.CSV"_s)), 0);
    }
};

// QTEST_GUILESS_MAIN builds main() on QCoreApplication; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestHelpers)
#include "test_helpers.moc"
