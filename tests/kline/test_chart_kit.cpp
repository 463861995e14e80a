// The chart view kit without a window: mapping, viewports, layout, hit tests and the view's layers.
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

#include "design/theme/vl_theme.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_data.h"
#include "kline/chart/kit/chart_painter.h"
#include "kline/chart/kit/chart_view.h"
#include "kline/chart/kit/hit_test.h"
#include "kline/chart/kit/marker.h"
#include "kline/chart/kit/tickers.h"
#include "kline/chart/kit/value_viewport.h"
#include "kline/chart/kit/viewport.h"

using namespace vl;

// Data columns and QFETCH pass their values through Qt's meta-type system, which has to know these
// two types. The macro specialises a template of Qt, so it stands outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(VlRange)
Q_DECLARE_METATYPE(VlRowRange)

namespace {

// Both are fed in as broken range ends, NaN also as an empty table cell. NaN compares unequal even
// to itself, so the tests look for it with isfinite() or valid() and not by comparing.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// The chart's base layer as pixels.
QImage painted(const VlChart& chart) {
    // The picture takes its size from the finished layout, so the chart needs a size before this
    // call: an empty size gives a null image, on which no painter can start.
    QImage image(chart.layout().size.toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    vlPaintChartBase(painter, chart);
    return image;
}

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// A chart of two panels over a small table: "price" (weight 3) and "vol" (weight 1, point axis).
struct TwoPanels {
    // Members are initialised in the order they are declared, and this order is needed: the chart
    // is built on the table, and the two references come from panels added to the chart.
    VlColumnTable table;
    VlChart chart{table};
    VlPanel& price = chart.addPanel(QStringLiteral("price"), 3);
    VlPanel& vol = chart.addPanel(QStringLiteral("vol"), 1);

    // The closes run from 10 to 15, so markers at 12 and 14 fall inside the price range once it is
    // scaled. The layout tests count on the size of 460 by 300 set here.
    TwoPanels() {
        table.set(QStringLiteral("c"), {10, 12, 11, 15, 14});
        price.addValueViewport(QStringLiteral("p"), 2).setScaleKeys(std::make_shared<QStringList>(QStringList{"c"}));
        vol.addValueViewport(QStringLiteral("v"), 0);
        vol.addPointAxis(std::make_shared<VlPointAxis>());
        chart.setStyle(buildChartTheme(VlTheme::dark(), 1));
        chart.setSize(QSizeF(460, 300));
    }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table of rows for
// the slot of the same name. Each test builds its own tables, viewports and charts, so no state
// passes between them and their order does not matter.
class ChartKitTest : public QObject {
    Q_OBJECT
private slots:
    void mappingRoundTrips_data() {
        QTest::addColumn<VlRange>("points");
        QTest::addColumn<VlRange>("values");
        QTest::newRow("plain") << VlRange{-0.5, 99.5} << VlRange{10, 20};
        QTest::newRow("negative values") << VlRange{10, 20} << VlRange{-300, -100};
        QTest::newRow("fractional rows") << VlRange{407, 507} << VlRange{0.001, 0.002};
    }
    void mappingRoundTrips() {
        QFETCH(VlRange, points);
        QFETCH(VlRange, values);
        // The area starts at (10, 20) and not at the origin, so a mapping that forgets the offset
        // fails. Its right edge is at 810 and its bottom at 420.
        const VlViewport v(QRectF(10, 20, 800, 400), points, values);
        // The tolerance grows with the point, since rounding error does: at 507 it is about 5e-7,
        // and below 1 it stays at 1e-9.
        for (const double p : {points.start, (points.start + points.end) / 2, points.end})
            QVERIFY(std::abs(v.pointAt(v.xOf(p)) - p) < 1e-9 * std::max(1.0, std::abs(p)));
        for (const double x : {10.0, 333.0, 810.0}) QCOMPARE(v.xOf(v.pointAt(x)), x);
        for (const double y : {20.0, 170.5, 420.0}) QVERIFY(std::abs(v.yOf(v.valueAt(y)) - y) < 1e-6);
        QCOMPARE(v.xOf(points.start), 10.0);
        // Pixel rows count downwards, so the lowest value lies on the bottom edge, 20 + 400 = 420,
        // and the highest on the top edge at 20.
        QCOMPARE(v.yOf(values.start), 420.0);
        QCOMPARE(v.yOf(values.end), 20.0);
    }

    // Zero rows, one row and a flat series must never map to inf or NaN.
    void degenerateRangesStayFinite_data() {
        QTest::addColumn<VlRange>("range");
        QTest::newRow("empty span") << VlRange{5, 5};
        QTest::newRow("zero at zero") << VlRange{0, 0};
        QTest::newRow("reversed") << VlRange{7, 3};
        QTest::newRow("NaN end") << VlRange{1, NaN};
        QTest::newRow("infinite") << VlRange{-Inf, Inf};
        // Near the top of what a double holds: the sum of the two ends already overflows to
        // infinity, so a middle taken as (start + end) / 2 would fail here.
        QTest::newRow("huge flat") << VlRange{1e308, 1e308};
    }
    void degenerateRangesStayFinite() {
        QFETCH(VlRange, range);
        // The same bad range goes in on both axes. The viewport has to put it right itself, and
        // points() and values() tell what it kept.
        const VlViewport v(QRectF(0, 0, 300, 200), range, range);
        QVERIFY(v.points().valid());
        QVERIFY(v.values().valid());
        // The infinite row has no finite start to map, so 0 stands in for it there.
        const double middle = std::isfinite(range.start) ? range.start : 0;
        QVERIFY(finite(v.positionOf(middle, middle)));
        QVERIFY(std::isfinite(v.pointAt(150)));
        QVERIFY(std::isfinite(v.valueAt(100)));
        // A flat value sits in the middle of the panel.
        if (range.start == range.end && std::isfinite(range.start)) QCOMPARE(v.yOf(range.start), 100.0);
    }

    // Row i covers the points from i − 0.5 to i + 0.5, so a row partly in view counts. A start of
    // 5.2 still shows row 5, which ends at 5.5, while a start of 2.6 has left row 2 behind at 2.5.
    // A range past ten rows gives first 10 and last 9, which a loop reads as empty.
    void visibleRowsAndHits_data() {
        QTest::addColumn<VlRange>("points");
        QTest::addColumn<int>("rows");
        QTest::addColumn<VlRowRange>("visible");
        QTest::newRow("all rows") << VlRange{-0.5, 9.5} << 10 << VlRowRange{0, 9};
        QTest::newRow("gap on the right") << VlRange{5.2, 20} << 10 << VlRowRange{5, 9};
        QTest::newRow("half rows at both ends") << VlRange{2.6, 6.4} << 10 << VlRowRange{3, 6};
        QTest::newRow("no rows") << VlRange{-0.5, 9.5} << 0 << VlRowRange{};
        QTest::newRow("range past the rows") << VlRange{20, 30} << 10 << VlRowRange{10, 9};
    }
    void visibleRowsAndHits() {
        QFETCH(VlRange, points);
        QFETCH(int, rows);
        QFETCH(VlRowRange, visible);
        const VlViewport v(QRectF(0, 0, 1000, 100), points, {0, 1});
        QCOMPARE(v.visibleRows(rows), visible);
        for (int row = visible.first; row <= visible.last; ++row) {
            QCOMPARE(v.rowAt(v.xOf(row), rows), row);
            // A point 0.49 past the centre is still inside the row; the border to the next row is
            // at 0.5.
            QCOMPARE(v.rowAt(v.xOf(row + 0.49), rows), row);
        }
        // Points outside the table still map to an x, but there is no row there to hit. With 0
        // rows the second check asks at point 0 and must find nothing too.
        QCOMPARE(v.rowAt(v.xOf(-1), rows), -1);
        QCOMPARE(v.rowAt(v.xOf(rows), rows), -1);
    }

    // A flat series is widened by 0.5 % of its size to each side: 10 gives 10 ± 0.05, and −2 gives
    // −2 ± 0.01, by its absolute value so that the start stays below the end. About 0 that share
    // would vanish, so the range becomes 0.01 wide, one step of the two decimals. Without any
    // finite value the range is 0 to 1.
    void valueViewportScalesOverRows_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<VlRange>("expected");
        QTest::newRow("min and max of the rows") << QList<double>{1, 5, 3, 9, 2} << 1 << 3 << VlRange{3, 9};
        QTest::newRow("NaN skipped") << QList<double>{NaN, 4, NaN, 6} << 0 << 3 << VlRange{4, 6};
        QTest::newRow("flat widened") << QList<double>{10, 10, 10} << 0 << 2 << VlRange{9.95, 10.05};
        QTest::newRow("one row") << QList<double>{-2} << 0 << 0 << VlRange{-2.01, -1.99};
        QTest::newRow("no values") << QList<double>{NaN, NaN} << 0 << 1 << VlRange{0, 1};
        // Averages of one price differ from it by rounding noise; that noise is no range.
        const double above = std::nextafter(1.53, 2.0);
        QTest::newRow("rounding noise is flat") << QList<double>{1.53, above, std::nextafter(above, 2.0)} << 0 << 2
                                                << VlRange{1.52235, 1.53765};
        QTest::newRow("noise about 0 gets one printed step") << QList<double>{1e-17, -2e-17} << 0 << 1
                                                             << VlRange{-0.005, 0.005};
        QTest::newRow("one printed step is a range") << QList<double>{1.53, 1.54} << 0 << 1 << VlRange{1.53, 1.54};
        QTest::newRow("zero rows") << QList<double>{} << 0 << -1 << VlRange{0, 1};
    }
    void valueViewportScalesOverRows() {
        QFETCH(QList<double>, values);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(VlRange, expected);
        VlColumnTable table;
        table.set(QStringLiteral("x"), std::vector<double>(values.begin(), values.end()));
        VlValueViewport viewport(QStringLiteral("v"), 2);
        // The table has no column "missing"; such a key must add nothing to the range and not
        // spoil it.
        viewport.setScaleKeys(std::make_shared<QStringList>(QStringList{"x", "missing"}));
        // No margins are set, so the range is the bare minimum and maximum and the height of 200
        // px leaves no trace in it. The viewport's two decimals do matter: they decide what counts
        // as flat.
        const VlRange range = viewport.autoRange(table, first, last, 200);
        QVERIFY(std::abs(range.start - expected.start) < 1e-9);
        QVERIFY(std::abs(range.end - expected.end) < 1e-9);
    }

    void valueViewportMarginsAndFixedEnds() {
        VlColumnTable table;
        table.set(QStringLiteral("v"), {100, 300});
        VlValueViewport price(QStringLiteral("price"), 2);
        price.setScaleKeys(std::make_shared<QStringList>(QStringList{"v"}));
        // The first margin is for the top, the second for the bottom; the flag tells a share of
        // the height from pixels. Of 400 px, 44 and 40 are taken, so the values 100 to 300 fill
        // the other 316 px at about 0.633 per pixel, and the range runs from about 74.7 to 327.8.
        price.setMargins({44, false}, {0.1, true});
        const VlRange r = price.autoRange(table, 0, 1, 400);
        // The mapping needs the same height of 400 that autoRange was given, or the pixel margins
        // would not come out as set.
        const VlViewport map(QRectF(0, 0, 10, 400), {0, 1}, r);
        QVERIFY(std::abs(map.yOf(300) - 44) < 1e-9);   // 44 px above the highest
        QVERIFY(std::abs(map.yOf(100) - 360) < 1e-9);  // 10 % of the height below the lowest

        VlValueViewport volume(QStringLiteral("volume"), 0);
        volume.setScaleKeys(std::make_shared<QStringList>(QStringList{"v"}));
        volume.setFixedStart(0);
        volume.setMargins({10, false}, {10, false});
        const VlRange v = volume.autoRange(table, 0, 1, 100);
        // The fixed start wins over both the lowest value, 100, and the bottom margin of 10 px.
        QCOMPARE(v.start, 0.0);
        // A volume panel without volume still gets a range from 0.
        VlColumnTable empty;
        empty.set(QStringLiteral("v"), {0, 0});
        QVERIFY(volume.autoRange(empty, 0, 1, 100).valid());
        QCOMPARE(volume.autoRange(empty, 0, 1, 100).start, 0.0);
    }

    // The user's own pan or zoom switches automatic scaling off; the program's range does not.
    void userGesturesTurnAutoScalingOff() {
        VlColumnTable table;
        table.set(QStringLiteral("v"), {1, 2});
        VlValueViewport values(QStringLiteral("v"), 2);
        values.setScaleKeys(std::make_shared<QStringList>(QStringList{"v"}));
        values.rescale(table, 0, 1, 100);
        QVERIFY(values.autoScale());
        values.pan(10, 100);
        QVERIFY(!values.autoScale());
        const VlRange panned = values.range();
        // Rescaling after the user's pan must leave the range as it is; the same call set it while
        // automatic scaling was on.
        values.rescale(table, 0, 1, 100);
        QCOMPARE(values.range(), panned);

        VlPointViewport points;
        points.setRange({0, 100});
        QVERIFY(points.autoScale());
        // Arguments as the result shows them: factor 2, held at share 1 of the width (the right
        // edge), over 1000 px, with 2 to 100 px allowed per point. 100 points at 10 px become 50
        // points at 20 px, and the end stays at 100.
        points.zoom(2, 1, 1000, 2, 100);
        QVERIFY(!points.autoScale());
        QCOMPARE(points.range(), (VlRange{50, 100}));  // zoomed about the right edge
        // Switched on again so that the pan is seen to clear the flag by itself.
        points.setAutoScale(true);
        // 50 points over 1000 px make 0.05 points per pixel, so 100 px are 5 points. A positive
        // distance moves the range back to earlier points, as when the picture is dragged to the
        // right.
        points.pan(100, 1000);
        QVERIFY(!points.autoScale());
        QCOMPARE(points.range(), (VlRange{45, 95}));
    }

    void zoomKeepsRowWidthLimits() {
        VlPointViewport points;
        points.setRange({0, 100});
        // 10 px per point times 1000 would be 10000 px; the limit stops it at 100 px, which leaves
        // 10 points in view.
        points.zoom(1000, 0.5, 1000, 2, 100);
        QCOMPARE(points.pointWidth(1000), 100.0);
        // Going the other way the lower limit holds: 2 px per point, so 500 points over the 1000
        // px.
        points.zoom(1e-6, 0.5, 1000, 2, 100);
        QCOMPARE(points.pointWidth(1000), 2.0);
    }

    void resizeKeepsTheEnd() {
        TwoPanels t;
        VlPointViewport& points = t.chart.pointViewport();
        points.setRange({0, 100});
        // Automatic scaling is off, as it is after the user's own zoom; the resize has to respect
        // the range set here.
        points.setAutoScale(false);
        const double width = t.chart.layout().panels.front().graphArea.width();
        t.chart.setSize(QSizeF(260, 300));
        const double narrower = t.chart.layout().panels.front().graphArea.width();
        QCOMPARE(points.range().end, 100.0);
        // The points keep their width in pixels, so the 200 px lost are taken from the old points
        // at the left while the end stays at 100.
        QVERIFY(std::abs(points.pointWidth(narrower) - width / 100) < 1e-9);
    }

    void layoutSharesHeightByWeight() {
        TwoPanels t;
        const VlChartLayout& layout = t.chart.layout();
        QCOMPARE(layout.panels.size(), 2);
        const VlPanelLayout& price = layout.panels[0];
        const VlPanelLayout& vol = layout.panels[1];
        const ChartStyle& style = t.chart.style();
        // Only the lower panel has a point axis. Its height and the splitter line come on top of
        // the two graph areas, and all of it together must fill the 300 px.
        QCOMPARE(vol.pointAxisArea.height(), style.axis.pointAxisHeight);
        QVERIFY(price.pointAxisArea.isEmpty());
        QCOMPARE(price.graphArea.height() + vol.graphArea.height() + vol.pointAxisArea.height() +
                     style.splitter.line.width,
                 300.0);
        // The ratio of the weights 3 and 1 is checked to the nearest whole number only, so heights
        // a little off the exact share still pass.
        QCOMPARE(std::round(price.graphArea.height() / vol.graphArea.height()), 3.0);
        QCOMPARE(price.graphArea.right(), 460 - style.axis.valueAxisWidth);
        QCOMPARE(price.valueAxisArea.top(), price.graphArea.top());
        // A weight of 0 gives a panel no room.
        t.vol.setHeightWeight(0);
        // The layout is asked for again, since the panel list has changed. With one panel left
        // there is neither a splitter nor a point axis, so the price graph gets the full 300 px.
        QCOMPARE(t.chart.layout().panels.size(), 1);
        QCOMPARE(t.chart.layout().panels[0].graphArea.height(), 300.0);
    }

    void panelLookupByEdges() {
        TwoPanels t;
        const QRectF area = t.chart.layout().panels[0].graphArea;
        // An area owns its left and top edges but not its right and bottom ones. A pointer on a
        // shared edge can so never belong to both neighbours.
        QCOMPARE(t.chart.layout().panelAt(area.topLeft())->panel, &t.price);
        QVERIFY(!t.chart.layout().panelAt(QPointF(area.right(), area.top() + 5)));
        const VlPanelLayout* below = t.chart.layout().panelAt(QPointF(area.left() + 5, area.bottom()));
        QVERIFY(!below || below->panel != &t.price);
    }

    void markerDistances_data() {
        // The kind travels as an int, so the enum needs no meta-type of its own.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<double>("distance");
        // The viewport maps point p to x = 100 p and value v to y = 100 − v.
        QTest::newRow("horizontal line") << int(VlMarkerKind::hLine) << QPointF(700, 53) << 3.0;
        QTest::newRow("vertical line") << int(VlMarkerKind::vLine) << QPointF(96, 0) << 4.0;
        QTest::newRow("on the segment") << int(VlMarkerKind::segment) << QPointF(200, 40) << 0.0;
        // Past the end the distance runs to the end point (300, 30): 6 px across and 8 px up make
        // 10.
        QTest::newRow("segment beyond its end") << int(VlMarkerKind::segment) << QPointF(306, 22) << 10.0;
        // The level halfway between y 50 and y 30 lies at 40, 1 px from the pointer.
        QTest::newRow("nearest fib level") << int(VlMarkerKind::fib) << QPointF(200, 41) << 1.0;
    }
    void markerDistances() {
        QFETCH(int, kind);
        QFETCH(QPointF, pointer);
        QFETCH(double, distance);
        const VlViewport v(QRectF(0, 0, 1000, 100), {0, 10}, {0, 100});
        // From (1, 50) to (3, 70): x 100 → 300, y 50 → 30.
        const VlMarker marker(QStringLiteral("m"), VlMarkerKind(kind), {{1, 50}, {3, 70}});
        const ChartStyle style = buildChartTheme(VlTheme::light(), 1);
        QVERIFY(std::abs(vlMarkerDistance(marker, v, style.marker, pointer) - distance) < 1e-6);
    }

    void markerFoundUnderThePointer() {
        TwoPanels t;
        t.chart.pointViewport().setRange({-0.5, 4.5});
        // Five rows with half a row of room at each end fill the width exactly. The values are
        // then scaled to those rows, and the viewport must be read after that, or yOf would give
        // stale pixels.
        t.chart.rescaleValues();
        auto& graph = t.price.addGraph(std::make_unique<VlLineGraph>(QStringLiteral("line"), QStringLiteral("p"),
                                                                      QStringLiteral("c")));
        auto line = std::make_shared<VlMarker>(QStringLiteral("ref-0"), VlMarkerKind::hLine, QList<VlCoord>{{2, 12}});
        auto silent = std::make_shared<VlMarker>(QStringLiteral("pos-cost"), VlMarkerKind::hLine, QList<VlCoord>{{2, 14}});
        // With hitTest off the pointer passes through the marker, even exactly on its line.
        silent->hitTest = false;
        graph.addMarker(line);
        graph.addMarker(silent);
        const VlViewport v = t.chart.viewportOf(t.chart.layout().panels[0], QStringLiteral("p"));
        // A line counts as hit a little way off: 2 px still finds it, 20 px does not.
        QCOMPARE(t.chart.markerAt(QPointF(50, v.yOf(12) + 2))->marker, line);
        QVERIFY(!t.chart.markerAt(QPointF(50, v.yOf(14))));
        QVERIFY(!t.chart.markerAt(QPointF(50, v.yOf(12) + 20)));
    }

    // Markers taken out by id leave the others in their order and tell where the first one stood;
    // markers put in at a place go before the one there.
    void markersTakenOutAndPutInByPlace_data() {
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<qsizetype>("firstAt");
        QTest::newRow("the newest") << QStringList{"e"} << QStringList{"a", "b", "c", "d"} << qsizetype(4);
        QTest::newRow("the oldest and one between") << QStringList{"a", "c"} << QStringList{"b", "d", "e"} << qsizetype(0);
        QTest::newRow("one not there") << QStringList{"x", "d"} << QStringList{"a", "b", "c", "e"} << qsizetype(3);
        QTest::newRow("none there") << QStringList{"x"} << QStringList{"a", "b", "c", "d", "e"} << qsizetype(-1);
        QTest::newRow("nothing asked") << QStringList{} << QStringList{"a", "b", "c", "d", "e"} << qsizetype(-1);
    }
    void markersTakenOutAndPutInByPlace() {
        QFETCH(QStringList, gone);
        QFETCH(QStringList, left);
        QFETCH(qsizetype, firstAt);
        VlLineGraph graph(QStringLiteral("line"), QStringLiteral("p"), QStringLiteral("c"));
        const auto make = [](const QString& id) {
            return std::make_shared<VlMarker>(id, VlMarkerKind::hLine, QList<VlCoord>{{0, 1}});
        };
        const auto ids = [&graph] {
            QStringList list;
            for (const auto& m : graph.markers()) list.append(m->id);
            return list;
        };
        for (const char* id : {"a", "b", "c", "d", "e"}) graph.addMarker(make(QString::fromLatin1(id)));
        QCOMPARE(graph.removeMarkers(QSet<QString>(gone.begin(), gone.end())), firstAt);
        QCOMPARE(ids(), left);
        graph.insertMarkers(1, {make("n1"), make("n2")});
        // Put in backwards at the same place, so that n1 ends up before n2, in the order
        // insertMarkers has to keep.
        left.insert(1, "n2");
        left.insert(1, "n1");
        QCOMPARE(ids(), left);
        QCOMPARE(graph.markerIndex(QStringLiteral("n2")), qsizetype(2));
        QCOMPARE(graph.markerIndex(QStringLiteral("x")), qsizetype(-1));
    }

    // Layers draw from the lowest depth up; the calls without a depth see the whole drawing order,
    // and the pointer finds the marker drawn on top.
    void layersStackInTheDrawingOrder() {
        TwoPanels t;
        t.chart.pointViewport().setRange({-0.5, 4.5});
        t.chart.rescaleValues();
        auto& graph = t.price.addGraph(std::make_unique<VlLineGraph>(QStringLiteral("line"), QStringLiteral("p"),
                                                                      QStringLiteral("c")));
        const auto make = [](const char* id) {
            return std::make_shared<VlMarker>(QString::fromLatin1(id), VlMarkerKind::hLine, QList<VlCoord>{{0, 12}});
        };
        const auto ids = [&graph] {
            QStringList list;
            for (const auto& m : graph.markers()) list.append(m->id);
            return list;
        };
        // addMarker without a depth puts the marker between the layers −1 and 1. The joined order
        // is u1, u2, a, top, which makes "top" index 3.
        graph.addMarker(make("a"));
        graph.layer(1).markers = {make("top")};
        graph.layer(-1).markers = {make("u1"), make("u2")};
        QCOMPARE(ids(), (QStringList{"u1", "u2", "a", "top"}));
        QCOMPARE(graph.markerIndex(QStringLiteral("top")), qsizetype(3));
        QVERIFY(graph.marker(QStringLiteral("u2")));
        const VlViewport v = t.chart.viewportOf(t.chart.layout().panels[0], QStringLiteral("p"));
        // All four lines lie at value 12 and so cover each other; only the drawing order can
        // decide which one is found.
        QCOMPARE(t.chart.markerAt(QPointF(50, v.yOf(12)))->marker->id, QStringLiteral("top"));
        // The two ids sit in different layers, yet the answer is one place in the joined order: u2
        // stood at 1.
        QCOMPARE(graph.removeMarkers({QStringLiteral("u2"), QStringLiteral("top")}), qsizetype(1));
        QCOMPARE(ids(), (QStringList{"u1", "a"}));
        // Place 1 of the joined order u1, a is where "a" stands, so the new marker goes right
        // before it although the layers differ.
        graph.insertMarkers(1, {make("n")});
        QCOMPARE(ids(), (QStringList{"u1", "n", "a"}));
        QVERIFY(graph.removeMarker(QStringLiteral("u1")));
        QCOMPARE(ids(), (QStringList{"n", "a"}));
    }

    // Markers in a layer kept in the order of their points paint as the same markers in a plain
    // layer: those far outside are skipped, and a label anchored outside that reaches in still shows.
    void aLayerInPointOrderPaintsAsAPlainOne() {
        const auto chartWith = [](bool byPoint) {
            // Held by pointer because the struct has references into its own chart, which a copy
            // or a move would leave pointing at the old one.
            auto t = std::make_unique<TwoPanels>();
            t->chart.pointViewport().setRange({1.5, 5.5});
            t->chart.rescaleValues();
            auto& graph = t->price.addGraph(std::make_unique<VlLineGraph>(QStringLiteral("line"), QStringLiteral("p"),
                                                                           QStringLiteral("c")));
            VlMarkerLayer& layer = graph.layer(-1);
            layer.byPoint = byPoint;
            // The points rise from −10 to 10 in quarters, the order that byPoint relies on. Only
            // 17 of the 81 anchors, from 1.5 to 5.5, lie in view.
            for (int point = -40; point <= 40; ++point) {
                auto dot = std::make_shared<VlMarker>(QStringLiteral("d%1").arg(point), VlMarkerKind::label,
                                                      QList<VlCoord>{{point * 0.25, 12}});
                // Reaches from left of the panel into it.
                dot->text = point == 2 ? QStringLiteral("a label long enough to reach in") : QStringLiteral("·");
                dot->alignment = QPointF(1, 0);
                layer.markers.append(dot);
            }
            return t;
        };
        const auto plain = chartWith(false);
        const auto ordered = chartWith(true);
        const VlViewport v = plain->chart.viewportOf(plain->chart.layout().panels[0], QStringLiteral("p"));
        // Makes sure that the anchor of the long label, 2 × 0.25 = 0.5, really is left of the
        // panel; otherwise the comparison would not test that case.
        QVERIFY(v.xOf(0.5) < v.area().left());
        QCOMPARE(painted(ordered->chart), painted(plain->chart));
    }

    // 130 px with at least 26 px per tick leave room for 5 steps. 100 / 5 is already round at 20;
    // 2 / 5 = 0.4 goes up to 0.5. The flat 10 is widened to about 9.95 to 10.05, which gives steps
    // of 0.02.
    void defaultTicksAreRoundAndInside_data() {
        QTest::addColumn<VlRange>("range");
        QTest::addColumn<QList<double>>("ticks");
        QTest::newRow("0 to 100 in 130 px") << VlRange{0, 100} << QList<double>{0, 20, 40, 60, 80, 100};
        QTest::newRow("negative") << VlRange{-1, 1} << QList<double>{-1, -0.5, 0, 0.5, 1};
        QTest::newRow("flat range widened") << VlRange{10, 10} << QList<double>{9.96, 9.98, 10, 10.02, 10.04};
        QTest::newRow("reversed range widened") << VlRange{0, 0} << QList<double>{-0.4, -0.2, 0, 0.2, 0.4};
    }
    void defaultTicksAreRoundAndInside() {
        QFETCH(VlRange, range);
        QFETCH(QList<double>, ticks);
        const QList<double> got = vlDefaultValueTicks(range, 130, 26);
        QCOMPARE(got.size(), ticks.size());
        for (qsizetype i = 0; i < got.size(); ++i) QVERIFY2(std::abs(got[i] - ticks[i]) < 1e-9, qPrintable(QString::number(got[i])));
        // Without any height there is no room for a tick, and the list stays empty.
        QVERIFY(vlDefaultValueTicks({0, 1}, 0, 26).isEmpty());
    }

    // The default ticker never steps finer than the viewport's decimals print, so no two labels read
    // the same, and a range of rounding noise gets no pile of ticks.
    void defaultTickerPrintsEachLabelOnce_data() {
        QTest::addColumn<VlRange>("range");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QList<double>>("ticks");
        QTest::newRow("one price tick") << VlRange{1.5287, 1.5413} << 2 << QList<double>{1.53, 1.54};
        QTest::newRow("a flat price, padded") << VlRange{1.5223, 1.5377} << 2 << QList<double>{1.53};
        QTest::newRow("rounding noise") << VlRange{1.531, 1.531 + 4e-16} << 2 << QList<double>{};
        QTest::newRow("whole volumes") << VlRange{0, 3} << 0 << QList<double>{0, 1, 2, 3};
        QTest::newRow("three decimals") << VlRange{0.5, 0.503} << 3 << QList<double>{0.5, 0.501, 0.502, 0.503};
        QTest::newRow("wide range keeps round steps") << VlRange{0, 100} << 2 << QList<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    }
    void defaultTickerPrintsEachLabelOnce() {
        QFETCH(VlRange, range);
        QFETCH(int, precision);
        QFETCH(QList<double>, ticks);
        VlValueViewport viewport(QStringLiteral("v"), precision);
        viewport.setRange(range);
        const QList<double> got = VlDefaultValueTicker(26).valueTicks(viewport, 300);
        QCOMPARE(got.size(), ticks.size());
        for (qsizetype i = 0; i < got.size(); ++i) QVERIFY2(std::abs(got[i] - ticks[i]) < 1e-9, qPrintable(QString::number(got[i])));
    }

    // A pointer move repaints the overlay only; new data or a new range rebuilds the base picture.
    void pointerMovesRepaintTheOverlayOnly() {
        TwoPanels t;
        // Declared after the chart it points to, so the view is destroyed first.
        VlChartView view;
        view.resize(460, 300);
        view.setChart(&t.chart);
        // grab() paints the widget without showing it, which builds the base picture and clears
        // the dirty flag.
        view.grab();
        QVERIFY(!view.baseDirty());
        // The spy starts only now, so that signals from setting up the chart are not counted.
        QSignalSpy base(&t.chart, &VlChart::baseChanged);
        t.chart.setPointer(QPointF(100, 100));
        t.chart.setPointer(QPointF(120, 90));
        QCOMPARE(base.count(), 0);
        QVERIFY(!view.baseDirty());
        t.chart.pointViewport().setRange({1, 3});
        QVERIFY(base.count() > 0);
        QVERIFY(view.baseDirty());
        view.grab();
        QVERIFY(!view.baseDirty());
    }
};

// Brings up the application object that the widget in the last test needs. The moc file is
// included below because a Q_OBJECT class in a source file has no header for moc to work from.
QTEST_MAIN(ChartKitTest)
#include "test_chart_kit.moc"
