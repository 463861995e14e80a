// The training page's chart under a real mouse: the minute-bar entry names and opens the bar the
// chart acts on, which the chart shows; a double click on a session day asks for its minutes, one
// on a warm-up day asks for nothing.

#include <QtTest>

#include "features/training/ui/chart_legend.h"
#include "features/training/ui/intraday_panel.h"
#include "features/training/ui/training_page.h"
#include "kline/chart/candle_chart.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_view.h"
#include "kline/chart/kit/painters.h"
#include "support/find_by_key.h"
#include "support/mouse_input.h"
#include "training_page_fixture.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUrlQuery>

using namespace vl;
using namespace vl::test;

namespace {

constexpr int kWarmup = 5;
constexpr int kBars = 30;

QList<KlineBar> warmupBars() {
    QList<KlineBar> list;
    for (int i = -kWarmup; i < 0; ++i) list.append(KlineBar(i, 9, 10, 8, 9.5, 1000, 0, std::nullopt, std::nullopt, 0));
    return list;
}

}  // namespace

class TrainingChartInputTest : public QObject, protected TrainingPageFixture {
    Q_OBJECT

    TrainingPage* openPage() { return open(QStringLiteral("/training?session=s1")); }

    // A game of 30 days after 5 warm-up days, every session day with minute bars.
    void publishGame() {
        const SessionView view = sessionOf("{}", kBars);
        _host->chartController.setWarmup(warmupBars());
        _host->chartController.reset(view.bars);
        _host->chartController.setMinuteDays(QList<bool>(kBars, true));
        _host->publishView(view);
    }

    TrainingPage* openGame() {
        TrainingPage* page = openPage();
        publishGame();
        settle();
        return page;
    }

    VlChartView* chartView(TrainingPage* page) const {
        return findByKey<VlCandleChart>(page, QStringLiteral("training-chart"))->chartView();
    }

    // The middle of a row on the price panel, in the chart view's pixels.
    QPoint rowPoint(int row) const {
        const VlChart* chart = _host->chartController.chart();
        const VlPanelLayout& price = chart->layout().panels.front();
        return QPointF(chart->viewportOf(price).xOf(row), price.graphArea.center().y()).toPoint();
    }

    QList<QString> intradayAsks() const {
        QList<QString> rows;
        for (const RecordedRequest& r : _transport->requests())
            if (r.path.endsWith(QLatin1String("/intraday"))) rows << QUrlQuery(r.url).queryItemValue(QStringLiteral("row"));
        return rows;
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // A click selects a bar: the chart shades it, the entry names it and opens it.
    void theMinuteEntryFollowsTheSelectedBar() {
        TrainingPage* page = openGame();
        QPointer<QAbstractButton> entry;
        QStringList seen;
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>(QStringLiteral("btn-intraday"))) {
            seen << QStringLiteral("%1/%2/%3").arg(b->text()).arg(b->isVisible()).arg(b->isVisibleTo(page));
            if (b->isVisible()) entry = b;
        }
        QVERIFY2(entry, qPrintable(seen.join(u' ')));
        QCOMPARE(entry->text(), QStringLiteral("看分时 #30"));

        const int row = kWarmup + 9;  // session bar 9, "#10"
        QTest::mouseClick(chartView(page), Qt::LeftButton, {}, rowPoint(row));
        settle();
        QVERIFY(entry);  // the entry follows in place
        QCOMPARE(entry->text(), QStringLiteral("看分时 #10"));
        const VlGraph& candle = *_host->chartController.chart()->panel(u"p-price")->graph(u"candle");
        const std::shared_ptr<VlMarker> shown = candle.marker(QStringLiteral("select-row"));
        QVERIFY(shown);
        QCOMPARE(shown->coords[0].point, row - 0.5);
        QCOMPARE(shown->coords[1].point, row + 0.5);

        entry->click();
        settle();
        QCOMPARE(intradayAsks(), QList<QString>{QStringLiteral("9")});

        // A warm-up bar has no minutes: the entry goes, and comes back with a session bar.
        _host->chartController.selectBar(2);
        settle();
        QVERIFY(entry && !entry->isVisible());
        _host->chartController.selectBar(kWarmup + 20);
        settle();
        QVERIFY(entry->isVisible());
        QCOMPARE(entry->text(), QStringLiteral("看分时 #21"));
        QVERIFY(candle.marker(QStringLiteral("select-row")));
    }

    // In a wide window the legend lies over the chart from the game's first frame on; it and the
    // tools' row keep clear of the price panel, whose candles and high label start below them.
    void theLegendBoxAndToolsLeaveThePriceTopFree() {
        TrainingPage* page = openPage();
        publishGame();
        auto* chart = findByKey<VlCandleChart>(page, QStringLiteral("training-chart"));
        const auto legendsOverTheChart = [&] {
            for (ChartLegend* legend : page->findChildren<ChartLegend*>())
                if (legend->parentWidget() != chart) return false;
            return true;
        };
        QVERIFY(legendsOverTheChart());
        settle();
        QVERIFY(legendsOverTheChart());
        const QList<ChartLegend*> legends = page->findChildren<ChartLegend*>();
        QCOMPARE(legends.size(), 1);
        QWidget* tools = findByKey<QWidget>(page, QStringLiteral("ref-tools"));
        const double covered = std::max(legends.front()->geometry().bottom(), tools->geometry().bottom());
        const VlChart* kit = _host->chartController.chart();
        const VlPanelLayout& price = kit->layout().panels.front();
        QVERIFY2(price.graphArea.top() > covered, qPrintable(QStringLiteral("%1 <= %2").arg(price.graphArea.top()).arg(covered)));
        const VlGraph& candle = *kit->panel(u"p-price")->graph(u"candle");
        const std::shared_ptr<VlMarker> high = candle.marker(QStringLiteral("chrome-hi"));
        QVERIFY(high);
        const QRectF highBox = vlMarkerLabelBox(kit->viewportOf(price, u"price"), kit->style().marker, *high);
        QVERIFY(highBox.top() > covered);
    }

    // What a mouse sends for a double click on a day bar.
    void aDoubleClickAsksForTheDaysMinutes_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<QString>>("asks");
        QTest::newRow("a session day") << kWarmup + 12 << QList<QString>{QStringLiteral("12")};
        QTest::newRow("the first session day") << kWarmup << QList<QString>{QStringLiteral("0")};
        QTest::newRow("a warm-up day") << kWarmup - 2 << QList<QString>{};
    }
    void aDoubleClickAsksForTheDaysMinutes() {
        QFETCH(int, row);
        QFETCH(QList<QString>, asks);
        TrainingPage* page = openGame();
        test::doubleClick(chartView(page), rowPoint(row));
        settle();
        QCOMPARE(intradayAsks(), asks);
    }
};

QTEST_MAIN(TrainingChartInputTest)
#include "test_training_chart_input.moc"
