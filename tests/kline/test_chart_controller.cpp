// The chart controller: build, fit by height, drawings, drill hints, marks, readouts, and the work
// it defers to after the frame.
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

#include "core/text/number_format.h"
#include "design/theme/vl_theme.h"
#include "kline/chart/axis_renders.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_theme.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_painter.h"
#include "kline/chart/kit/painters.h"
#include "kline/chart/kit/viewport.h"
#include "support/fake_scheduler.h"

using namespace vl;

// VlPeriod must be a metatype because aFillOnANewBarLandsOnIt keeps periods in its data table. Qt
// Test holds table cells as typed values looked up through the meta-type system.
Q_DECLARE_METATYPE(VlPeriod)

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// `count` bars rising by one a day with a dip every seventh; weeks start at indexes 1, 6, 11, …
QList<KlineBar> bars(int count, double volume = 1000) {
    // Open is the base, close one above it, and high and low lie two either side. The dip takes 5
    // off the base where i % 7 is 3, so bar 3 has base 98 and low 96, which is below bar 0's low
    // of 98. In forty bars that makes bar 3 the lowest, and bar 39 the highest at 141. Tests that
    // look for the extremes rely on this.
    QList<KlineBar> list;
    for (int i = 0; i < count; ++i) {
        const double base = 100 + i - (i % 7 == 3 ? 5 : 0);
        list.append(KlineBar(i, base, base + 2, base - 2, base + 1, volume, 0, std::nullopt, std::nullopt,
                             i % 5 == 1 ? vlWeekStart : 0));
    }
    return list;
}

// `count` bars of an instrument that moves by `tick`, each opening a tick below the next one; the
// last opens at `last` and closes a tick lower. Indexes end at `lastIndex`.
QList<KlineBar> stepping(double last, double tick, int count, int lastIndex) {
    // Counts back from the end, so the last bar is exact and the first is derived. With last
    // 1.398, tick 0.001 and 40 bars the first opens at 1.398 - 0.039 = 1.359. Each bar's high is
    // one tick above its open and its low two ticks below, so every price lies on the tick grid,
    // apart from floating-point error.
    QList<KlineBar> list;
    for (int i = 0; i < count; ++i) {
        const double open = last - tick * (count - 1 - i);
        list.append(
            KlineBar(lastIndex - (count - 1 - i), open, open + tick, open - 2 * tick, open - tick, 1000));
    }
    return list;
}

// The number of decimals of a written number.
int decimalsOf(const QString& text) {
    // Takes everything after the first point, so a text without a point gives 0. A unit or percent
    // sign after the digits would be counted as decimals, so only bare figures belong here.
    return int(text.section(QLatin1Char('.'), 1).size());
}

// A controller with a built chart laid out at `size`.
std::unique_ptr<VlChartController> built(int count = 40, QSizeF size = {800, 600}) {
    // The order matters: the chart has to exist before it gets a size, and the prices are scaled
    // again once the size is known, since their margins are in pixels. The controller keeps the
    // chart, so references taken from it hold only while the returned pointer lives and dispose()
    // has not been called.
    auto c = std::make_unique<VlChartController>(bars(count));
    VlChart& chart = c->buildChart(VlTheme::dark());
    chart.setSize(size);
    chart.rescaleValues();
    return c;
}

// Keeps the order of the graph's marker list, which is the drawing order. Tests that compare whole
// lists therefore check what lies above what, as well as which markers exist.
QStringList markerIds(const VlGraph& graph) {
    QStringList ids;
    for (const auto& m : graph.markers()) ids.append(m->id);
    return ids;
}

// Both lookups are dereferenced unchecked, so the panel and the graph must exist and the chart
// must be built. Callers keep the returned reference through period changes and new bars, which
// works only as long as the chart goes on using the same graph object.
const VlGraph& graphOf(const VlChartController& c, const char* panel, const char* graph) {
    return *c.chart()->panel(QString::fromLatin1(panel))->graph(QString::fromLatin1(graph));
}

// The boxes the marks' labels are drawn in, by id: the wave labels and fill chips keep clear of each
// other, so one may be drawn away from its own box.
QHash<QString, QRectF> drawnLabelBoxes(const VlChartController& c, const VlViewport& v) {
    QList<std::shared_ptr<VlMarker>> labels;
    // The filter keeps the graph's own order, which matters twice: earlier labels hold their place
    // while later ones give way, and the boxes come back by position, so box i belongs to label i.
    for (const auto& m : graphOf(c, "p-price", "candle").markers())
        if (m->kind == VlMarkerKind::label) labels << m;
    const QList<QRectF> boxes = vlLayerLabelBoxes(v, c.chart()->style().marker, labels);
    QHash<QString, QRectF> byId;
    for (qsizetype i = 0; i < labels.size(); ++i) byId.insert(labels[i]->id, boxes[i]);
    return byId;
}

// The centre of a row in the price panel, at a price's height.
QPointF at(const VlChartController& c, double row, double price) {
    // The price panel is taken as the first one in the layout, matching the panel order checked in
    // buildsTenPanelsWithOscillatorsOutOfRoom. The point is worked out from the current scales, so
    // it must be fetched again after a resize or a change of range.
    const VlPanelLayout& panel = c.chart()->layout().panels.front();
    return c.chart()->viewportOf(panel, u"price").positionOf(row, price);
}

// The pixel row in `area` at column x whose colour is nearest `color`.
int nearestRowOf(const QImage& image, const QColor& color, int x, const QRectF& area) {
    // Distance is the sum of the red, green and blue differences. The comparison is strict, so of
    // several equally near rows the topmost wins, and an area with no rows gives -1. A nearest
    // match is used because smoothing may leave no pixel of the exact colour.
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int y = int(area.top()); y < int(area.bottom()); ++y) {
        const QColor c = image.pixelColor(x, y);
        const int d = std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = y;
        }
    }
    return best;
}

}  // namespace

// Qt Test runs each private slot as a case, and a slot named with a trailing _data fills the table
// for its namesake, which then runs once per row. The class has no fields, so nothing carries over
// from one case to the next.
class ChartControllerTest : public QObject {
    Q_OBJECT
private slots:
    void buildsTenPanelsWithOscillatorsOutOfRoom() {
        const auto c = built();
        QStringList ids;
        for (const auto& p : c->chart()->panels()) ids.append(p->id());
        QCOMPARE(ids, (QStringList{"p-price", "p-macd", "p-kdj", "p-rsi", "p-atr", "p-cci", "p-bias", "p-wr", "p-extra",
                                   "p-vol"}));
        // All the oscillator panels exist from the moment the chart is built, and a weight of zero
        // is what keeps one out of sight. Code that looks up a panel by id therefore finds it even
        // when it is not shown.
        for (const auto& p : c->chart()->panels())
            if (p->id() != "p-price" && p->id() != "p-vol") QCOMPARE(p->heightWeight(), 0.0);
        // The point axis sits on the lowest shown panel only.
        QCOMPARE(c->chart()->panel(u"p-vol")->pointAxes().size(), 1);
        QVERIFY(c->chart()->panel(u"p-price")->pointAxes().isEmpty());
    }

    void pointLabelsOnlyOnBars() {
        QList<KlineBar> warmup = bars(3);
        // bars(3) is numbered 0 to 2; taking 3 off gives -3 to -1, so the warm-up runs straight
        // into a session that starts at 0. Chart rows count both: rows 0 to 2 are warm-up, rows 3
        // to 12 are the ten session bars, and row 13 is past the end.
        for (KlineBar& bar : warmup) bar.index -= 3;
        VlChartController c;
        c.setWarmup(warmup);
        c.reset(bars(10));
        const VlChart& chart = c.buildChart(VlTheme::dark());
        QCOMPARE(chart.data().pointLabel(0), QString());  // warm-up rows carry no number
        QCOMPARE(chart.data().pointLabel(3), QStringLiteral("#1"));
        QCOMPARE(chart.data().pointLabel(12), QStringLiteral("#10"));
        QCOMPARE(chart.data().pointLabel(13), QString());  // the empty gap after the last bar
    }

    void fitByHeight_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("subs");
        QTest::addColumn<bool>("volume");
        // Three oscillators are asked for in each row. Between 500 and 450 px volume is the one
        // dropped while all three stay; at 200 px no oscillator is left, and volume is then not
        // counted as hidden.
        QTest::newRow("500: three and volume") << 500.0 << 3 << true;
        QTest::newRow("450: three, volume gives way") << 450.0 << 3 << false;
        QTest::newRow("200: only the price panel") << 200.0 << 0 << true;
    }
    void fitByHeight() {
        QFETCH(double, height);
        QFETCH(int, subs);
        QFETCH(bool, volume);
        // Declared before the controller so that its deferred work is put on this clock, and
        // destroyed after it, because locals go in reverse order. Swapping the two would leave the
        // controller holding work on a clock that is gone.
        test::ScopedFakeScheduler clock;
        const auto c = built();
        c->setSubIndicators({VlSubIndicator::macd, VlSubIndicator::kdj, VlSubIndicator::rsi});
        c->setViewHeight(height);
        // Setting the height only queues the fit. Until the clock moves, the applied fit is either
        // absent or still the earlier one with all three oscillators; advance(0) runs what is due
        // without letting time pass.
        QVERIFY(!c->appliedFit() || c->appliedFit()->subs == 3);  // applied after the frame
        clock.advance(0);
        QCOMPARE(c->appliedFit()->subs, subs);
        QCOMPARE(c->appliedFit()->volume, volume);
        QCOMPARE(c->hiddenSubCount(), 3 - subs);
        QCOMPARE(c->volumeHiddenForRoom(), !volume);
        // Volume weighs 0 when it gives way, 1 when no oscillator stands beside it, and 0.75 when
        // at least one does. So for the 200 px row the expected weight is 1.
        const double volumeWeight = !volume ? 0 : subs == 0 ? 1 : 0.75;
        QCOMPARE(c->chart()->panel(u"p-vol")->heightWeight(), volumeWeight);
    }

    void fitIgnoresExtraWithoutMetricAndVolumeWithoutVolume() {
        // Every bar has volume 0 and no extra metric is set, so neither of those panels has
        // anything to show. What has nothing to show must not be reported as hidden for lack of
        // room, and `none` is dropped from the chosen set. No chart is built, so this holds for
        // the state alone.
        VlChartController c(bars(10, 0));
        c.setSubIndicators({VlSubIndicator::none, VlSubIndicator::extra, VlSubIndicator::macd});
        QCOMPARE(c.subIndicators(), (QSet<VlSubIndicator>{VlSubIndicator::extra, VlSubIndicator::macd}));
        QCOMPARE(c.hiddenSubCount(), 0);
        QVERIFY(!c.volumeHiddenForRoom());
    }

    void preferenceChangeCostsOneRepaint() {
        test::ScopedFakeScheduler clock;
        const auto c = built();
        // The spy is attached after the build, so the repaints of building and sizing are not
        // counted. Three overlays change in one call and have to share a single repaint rather
        // than cost one each.
        QSignalSpy repaints(c->chart(), &VlChart::baseChanged);
        c->setOverlays({VlOverlay::ma, VlOverlay::boll, VlOverlay::sar});
        QCOMPARE(repaints.count(), 1);
        QVERIFY(graphOf(*c, "p-price", "boll-bu").visible());
        QVERIFY(!graphOf(*c, "p-price", "ema-e5").visible());
        repaints.clear();
        c->setSubIndicators({VlSubIndicator::kdj});
        QCOMPARE(repaints.count(), 2);  // the visibility pass, then the panel title
        QCOMPARE(c->chart()->panel(u"p-kdj")->heightWeight(), 1.5);
    }

    void latestOrFit_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        // Ends are in rows, and row n covers n - 0.5 to n + 0.5. With 30 rows the last is 29, and
        // a gap of 3 ends the range at 32. With 500 the end is 499 + 8 = 507 and the start 507 -
        // 100 = 407. With 5 rows the cap of 100 px a bar rules: 1000 px hold ten rows, so the
        // range runs from -0.5 to 9.5.
        QTest::newRow("30 rows: all of them from the left") << 30 << -0.5 << 32.0;
        QTest::newRow("500 rows: the latest 100, gap 8") << 500 << 407.0 << 507.0;
        QTest::newRow("5 rows: gap 2, bars at most 100 px") << 5 << -0.5 << 9.5;
    }
    void latestOrFit() {
        QFETCH(int, rows);
        QFETCH(double, start);
        QFETCH(double, end);
        VlChartController c(bars(rows));
        VlChart& chart = c.buildChart(VlTheme::dark());
        // The value axis takes its width out of the chart's, so it is added on top to leave the
        // graph exactly 1000 px. The 100 px cap on a bar then comes out at a whole ten rows.
        chart.setSize({1000 + chart.style().axis.valueAxisWidth, 600});  // a graph area 1000 px wide
        QCOMPARE(chart.layout().panels.front().graphArea.width(), 1000.0);
        QCOMPARE(chart.pointViewport().range(), (VlRange{start, end}));
    }

    void fitAllKeepsEveryRowInView() {
        test::ScopedFakeScheduler clock;
        VlChartController c(bars(1));
        VlChart& chart = c.buildChart(VlTheme::dark());
        chart.setSize({800, 600});
        const VlRange before = chart.pointViewport().range();
        c.fitAll();
        QCOMPARE(chart.pointViewport().range(), before);  // one row: left alone
        // mid(1) leaves out bar 0, which the controller already holds. No second fitAll is called:
        // the wish made with one row is remembered, and the range follows as soon as there are
        // rows to fit. Following the latest instead would show only about a hundred of the 300.
        c.reveal(bars(300).mid(1));
        QCOMPARE(chart.pointViewport().range(), (VlRange{-0.5, 299.5}));
        chart.setSize({400, 600});  // a narrower window still shows every row
        QCOMPARE(chart.pointViewport().range(), (VlRange{-0.5, 299.5}));
        // The user's own zoom is theirs: a resize keeps the width of a row, not every row.
        const double width = chart.layout().panels.front().graphArea.width();
        // Zooming by hand ends the fit of all rows. Going from 400 to 800 px afterwards keeps the
        // right end and the pixels per row, so the added width shows earlier rows and the start
        // moves left.
        chart.pointViewport().zoom(4, 1, width, 1, 100);
        const VlRange zoomed = chart.pointViewport().range();
        chart.setSize({800, 600});
        QCOMPARE(chart.pointViewport().range().end, zoomed.end);
        QVERIFY(chart.pointViewport().range().start < zoomed.start);
    }

    // Prices keep their margins in pixels, so a chart resized draws them where a chart built at
    // that size does, however it frames its rows.
    void aResizedChartScalesPricesAsIfBuiltSo_data() {
        QTest::addColumn<bool>("fitAll");
        QTest::addColumn<double>("firstHeight");
        QTest::addColumn<double>("height");
        QTest::newRow("every row in view, the same panels") << true << 443.0 << 425.0;
        QTest::newRow("every row in view, fewer panels first") << true << 300.0 << 600.0;
        QTest::newRow("following the latest, the same panels") << false << 443.0 << 425.0;
        QTest::newRow("following the latest, fewer panels first") << false << 300.0 << 600.0;
    }
    void aResizedChartScalesPricesAsIfBuiltSo() {
        QFETCH(bool, fitAll);
        QFETCH(double, firstHeight);
        QFETCH(double, height);
        test::ScopedFakeScheduler clock;
        // Builds one chart at `first` and then brings it to the size under test. The clock is run
        // after each resize so that deferred work, such as a change in which panels are shown, is
        // finished before the next step and before measuring.
        auto frame = [&](QSizeF first) {
            auto c = std::make_unique<VlChartController>(bars(40));
            VlChart& chart = c->buildChart(VlTheme::dark());
            chart.setSize(first);
            if (fitAll) c->fitAll();
            clock.advance(100);
            chart.setSize({800, height});
            clock.advance(100);
            return c;
        };
        const auto grown = frame({800, firstHeight});
        // Sized to its final height from the outset, so its second resize changes nothing and it
        // serves as the reference. The local name hides the helper built() for the rest of this
        // method.
        const auto built = frame({800, height});
        // The areas are compared first: if the panels differed, the price heights below would
        // differ for that reason alone. Row 20 at price 130 then shows whether the price scale was
        // worked out for the new height or merely stretched from the old one.
        QCOMPARE(grown->chart()->layout().panels.front().graphArea, built->chart()->layout().panels.front().graphArea);
        QCOMPARE(at(*grown, 20, 130).y(), at(*built, 20, 130).y());
    }

    void periodsAndPreferences() {
        VlChartController c(bars(30));
        // An empty list does not leave the chart without periods; three remain to choose from.
        c.setPeriods({});
        QCOMPARE(c.periods().size(), 3);
        c.setPeriod(VlPeriod::week);
        // Narrowing the choice to days while weeks are shown has to move the chart to a period
        // still offered. After that a period outside the list is ignored, so asking for months
        // changes nothing.
        c.setPeriods({VlPeriod::day});
        QCOMPARE(c.period(), VlPeriod::day);
        c.setPeriod(VlPeriod::month);
        QCOMPARE(c.period(), VlPeriod::day);
        c.setChartMode(VlChartMode::timeshare);
        // Picking a candle style leaves the timeshare mode, since the style would have nothing to
        // act on there.
        c.setCandleStyle(VlCandleStyle::solid);
        QCOMPARE(c.chartMode(), VlChartMode::candle);
        // Rows count from 0, so the number of rows is the first index past the end, and selecting
        // it selects nothing.
        c.selectBar(c.revealedRows());
        QVERIFY(!c.selectedRow());
        // A negative tail must be harmless to the reveals that follow. reveal() returns how many
        // bars it added: 0 for an empty list, then 2 for bars 30 and 31, which makes 32 in all.
        c.setTailBars(-3);
        QCOMPARE(c.reveal({}), 0);
        QCOMPARE(c.reveal(bars(32).mid(30)), 2);
        QCOMPARE(c.revealedCount(), 32);
    }

    // A price that does not move, or moves by one tick, draws its candles and every moving average
    // at its price, with each axis label once.
    void aFlatOrOneTickPriceDrawsAtItsPrice_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("axisLabels");
        QTest::newRow("flat") << 1.53 << 1.53 << 1;
        QTest::newRow("one tick") << 1.53 << 1.54 << 2;
    }
    void aFlatOrOneTickPriceDrawsAtItsPrice() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, axisLabels);
        QList<KlineBar> level;
        // Each bar opens at the low and closes at the high, so in the one-tick case every candle
        // rises. As all closes equal the high, every moving average equals it too, and the lines
        // have one exact price to be checked against.
        for (int i = 0; i < 80; ++i) level.append(KlineBar(i, low, high, low, high, 1000));
        VlChartController c(level);
        VlChart& chart = c.buildChart(VlTheme::dark());
        chart.setSize(QSizeF(800, 600));
        chart.rescaleValues();
        VlLabelRects labels;
        // Swaps the price axis's renderer for one that records where each label is drawn, so that
        // painting the chart fills `labels`. The swap has to come before the first paint.
        chart.panel(u"p-price")->valueAxis(u"price")->render = std::make_shared<RecordingValueAxisRender>(labels);
        const auto paint = [&] {
            QImage image(chart.layout().size.toSize(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            vlPaintChartBase(painter, chart);
            return image;
        };
        const VlViewport price = chart.viewportOf(chart.layout().panels.front(), u"price");
        const int last = c.revealedRows() - 1;
        // Halfway between open and close, so the sampled pixel falls inside the candle's body. For
        // the flat price this is the one row where the candle is drawn.
        const int bodyY = int(std::lround(price.yOf((low + high) / 2)));

        QImage withLines = paint();
        // Read straight after the first paint, so the count is that of one pass over the axis. A
        // flat price must give one label and a one-tick range two, rather than the same rounded
        // text several times over.
        QCOMPARE(labels.size(), qsizetype(axisLabels));
        for (qsizetype i = 1; i < labels.size(); ++i) QVERIFY(!labels[i].label.intersects(labels[i - 1].label));
        for (const char* key : {"ma5", "ma10", "ma20"}) {
            const double value = c.source().value(RevealDataSource::columnOf(QString::fromLatin1(key)), last);
            QVERIFY2(std::abs(price.yOf(value) - price.yOf(high)) < 1, key);
        }
        // Between two candles, the top line's colour is nearest where the price is.
        const int between = int(std::floor(price.xOf(last - 0.5)));
        QVERIFY(std::abs(nearestRowOf(withLines, chart.style().series.ma[2], between, price.area()) - price.yOf(high)) <= 1.5);

        // The averages run through the candles at the same price and would cover the sampled
        // pixels, so the overlays are turned off before the candle colour is read.
        c.setOverlays({});
        const QImage candles = paint();
        const VlPalette& palette = VlTheme::dark().palette();
        const QColor candle = high > low ? palette.up : palette.muted;  // a rising bar, or one like the one before
        for (int row = last - 5; row <= last; ++row)
            QCOMPARE(candles.pixelColor(int(std::floor(price.xOf(row))), bodyY).rgb(), candle.rgb());
    }

    void formatAxisLevel_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("text");
        // A whole value drops its decimals whatever the precision, so 50.0 at precision 1 is "50".
        // A precision of 40 is cut to 8, which gives 1.5 eight decimals.
        QTest::newRow("whole") << 50.0 << 1 << "50";
        QTest::newRow("fraction") << 12.34 << 1 << "12.3";
        QTest::newRow("server decimals clamped") << 1.5 << 40 << "1.50000000";
    }
    void formatAxisLevel() {
        QFETCH(double, value);
        QFETCH(int, precision);
        QFETCH(QString, text);
        QCOMPARE(VlChartController::formatAxisLevel(value, precision), text);
    }

    // The chart writes its figures as every other figure of the program is written: halves of the
    // written text away from zero, and no minus before a figure that rounds to nothing.
    void chartFiguresRoundAsEveryFigure_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        // 2.675 has no exact binary form and is stored slightly below itself, so rounding the
        // stored value would give 2.67. Rounding the decimal text gives 2.68; in the same way 1.45
        // becomes 1.5 in the wave label row. The value -0.004 is not whole, so it keeps its two
        // decimals and reads "0.00".
        QTest::newRow("axis level, a half") << "axis" << 2.675 << 2 << "2.68";
        QTest::newRow("axis level, next to nothing") << "axis" << -0.004 << 2 << "0.00";
        QTest::newRow("legend, a half") << "legend" << 2.675 << 2 << "2.68";
        QTest::newRow("legend, next to nothing") << "legend" << -0.0004 << 3 << "0.000";
        QTest::newRow("extra value, next to nothing") << "extra" << -0.04 << 1 << "0.0手";
        QTest::newRow("wave label, a half") << "wave" << 1.45 << 1 << "+1.5%";
        QTest::newRow("wave label, next to nothing") << "wave" << -0.04 << 1 << "+0.0%";
        QTest::newRow("percent axis, next to nothing") << "percent" << -0.01 << 1 << "+0.0%";
    }
    void chartFiguresRoundAsEveryFigure() {
        QFETCH(QString, what);
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QString written;
        if (what == QLatin1String("axis")) {
            written = VlChartController::formatAxisLevel(value, digits);
        } else if (what == QLatin1String("legend")) {
            written = VlLegendEntry{QStringLiteral("MA5"), value, Qt::white, QString(), digits, {}}.text();
        } else if (what == QLatin1String("extra")) {
            written = vlMetricText(VlExtraMetric{"oi", "持仓", "手", digits}, value);
        } else if (what == QLatin1String("wave")) {
            const auto c = built(40);
            VlPositionMarks marks;
            // The wave runs from bar 5 to bar 9, carries `value` as its change in percent, and has
            // its label at price 105. A price above zero is needed: marksAreRedrawnByOwner shows
            // that a wave with price 0 gets no label.
            marks.waves = {VlWaveMark{5, 9, value, 105}};
            c->setPositionMarks(marks);
            const VlMarker& label = *graphOf(*c, "p-price", "candle").marker("pos-wave-0-t");
            written = label.text;
            // A rising move's label hangs below its point; its colour is the rise or fall of the
            // written sign, and muted for a move that writes as zero.
            QCOMPARE(label.alignment.y() > 0, value >= 0);
            const VlPalette& p = VlTheme::dark().palette();
            const QColor colour = printedSign(value, 1) > 0 ? p.up : printedSign(value, 1) < 0 ? p.down : p.muted;
            QCOMPARE(label.style->label->fill, vlAlpha(colour, 0.85));
        } else {
            const auto c = built(40);
            c->setPriceAxis(VlPriceAxis::percent);
            // Turns the wanted percentage back into a price: the axis is given prices and works
            // out the percentage from the base close itself. At -0.01 the price lies a hair below
            // the base, and the axis writes one decimal although a precision of 2 is passed.
            const double base = c->source().baseClose();
            written = c->chart()->panel(u"p-price")->valueAxes().first().text(base * (1 + value / 100), 2);
        }
        QCOMPARE(written, text);
    }

    // The volume panel's card rises at a ratio of 1 as written: a ratio of 0.996 prints 1.00 and
    // rises as 1 does.
    void paneRatioRisesAsItIsWritten_data() {
        QTest::addColumn<double>("lastVolume");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rising");
        // The bars before the last all have a volume of 1000, so the ratio is the last volume over
        // 1000. 996 gives 0.996 and prints 1.00, 1004 also prints 1.00, while 994 gives 0.994 and
        // prints 0.99. Only the last is below 1 as written.
        QTest::newRow("as the last five") << 1000.0 << "1.00" << true;
        QTest::newRow("prints 1.00 from below") << 996.0 << "1.00" << true;
        QTest::newRow("prints 1.00 from above") << 1004.0 << "1.00" << true;
        QTest::newRow("below") << 994.0 << "0.99" << false;
    }
    void paneRatioRisesAsItIsWritten() {
        QFETCH(double, lastVolume);
        QFETCH(QString, text);
        QFETCH(bool, rising);
        QList<KlineBar> list = bars(10);
        // Refers to the very element that the next line replaces. The new bar is complete before
        // it is assigned, so the old fields are read before they change.
        const KlineBar& last = list.last();
        list.last() = KlineBar(last.index, last.open, last.high, last.low, last.close, lastVolume);
        VlChartController c(list);
        const auto rows = c.paneReadoutRows("p-vol", VlTheme::dark());
        QVERIFY(rows && rows->size() == 2);
        QCOMPARE(rows->at(1).text, text);
        const VlPalette& p = VlTheme::dark().palette();
        // A ratio below 1 takes the plain text colour, not the falling one: the card marks heavy
        // volume and leaves light volume unmarked.
        QCOMPARE(rows->at(1).color, rising ? p.up : p.text);
    }

    void extraMetricDecimalsAreClamped() {
        const auto c = built();
        c->setExtraMetric(VlExtraMetric{"oi", "持仓", "手", 99});
        c->setSubIndicators({VlSubIndicator::extra});
        QList<KlineBar> withExtra = bars(3);
        // Only the last bar has an extra value, and the readout shows the last row when nothing is
        // hovered. The request for 99 decimals is cut to 8 for the readout and the axis alike, and
        // the axis uses the metric's decimals rather than the 2 passed to text().
        withExtra[2].extra = 1.25;
        c->reset(withExtra);
        const auto rows = c->paneReadoutRows("p-extra", VlTheme::dark());
        QVERIFY(rows && rows->size() == 1);
        QCOMPARE(rows->front().text, QStringLiteral("1.25000000手"));
        VlPanel* extra = c->chart()->panel(u"p-extra");
        QCOMPARE(extra->valueAxis(u"osc-extra")->text(0.5, 2), QStringLiteral("0.50000000"));
    }

    void deferredWorkDiesWithTheController() {
        test::ScopedFakeScheduler clock;
        auto c = built();
        c->setSubIndicators({VlSubIndicator::macd});
        c->setViewHeight(300);
        c->reset(bars(20));
        QVERIFY(clock.pendingCount() > 0);
        // This is the smart pointer's reset, which destroys the controller; the call on `c->reset`
        // above hands it new bars. Destruction must take its queued work off the clock, since a
        // callback run later would touch freed memory.
        c.reset();
        QCOMPARE(clock.pendingCount(), 0);
        clock.advance(10);  // nothing left to run on a dead controller
    }

    void disposeDropsTheChartAndPendingWork() {
        test::ScopedFakeScheduler clock;
        const auto c = built();
        c->setViewHeight(300);
        // Unlike destruction, dispose() leaves a usable controller without a chart. Setters called
        // afterwards must still record the preference and must not reach for the chart.
        c->dispose();
        QVERIFY(!c->chart());
        QCOMPARE(clock.pendingCount(), 0);
        c->setOverlays({VlOverlay::ema});  // state only
        QCOMPARE(c->overlays(), QSet<VlOverlay>{VlOverlay::ema});
    }

    // --- Drawings ---

    void trendToolByClicks() {
        const auto c = built();
        QSignalSpy changes(c.get(), &VlChartController::dataChanges);
        c->beginDraw(VlDrawTool::trend);
        QCOMPARE(changes.count(), 1);
        // feedDrawPoint returns true only when the click completes the drawing. A trend line needs
        // two points, so the first click returns false and is kept as a pending point.
        QVERIFY(!c->feedDrawPoint(at(*c, 10, 110)));
        QCOMPARE(c->drawPointCount(), 1);
        c->updateDrawPreview(at(*c, 20, 120));
        // The preview lives in the same graph as the finished drawings but is not counted among
        // them. The second click has to replace both preview markers with the one finished line
        // and put the tool down.
        QCOMPARE(markerIds(graphOf(*c, "p-price", "draw")), (QStringList{"draw-preview-dot", "draw-preview-line"}));
        QCOMPARE(c->refLineCount(), 0);
        QVERIFY(c->feedDrawPoint(at(*c, 30, 125)));
        QCOMPARE(markerIds(graphOf(*c, "p-price", "draw")), QStringList{"ref-0"});
        QVERIFY(!c->drawTool());
        const VlMarker& line = *graphOf(*c, "p-price", "draw").markers().front();
        QCOMPARE(line.kind, VlMarkerKind::segment);
        // The point went from row to pixel and back, so it is compared as a rounded row instead of
        // exactly.
        QCOMPARE(std::lround(line.coords[1].point), 30L);
    }

    void toolToggleAndClicksOutside() {
        const auto c = built();
        c->beginDraw(VlDrawTool::fib);
        // Beginning the tool that is already active turns it off, so a tool button works as a
        // toggle.
        c->beginDraw(VlDrawTool::fib);
        QVERIFY(!c->drawTool());
        c->beginDraw(VlDrawTool::hLine);
        const QRectF price = c->chart()->layout().panels.front().graphArea;
        // The point lies 5 px inside the right edge and 40 px below the bottom of the price panel.
        // A click there must be neither taken as a point nor end the tool, which the next click
        // shows by finishing the line. A horizontal line needs one point, so that click returns
        // true.
        QVERIFY(!c->feedDrawPoint(price.bottomRight() + QPointF(-5, 40)));  // the volume panel
        QCOMPARE(c->drawPointCount(), 0);
        QVERIFY(c->feedDrawPoint(at(*c, 5, 105)));
        QCOMPARE(graphOf(*c, "p-price", "draw").markers().front()->kind, VlMarkerKind::hLine);
    }

    void noClickWhilePriceRangeIsInvalid() {
        const auto c = built();
        VlValueViewport& price = *c->chart()->panel(u"p-price")->valueViewport(u"price");
        // Automatic scaling is turned off first so that the forced range stays. From 105 to 105
        // the range has no height, so no price can be read from a pixel, and the click must be
        // refused before it yields a meaningless number.
        price.setAutoScale(false);
        price.setRange({105, 105});
        c->beginDraw(VlDrawTool::hLine);
        QVERIFY(!c->feedDrawPoint(c->chart()->layout().panels.front().graphArea.center()));
        QCOMPARE(c->drawPointCount(), 0);
    }

    void refLinePrice_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("added");
        // Only a finite price above zero makes a line. Not-a-number needs its own row because
        // every ordering comparison with it is false, so a check written as "price <= 0" would let
        // it through.
        QTest::newRow("a price") << 105.5 << 1;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("negative") << -1.0 << 0;
        QTest::newRow("infinite") << kInf << 0;
        QTest::newRow("not a number") << kNaN << 0;
    }
    void refLinePrice() {
        QFETCH(double, price);
        QFETCH(int, added);
        const auto c = built();
        c->addRefLine(price);
        QCOMPARE(c->refLineCount(), added);
    }

    void undoRemovesTheHighestNumber() {
        const auto c = built();
        // Twelve lines get the ids ref-0 to ref-11. Undo has to pick the highest by number: sorted
        // as text, "ref-9" comes last and "ref-11" stands before "ref-2", so a text comparison
        // would remove the wrong line.
        for (int i = 0; i < 12; ++i) c->addRefLine(100 + i);
        c->undoRefLine();
        const QStringList ids = markerIds(graphOf(*c, "p-price", "draw"));
        QCOMPARE(ids.size(), 11);
        QVERIFY(!ids.contains("ref-11"));
        QVERIFY(ids.contains("ref-2"));
        c->clearRefLines();
        QCOMPARE(c->refLineCount(), 0);
        c->addRefLine(101);
        QCOMPARE(markerIds(graphOf(*c, "p-price", "draw")), QStringList{"ref-12"});  // never reused
    }

    void oneStepDrawings() {
        const auto c = built(40);
        c->addTrendLine();
        c->addFib();
        const auto& markers = graphOf(*c, "p-price", "draw").markers();
        QCOMPARE(markers.size(), 2);
        QCOMPARE(markers[1]->kind, VlMarkerKind::fib);
        // From the earlier extreme (a low) to the later (a high) on a rising series.
        QVERIFY(markers[1]->coords[0].value < markers[1]->coords[1].value);
        QVERIFY(markers[1]->coords[0].point < markers[1]->coords[1].point);
    }

    void drawingKeepsItsBarAcrossPeriods() {
        const auto c = built(40);
        c->beginDraw(VlDrawTool::hLine);
        QVERIFY(c->feedDrawPoint(at(*c, 13, 110)));
        // The reference is kept across both period changes, so the marker has to be moved in place
        // and not replaced. Returning to exactly 13, and not to 11 where its week starts, shows
        // that the bar itself is remembered rather than worked back from the week row.
        const VlMarker& line = *graphOf(*c, "p-price", "draw").markers().front();
        const double price = line.coords[0].value;
        c->setPeriod(VlPeriod::week);
        QCOMPARE(line.coords[0].point, 3.0);  // the week of bars 11 … 15
        c->setPeriod(VlPeriod::day);
        QCOMPARE(line.coords[0].point, 13.0);
        QCOMPARE(line.coords[0].value, price);
    }

    void dragMovesAnAnchorOrTheWhole() {
        const auto c = built(40);
        c->addRefLine(110);
        c->beginDraw(VlDrawTool::trend);
        c->feedDrawPoint(at(*c, 10, 110));
        c->feedDrawPoint(at(*c, 20, 120));
        // The trend line was drawn after the reference line, so it is the last marker.
        VlMarker& trend = *graphOf(*c, "p-price", "draw").markers().back();
        VlPanel& price = *c->chart()->panel(u"p-price");
        const QRectF area = c->chart()->layout().panels.front().graphArea;
        // Gripped at the second end, (20, 120), so only that end follows the pointer. update()
        // takes the pointer's absolute position, not a distance, and end() closes the drag.
        auto drag = trend.dragHandler->tryScale(area, trend, c->chart()->pointViewport(), at(*c, 20, 120),
                                                *price.valueViewport(u"price"));
        QVERIFY(drag);
        drag->update(at(*c, 25, 118));
        drag->end();
        QCOMPARE(std::lround(trend.coords[0].point), 10L);  // the other end stays
        QCOMPARE(std::lround(trend.coords[1].point), 25L);
        const QPointF middle = at(*c, 15, 115);
        drag = trend.dragHandler->tryScale(area, trend, c->chart()->pointViewport(), middle, *price.valueViewport(u"price"));
        // A grip away from both ends moves the whole line. The pointer goes from row 15 to row 17
        // at the same height, so both ends move two rows: 10 to 12 and 25 to 27.
        drag->update(middle + QPointF(at(*c, 17, 115).x() - middle.x(), 0));
        drag->end();
        QCOMPARE(std::lround(trend.coords[0].point), 12L);
        QCOMPARE(std::lround(trend.coords[1].point), 27L);
        // The moved drawing keeps its new bars across a period change.
        c->setPeriod(VlPeriod::week);
        c->setPeriod(VlPeriod::day);
        QCOMPARE(std::lround(trend.coords[1].point), 27L);
    }

    // --- Drill ---

    void drillHint_data() {
        QTest::addColumn<int>("warmup");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("hint");
        // Week row 0 holds bar 0 alone, row 1 bars 1 to 5 and row 3 bars 11 to 15, shown as #12 to
        // #16. With 6 warm-up bars all of row 1 lies before the start. With 3, bars 1 and 2 lie
        // before it and bars 3 to 5 are the session's #1 to #3.
        QTest::newRow("a whole week") << 0 << 3 << "这一周在日线上是 #12–#16 这几根";
        QTest::newRow("one session day") << 0 << 0 << "这一周在日线上只有 #1 这一根";
        QTest::newRow("all before the start") << 6 << 1 << "这一周在日线上是开局之前的那几根";
        QTest::newRow("cut by the start") << 3 << 1 << "这一周在日线上是 #1–#3 这几根（开头几根在开局之前）";
    }
    void drillHint() {
        QFETCH(int, warmup);
        QFETCH(int, row);
        QFETCH(QString, hint);
        const QList<KlineBar> all = bars(40);
        QList<KlineBar> warm = all.mid(0, warmup);
        QList<KlineBar> session = all.mid(warmup);
        // Session bars are numbered from 0 whatever the warm-up, and the #n in the hint is that
        // index plus one. The week-start flags stay on the bars, so the weeks fall where they did
        // in the full list.
        for (int i = 0; i < session.size(); ++i) session[i].index = i;
        VlChartController c;
        c.buildChart(VlTheme::dark()).setSize({800, 600});
        c.setWarmup(warm);
        c.reset(session);
        c.setPeriod(VlPeriod::week);
        QSignalSpy hints(&c, &VlChartController::drillHintChanged);
        c.setDrillSpan(row);
        QCOMPARE(hints.count(), 1);
        QCOMPARE(c.drillHint().value_or(QString()), hint);
    }

    void drillLinesShowOnTheDayChart() {
        const auto c = built(40);
        c->setPeriod(VlPeriod::week);
        // The span is chosen by week row but kept as bars, which is why it can be drawn only after
        // the switch to days. The two lines stand at the first and last bar of week 3, rows 11 and
        // 15. Moving on to months drops the span and its hint.
        c->setDrillSpan(3);
        QVERIFY(!markerIds(graphOf(*c, "p-price", "candle")).contains("drill-0"));
        c->setPeriod(VlPeriod::day);
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        QVERIFY(markerIds(candle).contains("drill-0") && markerIds(candle).contains("drill-1"));
        QCOMPARE(candle.marker("drill-0")->coords[0].point, 11.0);
        QCOMPARE(candle.marker("drill-1")->coords[0].point, 15.0);
        c->setPeriod(VlPeriod::month);
        QVERIFY(!c->drillHint());
    }

    // The row the minute entry and its key act on: the selected one, else the last; none while the
    // chart has fewer than two rows.
    void drillRowIsTheSelectedElseTheLast_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected");  // -1: none
        QTest::addColumn<int>("expected");  // -1: none
        QTest::newRow("no rows") << 0 << -1 << -1;
        QTest::newRow("one row") << 1 << -1 << -1;
        QTest::newRow("one row, selected") << 1 << 0 << -1;
        QTest::newRow("two rows") << 2 << -1 << 1;
        QTest::newRow("two rows, the first selected") << 2 << 0 << 0;
        QTest::newRow("the last of many") << 40 << -1 << 39;
        QTest::newRow("the selected of many") << 40 << 12 << 12;
    }
    void drillRowIsTheSelectedElseTheLast() {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(int, expected);
        VlChartController c(bars(rows));
        if (selected >= 0) c.selectBar(selected);
        QCOMPARE(c.drillRow(), expected >= 0 ? std::optional<int>(expected) : std::nullopt);
    }

    // --- Marks and chrome ---

    void marksAreRedrawnByOwner() {
        const auto c = built(40);
        // The constness is cast away only to plant a marker that belongs to no set of marks. It
        // has to outlive every redraw and the reset, which shows that each owner removes only its
        // own markers.
        auto& candle = const_cast<VlGraph&>(graphOf(*c, "p-price", "candle"));
        candle.addMarker(std::make_shared<VlMarker>("other", VlMarkerKind::hLine, QList<VlCoord>{{0, 100}}));
        VlPositionMarks marks;
        marks.cost = 120;
        marks.takeProfit = 0;
        marks.stopLoss = 90;
        marks.fills = {VlFillMark{5, 105, true, false, "B"}};
        // A price of 0 means there is none. Take profit at 0 and the rule named "无" draw nothing,
        // and the first wave gets its two lines but no label, so pos-wave-0-t is missing from the
        // ids below. Ids still count from the position in the list.
        marks.waves = {VlWaveMark{2, 8, 0, 0}, VlWaveMark{10, 20, -4.5, 115}};
        c->setPositionMarks(marks);
        c->setStrategyMarks({{110, "止盈"}, {0, "无"}});
        c->setPositionMarks(marks);  // equal: nothing changes
        QStringList ids = markerIds(candle);
        ids.removeIf([](const QString& id) { return id.startsWith("chrome-"); });
        // The marks stand under the graph's other markers.
        QCOMPARE(ids, (QStringList{"pos-cost", "pos-sl", "strat-0", "strat-0-t", "pos-wave-0-0", "pos-wave-0-1",
                                   "pos-wave-1-0", "pos-wave-1-1", "pos-wave-1-t", "pos-fill-0", "other"}));
        QCOMPARE(candle.marker("pos-wave-1-t")->text, QStringLiteral("-4.5%"));
        c->reset(bars(40));
        ids = markerIds(candle);
        ids.removeIf([](const QString& id) { return id.startsWith("chrome-"); });
        QCOMPARE(ids, QStringList{"other"});
    }

    // A step hands the chart its marks before the bars it revealed (a stop filled on the new bar):
    // once the bar is there the fill sits on it, not on the bar before.
    void aFillOnANewBarLandsOnIt_data() {
        QTest::addColumn<VlPeriod>("period");
        QTest::newRow("days") << VlPeriod::day;
        QTest::newRow("weeks, the bar opens a week") << VlPeriod::week;
    }
    void aFillOnANewBarLandsOnIt() {
        QFETCH(VlPeriod, period);
        const auto c = built(41);
        c->setPeriod(period);
        VlPositionMarks marks;
        // The second fill names bar 41 while the chart ends at bar 40, so it cannot be placed yet.
        // Bar 41 also starts a week, since 41 % 5 is 1, so in the week chart it opens a new row
        // instead of extending the last one.
        marks.fills = {VlFillMark{30, 130, true, false, "B"}, VlFillMark{41, 138, false, true, "损"}};
        c->setPositionMarks(marks);
        c->reveal(bars(42).mid(41));
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        QCOMPARE(candle.marker("pos-fill-1")->coords[0].point, double(c->revealedRows() - 1));
        QCOMPARE(candle.marker("pos-fill-0")->coords[0].point, double(c->source().viewRowOfBarIndex(30)));
        QVERIFY(c->source().viewRowOfBarIndex(30) < c->revealedRows() - 1);
    }

    // Two labels on one side of one bar (a rule's point on the bar of the trainee's fill) stack: the
    // first stays at its price, the later one hangs beyond it; the other side is left alone.
    void marksOnOneBarStack() {
        const auto c = built(40);
        VlPositionMarks marks;
        marks.fills = {VlFillMark{20, 120, true, false, "B"}, VlFillMark{20, 120, true, true, "标"},
                       VlFillMark{20, 125, false, false, "S"}};
        c->setPositionMarks(marks);
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        const VlViewport v = c->chart()->viewportOf(c->chart()->layout().panels.front(), u"price");
        const auto box = [&](const char* id) { return vlMarkerLabelBox(v, c->chart()->style().marker, *candle.marker(id)); };
        // A buy's chip hangs below its price with its top edge there, and a sell's stands above
        // with its bottom edge there. The second buy therefore has to start where the first one
        // ends; half a pixel is allowed for rounding.
        QVERIFY(std::abs(box("pos-fill-0").top() - v.yOf(120)) < 1);
        QVERIFY(box("pos-fill-1").top() >= box("pos-fill-0").bottom() - 0.5);
        QVERIFY(std::abs(box("pos-fill-2").bottom() - v.yOf(125)) < 1);
    }

    // Stretches of rows drawn as bands: the frame of a review's tail, the selected row. A wave is two
    // lines and a label, never a band.
    void bandsOfRows() {
        const auto c = built(40);
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        // Gives (-1, -1) when the marker is missing or is not a band. A wrong marker then fails
        // the comparison below instead of being read through a null pointer.
        const auto span = [&](const char* id) {
            const std::shared_ptr<VlMarker> m = candle.marker(id);
            return m && m->kind == VlMarkerKind::band ? std::pair(m->coords[0].point, m->coords[1].point)
                                                      : std::pair(-1.0, -1.0);
        };
        VlPositionMarks marks;
        marks.waves = {VlWaveMark{2, 8, 3, 0}, VlWaveMark{10, 20, -2, 100}};
        c->setPositionMarks(marks);
        for (const std::shared_ptr<VlMarker>& m : candle.markers())
            QVERIFY2(m->kind != VlMarkerKind::band, qPrintable(m->id));
        QVERIFY(candle.marker("pos-wave-1-0") && candle.marker("pos-wave-1-1") && candle.marker("pos-wave-1-t"));
        c->setTailBars(5);
        // Bands reach half a row beyond their first and last rows. Five tail bars of forty are
        // rows 35 to 39, so the frame runs from 34.5 to 39.5, and the single selected row 7 from
        // 6.5 to 7.5.
        QCOMPARE(span("chrome-tail"), std::pair(34.5, 39.5));
        c->selectBar(7);
        QCOMPARE(span("select-row"), std::pair(6.5, 7.5));
        c->selectBar(std::nullopt);
        QVERIFY(!candle.marker("select-row"));
        c->setTailBars(0);
        QVERIFY(!candle.marker("chrome-tail"));
    }

    // Days with minute bars get a dot each; flags that only grew add dots, other changes redo them,
    // and a week chart or flags all alike show none.
    void minuteDotsFollowTheFlags_data() {
        QTest::addColumn<QList<bool>>("first");
        QTest::addColumn<QList<bool>>("then");
        QTest::addColumn<QStringList>("dots");
        QTest::newRow("a day more") << QList<bool>{true, false, true} << QList<bool>{true, false, true, true}
                                    << QStringList{"mday-0", "mday-2", "mday-3"};
        QTest::newRow("a flag turned off") << QList<bool>{true, false, true} << QList<bool>{false, false, true, true}
                                           << QStringList{"mday-2", "mday-3"};
        QTest::newRow("flags all alike") << QList<bool>{true, false, true} << QList<bool>{true, true, true} << QStringList{};
        QTest::newRow("fewer days") << QList<bool>{true, false, true, true} << QList<bool>{true, false}
                                    << QStringList{"mday-0"};
    }
    void minuteDotsFollowTheFlags() {
        QFETCH(QList<bool>, first);
        QFETCH(QList<bool>, then);
        QFETCH(QStringList, dots);
        const auto c = built(10);
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        const auto dotIds = [&] {
            QStringList ids = markerIds(candle);
            ids.removeIf([](const QString& id) { return !id.startsWith("mday-"); });
            return ids;
        };
        // Two calls in a row, so the second works on dots that already exist. The result must
        // depend on the second list alone, whichever way it differs from the first. Going to weeks
        // and back then has to rebuild the same dots.
        c->setMinuteDays(first);
        c->setMinuteDays(then);
        QCOMPARE(dotIds(), dots);
        c->setPeriod(VlPeriod::week);
        QVERIFY(dotIds().isEmpty());
        c->setPeriod(VlPeriod::day);
        QCOMPARE(dotIds(), dots);
    }

    // Marks made again in their place and dots added step by step stand in the drawing order a
    // whole rebuild gives them: the marks under the dots.
    void stepsKeepTheOrderOfARebuild() {
        const auto c = built(10);
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        const auto flags = [](int n) {
            QList<bool> days;
            for (int i = 0; i < n; ++i) days.append(i % 3 != 1);
            return days;
        };
        const auto order = [&] {
            QStringList ids = markerIds(candle);
            ids.removeIf([](const QString& id) { return id.startsWith("chrome-"); });
            return ids;
        };
        c->setMinuteDays(flags(10));
        VlPositionMarks marks;
        marks.fills = {VlFillMark{2, 105, true, false, "B"}};
        // Each step gives the marks first, then the bars, then the flags. At n = 15 the new fill
        // names bar 14, which arrives only with the follow() after it, so a mark and a dot are
        // both inserted among existing markers.
        for (int n = 11; n <= 16; ++n) {
            if (n == 13) c->setPositionMarks(marks);
            if (n == 15) marks.fills.append(VlFillMark{14, 110, false, false, "S"});
            c->setPositionMarks(marks);
            c->follow(bars(n));
            c->setMinuteDays(flags(n));
        }
        const QStringList stepped = order();
        QVERIFY(stepped.contains("pos-fill-1") && stepped.contains("mday-15"));
        // Changing the period and returning makes the chart build its markers from nothing. That
        // gives the order which the step-by-step one must match.
        c->setPeriod(VlPeriod::week);
        c->setPeriod(VlPeriod::day);
        QCOMPARE(order(), stepped);
        // The last fill stands directly before the first dot, so no mark added late has ended up
        // above the dots.
        QCOMPARE(stepped.indexOf("pos-fill-1") + 1, stepped.indexOf("mday-0"));
    }

    // A chart stepped bar by bar, with marks, minute-day dots and a selected row, paints as one built
    // at its last bar.
    void aSteppedChartPaintsAsAFreshOne() {
        const auto flags = [](int n) {
            QList<bool> days;
            for (int i = 0; i < n; ++i) days.append(i % 3 != 1);
            return days;
        };
        VlPositionMarks marks;
        marks.cost = 112;
        marks.fills = {VlFillMark{12, 111, true, false, "B"}, VlFillMark{20, 121, false, false, "S"}};
        marks.waves = {VlWaveMark{12, 20, 9, 110}};
        const auto painted = [](const VlChartController& c) {
            QImage image(c.chart()->layout().size.toSize(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            vlPaintChartBase(painter, *c.chart());
            return image;
        };
        const auto stepped = built(10);
        stepped->setMinuteDays(flags(10));
        stepped->selectBar(6);
        for (int n = 11; n <= 24; ++n) {
            // The marks arrive at the 21st bar, which is the bar 20 of the second fill, and three
            // more steps follow. The stepped chart therefore has to carry marks, dots and
            // selection along as rows are added, while the fresh one places them once.
            if (n == 21) stepped->setPositionMarks(marks);
            stepped->follow(bars(n));
            stepped->setMinuteDays(flags(n));
        }
        const auto fresh = built(24);
        fresh->setMinuteDays(flags(24));
        fresh->selectBar(6);
        fresh->setPositionMarks(marks);
        // Images compare by size and pixel, so a difference in scale, order or colour anywhere in
        // the base layer fails the case. Both charts have the same size and the same selected row.
        QCOMPARE(painted(*stepped), painted(*fresh));
    }

    // An answer names the list its first bars were kept from unchanged; the chart leaves them
    // uncompared only when that list is the one it holds. Each row: the chart follows ten bars as
    // list 1 (`heldChange`: one of them given otherwise), is then reset to other bars or not, and
    // follows an answer of eleven bars kept from list `keptFrom`; it then holds the answer's bars
    // and every column a fresh chart of them has.
    void anAnswerKeptFromAnotherListIsCompared_data() {
        QTest::addColumn<int>("heldChange");
        QTest::addColumn<bool>("resetSince");
        QTest::addColumn<int>("answerChange");
        QTest::addColumn<quint64>("keptFrom");
        QTest::addColumn<int>("kept");
        QTest::newRow("kept from the list followed") << -1 << false << -1 << quint64(1) << 10;
        // Bar 6 differs and only bars 0 to 5 are declared kept, so comparison has to start at bar
        // 6. In the two rows that follow, the held bar 3 differs from the answer's although ten
        // bars are declared kept; skipping the comparison there would leave the old close in
        // place.
        QTest::newRow("a bar changed after the kept ones") << -1 << false << 6 << quint64(1) << 6;
        QTest::newRow("kept from another list") << 3 << false << -1 << quint64(5) << 10;
        QTest::newRow("reset since the list was followed") << -1 << true << -1 << quint64(1) << 10;
    }
    void anAnswerKeptFromAnotherListIsCompared() {
        QFETCH(int, heldChange);
        QFETCH(bool, resetSince);
        QFETCH(int, answerChange);
        QFETCH(quint64, keptFrom);
        QFETCH(int, kept);
        const auto changedAt = [](QList<KlineBar> list, int at) {
            if (at >= 0) list[at].close += 0.5;
            return list;
        };
        VlChartController stepped(bars(9));
        // The lineage gives this list's number, the number of the list it was kept from, and how
        // many first bars were kept. Here it is list 1, with nothing kept.
        stepped.follow(changedAt(bars(10), heldChange), VlBarsLineage{1, 0, 0});
        // A reset puts in bars that belong to no numbered list, so a later answer kept from list 1
        // says nothing about them. Bar 3 is changed to make a wrongly skipped comparison visible.
        if (resetSince) stepped.reset(changedAt(bars(10), 3));
        const QList<KlineBar> answer = changedAt(bars(11), answerChange);
        stepped.follow(answer, VlBarsLineage{2, keptFrom, kept});

        const std::span<const KlineBar> held = stepped.source().revealedBars();
        QCOMPARE(QList<KlineBar>(held.begin(), held.end()), answer);
        const VlChartController fresh(answer);
        const RevealDataSource& got = stepped.source();
        const RevealDataSource& want = fresh.source();
        QCOMPARE(got.rowCount(), want.rowCount());
        for (int column = 0; column < RevealDataSource::columnCount; ++column)
            for (int row = 0; row < want.rowCount(); ++row) {
                const double a = got.value(column, row);
                const double b = want.value(column, row);
                // A column holds not-a-number where it has no value, and that never equals itself,
                // so a pair of them counts as equal here.
                QVERIFY2(a == b || (std::isnan(a) && std::isnan(b)), qPrintable(QStringLiteral("column %1, row %2").arg(column).arg(row)));
            }
    }

    void chromeTitlesExtremesAndStartLine() {
        const auto c = built(40);
        c->setWarmup(bars(45).mid(0, 5));
        QList<KlineBar> session = bars(45).mid(5);
        for (int i = 0; i < session.size(); ++i) session[i].index = i;
        c->reset(session);
        c->setSubIndicators({VlSubIndicator::macd});
        c->setParams(VlIndicatorParams::defaults().copyWith({.macd = std::array<int, 3>{10, 20, 5}}));
        const VlGraph& macd = *c->chart()->panel(u"p-macd")->graphs().front();
        QCOMPARE(macd.marker("chrome-title-p-macd")->text, QStringLiteral("MACD(10,20,5)"));
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        // Five warm-up bars fill rows 0 to 4 and the session begins at row 5, so the start line
        // stands between them at 4.5.
        QCOMPARE(candle.marker("chrome-start")->coords[0].point, 4.5);
        QVERIFY(candle.marker("chrome-hi") && candle.marker("chrome-lo"));
        QVERIFY(candle.marker("chrome-hi")->coords[0].value > candle.marker("chrome-lo")->coords[0].value);
    }

    // A fund that moves in thousandths, in its bars or only in its warm-up, writes every price of the
    // chart with three decimals: the readout, the overlay legend, the value axis and the crosshair,
    // the high and low labels. A share in cents keeps two.
    void pricesAreWrittenAsTheInstrumentMoves_data() {
        QTest::addColumn<double>("last");
        QTest::addColumn<double>("tick");
        QTest::addColumn<double>("warmupTick");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("decimals");
        QTest::newRow("a fund") << 1.398 << 0.001 << 0.001 << "1.398"
                                << "1.397" << 3;
        // The session moves in hundredths and only the warm-up in thousandths. Its prices still
        // take three decimals, so 1.39 is written "1.390" and the decimals do not change when the
        // first finer price appears.
        QTest::newRow("a fund whose warm-up alone shows it") << 1.39 << 0.01 << 0.001 << "1.390"
                                                             << "1.380" << 3;
        QTest::newRow("a share") << 56.19 << 0.01 << 0.01 << "56.19"
                                 << "56.18" << 2;
    }
    void pricesAreWrittenAsTheInstrumentMoves() {
        QFETCH(double, last);
        QFETCH(double, tick);
        QFETCH(double, warmupTick);
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, decimals);
        VlChartController c;
        // The warm-up's last bar opens one session tick below the session's first. For the fund,
        // 1.398 - 0.040 = 1.358 leads on to 1.359, and the indexes run from -20 to -1.
        c.setWarmup(stepping(last - 40 * tick, warmupTick, 20, -1));
        c.reset(stepping(last, tick, 40, 39));
        VlChart& chart = c.buildChart(VlTheme::dark());
        chart.setSize({800, 600});
        chart.rescaleValues();
        c.applyTheme(VlTheme::dark());
        const std::optional<VlBarReadout> r = c.readout();
        QCOMPARE(vlPrice(r->open, r->prices), open);
        QCOMPARE(vlPrice(r->close, r->prices), close);
        const QList<VlLegendEntry> entries = c.legendEntries(VlTheme::dark());
        QCOMPARE(entries.first().name, QStringLiteral("MA5"));
        QCOMPARE(decimalsOf(entries.first().text()), decimals);
        const VlPanel& price = *chart.panel(u"p-price");
        const int precision = price.valueViewport(u"price")->precision();
        // A third of a tick puts the level off the grid, so the axis has to round it to the
        // instrument's decimals. A round level could come out shorter, as formatAxisLevel drops
        // the decimals of whole values.
        QCOMPARE(decimalsOf(price.valueAxes().first().text(last + tick / 3, precision)), decimals);
        const VlGraph& candle = graphOf(c, "p-price", "candle");
        QCOMPARE(decimalsOf(candle.marker("chrome-hi")->text), decimals);
        QCOMPARE(decimalsOf(candle.marker("chrome-lo")->text), decimals);
    }

    void highLabelStepsAsideOfAWaveLabel() {
        const auto c = built(40);
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        const VlMarker& hi = *candle.marker("chrome-hi");
        QCOMPARE(hi.style->label->dodgeX, 0.0);
        // An up wave whose label hangs just below a point 5 px above the high: the two boxes overlap.
        const VlPanelLayout& price = c->chart()->layout().panels.front();
        const VlViewport mapping = c->chart()->viewportOf(price, u"price");
        const double above = mapping.valueAt(mapping.yOf(hi.coords[0].value) - 5);
        // Marks name session bars while markers stand on chart rows, which include any warm-up, so
        // the row is converted back first.
        const int bar = *c->sessionRowOf(int(hi.coords[0].point));
        VlPositionMarks marks;
        marks.waves = {VlWaveMark{bar, bar, 8, above}};
        c->setPositionMarks(marks);
        // The marker is looked up again because `hi` was taken before the marks were set, and the
        // label may have been made anew since.
        const double shift = candle.marker("chrome-hi")->style->label->dodgeX;
        QVERIFY(std::abs(shift) > 10);
        // Both labels are centred on the high's bar, so either move clears by as much: the left wins.
        QVERIFY2(shift < 0, qPrintable(QString::number(shift)));
    }

    // The high and low price labels never cover a fill chip or a wave label: a buy at the low hangs
    // its chip where the low's label hangs, and a label that steps aside of a wave label must not
    // land on the chip of a buy beside it.
    void priceLabelsStepAsideOfMarks_data() {
        QTest::addColumn<bool>("atHigh");
        QTest::addColumn<int>("rowOffset");
        QTest::addColumn<bool>("buy");
        QTest::addColumn<bool>("wave");
        QTest::newRow("a buy at the low") << false << 0 << true << false;
        QTest::newRow("a buy on the bar after the low") << false << 1 << true << false;
        QTest::newRow("a wave label at the low, a buy on the bar after") << false << 1 << true << true;
        QTest::newRow("a wave label at the low, a buy two bars after") << false << 2 << true << true;
        QTest::newRow("a sell on the bar before the high") << true << -1 << false << false;
    }
    void priceLabelsStepAsideOfMarks() {
        QFETCH(bool, atHigh);
        QFETCH(int, rowOffset);
        QFETCH(bool, buy);
        QFETCH(bool, wave);
        const auto c = built(40);
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        const VlMarker& extreme = *candle.marker(atHigh ? "chrome-hi" : "chrome-lo");
        const VlViewport v = c->chart()->viewportOf(c->chart()->layout().panels.front(), u"price");
        // The extreme's row as a session bar, to which the row's offset is added. The low is at
        // bar 3 and the high at bar 39, so offsets from -1 to 2 stay within the forty bars in the
        // cases given. The local name hides the helper at().
        const int at = *c->sessionRowOf(int(extreme.coords[0].point));
        VlPositionMarks marks;
        marks.fills = {VlFillMark{at + rowOffset, extreme.coords[0].value, buy, false, "B"}};
        // Heights in pixels grow downwards, so adding 4 puts the wave's point 4 px below the low.
        // A rising wave's label hangs below its point and thus lands where the low's own label
        // would hang.
        if (wave) marks.waves = {VlWaveMark{at, at + 3, 1.5, v.valueAt(v.yOf(extreme.coords[0].value) + 4)}};
        c->setPositionMarks(marks);
        // The chips and wave labels are taken as they are drawn, after they have cleared one
        // another. Their own boxes could be out of date, and the price label might seem clear of a
        // chip that was moved onto it.
        const QHash<QString, QRectF> drawn = drawnLabelBoxes(*c, v);
        const QRectF label = vlMarkerLabelBox(v, c->chart()->style().marker, *candle.marker(atHigh ? "chrome-hi" : "chrome-lo"));
        QVERIFY(v.area().contains(label));
        for (const QString& id : {QStringLiteral("pos-fill-0"), QStringLiteral("pos-wave-0-t")})
            if (candle.marker(id))
                QVERIFY2(!label.intersects(drawn.value(id)), qPrintable(id));
    }

    // A wave label and a fill chip hanging from one bar on the same side: the chip steps out beyond
    // the label (a buy at the close of a rising stretch's first bar, as the review draws the tail).
    void aFillChipHangsBeyondAWaveLabelOnItsBar_data() {
        QTest::addColumn<bool>("rising");
        QTest::newRow("rising: both below") << true;
        QTest::newRow("falling: both above") << false;
    }
    void aFillChipHangsBeyondAWaveLabelOnItsBar() {
        QFETCH(bool, rising);
        const auto c = built(40);
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        const VlViewport v = c->chart()->viewportOf(c->chart()->layout().panels.front(), u"price");
        const double close = bars(40)[20].close;
        VlPositionMarks marks;
        marks.waves = {VlWaveMark{20, 30, rising ? 10.0 : -10.0, close}};
        marks.fills = {VlFillMark{20, close, rising, false, "+1 B"}};
        c->setPositionMarks(marks);
        // Measures each marker's own box, before any clearing done while drawing. The step
        // outwards must therefore already be part of the chip when the marks are placed.
        const auto box = [&](const char* id) { return vlMarkerLabelBox(v, c->chart()->style().marker, *candle.marker(QLatin1String(id))); };
        QVERIFY(!box("pos-wave-0-t").intersects(box("pos-fill-0")));
    }

    // Wave labels and fill chips of neighbouring bars: however narrow the bars, none covers another
    // as it is drawn (at 700 wide a sell's "S" on the next bar covered the sign of "-3.5%").
    void marksOfNeighbouringBarsNeverCoverEachOther_data() {
        QTest::addColumn<int>("width");
        for (const int width : {480, 700, 1000, 1360}) QTest::newRow(qPrintable(QStringLiteral("%1 wide").arg(width))) << width;
    }
    void marksOfNeighbouringBarsNeverCoverEachOther() {
        QFETCH(int, width);
        // At 480 px, 120 rows get less than 4 px each once the value axis has taken its share.
        // Labels of bars next to each other, such as 59 to 62, then have almost the same centre.
        // The prices are scaled again because fitAll changes the rows in view.
        const auto c = built(120, QSizeF(width, 420));
        c->fitAll();
        c->chart()->rescaleValues();
        const QList<KlineBar> all = bars(120);
        VlPositionMarks marks;
        marks.waves = {VlWaveMark{60, 70, -3.5, all[60].close}, VlWaveMark{30, 45, 6.2, all[30].close}};
        marks.fills = {VlFillMark{61, all[61].close, false, false, "S"}, VlFillMark{59, all[59].close + 1, false, false, "S"},
                       VlFillMark{31, all[31].close, true, false, "B"}, VlFillMark{29, all[29].close - 1, true, true, "B"},
                       VlFillMark{62, all[62].close, false, true, QStringLiteral("标")}, VlFillMark{60, all[60].close, false, false, "S"}};
        c->setPositionMarks(marks);
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        const VlViewport v = c->chart()->viewportOf(c->chart()->layout().panels.front(), u"price");
        QList<std::shared_ptr<VlMarker>> labels;
        for (const auto& m : candle.markers())
            if (m->keepsClear) labels << m;
        // Two wave labels and six chips. Without this count the pairs below could pass simply
        // because markers were missing.
        QCOMPARE(labels.size(), 8);
        const QList<QRectF> boxes = vlLayerLabelBoxes(v, c->chart()->style().marker, labels);
        for (qsizetype i = 0; i < boxes.size(); ++i)
            for (qsizetype j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes[i].intersects(boxes[j]), qPrintable(labels[i]->id + QStringLiteral(" under ") + labels[j]->id));
        // The wave labels, drawn first, stay where they hang.
        QCOMPARE(boxes[0], vlMarkerLabelBox(v, c->chart()->style().marker, *labels[0]));
    }

    // A wave label on the first bar in sight, whose box centred on that bar would reach past the
    // plot's left side (where the "+" of "+6.9%" was lost), moves in and reads whole.
    void aWaveLabelAtThePlotsSideReadsWhole_data() {
        QTest::addColumn<double>("changePct");
        QTest::newRow("rising, below the bar") << 6.9;
        QTest::newRow("falling, above the bar") << -1.0;
    }
    void aWaveLabelAtThePlotsSideReadsWhole() {
        QFETCH(double, changePct);
        const auto c = built(40);
        const VlGraph& candle = graphOf(*c, "p-price", "candle");
        const VlViewport v = c->chart()->viewportOf(c->chart()->layout().panels.front(), u"price");
        // The first whole row in sight: the plot starts at -0.5, which rounds up to 0. The check
        // after it makes sure that the label really belongs to a bar at the edge, half a bar from
        // the side.
        const int first = int(std::ceil(v.pointAt(v.area().left())));
        QCOMPARE(first, 0);
        VlPositionMarks marks;
        marks.waves = {VlWaveMark{first, first + 5, changePct, bars(40)[first].close}};
        c->setPositionMarks(marks);
        const std::shared_ptr<VlMarker> label = candle.marker(QStringLiteral("pos-wave-0-t"));
        QVERIFY(label);
        const QRectF box = vlMarkerLabelBox(v, c->chart()->style().marker, *label);
        QVERIFY2(box.left() >= v.area().left() && box.right() <= v.area().right(),
                 qPrintable(QStringLiteral("%1..%2 in %3..%4").arg(box.left()).arg(box.right()).arg(v.area().left()).arg(v.area().right())));
        // Still hanging from its bar: the bar's centre lies under the label.
        QVERIFY(box.left() <= v.xOf(first) && v.xOf(first) <= box.right());
    }

    // --- Readout ---

    void readoutOfTheShownRow() {
        VlChartController c(bars(10));
        // Set before the spy is attached, so the count below covers hovering alone. Hovering the
        // same row twice must announce one change.
        c.setOverlays({VlOverlay::ma, VlOverlay::benchmark});
        QSignalSpy changes(&c, &VlChartController::dataChanges);
        auto r = c.readout();
        QCOMPARE(r->row, 9);
        QCOMPARE(r->barNumber, std::optional<int>(10));
        QCOMPARE(*r->volumeRatio, 1.0);
        c.setHoverRow(0);
        c.setHoverRow(0);
        QCOMPARE(changes.count(), 1);
        r = c.readout();
        // Row 0 has no bar before it, so there is neither a change nor a volume ratio. The
        // five-bar average has no value there either and is written as a dash, as is the
        // benchmark, for which these bars carry nothing.
        QVERIFY(!r->changePct && !r->volumeRatio);
        const QList<VlLegendEntry> legend = c.legendEntries(VlTheme::dark());
        QCOMPARE(legend.size(), 4);
        QCOMPARE(legend[0].name, QStringLiteral("MA5"));
        QCOMPARE(legend[0].text(), QStringLiteral("—"));
        QCOMPARE(legend[3].name, QStringLiteral("对大盘"));
        QCOMPARE(legend[3].text(), QStringLiteral("—"));
        // A row beyond the last one clears the hover instead of being kept or cut to the last row.
        c.setHoverRow(99);
        QVERIFY(!c.hoverRow());
    }

    void paneLookupEdges() {
        const auto c = built();
        const QRectF price = c->chart()->layout().panels.front().graphArea;
        // A pane includes its left and top edges but not its right one, so a point on the border
        // with the value axis belongs to no pane.
        QVERIFY(c->paneAtPosition(price.topLeft()));
        QVERIFY(!c->paneAtPosition(QPointF(price.right(), price.center().y())));
        const auto volume = c->paneAtPosition(c->chart()->layout().panels.back().graphArea.center());
        QCOMPARE(volume->id, QStringLiteral("p-vol"));
        // Hovering works in the volume panel, since a column means the same bar there, while
        // rowAtPosition gives no row for that same point.
        QVERIFY(!c->rowAtPosition(volume->area.center()));
        QVERIFY(c->hoverRowAt(volume->area.center()));
    }

    // The card's estimated height counts the lines it shows: a warm-up row has no bar number, so
    // its card flipped above the pointer sits 8 px above it, and it turns compact no earlier.
    void readoutCardLinesCountWhatShows_data() {
        QTest::addColumn<bool>("barNumber");
        QTest::addColumn<bool>("warmup");
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("lines");
        // Three lines are there in every case here. The bar number or the warm-up note adds one
        // and the change adds another: 3 + 1 + 1 = 5 for a played bar, and 4 without the change.
        QTest::newRow("a played bar") << true << false << true << 5;
        QTest::newRow("the first bar, no change") << true << false << false << 4;
        QTest::newRow("a warm-up row") << false << true << false << 4;
        QTest::newRow("a warm-up row with a change") << false << true << true << 5;
    }
    void readoutCardLinesCountWhatShows() {
        QFETCH(bool, barNumber);
        QFETCH(bool, warmup);
        QFETCH(bool, change);
        QFETCH(int, lines);
        VlBarReadout r;
        if (barNumber) r.barNumber = 12;
        r.warmup = warmup;
        if (change) r.changePct = 1.5;
        QCOMPARE(vlCursorReadoutLines(r, 0, false, true), lines);
        QCOMPARE(vlCursorReadoutLines(r, 0, false, false), lines);
        const double height = vlReadoutCardHeight(lines);
        // An area exactly as high as the card still holds the full one; a single pixel less makes
        // it compact.
        QCOMPARE(vlCursorReadoutCompact(r, 0, false, height), false);
        QCOMPARE(vlCursorReadoutCompact(r, 0, false, height - 1), true);
        const QPointF flipped = vlCursorReadoutRect(QPointF(0, 250), QSizeF(400, 300), vlReadoutCardHeight(vlCursorReadoutLines(r, 0, false, false)), 148);
        QCOMPARE(flipped.y(), 250 - 8 - height);
    }

    void readoutCardPlacement_data() {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("width");
        QTest::addColumn<QPointF>("topLeft");
        // The card sits 12 px right of and below the pointer, or 8 px to the other side if it does
        // not fit. At x 300, 300 + 12 + 148 = 460 passes 400, so it starts at 300 - 8 - 148 = 144.
        // At y 250 with height 50, 312 passes 300, so the top is 250 - 8 - 50 = 192.
        QTest::newRow("left edge") << QPointF(0, 0) << QSizeF(400, 300) << 50.0 << 148.0 << QPointF(12, 12);
        QTest::newRow("flips at x 300")
            << QPointF(300, 0) << QSizeF(400, 300) << 50.0 << 148.0 << QPointF(144, 12);
        // To the left the card would start at 100 - 8 - 148 = -56, so it is held at 0 and sticks
        // out on the right: the near edge wins when the area is smaller than the card. The low
        // panel gives 0 for its top in the same way.
        QTest::newRow("clamped in a narrow panel")
            << QPointF(100, 0) << QSizeF(120, 300) << 50.0 << 148.0 << QPointF(0, 12);
        QTest::newRow("flips above") << QPointF(0, 250) << QSizeF(400, 300) << 50.0 << 148.0
                                     << QPointF(12, 192);
        QTest::newRow("panel lower than the card")
            << QPointF(0, 40) << QSizeF(400, 30) << 50.0 << 148.0 << QPointF(12, 0);
        QTest::newRow("wide card flips by its width")
            << QPointF(300, 0) << QSizeF(400, 300) << 50.0 << 200.0 << QPointF(92, 12);
        // Neither side has room: on the right the card would end at 200 + 12 + 200 = 412, on the
        // left it would start at -8. It is pushed back to end at the area's edge, 400 - 200 = 200.
        QTest::newRow("wide card kept inside")
            << QPointF(200, 0) << QSizeF(400, 300) << 50.0 << 200.0 << QPointF(200, 12);
    }
    void readoutCardPlacement() {
        QFETCH(QPointF, pointer);
        QFETCH(QSizeF, area);
        QFETCH(double, height);
        QFETCH(double, width);
        QFETCH(QPointF, topLeft);
        QCOMPARE(vlCursorReadoutRect(pointer, area, height, width), topLeft);
    }
};

// Supplies main() and runs the cases. The generated file is included after it because a class with
// Q_OBJECT that is declared in a source file needs its meta-object code compiled in the same unit.
QTEST_MAIN(ChartControllerTest)
#include "test_chart_controller.moc"
