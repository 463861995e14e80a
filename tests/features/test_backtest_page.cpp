// The backtest page on a window of its own, with a finished job resumed from its address: the app
// bar's "改参数再跑" ends where the report under it ends.

#include <QtTest>

#include "core/state/provider_container.h"
#include "features/backtest/data/backtest_runs_repository.h"
#include "features/backtest/state/backtest_hooks.h"
#include "features/backtest/ui/backtest_page.h"
#include "features/strategy/model/strategy_hooks.h"
#include "features/strategy/ui/rule_controls.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace vl;

namespace {

// The page is opened on this id and the job it polls carries the same one, so the page resumes
// that job.
const QString kJob = QStringLiteral("0123456789abcdef0123456789abcdef");

Json finishedJob() {
    return Json{{"job_id", kJob.toStdString()}, {"status", "done"}, {"phase", "完成"}, {"progress", 1.0},
                {"result", test::stubFixture(QStringLiteral("train/backtest_report.json"))}};
}

// Ignores the id and answers done at once, so the page goes straight to its report without a
// running phase.
QCoro::Task<BacktestJob> pollFinished(QString, CancelToken) { co_return BacktestJob::fromJson(finishedJob()); }
QCoro::Task<BacktestJob> startNothing(Json, CancelToken) { co_return BacktestJob::fromJson(finishedJob()); }
QCoro::Task<QList<TrainPattern>> onePattern(Ref&) {
    co_return QList<TrainPattern>{TrainPattern::fromJson(Json{{"id", "vol_break"}, {"name", "放量突破"}, {"side", "entry"}, {"ready", true}})};
}
QCoro::Task<QList<TrainMode>> noModes(Ref&) { co_return QList<TrainMode>{}; }

// The search goes through the whole tree and skips hidden widgets of the same name. A widget
// counts as visible only once its window is shown, so this gives null before show().
QWidget* shownChild(QWidget* root, const QString& key) {
    for (QWidget* w : root->findChildren<QWidget*>(key))
        if (w->isVisible()) return w;
    return nullptr;
}

// Maps the point just past the last column, so a widget 100 wide at x 20 gives 120. Measuring both
// in the page's coordinates lets widgets with different parents be compared.
int rightEdge(const QWidget* widget, const QWidget* in) { return widget->mapTo(in, QPoint(widget->width(), 0)).x(); }

}  // namespace

class BacktestPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    std::unique_ptr<AppContainerScope> _scope;

    // Clock work can post Qt events, such as layout requests, and those can queue more clock work.
    // The rounds alternate so that both run down.
    void settle() {
        for (int i = 0; i < 8; ++i) {
            _clock->advance(0);
            QCoreApplication::processEvents();
        }
    }

private slots:
    // The overrides must be in place before a test builds its page, which then finds the fakes at
    // its first read.
    void init() {
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        _scope = std::make_unique<AppContainerScope>(*_container);
        _container->overrideWithValue(ruleFormControlsProvider, ruleFormControls());
        _container->overrideWithValue(backtestJobsProvider,
                                      std::make_shared<const BacktestJobs>(BacktestJobs{.start = startNothing, .poll = pollFinished}));
        _container->overrideWithValue(backtestRunsRepositoryProvider,
                                      std::make_shared<BacktestRunsRepository>(test::testApiClient(std::make_shared<test::FakeTransport>())));
        _container->overrideWith(backtestPatternsProvider, onePattern);
        _container->overrideWith(backtestModesProvider, noModes);
    }
    // Pending work is run while the container and clock still exist; then they go in the reverse
    // order of init(), the scope first because it was made from the container.
    void cleanup() {
        settle();
        _scope.reset();
        _container.reset();
        _clock.reset();
    }

    // The button stood 8 px from the window's edge, while the report kept the gutter and the scroll
    // bar's width; the report's scroll area is built anew for each state the page shows.
    void tweakEndsWithTheReport_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("width");
        QTest::newRow("1360") << 1360 << 1360;
        QTest::newRow("700") << 700 << 700;
        // Here the report is already laid out when the window grows, so the edges must also agree
        // after a resize.
        QTest::newRow("700 widened to 1360") << 700 << 1360;
    }
    void tweakEndsWithTheReport() {
        QFETCH(int, from);
        QFETCH(int, width);
        BacktestPage page(std::nullopt, kJob);
        page.resize(from, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        page.resize(width, 860);
        settle();

        QWidget* tweak = shownChild(&page, QStringLiteral("bt-tweak"));
        QWidget* report = shownChild(&page, QStringLiteral("bt-save-bar"));
        QVERIFY(tweak && report);
        auto* area = page.findChild<QScrollArea*>(QStringLiteral("backtest-page-content"));
        // The scroll bar must really show, or the edges would be compared without the width it
        // takes from the report.
        QVERIFY(area && area->verticalScrollBar()->isVisible());
        QCOMPARE(rightEdge(tweak, &page), rightEdge(report, &page));
    }
};

QTEST_MAIN(BacktestPageTest)
#include "test_backtest_page.moc"
