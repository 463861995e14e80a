// What a review redraws when it is rebuilt: the review chart reloads its bars only when one of the
// values it is keyed by changes (a reload would also wipe the trainee's drawings and selection),
// and the small line chart of the equity curve repaints only when it is handed new data; the
// chart's readout row, narrower than its items, shows the first ones whole and no cut glyph; the
// chart's height follows the window's width when the window is resized; its readout stays on the
// last played bar until the trainee points at another; the hindsight banner's "看全部" is bold.

#include <QtTest>

#include "core/storage/storage_providers.h"
#include "design/controls/vl_text_label.h"
#include "design/controls/mini_line_chart.h"
#include "design/layout/vl_scroll_fade.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/indicator_prefs.h"
#include "features/training/state/review_providers.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/chart_legend.h"
#include "features/training/ui/chart_spans.h"
#include "features/training/ui/views/review_body.h"
#include "features/training/ui/views/review_chart.h"
#include "kline/chart/candle_chart.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_view.h"
#include "support/fake_transport.h"
#include "support/find_by_key.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"

#include <QVBoxLayout>
#include <functional>

using namespace vl;
using namespace vl::test;

namespace {

const QString kId = QStringLiteral("s1");

Json barsFrom(int first, int count) {
    Json bars = Json::array();
    for (int i = first; i < first + count; ++i) {
        const double close = 10 + 0.3 * (i % 7);
        bars.push_back(Json{{"i", i}, {"o", close - 0.1}, {"h", close + 0.2}, {"l", close - 0.2}, {"c", close}, {"v", 1000}});
    }
    return bars;
}

Json sessionJson() {
    Json warmup = barsFrom(-30, 30);
    return Json{{"session_id", "s1"}, {"mode", "blind_a"}, {"status", "finished"}, {"cursor", 19}, {"total_bars", 24},
                {"initial_cash", 100000}, {"cash", 100000}, {"equity", 100000}, {"bars", barsFrom(0, 20)},
                {"warmup", warmup}, {"fills", Json::array({{{"bar_index", 3}, {"side", "buy"}, {"qty", 100}, {"price", 10.9}},
                                                           {{"bar_index", 9}, {"side", "sell"}, {"qty", 100}, {"price", 10.6}}})}};
}

Json reviewJson(int tail, int actions, const char* lesson) {
    Json ruleActions = Json::array();
    for (int k = 0; k < actions; ++k) ruleActions.push_back(Json{{"i", 2 + 4 * k}, {"action", k % 2 ? "sell" : "buy"}, {"price", 10.5}});
    return Json{{"tail_bars", barsFrom(20, tail)}, {"after_quit_bars", 4}, {"rule_actions", ruleActions},
                {"best_wave", {{"from_i", 1}, {"to_i", 6}, {"pct", 4.2}}}, {"lesson", {{"text", lesson}}}};
}

ReviewGap gapOf(int from, int to) {
    ReviewGap gap;
    gap.fromI = from;
    gap.toI = to;
    gap.impactPct = -1.2;
    return gap;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

// A rebuild the review page sees: a refetch, a preference or a tap.
using Rebuild = std::function<void(vl::ProviderContainer&)>;
Q_DECLARE_METATYPE(Rebuild)

class ReviewRedraws : public QObject, protected ProviderFixture {
    Q_OBJECT

    std::shared_ptr<FakeTransport> _transport;
    std::unique_ptr<TempPrefs> _prefsFile;

    static Rebuild refetch(const char* what) {
        const QByteArray name(what);
        return [name](ProviderContainer& c) {
            if (name == "review") c.invalidate(reviewProvider(kId));
            if (name == "session") c.invalidate(reviewSessionProvider(kId));
            if (name == "book") c.invalidate(strategyBookProvider);
        };
    }

private slots:
    void init() {
        setUpProviders();
        _settleTurns = 10;
        _transport = std::make_shared<FakeTransport>();
        _prefsFile = std::make_unique<TempPrefs>();
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(testApiClient(_transport)));
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<SignedInAuth>(); });
        _container->overrideWithValue(prefsProvider, _prefsFile->open());
        _transport->on("GET", QStringLiteral("/api/train/sessions/s1"), FakeAnswer::data(sessionJson()));
        _transport->on("GET", QStringLiteral("/api/train/strategies"), FakeAnswer::data(Json{{"items", Json::array()}}));
    }
    void cleanup() {
        tearDownProviders();
        _transport.reset();
        _prefsFile.reset();
    }

    // Cut back to a trip's opening the chart still shows every row it holds, as the whole review
    // does: a narrow chart once followed only the latest rows that fit.
    void everyRowInViewAlsoInHindsight_data() {
        QTest::addColumn<std::optional<int>>("hindsight");
        QTest::newRow("whole review") << std::optional<int>();
        QTest::newRow("cut back to bar 240") << std::optional<int>(240);
    }
    void everyRowInViewAlsoInHindsight() {
        QFETCH(std::optional<int>, hindsight);
        SessionView view;
        for (int i = 0; i < 300; ++i) view.bars << KlineBar(i, 10, 11, 9, 10.5, 1000);
        VlChartController controller;
        VlChart& chart = controller.buildChart(VlTheme::dark());
        chart.setSize({300, 400});
        loadReviewChart(controller, view, std::nullopt, std::nullopt, {}, hindsight);
        chart.setSize({320, 400});  // and it keeps doing so
        const int rows = controller.revealedRows();
        QCOMPARE(rows, hindsight ? *hindsight + 1 : 300);
        QCOMPARE(chart.pointViewport().range(), (VlRange{-0.5, rows - 0.5}));
    }

    // The gap the review looks at is a wave like any other: two dashed lines and nothing between.
    void theGapIsTwoLinesWithoutABand() {
        SessionView view;
        for (int i = 0; i < 60; ++i) view.bars << KlineBar(i, 10, 11, 9, 10.5, 1000);
        ReviewGap gap;
        gap.fromI = 10;
        gap.toI = 20;
        gap.impactPct = -3;
        VlChartController controller;
        VlChart& chart = controller.buildChart(VlTheme::dark());
        chart.setSize({800, 400});
        loadReviewChart(controller, view, gap, std::nullopt, {}, std::nullopt);
        const VlGraph& candle = *chart.panel(u"p-price")->graph(u"candle");
        QVERIFY(candle.marker("pos-wave-0-0") && candle.marker("pos-wave-0-1"));
        for (const std::shared_ptr<VlMarker>& marker : candle.markers())
            QVERIFY2(marker->kind != VlMarkerKind::band, qPrintable(marker->id));
    }

    // Cut back to a trip's opening the chart draws no wave, also with a gap in focus.
    void aFocusedGapIsAWaveOnlyOnTheWholeChart_data() {
        QTest::addColumn<std::optional<int>>("hindsight");
        QTest::addColumn<bool>("wave");
        QTest::newRow("the whole chart") << std::optional<int>() << true;
        QTest::newRow("cut back to bar 30") << std::optional<int>(30) << false;
        QTest::newRow("cut back to the first bar") << std::optional<int>(0) << false;
    }
    void aFocusedGapIsAWaveOnlyOnTheWholeChart() {
        QFETCH(std::optional<int>, hindsight);
        QFETCH(bool, wave);
        SessionView view;
        for (int i = 0; i < 60; ++i) view.bars << KlineBar(i, 10, 11, 9, 10.5, 1000);
        ReviewGap gap;
        gap.fromI = 10;
        gap.toI = 20;
        gap.impactPct = -3;
        VlChartController controller;
        VlChart& chart = controller.buildChart(VlTheme::dark());
        chart.setSize({800, 400});
        loadReviewChart(controller, view, gap, std::nullopt, {}, hindsight);
        const VlGraph& candle = *chart.panel(u"p-price")->graph(u"candle");
        QCOMPARE(candle.marker("pos-wave-0-0") != nullptr, wave);
    }

    // The notes under the chart are made again as the review arrives and as a trip is looked at:
    // the earlier ones leave at once, never standing beside the new ones.
    // The levels of the game's strategy on the chart, and the execution lines the body computes
    // from the book, go once the strategy book's read failed, rather than stay from the book read
    // before.
    void strategyLevelsGoWithAFailedBook() {
        Json session = sessionJson();
        session["strategy"] = Json{{"id", "st"}, {"name", "突破"}};
        _transport->replace("GET", QStringLiteral("/api/train/sessions/s1"), FakeAnswer::data(session));
        _transport->replace("GET", QStringLiteral("/api/train/strategies"), FakeAnswer::data(Json::parse(R"({"items": [{"id": "st", "name": "突破",
            "spec": {"mode": "blind_a", "side": "long", "entry": {"kind": "indicator", "id": "donchian_high_break", "params": {"n": 5}},
                     "exit": {"kind": "rule", "rule": "hold", "params": {"hold_bars": 5}}, "risk": {"stop_pct": 8}}}]})")));
        _transport->on("GET", QStringLiteral("/api/train/sessions/s1/review"), FakeAnswer::data(reviewJson(2, 2, "先等一等")));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* chart = new ReviewChart(kId);
        column->addWidget(chart);
        column->addWidget(new ReviewBody(kId, ReviewBody::sheetForm()));
        window.resize(900, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        QVERIFY(!chart->controller().strategyMarks().isEmpty());
        QVERIFY(shownByKey(&window, QStringLiteral("review-strategy-card")));

        _transport->replace("GET", QStringLiteral("/api/train/strategies"), FakeAnswer::json(503, Json{{"detail", "down"}}));
        _container->invalidate(strategyBookProvider);
        for (int wait = 0; wait < 20; ++wait) {
            _clock->advance(10'000);  // past the retries
            settle();
        }
        QVERIFY(_container->read(strategyBookProvider).hasError());
        QVERIFY(chart->controller().strategyMarks().isEmpty());
        QVERIFY(!shownByKey(&window, QStringLiteral("review-strategy-card")));
    }

    void chartNotesShowOnce() {
        _transport->on("GET", QStringLiteral("/api/train/sessions/s1/review"), FakeAnswer::data(reviewJson(2, 2, "先等一等")));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new ReviewChart(kId));
        column->addStretch(1);
        window.resize(900, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        const auto shown = [&](const QString& key) {
            int n = 0;
            for (QWidget* w : window.findChildren<QWidget*>(key))
                if (w->isVisible()) ++n;
            return n;
        };
        QCOMPARE(shown(QStringLiteral("review-chart-notes")), 1);
        appContainer().notifier(hindsightProvider(kId)).toggle(3);
        settle();
        appContainer().notifier(hindsightProvider(kId)).toggle(5);
        settle();
        QCOMPARE(shown(QStringLiteral("review-chart-notes")), 1);
        QCOMPARE(shown(QStringLiteral("hindsight-banner")), 1);
    }

    // The hindsight banner's "看全部" is bold, where it took the other links' semi-bold.
    void hindsightClearIsBold() {
        _transport->on("GET", QStringLiteral("/api/train/sessions/s1/review"), FakeAnswer::data(reviewJson(2, 2, "先等一等")));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new ReviewChart(kId));
        window.resize(900, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        appContainer().notifier(hindsightProvider(kId)).toggle(3);
        settle();
        QWidget* clear = window.findChild<QWidget*>(QStringLiteral("hindsight-clear"));
        QVERIFY(clear);
        auto* label = clear->findChild<VlTextLabel*>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("看全部"));
        QCOMPARE(label->textFont().pixelSize(), 12);
        QCOMPARE(label->textFont().weight(), QFont::Bold);
    }

    void chartHeightFollowsTheWindow() {
        _transport->on("GET", QStringLiteral("/api/train/sessions/s1/review"), FakeAnswer::data(reviewJson(2, 2, "先等一等")));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* chart = new ReviewChart(kId);
        column->addWidget(chart);
        column->addStretch(1);
        window.resize(480, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        const QWidget* candles = chart->findChild<QWidget*>(QStringLiteral("review-candles"));
        QVERIFY(candles);
        const int narrow = candles->parentWidget()->height();
        window.resize(1360, 1000);
        settle();
        // 0.34 of the width, between 260 and 420: 260 at 480 wide, 420 at 1360.
        QCOMPARE(candles->parentWidget()->height() - narrow, 160);
    }

    void chartReloadsOnlyForANewKey_data() {
        QTest::addColumn<Rebuild>("rebuild");
        QTest::addColumn<QByteArray>("nextReview");  // the review's second answer
        QTest::addColumn<int>("reloads");
        const QByteArray same = QByteArray::fromStdString(reviewJson(2, 2, "先等一等").dump());
        QTest::newRow("review fetched again") << refetch("review") << same << 0;
        QTest::newRow("review with another lesson") << refetch("review") << QByteArray::fromStdString(reviewJson(2, 2, "下一局早点走").dump()) << 0;
        QTest::newRow("session fetched again") << refetch("session") << same << 0;
        QTest::newRow("strategy book fetched again") << refetch("book") << same << 0;
        QTest::newRow("overlays switched") << Rebuild([](ProviderContainer& c) {
            probe(c.notifier(indicatorPrefsProvider).setOverlays({VlOverlay::boll}));
        }) << same << 0;
        QTest::newRow("one more tail bar") << refetch("review") << QByteArray::fromStdString(reviewJson(3, 2, "先等一等").dump()) << 1;
        QTest::newRow("one rule action less") << refetch("review") << QByteArray::fromStdString(reviewJson(2, 1, "先等一等").dump()) << 1;
        QTest::newRow("gap focused") << Rebuild([](ProviderContainer& c) { c.notifier(focusedGapProvider(kId)).toggle(gapOf(4, 8)); }) << same << 1;
        QTest::newRow("trip looked at") << Rebuild([](ProviderContainer& c) { c.notifier(hindsightProvider(kId)).toggle(3); }) << same << 1;
    }
    void chartReloadsOnlyForANewKey() {
        QFETCH(Rebuild, rebuild);
        QFETCH(QByteArray, nextReview);
        QFETCH(int, reloads);
        const QString reviewPath = QStringLiteral("/api/train/sessions/s1/review");
        _transport->on("GET", reviewPath, FakeAnswer::data(reviewJson(2, 2, "先等一等")));
        _transport->on("GET", reviewPath, FakeAnswer::data(parseJson(nextReview)));

        QWidget window;
        auto* chart = new ReviewChart(kId, &window);
        chart->resize(900, 700);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        QVERIFY(appContainer().read(reviewProvider(kId)).hasValue());
        const int loads = chart->loads();
        VlChartController& controller = chart->controller();
        controller.addRefLine(10.5);
        controller.selectBar(5);
        QCOMPARE(controller.refLineCount(), 1);
        const int before = controller.revealedCount();

        rebuild(*_container);
        settle();

        QCOMPARE(chart->loads(), loads + reloads);
        if (reloads == 0) {
            QCOMPARE(controller.refLineCount(), 1);
            QCOMPARE(controller.selectedRow(), std::optional<int>(5));
            QCOMPARE(controller.revealedCount(), before);
        } else {
            QCOMPARE(controller.refLineCount(), 0);
        }
    }

    // The review's readout row holds every item whole, in one line; those beyond its width lie past
    // its faded edge, to be scrolled to.
    void readoutRowShowsWholeItems_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("a narrow window's chart") << 520;
        QTest::newRow("a wide one") << 1100;
    }
    void readoutRowShowsWholeItems() {
        QFETCH(int, width);
        _transport->on("GET", QStringLiteral("/api/train/sessions/s1/review"), FakeAnswer::data(reviewJson(2, 2, "先等一等")));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new ReviewChart(kId));
        window.resize(width, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        auto* legend = window.findChild<ChartLegend*>();
        QVERIFY(legend && legend->isVisible());
        auto* fade = legend->findChild<VlScrollFade*>();
        QVERIFY(fade);
        const QList<SpanLabel*> labels = legend->findChildren<SpanLabel*>();
        QCOMPARE(labels.size(), legend->itemTexts().size());
        int inView = 0;
        for (const SpanLabel* label : labels) {
            QVERIFY2(label->isVisibleTo(legend) && label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            const QRect box(label->mapTo(legend, QPoint(0, 0)), label->size());
            if (legend->rect().contains(box)) ++inView;
        }
        QVERIFY(inView > 0);
        // The rest lie beyond the faded edge, to be scrolled to.
        QCOMPARE(fade->more(), inView < labels.size());
        if (width > 1000) QCOMPARE(inView, labels.size());
    }

    // The played bars and the tail stay framed whole however the window is resized: a window made
    // narrower once showed only the last few bars, made wider it left an empty band on the left.
    void chartKeepsEveryBarInViewAcrossResizes_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("narrowed") << 1300 << 620;
        QTest::newRow("widened") << 620 << 1300;
    }
    void chartKeepsEveryBarInViewAcrossResizes() {
        QFETCH(int, from);
        QFETCH(int, to);
        _transport->on("GET", QStringLiteral("/api/train/sessions/s1/review"), FakeAnswer::data(reviewJson(2, 2, "先等一等")));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* chart = new ReviewChart(kId);
        column->addWidget(chart);
        window.resize(from, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        const VlChart& kit = *chart->controller().chart();
        const VlRowRange all = kit.rowsInRange();
        QCOMPARE(all.last - all.first + 1, 22);  // 20 played bars and 2 after the settlement

        window.resize(to, 760);
        settle();

        const VlRowRange shown = kit.rowsInRange();
        QCOMPARE(shown.first, all.first);
        QCOMPARE(shown.last, all.last);
    }

    // The readout stands on the last bar the trainee played (or the bar a trip cut the chart back
    // to), not on the bars after the settlement, until the trainee points at another bar; a change
    // of the chart leaves the bar pointed at alone, and the readout comes back when the mouse leaves.
    void readoutStaysOnTheLastPlayedBar_data() {
        QTest::addColumn<int>("cut");  // the opening bar of the trip looked at; -1 for none
        QTest::addColumn<int>("barNumber");
        QTest::newRow("whole game, two bars after it") << -1 << 20;
        QTest::newRow("cut back at a trip") << 3 << 4;
    }
    void readoutStaysOnTheLastPlayedBar() {
        QFETCH(int, cut);
        QFETCH(int, barNumber);
        _transport->on("GET", QStringLiteral("/api/train/sessions/s1/review"), FakeAnswer::data(reviewJson(2, 2, "先等一等")));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* chart = new ReviewChart(kId);
        column->addWidget(chart);
        window.resize(1000, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        if (cut >= 0) {
            appContainer().notifier(hindsightProvider(kId)).toggle(cut);
            settle();
        }
        const VlChartController& controller = chart->controller();
        const auto shownBar = [&]() -> std::optional<int> {
            const std::optional<VlBarReadout> readout = controller.readout();
            return readout ? readout->barNumber : std::nullopt;
        };
        QCOMPARE(shownBar(), std::optional<int>(barNumber));

        // The mouse over the second played bar (30 warm-up rows come first).
        auto* candles = chart->findChild<VlCandleChart*>();
        QVERIFY(candles);
        QWidget* view = candles->chartView();
        const VlPanelLayout& price = controller.chart()->layout().panels.front();
        const QPointF at(controller.chart()->viewportOf(price).xOf(31), price.graphArea.center().y());
        QMouseEvent move(QEvent::MouseMove, at, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        settle();
        QCOMPARE(shownBar(), std::optional<int>(2));

        probe(appContainer().notifier(indicatorPrefsProvider).setOverlays({VlOverlay::boll}));
        settle();
        QCOMPARE(shownBar(), std::optional<int>(2));

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view, &leave);
        settle();
        QCOMPARE(shownBar(), std::optional<int>(barNumber));
    }

    void miniChartRepaintsOnlyForNewData_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("repaints");
        QTest::newRow("the same lists handed in again") << 0 << false;
        QTest::newRow("another stroke width") << 1 << false;
        QTest::newRow("equal values in a new list") << 2 << true;
        QTest::newRow("another baseline") << 3 << true;
    }
    void miniChartRepaintsOnlyForNewData() {
        QFETCH(int, change);
        QFETCH(bool, repaints);
        const QList<double> mine{1, 1.02, 0.98, 1.05}, hold{1, 1.01, 1.03, 1.04};
        const MiniLineData first{{MiniSeries{hold, MiniInk{&VlPalette::muted}, 1.2}, MiniSeries{mine, MiniInk{&VlPalette::accent}, 2}}, 1, {}};
        MiniLineChart chart(first, 120);
        chart.resize(400, 120);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        PaintCounter counter;
        chart.installEventFilter(&counter);
        QCoreApplication::processEvents();
        counter.paints = 0;

        MiniLineData next = first;
        if (change == 1) next.series[1].strokeWidth = 3;
        if (change == 2) next.series[1].values = QList<double>{1, 1.02, 0.98, 1.05};
        if (change == 3) next.baseline = 1.01;
        chart.setData(next);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        QCOMPARE(counter.paints > 0, repaints);
    }
};

QTEST_MAIN(ReviewRedraws)
#include "test_review_redraws.moc"
