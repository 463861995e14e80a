// The chart's texts, tickers and theme.
#include <QtTest>

#include <limits>

#include "design/theme/vl_theme.h"
#include "kline/chart/chart_theme.h"
#include "kline/chart/chart_tickers.h"
#include "kline/chart/kit/point_viewport.h"
#include "kline/chart/kit/value_viewport.h"

using namespace vl;

// Checks how prices and volumes turn into text, where the tickers place labels, and how the chart
// style follows the palette. Slots ending in _data fill a table, and Qt Test runs the slot of the
// same name once per row, fetching columns by name and type. The ticker tests set a range on a
// viewport, then ask for ticks over a length in pixels. The tests share no state, as each builds
// its own viewport, ticker or style. Declaring VlRange as a metatype lets it be a column of those
// tables.
Q_DECLARE_METATYPE(VlRange)

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Rows count from 0 and labels from 1, so row 14 reads "#15". A point left of the first row gets
// an empty label.
QString rowLabel(double point) { return point < 0 ? QString() : QStringLiteral("#%1").arg(qint64(point) + 1); }

}  // namespace

class ChartThemeTest : public QObject {
    Q_OBJECT
private slots:
    void priceText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digits");
        QTest::newRow("two decimals from 1") << 12.3 << "12.30" << 2;
        QTest::newRow("three below 1") << 0.5 << "0.500" << 3;
        QTest::newRow("negative") << -3.0 << "-3.00" << 2;
        QTest::newRow("exactly 1") << 1.0 << "1.00" << 2;
        QTest::newRow("zero") << 0.0 << "0.000" << 3;
        // Plain number formatting would keep the sign and write "-0.000".
        QTest::newRow("negative zero") << -0.0 << "0.000" << 3;
        // Rounding halves to even would give 2.34 here.
        QTest::newRow("half rounds away") << 2.345 << "2.35" << 2;
        QTest::newRow("not a number") << NaN << "—" << 3;
    }
    void priceText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(int, digits);
        QCOMPARE(vlPrice(value), text);
        QCOMPARE(vlPriceDigits(value), digits);
    }

    // A session written in thousandths writes every price with three decimals.
    void priceTextInThousandths_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("a fund") << 1.398 << "1.398";
        QTest::newRow("a whole tenth") << 1.4 << "1.400";
        QTest::newRow("below 1") << 0.5 << "0.500";
        QTest::newRow("above 100") << 123.4 << "123.400";
        QTest::newRow("not a number") << NaN << "—";
    }
    void priceTextInThousandths() {
        QFETCH(double, value);
        QFETCH(QString, text);
        // Prices such as 1.398 don't fit in two decimals, which makes this one bar enough to set
        // the session to thousandths. The span below only points into this list, so the list has
        // to outlive it.
        const QList<KlineBar> fund{KlineBar(0, 1.398, 1.402, 1.397, 1.4)};
        const VlPriceDigits session = VlPriceDigits::of(std::span<const KlineBar>(fund.constData(), 1));
        QCOMPARE(vlPrice(value, session), text);
        QCOMPARE(vlPriceDigits(value, session), 3);
    }

    void volumeText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("hundred millions") << 123456789.0 << "1.23亿";
        QTest::newRow("exactly 10,000") << 10000.0 << "1.0万";
        QTest::newRow("ten thousands") << 56789.0 << "5.7万";
        // The unit is chosen from the value before rounding: 99999999 is under 1e8, so it is
        // divided by 10,000 to 9999.9999, and one decimal rounds that up to 10000.0.
        QTest::newRow("just under 100 million") << 99999999.0 << "10000.0万";
        QTest::newRow("exactly 100 million") << 1e8 << "1.00亿";
        QTest::newRow("whole below 10,000") << 9999.0 << "9999";
        QTest::newRow("rounded whole") << 12.5 << "13";
        // A negative value stays a whole number even when its size is past 10,000.
        QTest::newRow("negative whole") << -20000.4 << "-20000";
        QTest::newRow("not a number") << NaN << "—";
    }
    void volumeText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(vlVolumeText(value), text);
    }

    // 100 px between labels at 7 px a row: a label every 15th row, none cut at either end.
    void pointLabelsEveryStepAndInside() {
        VlEdgePointTicker ticker(rowLabel, 10);
        VlPointViewport viewport;
        viewport.setRange({0, 100});
        const QList<double> ticks = ticker.pointTicks(viewport, 700);
        // An empty list would pass the loop below without checking anything.
        QVERIFY(!ticks.isEmpty());
        for (const double t : ticks) QCOMPARE(std::fmod(t, 15.0), 0.0);
        QVERIFY(!ticks.contains(0));  // its half width reaches past the left end
        QCOMPARE(ticks.first(), 15.0);
        // The next multiple of 15 is 105, past the range's end at 100.
        QCOMPARE(ticks.last(), 90.0);
        // Panning keeps labels on the same rows.
        viewport.setRange({3.5, 103.5});
        for (const double t : ticker.pointTicks(viewport, 700)) QCOMPARE(std::fmod(t, 15.0), 0.0);
        QVERIFY(ticker.pointTicks(viewport, 0).isEmpty());
        // A viewport that was never given a range has no ticks, whatever the width.
        QVERIFY(ticker.pointTicks(VlPointViewport(), 700).isEmpty());
    }

    // Labels within half a label height of either edge are dropped; a short panel halves the spacing
    // while a label still fits.
    void volumeTicksNeverCutByTheEdge_data() {
        QTest::addColumn<VlRange>("range");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("some");
        QTest::newRow("tall") << VlRange{0, 1e6} << 120.0 << true;
        // At 30 px, keeping 7.5 px clear at both ends leaves the band from 7.5 to 22.5 px, which
        // is 250,000 to 750,000 in values.
        QTest::newRow("short halves the spacing") << VlRange{0, 1e6} << 30.0 << true;
        // Two margins of 7.5 px need 15 px, so no position in 8 px can hold a label.
        QTest::newRow("shorter than a label") << VlRange{0, 1e6} << 8.0 << false;
    }
    void volumeTicksNeverCutByTheEdge() {
        QFETCH(VlRange, range);
        QFETCH(double, height);
        QFETCH(bool, some);
        VlEdgeSafeTicker ticker(10);
        VlValueViewport viewport(QStringLiteral("volume"), 0);
        viewport.setRange(range);
        const QList<double> ticks = ticker.valueTicks(viewport, height);
        QCOMPARE(!ticks.isEmpty(), some);
        const double half = 7.5;  // at least half of a 10 px label's height
        for (const double v : ticks) {
            // The value's share of the range, scaled to pixels: 500,000 of 1,000,000 in a 30 px
            // panel is 15 px up.
            const double fromBottom = (v - range.start) / range.span() * height;
            QVERIFY2(fromBottom >= half && height - fromBottom >= half, qPrintable(QString::number(v)));
        }
    }

    void edgeSafeTickerFallsBackOnAFlatRange() {
        VlEdgeSafeTicker ticker(10);
        VlValueViewport viewport(QStringLiteral("volume"), 0);
        // The span is zero, so dividing by it would give infinity or NaN; the ticks must still
        // exist and be finite.
        viewport.setRange({5, 5});
        const QList<double> ticks = ticker.valueTicks(viewport, 100);
        QVERIFY(!ticks.isEmpty());
        for (const double v : ticks) QVERIFY(std::isfinite(v));
        QVERIFY(ticker.valueTicks(VlValueViewport(QStringLiteral("x"), 0), 100).isEmpty());
    }

    void fixedLevelsInsideTheRange_data() {
        QTest::addColumn<VlRange>("range");
        QTest::addColumn<QList<double>>("ticks");
        QTest::newRow("RSI 0 to 100") << VlRange{0, 100} << QList<double>{30, 50, 70};
        // Levels that lie exactly on either end of the range are kept.
        QTest::newRow("ends included") << VlRange{30, 70} << QList<double>{30, 50, 70};
        QTest::newRow("partly") << VlRange{40, 60} << QList<double>{50};
    }
    void fixedLevelsInsideTheRange() {
        QFETCH(VlRange, range);
        QFETCH(QList<double>, ticks);
        VlValueViewport viewport(QStringLiteral("osc-rsi"), 1);
        viewport.setRange(range);
        QCOMPARE(VlFixedTicker({30, 50, 70}).valueTicks(viewport, 100), ticks);
    }

    // The dark kit theme differs from the light one only through palette roles, except the
    // crosshair label text.
    void themesDifferByPalette() {
        const ChartStyle light = buildChartTheme(VlTheme::light(), 1);
        const ChartStyle dark = buildChartTheme(VlTheme::dark(), 1);
        QCOMPARE(light.crosshair.label.text.color, QColor(Qt::white));
        QCOMPARE(dark.crosshair.label.text.color, QColor(0x2A, 0x1C, 0x02));
        QCOMPARE(light.ohlc.rise.fill, VlPalette::light().up);
        QCOMPARE(dark.ohlc.fall.fill, VlPalette::dark().down);
        QCOMPARE(light.axis.label.text.font.pixelSize(), 10);
        // The second argument scales the font: 10 px times 1.22 is 12.2, which becomes 12 whole
        // pixels.
        QCOMPARE(buildChartTheme(VlTheme::light(), 1.22).axis.label.text.font.pixelSize(), 12);
        QCOMPARE(light.series.ma, dark.series.ma);
        // The bar trend sets the colour for both directions, so with an up trend even falling
        // bodies are filled with the palette's up colour. Hollow only makes the rising body
        // transparent.
        const ChartOhlcStyle hollow = candleTheme(VlTheme::light(), true, VlBarTrend::up);
        QCOMPARE(hollow.rise.fill.alpha(), 0);
        QCOMPARE(hollow.fall.fill, VlPalette::light().up);
        QCOMPARE(candleTheme(VlTheme::dark(), false, VlBarTrend::flat).rise.fill, VlPalette::dark().muted);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it, or the meta-object code would be missing at link time.
QTEST_MAIN(ChartThemeTest)
#include "test_chart_theme.moc"
