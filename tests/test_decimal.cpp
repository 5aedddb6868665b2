// Exact decimals: parsing, rounding, comparison across scales, overflow.
#include "data/Decimal.h"

#include <QtTest>

using namespace sicom;

class DecimalTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is parsed, then printed with two places: a comma works as the separator, "+7" pads
    // to "7.00", and halves round away from zero, so "-0.005" gives "-0.01" and "2.675" gives
    // "2.68".
    void parseAndPrint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("twoDecimals");
        QTest::newRow("comma") << "1234,5" << "1234.50";
        QTest::newRow("point") << "-0.005" << "-0.01";
        QTest::newRow("half away from zero") << "2.675" << "2.68";
        QTest::newRow("large") << "999999998891.33" << "999999998891.33";
        QTest::newRow("whole") << "+7" << "7.00";
    }
    void parseAndPrint()
    {
        QFETCH(QString, text);
        QFETCH(QString, twoDecimals);
        const auto value = Decimal::parse(text);
        QVERIFY(value.has_value());
        QCOMPARE(value->toString(2), twoDecimals);
    }

    void rejectsWhatIsNotANumber()
    {
        // These are refused: the empty string, two points, a trailing letter, a lone sign, and
        // twenty digits, which is beyond the qint64 range.
        for (const QString &bad : {QStringLiteral(""), QStringLiteral("1.2.3"), QStringLiteral("12a"),
                                   QStringLiteral("-"), QStringLiteral("99999999999999999999")})
            QVERIFY2(!Decimal::parse(bad).has_value(), qPrintable(bad));
    }

    void arithmeticAndComparisonAcrossScales()
    {
        QCOMPARE(Decimal(150, 2) + Decimal(25, 1), Decimal(400, 2));
        QVERIFY(Decimal(1, 4) < Decimal(1, 2));
        // Rescaling this value to two places multiplies it by 100 and overflows, as the next line
        // expects, yet compare must still order it below 0.01.
        QCOMPARE(Decimal(-123888888888888888, 0).compare(Decimal(1, 2)), -1); // no overflow when comparing
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal(-123888888888888888, 0).rescaled(2));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 Decimal(std::numeric_limits<qint64>::max(), 0) + Decimal(1, 0));
        // Dropping digits rounds half away from zero: 12.345 becomes 12.3, and -12.355 becomes
        // -12.36.
        QCOMPARE(Decimal(12345, 3).rescaled(1), Decimal(123, 1));
        QCOMPARE(Decimal(-12355, 3).rescaled(2), Decimal(-1236, 2));
    }
};

QTEST_GUILESS_MAIN(DecimalTest)
#include "test_decimal.moc"
