/*
 * Checks how doubles become printed figures: plain, signed, and signed with a percent sign. One
 * table drives the plain form through rounding, padding and NaN. A second runs each value through
 * the signed text, the percent text and the sign, so all three must agree on one rounding. The
 * last test asks for the sign alone, at zero decimals and for values that are not finite.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "core/text/number_format.h"

using namespace vl;

class NumberFormatTest : public QObject {
    Q_OBJECT
private slots:
    void fixed_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("half up to whole") << 62.5 << 0 << "63";
        QTest::newRow("negative half away from zero") << -62.5 << 0 << "-63";
        QTest::newRow("exact binary half") << 0.125 << 2 << "0.13";
        // The double nearest to 1.005 lies slightly below it, so rounding the stored binary value
        // would print 1.00. The expected 1.01 needs rounding on the decimal digits.
        QTest::newRow("decimal half above binary value") << 1.005 << 2 << "1.01";
        QTest::newRow("small negative half") << -0.005 << 2 << "-0.01";
        QTest::newRow("negative rounding to zero") << -0.004 << 2 << "0.00";
        QTest::newRow("negative zero") << -0.0 << 2 << "0.00";
        QTest::newRow("carry through nines") << 9.995 << 2 << "10.00";
        QTest::newRow("pads decimals") << 62.5 << 2 << "62.50";
        QTest::newRow("large value") << 123456789012.345 << 2 << "123456789012.35";
        // 1e20 is beyond a 64-bit integer (about 9.2e18), so rounding by way of one would
        // overflow.
        QTest::newRow("very large value") << 1e20 << 1 << "100000000000000000000.0";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 2 << "—";
    }
    void fixed() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(formatFixed(value, decimals), text);
    }

    // The sign a printed figure shows, which its colour and its word follow.
    void signedText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sign");
        QTest::newRow("zero") << 0.0 << "+0.00" << 0;
        QTest::newRow("negative zero") << -0.0 << "+0.00" << 0;
        // The sign follows the rounded figure, not the raw value: -0.001 is below zero but prints
        // as zero, so it gives 0.
        QTest::newRow("rounds to zero") << -0.001 << "+0.00" << 0;
        QTest::newRow("rounds to zero from above") << 0.004 << "+0.00" << 0;
        QTest::newRow("rounds up to a cent") << 0.005 << "+0.01" << 1;
        QTest::newRow("rounds down to minus a cent") << -0.005 << "-0.01" << -1;
        QTest::newRow("positive") << 1.5 << "+1.50" << 1;
        QTest::newRow("negative") << -2.0 << "-2.00" << -1;
    }
    void signedText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(int, sign);
        QCOMPARE(formatSigned(value, 2), text);
        // The percent form appends the character without scaling: 1.5 gives "+1.50%", not 150.
        QCOMPARE(formatSignedPercent(value), text + "%");
        QCOMPARE(printedSign(value, 2), sign);
    }

    // At zero decimals -0.4 rounds to 0 and -0.5 away from zero to -1. Minus infinity gives 0,
    // where a bare comparison with zero would give -1.
    void printedSignOfWholeFigures() {
        QCOMPARE(printedSign(-0.4, 0), 0);
        QCOMPARE(printedSign(-0.5, 0), -1);
        QCOMPARE(printedSign(std::numeric_limits<double>::quiet_NaN(), 2), 0);
        QCOMPARE(printedSign(-std::numeric_limits<double>::infinity(), 2), 0);
    }
};

QTEST_GUILESS_MAIN(NumberFormatTest)
#include "test_number_format.moc"
