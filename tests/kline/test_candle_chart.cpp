// The candle chart view: press timing, drilling, the drawing layers, the readout cards and theming.
#include <QSignalSpy>
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "design/controls/vl_button.h"
#include "design/theme/vl_theme.h"
#include "kline/chart/candle_chart.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/cursor_readout.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_view.h"
#include "support/mouse_input.h"

using namespace vl;

// The columns hold lists of periods, which need the element type known to the meta-type system.
// The macro has to stand at global scope.
Q_DECLARE_METATYPE(VlPeriod)

namespace {

// Row i opens at 100 + i, reaches 2 above and 2 below that, and closes 1 above it, so each candle
// rises: row 30 is 130, 132, 128, 131. Weeks start at rows 1, 6, 11 and so on, which leaves row 0
// as a week of its own and makes week row 3 the days 11 to 15. The drill tests count on these
// numbers.
QList<KlineBar> bars(int count) {
    QList<KlineBar> list;
    for (int i = 0; i < count; ++i) {
        const double base = 100 + i;
        list.append(KlineBar(i, base, base + 2, base - 2, base + 1, 1000, 0, std::nullopt, std::nullopt,
                             i % 5 == 1 ? vlWeekStart : 0));
    }
    return list;
}

// The member order matters: the view refers to the controller and its callbacks write to the two
// lists, so all three are built before the view and destroyed after it. The callbacks hold the
// address of this object, so it must stay where it was built.
struct Fixture {
    VlChartController controller{bars(40)};
    QList<int> opened;
    QList<int> drilled;
    VlCandleChart view{controller, std::nullopt, [this](int row) { opened.append(row); },
                       [this](int row) { drilled.append(row); }};

    Fixture() {
        view.resize(800, 600);
        view.show();
        // Delivers the resize and the show, so that the chart has the panel layout that rowPoint()
        // reads.
        QCoreApplication::processEvents();
    }

    // The middle of a row, half way up the price panel. Rows are counted as the chart shows them,
    // warm-up rows first, and the point holds only for the present layout and range: take it anew
    // after a change of period and after its events are processed.
    QPointF rowPoint(int row) const {
        const VlPanelLayout& price = controller.chart()->layout().panels.front();
        return {controller.chart()->viewportOf(price).xOf(row), price.graphArea.center().y()};
    }

    // Builds the event by hand, because the tests need to choose its time and its source. A move
    // carries no button; a press reports the left button as held and a release reports none, as
    // the platform would.
    void send(QEvent::Type type, QPointF at, qint64 ms, Qt::MouseEventSource source = Qt::MouseEventNotSynthesized) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        QMouseEvent event(type, at, at, view.mapToGlobal(at), button, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier, source);
        // The tests put the gap between two presses into these timestamps, so a gap of 350 ms is
        // tried without waiting for it.
        event.setTimestamp(quint64(ms));
        // While a drawing tool is active its capture layer lies over the chart and gets the
        // events. The target is picked anew for each event, so once a press ends the drawing, the
        // release after it goes to the chart.
        QWidget* target = view.drawHint()->isVisible() ? view.findChild<QWidget*>("draw-capture") : view.chartView();
        QApplication::sendEvent(target, &event);
    }

    // A press and its release that the platform does not pair into a double click (a pen, a finger).
    void click(QPointF at, qint64 ms) {
        send(QEvent::MouseButtonPress, at, ms);
        send(QEvent::MouseButtonRelease, at, ms + 1);
    }
};

// Where a pair's text is drawn in the card: from its name's left edge to the end of its value text.
struct DrawnPair {
    // In the card's coordinates, and measured from the text, not from the labels: a value wider
    // than its label still shows its full width here.
    QRectF extent;
    QString value;
    bool whole = false;  // both labels are at least as wide as their text
};

// Finds the pair by its name label, whose text is the name and one space, and takes the last label
// under the same parent as the value. Without such a label the result is empty, and the caller's
// comparison of the value text fails.
DrawnPair drawnPair(const QWidget& card, const QString& name) {
    for (const QLabel* label : card.findChildren<QLabel*>()) {
        if (label->text() != name + QLatin1Char(' ')) continue;
        const QList<QLabel*> parts = label->parentWidget()->findChildren<QLabel*>();
        const QLabel* value = parts.back();
        auto drawn = [&](const QLabel* part) {
            const QPoint at = part->mapTo(&card, QPoint(0, 0));
            // The width is what the font needs for the text, starting at the label's left edge;
            // comparing it with the label's own width then tells whether the text is cut off.
            return QRectF(
                at, QSizeF(QFontMetricsF(part->font()).horizontalAdvance(part->text()), part->height()));
        };
        const bool whole = label->width() >= drawn(label).width() && value->width() >= drawn(value).width();
        return {drawn(label).united(drawn(value)), value->text(), whole};
    }
    return {};
}

}  // namespace

class CandleChartTest : public QObject {
    Q_OBJECT
private slots:
    // A pair needs at most 300 ms, with 300 itself included, and little movement: 3 px still
    // counts and 10 px doesn't. Presses are used up in pairs, so a third one starts over and opens
    // nothing, while a fourth completes a second pair.
    void pressTiming_data() {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<double>("dx");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("opens");
        QTest::newRow("250 ms, 3 px") << 250 << 3.0 << 2 << 1;
        QTest::newRow("300 ms exactly") << 300 << 0.0 << 2 << 1;
        QTest::newRow("350 ms") << 350 << 0.0 << 2 << 0;
        QTest::newRow("10 px") << 100 << 10.0 << 2 << 0;
        QTest::newRow("three quick presses") << 100 << 0.0 << 3 << 1;
        QTest::newRow("four quick presses") << 100 << 0.0 << 4 << 2;
    }
    void pressTiming() {
        QFETCH(int, gapMs);
        QFETCH(double, dx);
        QFETCH(int, presses);
        QFETCH(int, opens);
        Fixture f;
        const QPointF at = f.rowPoint(30);
        // Every second click is moved by dx. The first row gives presses at 1000 and at 1250, the
        // later one 3 px to the right; four presses with a gap of 100 come at 1000, 1100, 1200 and
        // 1300 and make two pairs.
        for (int i = 0; i < presses; ++i) f.click(at + QPointF(i % 2 ? dx : 0, 0), 1000 + qint64(i) * gapMs);
        QCOMPARE(f.opened.size(), opens);
        if (opens > 0) QCOMPARE(f.opened.front(), 30);
        // The row is selected by a press whether or not the presses go on to open the day.
        QVERIFY(f.controller.selectedRow().has_value());
    }

    // What a mouse sends: its second press comes as a double click, whatever the time between them
    // (the system's double-click setting decides); a third press starts over.
    void aRealDoubleClickOpensTheDay() {
        Fixture f;
        const QPoint at = f.rowPoint(30).toPoint();
        QTest::mouseClick(f.view.chartView(), Qt::LeftButton, {}, at);
        // Sent as a double click event in place of a second press, and its release has to be sent
        // separately. The chart must take the pairing from the event, as no timestamps are set
        // here.
        QTest::mouseDClick(f.view.chartView(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(f.view.chartView(), Qt::LeftButton, {}, at);
        QCOMPARE(f.opened, QList<int>{30});
        QCOMPARE(f.controller.selectedRow(), std::optional<int>(30));
        // The finished double click has used up both presses, so one more click right after it
        // must not pair with the second of them.
        QTest::mouseClick(f.view.chartView(), Qt::LeftButton, {}, at);
        QCOMPARE(f.opened, QList<int>{30});
    }

    void aRealDoubleClickOnAWeekDrillsToItsDays() {
        Fixture f;
        f.controller.setPeriod(VlPeriod::week);
        QCoreApplication::processEvents();
        test::doubleClick(f.view.chartView(), f.rowPoint(3).toPoint());
        QCOMPARE(f.drilled, QList<int>{3});
        QVERIFY(f.controller.drillSpan().has_value());
    }

    void pressOutsideThePricePanelStartsOver() {
        Fixture f;
        const QPointF at = f.rowPoint(30);
        f.click(at, 1000);
        const QRectF volume = f.controller.chart()->layout().panels.back().graphArea;
        // Without this click the first and the last would be 200 ms apart at the same point and
        // would open the day. A press on another panel in between has to make the chart forget the
        // first.
        f.click(QPointF(at.x(), volume.center().y()), 1100);
        f.click(at, 1200);
        QVERIFY(f.opened.isEmpty());
    }

    // A double click as the system pairs it, its first press beside the prices (the volume panel
    // under them, the value axis at their right): the second press lands on a row, selects it and
    // opens nothing; the next real double click there opens the day once.
    void aDoubleClickStartedBesideThePricesOnlySelects_data() {
        QTest::addColumn<QString>("firstAt");
        QTest::newRow("the volume panel") << "volume";
        QTest::newRow("the value axis") << "axis";
    }
    void aDoubleClickStartedBesideThePricesOnlySelects() {
        QFETCH(QString, firstAt);
        Fixture f;
        QWidget* chart = f.view.chartView();
        const QPoint on = f.rowPoint(30).toPoint();
        const VlChart& c = *f.controller.chart();
        const QRectF price = c.layout().panels.front().graphArea;
        // The point in the volume panel keeps the row's x, so only the panel differs. The other
        // one keeps the y and lies 4 px past the right edge of the prices, on their axis.
        const QPoint beside = firstAt == u"volume" ? QPoint(on.x(), qRound(c.layout().panels.back().graphArea.center().y()))
                                                   : QPoint(qRound(price.right()) + 4, on.y());
        // Guards the setup: if the point lay on a row, the double click below would rightly open
        // the day.
        QVERIFY(!f.controller.rowAtPosition(beside));
        QTest::mousePress(chart, Qt::LeftButton, {}, beside);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, beside);
        // The system pairs presses by time and place without knowing about panels, so the chart
        // gets a double click event although the first press met no row. It has to count as a
        // first press: it selects row 30 and opens nothing.
        QTest::mouseDClick(chart, Qt::LeftButton, {}, on);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, on);
        QVERIFY(f.opened.isEmpty());
        QCOMPARE(f.controller.selectedRow(), std::optional<int>(30));
        // A complete double click afterwards opens the day exactly once, which shows that the odd
        // pair left no half-finished press behind.
        test::doubleClick(chart, on);
        QCOMPARE(f.opened, QList<int>{30});
    }

    void weekDoublePressDrillsToTheDays() {
        Fixture f;
        f.controller.setPeriod(VlPeriod::week);
        QCoreApplication::processEvents();
        const QPointF at = f.rowPoint(3);
        f.click(at, 1000);
        f.click(at, 1200);
        QCOMPARE(f.drilled, QList<int>{3});
        QVERIFY(f.opened.isEmpty());
        // Week row 3 holds the day rows 11 to 15. The text counts bars from one and so says 12 to
        // 16, while the two markers below keep the row numbers 11 and 15.
        QCOMPARE(f.controller.drillHint().value_or(QString()), QStringLiteral("这一周在日线上是 #12–#16 这几根"));
        f.controller.setPeriod(VlPeriod::day);
        const VlGraph& candle = *f.controller.chart()->panel(u"p-price")->graph(u"candle");
        // The markers are read after the return to the day period, as they mark the first and the
        // last day of the week on the day chart.
        QCOMPARE(candle.marker("drill-0")->coords[0].point, 11.0);
        QCOMPARE(candle.marker("drill-1")->coords[0].point, 15.0);
    }

    // The training page answers a drill by showing the day period; the legend and the readouts then
    // read the day under the mouse at once, not the day that had the week's row number.
    void aDrillToTheDaysReadsTheDayUnderTheMouse() {
        Fixture f;
        QList<KlineBar> warmup = bars(60);
        // Gives the warm-up bars the indexes -60 to -1, so that they end right before the
        // session's bar 0.
        for (KlineBar& bar : warmup) bar.index -= 60;
        f.controller.setWarmup(warmup);
        f.controller.reset(bars(40));
        f.controller.setPeriod(VlPeriod::week);
        QCoreApplication::processEvents();
        // The last but one week is near the right edge, where the chart shows it. The hundred days
        // make about twenty weeks, so the same number read as a day row would lie among the 60
        // warm-up days, and the checks at the end would catch that.
        const int week = f.controller.revealedRows() - 2;
        const QPoint at = f.rowPoint(week).toPoint();
        // Lets the controller know where the mouse is before the drill. No move follows the change
        // of period, so the new hover row has to come from this position.
        f.send(QEvent::MouseMove, at, 1000);
        test::doubleClick(f.view.chartView(), at);
        QCOMPARE(f.drilled, QList<int>{week});
        f.controller.setPeriod(VlPeriod::day);
        const std::optional<int> underMouse = f.controller.hoverRowAt(at);
        // Rows below warmupCount() are warm-up days. The day under the mouse must belong to the
        // session, as the week that was pressed does.
        QVERIFY(underMouse && *underMouse >= f.controller.source().warmupCount());
        QCOMPARE(f.controller.hoverRow(), underMouse);
        QCOMPARE(f.controller.readout()->row, *underMouse);
        QVERIFY(!f.controller.readout()->warmup);
    }

    // After any gesture a change of period shows the new period's rows up to the latest revealed
    // one, the way a new step does; a zoom in keeps its row width while the new period has rows
    // enough. The range a zoom or drag leaves is counted in the old period's rows, which showed
    // another stretch of weeks, or no candles at all.
    void aPeriodChangeShowsTheLatestRows_data() {
        // Two step counts, five gestures and two period lists make 20 rows. Each list goes to
        // longer periods and comes back to its first, so a change is tried both to fewer rows and
        // to more.
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QList<VlPeriod>>("periods");
        const QList<VlPeriod> days{VlPeriod::day, VlPeriod::week, VlPeriod::month, VlPeriod::week, VlPeriod::day};
        const QList<VlPeriod> minutes{VlPeriod::min1, VlPeriod::min5, VlPeriod::min15, VlPeriod::min30, VlPeriod::min1};
        for (const int steps : {1, 40})
            for (const char* gesture : {"none", "wheel in", "wheel out", "drag", "wheel in, then a step"}) {
                QTest::addRow("%s, %d steps, days", gesture, steps) << steps << QString::fromLatin1(gesture) << days;
                QTest::addRow("%s, %d steps, minutes", gesture, steps) << steps << QString::fromLatin1(gesture) << minutes;
            }
    }
    void aPeriodChangeShowsTheLatestRows() {
        QFETCH(int, steps);
        QFETCH(QString, gesture);
        QFETCH(QList<VlPeriod>, periods);
        Fixture f;
        VlChartController& c = f.controller;
        c.setPeriods(periods);
        c.setPeriod(periods.front());
        // 400 bars of warm-up, the steps that are shown at first, and one more for the gesture
        // that ends with a step. With steps at 1 the session has two bars: the loop shows bar 0,
        // and the late step adds bar 1.
        const QList<KlineBar> all = bars(400 + steps + 1);
        QList<KlineBar> warmup = all.mid(0, 400);
        for (KlineBar& bar : warmup) bar.index -= 400;
        QList<KlineBar> session = all.mid(400);
        for (KlineBar& bar : session) bar.index -= 400;
        c.setWarmup(warmup);
        c.reset({});
        // Each call passes the whole session so far, longer by one bar, the way a running session
        // grows. The chart thus follows the newest row by itself before the gesture takes over.
        for (int step = 1; step <= steps; ++step) c.follow(session.mid(0, step));
        QCoreApplication::processEvents();

        QWidget* view = f.view.chartView();
        // Twenty rows left of the newest one, so that the wheel and the drag start over a candle
        // and not in the empty gap at the right.
        const QPoint middle = f.rowPoint(c.chart()->data().rowCount() - 20).toPoint();
        // One notch is the usual 120 units of angle, so three notches send 360 in one event; a
        // positive count zooms in and a negative one zooms out.
        const auto wheel = [&](int notches) {
            QWheelEvent event(middle, view->mapToGlobal(middle), QPoint(),
                              QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &event);
        };
        if (gesture.startsWith(u"wheel in")) wheel(3);
        if (gesture == u"wheel out") wheel(-3);
        if (gesture == u"drag") {
            QTest::mousePress(view, Qt::LeftButton, {}, middle);
            QTest::mouseMove(view, middle + QPoint(160, 0));
            QTest::mouseRelease(view, Qt::LeftButton, {}, middle + QPoint(160, 0));
        }
        if (gesture.endsWith(u"a step")) c.follow(session);
        const VlPointViewport& points = c.chart()->pointViewport();
        // Also proves that the gesture arrived: if the wheel or the drag had missed the chart, the
        // range would still scale itself and the rest would test nothing but the plain case.
        QCOMPARE(points.autoScale(), gesture == u"none");  // the gesture was the user's own
        const double zoomed = points.range().span();

        // Starts at 1, because the first period is the one already on show.
        for (int change = 1; change < periods.size(); ++change) {
            const VlPeriod period = periods[change];
            c.setPeriod(period);
            QCoreApplication::processEvents();
            const int last = c.chart()->data().rowCount() - 1;
            const VlRange range = points.range();
            const QString at = QStringLiteral("%1: %2 rows, range %3 … %4")
                                   .arg(vlLabel(period)).arg(last + 1).arg(range.start).arg(range.end);
            // The newest row must be among the whole rows in the range, so neither a range that
            // ends before it nor one that starts after it passes.
            QVERIFY2(std::ceil(range.start) <= last && std::floor(range.end) >= last, qPrintable(at));
            // With the newest row at 99 the range may end at 107.5 at most: the gap of 8 rows and
            // the half row that belongs to the last candle.
            QVERIFY2(range.end - last <= 8.5, qPrintable(at));  // at most the right gap of 8 rows
            // Asks for at least five whole rows, or for all of them when the period has fewer.
            // Places left of row 0 do not count: a range from -2.3 to 3.4 gives rows 0 to 3, which
            // is 4, and with two rows in all 2 would be enough.
            QVERIFY2(std::floor(range.end) - std::max(0.0, std::ceil(range.start)) + 1 >= std::min(last + 1, 5),
                     qPrintable(at));
            // The first longer period still has rows enough for the zoom.
            if (gesture == u"wheel in" && change == 1) QCOMPARE(range.span(), zoomed);
        }
    }

    void minutePeriodsDoNotDrill() {
        Fixture f;
        f.controller.setPeriods({VlPeriod::min5});
        // The day period is not in the new list, so the controller has to leave it for one that
        // is. The presses below would open a day if it had stayed.
        QCOMPARE(f.controller.period(), VlPeriod::min5);
        QCoreApplication::processEvents();
        const QPointF at = f.rowPoint(3);
        f.click(at, 1000);
        f.click(at, 1100);
        QVERIFY(f.opened.isEmpty() && f.drilled.isEmpty());
    }

    void trendToolLayersAndHint() {
        Fixture f;
        f.controller.beginDraw(VlDrawTool::trend);
        QVERIFY(f.view.drawHint()->isVisible());
        QCOMPARE(f.view.drawHint()->text(), QStringLiteral("趋势线：点两下：先起点，再终点"));
        // The first press fixes the start, and from then on the preview follows the mouse. The
        // second press turns it into a reference line, removes the preview and ends the tool,
        // which also hides the hint.
        f.click(f.rowPoint(10), 1000);
        QCOMPARE(f.view.drawHint()->text(), QStringLiteral("还差 1 下"));
        f.send(QEvent::MouseMove, f.rowPoint(15), 1050);
        const VlGraph& draw = *f.controller.chart()->panel(u"p-price")->graph(u"draw");
        QVERIFY(draw.marker("draw-preview-dot") && draw.marker("draw-preview-line"));
        QVERIFY(f.opened.isEmpty());  // the chart below takes no press while drawing
        f.click(f.rowPoint(20), 1100);
        QVERIFY(draw.marker("ref-0"));
        QVERIFY(!draw.marker("draw-preview-dot"));
        QVERIFY(!f.view.drawHint()->isVisible());
    }

    void hintCancels() {
        Fixture f;
        f.controller.beginDraw(VlDrawTool::fib);
        QTest::mouseClick(f.view.findChild<QAbstractButton*>("draw-hint-cancel"), Qt::LeftButton);
        QVERIFY(!f.controller.drawTool());
        QVERIFY(!f.view.drawHint()->isVisible());
    }

    // The hint bar is 6 + one 12 px line + 6 high: its "取消" is a compact muted text button, no
    // taller than the line.
    void hintIsOneLineHigh() {
        Fixture f;
        f.controller.beginDraw(VlDrawTool::trend);
        QCoreApplication::processEvents();
        VlDrawHint* hint = f.view.drawHint();
        QLabel* text = nullptr;
        // The hint also holds a label without text for its icon; the one with text is the line to
        // be measured.
        for (QLabel* label : hint->findChildren<QLabel*>())
            if (!label->text().isEmpty()) text = label;
        QVERIFY(text);
        // Taken from the font in use and not written as a number, since the height of a 12 px font
        // differs between platforms.
        const int line = QFontMetrics(text->font()).height();
        QCOMPARE(QFontInfo(text->font()).pixelSize(), 12);
        QCOMPARE(hint->height(), 6 + line + 6);
        auto* cancel = hint->findChild<VlButton*>("draw-hint-cancel");
        QVERIFY(cancel->height() <= line);
        QCOMPARE(cancel->buttonStyle().text, VlThemeController::instance().theme().palette().muted);
    }

    // A theme switch or a new text scale while the hint stands: its text and touch icon take the
    // new theme's accent, its line is 12 px at the new scale, and the bar stays 6 + line + 6 high.
    // It kept the colour and the size it was built with.
    void hintFollowsTheThemeAndTheTextScale_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("light") << false << 1.0;
        QTest::newRow("dark") << true << 1.0;
        QTest::newRow("light, scale 1.5") << false << 1.5;
        QTest::newRow("dark, scale 1.5") << true << 1.5;
    }
    void hintFollowsTheThemeAndTheTextScale() {
        QFETCH(bool, dark);
        QFETCH(qreal, scale);
        VlThemeController& theme = VlThemeController::instance();
        const VlBrightness before = theme.brightness();
        // Starts from the opposite brightness, so that the hint is built in one theme and sees a
        // real switch afterwards. The row for dark builds it in light.
        theme.setBrightness(dark ? VlBrightness::light : VlBrightness::dark);
        {
            Fixture f;
            f.controller.beginDraw(VlDrawTool::trend);
            QCoreApplication::processEvents();
            theme.setBrightness(dark ? VlBrightness::dark : VlBrightness::light);
            theme.setTextScale(scale);
            QCoreApplication::processEvents();
            VlDrawHint* hint = f.view.drawHint();
            QLabel* text = nullptr;
            QLabel* icon = nullptr;
            // Tells the two labels apart by their text: the empty one is the icon.
            for (QLabel* label : hint->findChildren<QLabel*>()) (label->text().isEmpty() ? icon : text) = label;
            QVERIFY(text && icon);
            const QColor accent = theme.theme().palette().accent;
            QCOMPARE(text->palette().color(QPalette::WindowText), accent);
            const QImage drawn = icon->pixmap().toImage();
            QColor ink;
            // Looks for the first fully opaque pixel. Pixels at the edges of the strokes are
            // partly transparent, so their colour need not be exactly the accent.
            for (int y = 0; y < drawn.height() && !ink.isValid(); ++y)
                for (int x = 0; x < drawn.width() && !ink.isValid(); ++x)
                    if (drawn.pixelColor(x, y).alpha() == 255) ink = drawn.pixelColor(x, y);
            QCOMPARE(ink, accent);
            // At scale 1.5 the 12 px line becomes 18 px; the 6 px above and below it, checked
            // next, do not scale.
            QCOMPARE(QFontInfo(text->font()).pixelSize(), qRound(12 * scale));
            QCOMPARE(hint->height(), 6 + QFontMetrics(text->font()).height() + 6);
            // The bar must also move up as it grows: its lower edge stays on the lower edge of the
            // view.
            QCOMPARE(hint->geometry().bottom(), f.view.rect().bottom());
        }
        // The theme controller is shared by the whole process, so the tests that follow would
        // otherwise run at the last scale and brightness.
        theme.setTextScale(1);
        theme.setBrightness(before);
    }

    void readoutCardFollowsTheMouseOnly() {
        Fixture f;
        // A move made up from a touch sets the hovered row but gives no pointer position, so no
        // card appears. The same move from a real mouse, sent next, brings it up.
        f.send(QEvent::MouseMove, f.rowPoint(20), 1000, Qt::MouseEventSynthesizedBySystem);
        QCOMPARE(f.controller.hoverRow(), std::optional<int>(20));
        QVERIFY(!f.controller.pointerPosition());
        QVERIFY(!f.view.readoutCard());
        f.send(QEvent::MouseMove, f.rowPoint(20), 1010);
        QVERIFY(f.view.readoutCard());
        QCOMPARE(f.view.readoutCard()->objectName(), QStringLiteral("cursor-readout"));
        QVERIFY(f.view.readoutCard()->findChild<QWidget*>("cursor-readout-barno"));
        const QRectF volume = f.controller.chart()->layout().panels.back().graphArea;
        // Same row, other panel: below the prices the card is replaced by the one for that panel,
        // so the test asks the view for the card again after each event.
        f.send(QEvent::MouseMove, QPointF(f.rowPoint(20).x(), volume.center().y()), 1020);
        QCOMPARE(f.view.readoutCard()->objectName(), QStringLiteral("pane-readout"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.view.chartView(), &leave);
        QVERIFY(!f.view.readoutCard());
        QVERIFY(!f.controller.hoverRow());
    }

    // The card stays inside the price panel wherever the mouse is on it; a panel too short for the
    // whole card (the stacked layout's) gets the compact card without the legend's values.
    void theCardFitsItsPricePanel_data() {
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<bool>("compact");
        QTest::newRow("tall panel: the whole card") << 600 << false;
        QTest::newRow("short panel: the compact card") << 240 << true;
    }
    void theCardFitsItsPricePanel() {
        QFETCH(int, viewHeight);
        QFETCH(bool, compact);
        Fixture f;
        f.view.resize(800, viewHeight);
        QCoreApplication::processEvents();
        const QRectF price = f.controller.chart()->layout().panels.front().graphArea;
        // The card's geometry is relative to the whole view and the panel's to the chart inside
        // it. Taking this offset off brings both into the chart's coordinates.
        const QPoint origin = f.view.chartView()->mapTo(&f.view, QPoint(0, 0));
        qint64 ms = 1000;
        // Near the top, in the middle and near the bottom of the panel: at the ends a card that
        // simply followed the mouse would stick out.
        for (const double part : {0.05, 0.5, 0.95}) {
            const QPointF at(f.rowPoint(20).x(), price.top() + price.height() * part);
            f.send(QEvent::MouseMove, at, ms += 10);
            const QWidget* card = f.view.readoutCard();
            QVERIFY(card);
            QCOMPARE(card->objectName(), QStringLiteral("cursor-readout"));
            const QRectF shown = QRectF(card->geometry()).translated(-origin);
            QVERIFY2(price.contains(shown), qPrintable(QStringLiteral("card %1 … %2 in a panel %3 … %4")
                                                            .arg(shown.top()).arg(shown.bottom())
                                                            .arg(price.top()).arg(price.bottom())));
            QStringList texts;
            for (const QLabel* label : card->findChildren<QLabel*>()) texts.append(label->text());
            // The average belongs to the legend's values, which only the whole card repeats; the
            // closing price has to be there in both forms.
            QCOMPARE(texts.contains(QStringLiteral("MA5 ")), !compact);
            QVERIFY(texts.contains(QStringLiteral("收 ")));
        }
    }

    void cardLinesFollowTheRow() {
        Fixture f;
        QList<KlineBar> session = bars(40);
        for (KlineBar& bar : session) bar.extra = 12.5;
        QList<KlineBar> warmup = bars(5);
        for (KlineBar& bar : warmup) bar.index -= 5;
        f.controller.setWarmup(warmup);
        f.controller.reset(session);
        QCoreApplication::processEvents();
        // Joins the labels with a bar between them, so that a name and the value next to it can be
        // found as one string. It asks for the card on each call, as a new row may bring a new
        // one.
        auto cardTexts = [&] {
            QStringList texts;
            for (const QLabel* label : f.view.readoutCard()->findChildren<QLabel*>()) texts.append(label->text());
            return texts.join('|');
        };
        f.send(QEvent::MouseMove, f.rowPoint(30), 1000);
        QVERIFY(!cardTexts().contains(QStringLiteral("持仓")));  // no metric on the view
        QVERIFY(!cardTexts().contains(QStringLiteral("预热段")));
        f.view.setExtraMetric(VlExtraMetric{"oi", "持仓", "手", 1});
        // No mouse event comes between setting the metric and this line, so the card on show has
        // to update by itself. The value 12.5 is written with one decimal and its unit.
        QVERIFY(cardTexts().contains(QStringLiteral("持仓 |12.5手")));
        // Five warm-up bars come first, so chart row 2 is one of them, while row 30 above was the
        // session's bar 25.
        f.send(QEvent::MouseMove, f.rowPoint(2), 1010);
        QVERIFY(cardTexts().contains(QStringLiteral("预热段")));
        QVERIFY(!f.view.readoutCard()->findChild<QWidget*>("cursor-readout-barno"));  // warm-up rows have no number
    }

    // The change line's sign and colour agree with what it writes: a change too small to show reads
    // +0.00% and rises; a real fall keeps its minus and falls.
    void theChangeLineAgreesWithItsText_data() {
        QTest::addColumn<double>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rising");
        QTest::newRow("nothing") << 0.0 << "+0.00%" << true;
        QTest::newRow("next to nothing below") << -0.001 << "+0.00%" << true;
        // The double nearest to 1.005 lies slightly below it, so plain formatting to two decimals
        // would give 1.00. The row asks for a rounding that goes by the decimal value.
        QTest::newRow("a half of a hundredth") << 1.005 << "+1.01%" << true;
        QTest::newRow("a fall") << -0.005 << "-0.01%" << false;
    }
    void theChangeLineAgreesWithItsText() {
        QFETCH(double, change);
        QFETCH(QString, text);
        QFETCH(bool, rising);
        VlBarReadout readout;
        readout.changePct = change;
        const VlCursorReadout card(readout, std::nullopt, {});
        const QLabel* line = nullptr;
        for (const QLabel* label : card.findChildren<QLabel*>())
            if (label->text().endsWith(QLatin1Char('%'))) line = label;
        QVERIFY(line);
        QCOMPARE(line->text(), text);
        const VlPalette& p = VlTheme::of(&card).palette();
        QCOMPARE(line->palette().color(QPalette::WindowText), rising ? p.up : p.down);
    }

    // The volume ratio rises at 1 as it is written: a ratio that prints as 1.00 rises whichever
    // side of 1 it lies, one that prints below 1.00 stays in the value colour.
    void theRatioLineAgreesWithItsText_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rising");
        QTest::newRow("exactly one") << 1.0 << "1.00" << true;
        // Two decimals make 1.00 of 0.996, so it rises although it is below 1; 0.994 in the last
        // row becomes 0.99 and does not.
        QTest::newRow("next to one below") << 0.996 << "1.00" << true;
        QTest::newRow("next to one above") << 1.004 << "1.00" << true;
        QTest::newRow("below one") << 0.994 << "0.99" << false;
    }
    void theRatioLineAgreesWithItsText() {
        QFETCH(double, ratio);
        QFETCH(QString, text);
        QFETCH(bool, rising);
        VlBarReadout readout;
        readout.volumeRatio = ratio;
        const VlCursorReadout card(readout, std::nullopt, {});
        const QLabel* value = nullptr;
        for (const QWidget* line : card.findChildren<QWidget*>()) {
            const QList<QLabel*> labels = line->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
            // Only direct children count, so a widget that holds several lines is not taken for a
            // line itself. A line has two labels, the name and then the value.
            if (labels.size() == 2 && labels[0]->text().startsWith(QStringLiteral("量比"))) value = labels[1];
        }
        QVERIFY(value);
        QCOMPARE(value->text(), text);
        const VlPalette& p = VlTheme::of(&card).palette();
        // Compares yes with yes: below 1 the value may have any colour except that of a rise.
        QCOMPARE(value->palette().color(QPalette::WindowText) == p.up, rising);
    }

    // Futures trade in the thousands and beyond; every price pair of the card is drawn whole, inside
    // the card, with a clear gap between the two pairs of a line.
    void readoutPricePairsShowWhole_data() {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("share") << QList<double>{12.34, 12.9, 12.01, 12.5}
                               << QStringList{"12.34", "12.90", "12.01", "12.50"};
        QTest::newRow("futures") << QList<double>{3490.37, 3570.1, 3480.0, 3560.55}
                                 << QStringList{"3490.37", "3570.10", "3480.00", "3560.55"};
        QTest::newRow("five digits, thousandths")
            << QList<double>{13490.375, 13570.125, 13480.5, 13560.875}
            << QStringList{"13490.375", "13570.125", "13480.500", "13560.875"};
    }
    void readoutPricePairsShowWhole() {
        QFETCH(QList<double>, prices);
        QFETCH(QStringList, texts);
        const QList<KlineBar> day{KlineBar(0, prices[0], prices[1], prices[2], prices[3])};
        VlBarReadout r;
        r.open = prices[0];
        r.high = prices[1];
        r.low = prices[2];
        r.close = prices[3];
        r.volume = 123456;
        r.changePct = 1.25;
        r.barNumber = 12;
        // The number of decimals comes from the day's prices together. In the first row 12.34
        // needs two, so 12.9 is written 12.90; in the last one 13490.375 needs three and 13480.5
        // becomes 13480.500.
        r.prices = VlPriceDigits::of(day);
        VlCursorReadout card(r, std::nullopt, {});
        card.show();
        QCoreApplication::processEvents();
        // Leaves out 8 px at the left and the right, so a text that runs into the card's side
        // margins counts as outside.
        const QRectF inside = QRectF(card.rect()).adjusted(8, 0, -8, 0);
        const QStringList names{"开", "高", "低", "收"};
        QList<DrawnPair> pairs;
        for (int i = 0; i < 4; ++i) {
            pairs.append(drawnPair(card, names[i]));
            QCOMPARE(pairs[i].value, texts[i]);
            QVERIFY2(pairs[i].whole, qPrintable(names[i]));
            QVERIFY2(inside.contains(pairs[i].extent), qPrintable(names[i]));
        }
        // Open and high share one line, low and close the other, so the gap is measured between
        // pairs 0 and 1 and between 2 and 3. It has to be at least 6 px.
        for (int line : {0, 2}) QVERIFY(pairs[line].extent.right() + 6 <= pairs[line + 1].extent.left());
    }

    void themeSwitchReThemesOnce() {
        Fixture f;
        QSignalSpy themed(&f.view, &VlCandleChart::themeApplied);
        VlThemeController& themes = VlThemeController::instance();
        const VlBrightness before = themes.brightness();
        const VlBrightness other = before == VlBrightness::dark ? VlBrightness::light : VlBrightness::dark;
        themes.setBrightness(other);
        QCoreApplication::processEvents();
        // Counted after the event loop has run, so a second round of theming that was only queued
        // would be seen too.
        QCOMPARE(themed.count(), 1);
        QCOMPARE(f.controller.chart()->style().background, buildChartTheme(themes.theme(), 1).background);
        themes.setBrightness(before);
        // No events are processed since the switch back, so the view has to apply a theme within
        // setBrightness() itself.
        QCOMPARE(themed.count(), 2);
    }

    void preferenceChangePaintsOnce() {
        Fixture f;
        // Gets the first paints out of the way before the counter is installed.
        QCoreApplication::processEvents();
        // Only watches: returning false lets the paint event go on to the chart, which has to
        // paint for its base to become current again.
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint) ++paints;
                return false;
            }
        } counter;
        f.view.chartView()->installEventFilter(&counter);
        // Changes the candle style, the overlays, the price axis and the lower panels in one call.
        // They mark the base as dirty at once, but the painting waits for the event loop, where it
        // must be a single one.
        f.controller.applyPrefs({VlCandleStyle::hollow, VlChartMode::candle, {VlOverlay::ema, VlOverlay::boll}, {},
                                 VlPeriod::day, VlPriceAxis::percent, {VlSubIndicator::rsi}});
        QVERIFY(f.view.chartView()->baseDirty());
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 1);
        QVERIFY(!f.view.chartView()->baseDirty());
    }

    void scaleByWindowWidth_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("scale");
        QTest::newRow("narrow") << 1200.0 << 1.0;
        QTest::newRow("1440") << 1440.0 << 1.0;
        // The scale grows evenly from 1 at 1440 to 1.22 at 2560. 2000 is 560 of the 1120 px
        // between them, hence half of 0.22 is added.
        QTest::newRow("half way") << 2000.0 << 1.11;
        QTest::newRow("2560") << 2560.0 << 1.22;
        QTest::newRow("wider") << 3000.0 << 1.22;
    }
    void scaleByWindowWidth() {
        QFETCH(double, width);
        QFETCH(double, scale);
        QVERIFY(qFuzzyCompare(VlCandleChart::scaleForWidth(width), scale));
    }

    // Marks lie over the candles of every trend: a stop fill inside a falling candle's body and one
    // inside a rising candle's body are both seen in the mark's colour.
    void marksLieOverTheCandles_data() {
        QTest::addColumn<double>("open");
        QTest::addColumn<double>("close");
        QTest::newRow("falling candle") << 140.0 << 101.0;
        QTest::newRow("rising candle") << 101.0 << 140.0;
    }
    void marksLieOverTheCandles() {
        QFETCH(double, open);
        QFETCH(double, close);
        QList<KlineBar> list = bars(40);
        // The body spans 101 to 140 in both rows, only its direction differs, so the fill at 120
        // lies well inside it and the candle would hide a mark painted underneath.
        list[20] = KlineBar(20, open, 141, 100, close, 1000, 0, std::nullopt, std::nullopt, 0);
        VlChartController controller(list);
        VlCandleChart view(controller);
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
        VlPositionMarks marks;
        marks.fills << VlFillMark{20, 120, false, true, QStringLiteral("损")};
        controller.setPositionMarks(marks);
        QCoreApplication::processEvents();
        const QImage image = view.chartView()->grab().toImage();
        const VlPanelLayout& price = controller.chart()->layout().panels.front();
        const VlViewport at = controller.chart()->viewportOf(price, QStringLiteral("price"));
        const QPoint anchor = at.positionOf(20, 120).toPoint();
        const QColor mark = VlThemeController::instance().theme().palette().accent;
        int marked = 0;
        for (int y = anchor.y() - 20; y <= anchor.y() + 20; ++y)
            for (int x = anchor.x() - 4; x <= anchor.x() + 4; ++x) marked += image.pixelColor(x, y) == mark;
        QVERIFY2(marked > 20, qPrintable(QString::number(marked)));
    }

    void viewGoesControllerStays() {
        VlChartController controller(bars(20));
        {
            VlCandleChart view(controller);
            view.resize(600, 400);
            view.show();
            QCoreApplication::processEvents();
            controller.addRefLine(110);
        }
        QVERIFY(controller.chart());
        QCOMPARE(controller.refLineCount(), 1);
        // Reveals bars 20 and 21, which follow on the 20 already there. The controller must not
        // call into the view that has gone.
        controller.reveal(bars(22).mid(20));  // no view listens any more
        VlCandleChart again(controller);
        // A new view takes over the controller's present chart and does not start one of its own.
        QCOMPARE(again.chartView()->chart(), controller.chart());
    }
};

// The tests show widgets, so they need the full QApplication that this macro creates.
QTEST_MAIN(CandleChartTest)
#include "test_candle_chart.moc"
