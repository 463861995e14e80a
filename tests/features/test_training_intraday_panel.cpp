// The minute panel of one day: its readouts, which minute a pointer picks, the tick labels, and how
// the panel follows the pointer and a new day.

#include <QtTest>

#include "features/training/ui/intraday_panel.h"

using namespace vl;

namespace {

// Only the time and the close are mandatory. Open, high, low and average may be absent, which is
// not the same as 0.
IntradayBar bar(QString t, std::optional<double> o, std::optional<double> h, std::optional<double> l, double c,
                double v = 0, std::optional<double> avg = std::nullopt) {
    return IntradayBar{std::move(t), o, h, l, c, v, avg};
}

// Three minutes whose figures the expected texts below rely on: the last close is 10.5, the
// highest high 10.8 and the lowest low 9.9. The third minute has a close but no open, high or low,
// so the day's extremes come from the first two. Changing a number here changes the readout,
// colour and baseline tests.
IntradayView day(std::optional<double> prevClose) {
    IntradayView view;
    view.available = true;
    view.scaleLabel = QStringLiteral("2019-03-04");
    view.prevClose = prevClose;
    view.bars = {bar("09:31", 10.0, 10.2, 9.9, 10.1, 1200, 10.05), bar("09:32", 10.1, 10.8, 10.0, 10.6, 56789, 10.3),
                 bar("09:33", std::nullopt, std::nullopt, std::nullopt, 10.5, 0, 10.4)};
    // Ticks refer to bars by index. Index 9 lies past the three bars on purpose, for tickBoxes().
    view.ticks = {{0, QStringLiteral("09:30")}, {2, QStringLiteral("15:00")}, {9, QStringLiteral("late")}};
    return view;
}

const IntradayPanelStyle& style() { return vlStyle<IntradayPanelStyle>(); }

}  // namespace

// The first tests call the free functions for readout, index and tick boxes directly and need no
// window. The later ones build an IntradayPanel and check that pointer moves, a new day and the
// back button reach those results through the widget.
class TrainingIntradayPanelTest : public QObject {
    Q_OBJECT
private slots:
    void readout_data() {
        QTest::addColumn<IntradayView>("view");
        QTest::addColumn<int>("hovered");  // -1: none
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("thousandths");  // the day of a session written in thousandths
        // 10.5 against a previous close of 10.0 is +5.00%.
        QTest::newRow("day with previous close")
            << day(10.0) << -1 << QStringLiteral("收 10.50 · 全天 +5.00% · 高 10.80 · 低 9.90") << false;
        QTest::newRow("day without previous close")
            << day(std::nullopt) << -1 << QStringLiteral("收 10.50 · 高 10.80 · 低 9.90") << false;
        // A previous close of 0 cannot be divided by, so the change is left out just as when there
        // is none.
        QTest::newRow("previous close 0")
            << day(0.0) << -1 << QStringLiteral("收 10.50 · 高 10.80 · 低 9.90") << false;
        // Without a single high the readout keeps the field and shows a dash. 10.5 against 11.0 is
        // -4.545%, printed as -4.55%.
        IntradayView bare = day(11.0);
        for (IntradayBar& b : bare.bars) b.h.reset();
        QTest::newRow("no bar with a high")
            << bare << -1 << QStringLiteral("收 10.50 · 全天 -4.55% · 高 — · 低 9.90") << false;
        // The change is measured from the previous close, not from the minute's open: 10.6 against
        // 10.0 gives +6.00%. A volume of 56789 is shortened to units of ten thousand, 5.7万.
        QTest::newRow("a minute")
            << day(10.0) << 1
            << QStringLiteral("09:32 · 开 10.10 · 高 10.80 · 低 10.00 · 收 10.60 · +6.00% · 量 5.7万")
            << false;
        // Missing prices turn into dashes, while a volume of 0 is a real value and prints as 0.
        QTest::newRow("a minute without open, high, low")
            << day(std::nullopt) << 2 << QStringLiteral("09:33 · 开 — · 高 — · 低 — · 收 10.50 · 量 0")
            << false;
        // Prices that differ only in the third decimal: with two decimals 1.398 and 1.401 would
        // both read 1.40. The day's change is 1.397 against 1.4, or -0.21%.
        IntradayView fund;
        fund.prevClose = 1.4;
        fund.bars = {bar("09:31", 1.4, 1.401, 1.397, 1.398, 1200),
                     bar("09:32", 1.398, 1.398, 1.396, 1.397, 800)};
        QTest::newRow("a fund's day")
            << fund << -1 << QStringLiteral("收 1.397 · 全天 -0.21% · 高 1.401 · 低 1.396") << true;
        QTest::newRow("a fund's minute")
            << fund << 0
            << QStringLiteral("09:31 · 开 1.400 · 高 1.401 · 低 1.397 · 收 1.398 · -0.14% · 量 1200") << true;
        // Index 7 with three bars falls back to the day's summary instead of reading past the end.
        QTest::newRow("index outside the bars")
            << day(std::nullopt) << 7 << QStringLiteral("收 10.50 · 高 10.80 · 低 9.90") << false;
    }
    void readout() {
        QFETCH(IntradayView, view);
        QFETCH(int, hovered);
        QFETCH(QString, expected);
        QFETCH(bool, thousandths);
        // The int column uses -1 for "no minute"; the function itself expects an empty optional.
        const auto index = hovered < 0 ? std::nullopt : std::optional<int>(hovered);
        // One bar with three-decimal prices is enough for VlPriceDigits::of to choose thousandths;
        // the default object prints two decimals.
        const QList<KlineBar> fund{KlineBar(0, 1.398, 1.402, 1.397, 1.4)};
        const VlPriceDigits digits = thousandths ? VlPriceDigits::of({fund.constData(), 1}) : VlPriceDigits();
        QCOMPARE(plainText(intradayReadout(view, index, style(), digits)), expected);
    }

    // The change rises from what prints as 0 or more: a fall too small to show reads +0.00% and rises.
    void changeColours_data() {
        QTest::addColumn<double>("prevClose");
        QTest::addColumn<int>("hovered");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rises");
        QTest::newRow("the day rose") << 10.0 << -1 << "全天 +5.00%" << true;
        QTest::newRow("the minute fell") << 11.0 << 1 << "-3.64%" << false;
        // 10.5 against 10.50042 is about -0.004%, which rounds to zero. The colour must follow the
        // printed text, not the sign of the raw difference.
        QTest::newRow("the day fell by 0.004%") << 10.50042 << -1 << "全天 +0.00%" << true;
    }
    void changeColours() {
        QFETCH(double, prevClose);
        QFETCH(int, hovered);
        QFETCH(bool, rises);
        // The readout is a run of separately coloured spans, and the change is the one ending in a
        // percent sign. If there is none, the empty span fails the text comparison.
        const auto change = [](const SpanRun& run) {
            for (const TextSpan& span : run)
                if (span.text.endsWith(QLatin1Char('%'))) return span;
            return TextSpan{};
        };
        const TextSpan span = change(intradayReadout(day(prevClose), hovered < 0 ? std::nullopt : std::optional<int>(hovered), style()));
        QTEST(span.text, "text");
        const VlPalette& palette = VlThemeController::instance().theme().palette();
        QCOMPARE(span.color, rises ? palette.up : palette.down);
    }

    void indexAt_data() {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<int>("expected");
        // 5 points over 400 px: one every 100 px.
        QTest::newRow("left edge") << 0.0 << 0;
        QTest::newRow("right edge") << 400.0 << 4;
        QTest::newRow("just under half way") << 149.0 << 1;
        // 150 / 100 is 1.5 and goes up to 2, while 149 gives 1.49 and stays at 1.
        QTest::newRow("half way rounds up") << 150.0 << 2;
        QTest::newRow("left of the chart") << -30.0 << 0;
        // 460 / 100 would round to 5, one past the last point, so the result is held at 4.
        QTest::newRow("right of the chart") << 460.0 << 4;
    }
    void indexAt() {
        QFETCH(qreal, x);
        QFETCH(int, expected);
        QCOMPARE(intradayIndexAt(x, 400, 5), expected);
    }

    // The boxes of the outer ticks are kept inside the chart: the first starts at 0 and the last
    // ends at 300, rather than sticking out past the edges. With a single bar there are no boxes
    // at all, although tick 0 refers to an existing bar.
    void tickBoxes() {
        const auto boxes = intradayTickBoxes(day(10.0).ticks, 3, 300, 72, 16);
        QCOMPARE(boxes.size(), 2);  // the tick past the bars is skipped
        QCOMPARE(boxes[0].second.left(), 0.0);
        QCOMPARE(boxes[1].second.right(), 300.0);
        QVERIFY(intradayTickBoxes(day(10.0).ticks, 1, 300, 72, 16).isEmpty());
    }

    void followsThePointer() {
        IntradayPanel panel(day(10.0), {}, [] {});
        panel.resize(400, 300);
        panel.show();
        // pointAt() takes global positions, and the chart has its real place and size only once
        // the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* chart = panel.findChild<QWidget*>(QStringLiteral("intraday-chart"));
        QVERIFY(chart);
        const QPoint left = chart->mapToGlobal(QPoint(0, chart->height() / 2));
        // x equal to the width is just past the chart's last pixel and must still pick the last
        // minute, index 2.
        const QPoint right = chart->mapToGlobal(QPoint(chart->width(), chart->height() / 2));
        panel.pointAt(left);
        QCOMPARE(panel.hoveredIndex(), 0);
        QVERIFY(panel.readoutText().startsWith(QStringLiteral("09:31")));
        panel.pointAt(right);
        QCOMPARE(panel.hoveredIndex(), 2);

        // The header is reached as the parent of the back button. A point there is inside the
        // panel but off the chart, so the hover ends and the day's summary returns.
        auto* header = panel.findChild<QWidget*>(QStringLiteral("intraday-back"))->parentWidget();
        panel.pointAt(header->mapToGlobal(QPoint(4, 4)));
        QCOMPARE(panel.hoveredIndex(), std::nullopt);
        QVERIFY(panel.readoutText().startsWith(QStringLiteral("收")));

        // Hovering again first gives the leave event something to clear; otherwise the next check
        // would pass without it. The same goes for the new day below.
        panel.pointAt(right);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&panel, &leave);
        QCOMPARE(panel.hoveredIndex(), std::nullopt);

        panel.pointAt(right);
        panel.setView(day(std::nullopt));  // another day opens on its summary
        QCOMPARE(panel.hoveredIndex(), std::nullopt);
        QCOMPARE(panel.readoutText(), QStringLiteral("收 10.50 · 高 10.80 · 低 9.90"));
    }

    void averageLineNeedsEveryMinute() {
        IntradayView view = day(10.0);
        IntradayPanel full(view, {}, [] {});
        // Two series are the closes and the average.
        QCOMPARE(full.findChild<MiniLineChart*>()->data().series.size(), 2);
        // One minute without an average removes the whole average line instead of leaving a gap in
        // it.
        view.bars[1].avg.reset();
        IntradayPanel gap(view, {}, [] {});
        const MiniLineData data = gap.findChild<MiniLineChart*>()->data();
        QCOMPARE(data.series.size(), 1);
        QCOMPARE(data.baseline, 10.0);
        view.prevClose.reset();
        IntradayPanel noClose(view, {}, [] {});
        QCOMPARE(noClose.findChild<MiniLineChart*>()->data().baseline, 10.1);  // the first close
    }

    // "返回日线" is a text button at least 32 high, padded beside its label only: 32 high in all.
    void backCallsTheHost() {
        // Declared before the panel because the callback holds a reference to it, so it is
        // destroyed after the panel.
        int backs = 0;
        IntradayPanel panel(day(10.0), {}, [&backs] { ++backs; });
        panel.resize(480, 260);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* back = panel.findChild<QAbstractButton*>(QStringLiteral("intraday-back"));
        // The height is meaningful only after the layout has run, hence the wait for the window
        // above.
        QCOMPARE(back->height(), 32);
        back->click();
        QCOMPARE(backs, 1);
    }
};

// Defines main(), so this test must be built as an executable separate from the other test.
QTEST_MAIN(TrainingIntradayPanelTest)
#include "test_training_intraday_panel.moc"
