// The chart view's input through real mouse and wheel events: panning, wheel zoom, a drag on the
// value axis, a marker dragged by its handle, clicks, and the crosshair's highlight dots.
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

#include "design/theme/vl_theme.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_data.h"
#include "kline/chart/kit/chart_view.h"
#include "kline/chart/kit/graphs.h"
#include "kline/chart/kit/marker.h"
#include "kline/chart/kit/value_viewport.h"
#include "kline/chart/kit/viewport.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace vl;

namespace {

// Moves the marker's only anchor to the pointer, and counts the drag's steps and ends.
class FollowPointer : public VlDragHandler {
public:
    std::optional<VlDragCallbacks> tryScale(const QRectF& area, VlMarker& marker, VlPointViewport&, QPointF,
                                            VlValueViewport& values) override {
        return VlDragCallbacks{[this, area, &marker, &values](QPointF at) {
                                   const VlRange r = values.range();
                                   marker.coords[0].value = r.end - (at.y() - area.top()) / area.height() * r.span();
                                   ++updates;
                               },
                               [this] { ++ends; }};
    }
    int updates = 0;
    int ends = 0;
};

// A price panel over 40 rows with a draggable line at 105, and a volume panel carrying the point axis.
struct ChartUnderTest {
    VlColumnTable table;
    VlChart chart{table};
    VlPanel& price = chart.addPanel(QStringLiteral("price"), 3);
    VlPanel& vol = chart.addPanel(QStringLiteral("vol"), 1);
    VlValueViewport& prices = price.addValueViewport(QStringLiteral("p"), 2);
    std::shared_ptr<FollowPointer> handler = std::make_shared<FollowPointer>();
    std::shared_ptr<VlMarker> line =
        std::make_shared<VlMarker>(QStringLiteral("ref"), VlMarkerKind::hLine, QList<VlCoord>{{20, 105}});
    VlChartView view;

    ChartUnderTest() {
        std::vector<double> o, h, l, c;
        for (int i = 0; i < 40; ++i) {
            const double mid = 100 + 10 * std::sin(i / 5.0);
            o.push_back(mid - 1);
            c.push_back(mid + 1);
            h.push_back(mid + 3);
            l.push_back(mid - 3);
        }
        table.set(QStringLiteral("o"), o);
        table.set(QStringLiteral("h"), h);
        table.set(QStringLiteral("l"), l);
        table.set(QStringLiteral("c"), c);
        table.setPointLabel([](double p) { return QStringLiteral("#%1").arg(int(p) + 1); });
        prices.setScaleKeys(std::make_shared<QStringList>(QStringList{"h", "l"}));
        vol.addValueViewport(QStringLiteral("v"), 0);
        vol.addPointAxis(std::make_shared<VlPointAxis>());
        auto& candles = price.addGraph(std::make_unique<VlOhlcGraph>(QStringLiteral("candle"), QStringLiteral("p"),
                                                                     QStringList{"o", "h", "l", "c"}));
        candles.setHighlightKeys({QStringLiteral("h"), QStringLiteral("l")});
        line->dragHandler = handler;
        candles.addMarker(line);
        chart.setStyle(buildChartTheme(VlTheme::light(), 1));
        view.resize(560, 360);
        view.setChart(&chart);
        chart.pointViewport().setRange({-0.5, 39.5});
        chart.rescaleValues();
    }

    const QRectF& priceArea() const { return chart.layout().panels[0].graphArea; }
    const QRectF& priceAxis() const { return chart.layout().panels[0].valueAxisArea; }
    double lineY() const { return chart.viewportOf(chart.layout().panels[0]).yOf(line->coords[0].value); }

    // QTest presses on whole pixels; the moves start from the same pixel.
    void drag(QPointF from, QPointF to) {
        from = QPointF(from.toPoint());
        to = QPointF(to.toPoint());
        QTest::mousePress(&view, Qt::LeftButton, {}, from.toPoint());
        // Two steps, as a hand would move, so every step after the first is measured from the last.
        const QPointF mid = (from + to) / 2;
        for (const QPointF& at : {mid, to}) {
            QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&view, &move);
        }
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to.toPoint());
    }

    void wheel(QPointF at, int delta, Qt::KeyboardModifiers modifiers = {}) {
        QWheelEvent event(at, view.mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    }
};

int signOf(double v) { return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0; }

}  // namespace

class ChartViewInputTest : public QObject {
    Q_OBJECT
private slots:
    // Each gesture changes only what it should: the rows in view, the values in view, or a marker.
    void gestures_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QPointF>("move");      // drag distance, or the wheel's delta in y
        QTest::addColumn<int>("pointStart");    // sign of the change of the point range's start
        QTest::addColumn<int>("pointSpan");     // … of its span
        QTest::addColumn<int>("valueSpan");     // … of the price range's span
        QTest::addColumn<bool>("pointAuto");    // automatic scaling left on afterwards
        QTest::addColumn<bool>("valueAuto");
        QTest::addColumn<bool>("markerMoved");
        QTest::newRow("drag right pans to earlier rows")
            << "drag" << "graph" << QPointF(80, 0) << -1 << 0 << 0 << false << true << false;
        QTest::newRow("drag left pans to later rows")
            << "drag" << "graph" << QPointF(-80, 30) << 1 << 0 << 0 << false << true << false;
        QTest::newRow("wheel up zooms in") << "wheel" << "graph" << QPointF(0, 120) << 1 << -1 << 0 << false << true
                                           << false;
        QTest::newRow("wheel down zooms out")
            << "wheel" << "graph" << QPointF(0, -240) << -1 << 1 << 0 << false << true << false;
        QTest::newRow("wheel over the axis does nothing")
            << "wheel" << "axis" << QPointF(0, 120) << 0 << 0 << 0 << true << true << false;
        QTest::newRow("axis dragged up shrinks the values' range")
            << "drag" << "axis" << QPointF(0, -60) << 0 << 0 << -1 << true << false << false;
        QTest::newRow("axis dragged down widens it")
            << "drag" << "axis" << QPointF(0, 60) << 0 << 0 << 1 << true << false << false;
        QTest::newRow("axis dragged sideways keeps it")
            << "drag" << "axis" << QPointF(30, 0) << 0 << 0 << 0 << true << false << false;
        QTest::newRow("marker dragged by its line")
            << "drag" << "marker" << QPointF(10, 40) << 0 << 0 << 0 << true << true << true;
    }
    void gestures() {
        QFETCH(QString, gesture);
        QFETCH(QString, where);
        QFETCH(QPointF, move);
        QFETCH(int, pointStart);
        QFETCH(int, pointSpan);
        QFETCH(int, valueSpan);
        QFETCH(bool, pointAuto);
        QFETCH(bool, valueAuto);
        QFETCH(bool, markerMoved);
        ChartUnderTest t;
        const VlRange points = t.chart.pointViewport().range();
        const VlRange values = t.prices.range();
        const double lineValue = t.line->coords[0].value;
        QPointF at = t.priceArea().center() + QPointF(0, 30);
        if (where == QLatin1String("axis")) at = t.priceAxis().center();
        if (where == QLatin1String("marker")) at = QPointF(t.priceArea().center().x(), t.lineY());

        if (gesture == QLatin1String("drag")) t.drag(at, at + move);
        else t.wheel(at, int(move.y()));

        const VlRange pointsAfter = t.chart.pointViewport().range();
        QCOMPARE(signOf(pointsAfter.start - points.start), pointStart);
        QCOMPARE(signOf(pointsAfter.span() - points.span()), pointSpan);
        QCOMPARE(signOf(t.prices.range().span() - values.span()), valueSpan);
        QCOMPARE(t.chart.pointViewport().autoScale(), pointAuto);
        QCOMPARE(t.prices.autoScale(), valueAuto);
        QCOMPARE(t.line->coords[0].value != lineValue, markerMoved);
        QCOMPARE(t.handler->ends, markerMoved ? 1 : 0);
    }

    // Inside a scrolling page the wheel over the chart scrolls the page; it zooms with Ctrl held, or
    // after a click on the chart until the pointer leaves it.
    void wheelInsideAScrollingPage_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("plain wheel") << "" << false << true;
        QTest::newRow("ctrl and wheel") << "" << true << false;
        QTest::newRow("after a click") << "click" << false << false;
        QTest::newRow("clicked, then left") << "click leave" << false << true;
    }
    void wheelInsideAScrollingPage() {
        QFETCH(QString, before);
        QFETCH(bool, ctrl);
        QFETCH(bool, scrolls);
        QScrollArea page;  // goes after the chart, which leaves it first
        ChartUnderTest t;
        auto* content = new QWidget;
        content->resize(600, 2000);
        t.view.setParent(content);
        t.view.setGeometry(0, 0, 560, 360);
        page.setWidget(content);
        page.resize(600, 400);
        page.show();
        QCoreApplication::processEvents();
        const QPointF at = t.priceArea().center();
        if (before.contains(QLatin1String("click"))) QTest::mouseClick(&t.view, Qt::LeftButton, {}, at.toPoint());
        if (before.contains(QLatin1String("leave"))) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&t.view, &leave);
        }
        const VlRange points = t.chart.pointViewport().range();
        t.wheel(at, -120, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(page.verticalScrollBar()->value() > 0, scrolls);
        QCOMPARE(t.chart.pointViewport().range() == points, scrolls);
    }

    // A pan follows the pointer: the row under it at the press is under it at the release.
    void panKeepsTheRowUnderThePointer() {
        ChartUnderTest t;
        const QPointF from = t.priceArea().center();
        const double row = t.chart.viewportOf(t.chart.layout().panels[0]).pointAt(from.x());
        t.drag(from, from + QPointF(-120, 0));
        const double after = t.chart.viewportOf(t.chart.layout().panels[0]).pointAt(from.x() - 120);
        QVERIFY2(std::abs(after - row) < 1e-6, qPrintable(QString::number(after - row)));
    }

    // A drag on the axis scales about the middle of the range; a double click there gives the
    // scaling back to the data.
    void axisDragScalesAboutTheMiddleUntilDoubleClicked() {
        ChartUnderTest t;
        const VlRange before = t.prices.range();
        const QPointF at = t.priceAxis().center();
        t.view.grab();
        t.drag(at, at + QPointF(0, t.priceArea().height()));
        const VlRange scaled = t.prices.range();
        QVERIFY(std::abs((scaled.start + scaled.end) - (before.start + before.end)) < 1e-6);
        // Down the panel's whole height: the range is axisDragZoom times as tall.
        QVERIFY(std::abs(scaled.span() / before.span() - t.chart.style().input.axisDragZoom) < 1e-6);
        QVERIFY(t.view.baseDirty());

        QTest::mouseDClick(&t.view, Qt::LeftButton, {}, at.toPoint());
        QVERIFY(t.prices.autoScale());
        QCOMPARE(t.prices.range().start, before.start);
        QCOMPARE(t.prices.range().end, before.end);
    }

    // A press and release in place is a click; a pan, an axis drag or a marker drag is not.
    void clicksAreReleasesInPlace_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QPointF>("move");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("presses");
        QTest::newRow("in place") << "graph" << QPointF(0, 0) << 1 << 1;
        QTest::newRow("within the drag threshold") << "graph" << QPointF(2, 2) << 1 << 1;
        QTest::newRow("a pan") << "graph" << QPointF(40, 0) << 0 << 1;
        QTest::newRow("on the value axis") << "axis" << QPointF(0, 0) << 0 << 0;
        QTest::newRow("on a draggable marker") << "marker" << QPointF(0, 0) << 0 << 0;
    }
    void clicksAreReleasesInPlace() {
        QFETCH(QString, where);
        QFETCH(QPointF, move);
        QFETCH(int, clicks);
        QFETCH(int, presses);
        ChartUnderTest t;
        QSignalSpy clicked(&t.view, &VlChartView::clicked);
        QSignalSpy pressed(&t.view, &VlChartView::pressed);
        QPointF at = t.priceArea().center() + QPointF(0, 30);
        if (where == QLatin1String("axis")) at = t.priceAxis().center();
        if (where == QLatin1String("marker")) at = QPointF(t.priceArea().center().x(), t.lineY());
        t.drag(at, at + move);
        QCOMPARE(clicked.count(), clicks);
        QCOMPARE(pressed.count(), presses);
    }

    // Under the crosshair the candle graph's highlight keys (high and low) get a dot on the row's
    // wick; a hidden graph, or one without a candle on that row, gets none.
    void crosshairDotsTheHighlightedValues() {
        ChartUnderTest t;
        const VlViewport v = t.chart.viewportOf(t.chart.layout().panels[0]);
        const int row = 12;
        const double x = std::floor(v.xOf(row)) + 0.5;
        const QColor dot = t.chart.style().crosshair.highlight.fill;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, t.priceArea().top() + 4), t.view.mapToGlobal(QPointF(x, 4)),
                         Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(&t.view, &move);
        // Beside the 1 px line, inside the dot.
        const auto pixelAt = [&](double value) { return t.view.grab().toImage().pixelColor(int(x) + 2, int(v.yOf(value))); };
        QCOMPARE(pixelAt(t.table.series(QStringLiteral("h"))[row]), dot);
        QCOMPARE(pixelAt(t.table.series(QStringLiteral("l"))[row]), dot);

        t.price.graph(QStringLiteral("candle"))->setVisible(false);
        t.chart.repaint();
        QVERIFY(pixelAt(t.table.series(QStringLiteral("h"))[row]) != dot);

        t.price.graph(QStringLiteral("candle"))->setVisible(true);
        std::vector<double> opens(t.table.series(QStringLiteral("o")).begin(), t.table.series(QStringLiteral("o")).end());
        opens[row] = std::numeric_limits<double>::quiet_NaN();
        t.table.set(QStringLiteral("o"), opens);
        t.chart.repaint();
        QVERIFY(pixelAt(t.table.series(QStringLiteral("h"))[row]) != dot);
    }
};

QTEST_MAIN(ChartViewInputTest)
#include "test_chart_view_input.moc"
