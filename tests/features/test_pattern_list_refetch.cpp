// The pattern list, held for the whole run, failed once and stayed failed: the backtest page's
// retry refreshed only the backtest's own handle on the list, a page opened later got the old
// failure back, and the strategy editor offered no pattern. Here the server is down for the first
// call and its three retries: the page's retry, a page opened again and an editor opened again
// each fetch the list anew and offer its patterns.

#include <QtTest>

#include "app/feature_wiring.h"
#include "core/auth/auth_controller.h"
#include "core/network/failure_policy.h"
#include "core/state/providers.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_spinner.h"
#include "design/sheets/vl_sheet.h"
#include "features/backtest/data/backtest_runs_repository.h"
#include "features/backtest/ui/backtest_page.h"
#include "features/strategy/ui/strategy_rules_sheet.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "support/fake_transport.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"

#include <QPushButton>
#include <memory>

using namespace vl;

namespace {

Json fixture(const char* name) {
    return test::stubFixture(QStringLiteral("train/") + QLatin1String(name));
}

QWidget* shownChild(QWidget* root, const QString& key) {
    for (QWidget* w : root->findChildren<QWidget*>(key))
        if (w->isVisible()) return w;
    return nullptr;
}

bool showsText(QWidget* root, const QString& text) {
    for (auto* label : root->findChildren<VlTextLabel*>())
        if (label->isVisible() && label->text() == text) return true;
    return false;
}

void clickMiddle(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// How the trainee comes back to the list after it failed.
enum class Again { retry, reopened, reopenedWhileListedBeneath };

}  // namespace

Q_DECLARE_METATYPE(Again)

class PatternListRefetch : public QObject, protected test::ProviderFixture {
    Q_OBJECT

    std::shared_ptr<test::FakeTransport> _transport;

    int patternCalls() const { return _transport->count("GET", QStringLiteral("/api/train/patterns")); }

    // The first call and its three retries, 300, 600 and 1200 ms apart, all fail.
    void waitOutTheRetries() {
        for (int i = 0; i < 4; ++i) {
            settle();
            _clock->advance(1200);
        }
        settle();
    }

    // The backtest page on a window of its own, once the list's first call and its retries failed.
    std::unique_ptr<BacktestPage> pageAfterTheRetries() {
        auto page = std::make_unique<BacktestPage>(std::nullopt, std::nullopt);
        page->resize(1360, 860);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get())) return nullptr;
        waitOutTheRetries();
        return page;
    }

private slots:
    void init() {
        setUpProviders();
        _container->setRetryPolicy(vlRetryPolicy);
        _container->overrideWith(authControllerProvider,
                                 [] { return std::make_shared<test::SignedInAuth>(); });
        _transport = std::make_shared<test::FakeTransport>();
        for (int i = 0; i < 4; ++i)
            _transport->on("GET", "/api/train/patterns",
                           test::FakeAnswer::fail(TransportFailure::connectionError));
        _transport->on("GET", "/api/train/patterns", test::FakeAnswer::data(fixture("patterns.json")));
        _transport->on("GET", "/api/train/modes", test::FakeAnswer::data(fixture("modes.json")));
        _transport->on("GET", "/api/train/strategy-blocks",
                       test::FakeAnswer::data(fixture("strategy_blocks.json")));
        _container->overrideWithValue(trainRepositoryProvider,
                                      std::make_shared<TrainRepository>(test::testApiClient(_transport)));
        _container->overrideWithValue(
            backtestRunsRepositoryProvider,
            std::make_shared<BacktestRunsRepository>(test::testApiClient(_transport)));
        wireStrategyCatalogue(*_container);
        wireStrategy(*_container);
        wireBacktest(*_container);
    }
    void cleanup() {
        settle();
        tearDownProviders();
    }

    void backtestPageFetchesAgain_data() {
        QTest::addColumn<Again>("again");
        QTest::newRow("重试 on the failure card") << Again::retry;
        QTest::newRow("the page left and opened again") << Again::reopened;
        QTest::newRow("opened again while a page beneath lists the patterns")
            << Again::reopenedWhileListedBeneath;
    }
    void backtestPageFetchesAgain() {
        QFETCH(Again, again);
        Subscription beneath;
        if (again == Again::reopenedWhileListedBeneath)
            beneath =
                _container->listen(trainPatternsProvider, [](const AsyncValue<QList<TrainPattern>>&) {});
        std::unique_ptr<BacktestPage> page = pageAfterTheRetries();
        QVERIFY(page);
        QWidget* retry = shownChild(page.get(), QStringLiteral("async-error-retry"));
        QVERIFY(retry);
        QCOMPARE(patternCalls(), 4);

        if (again == Again::retry) {
            clickMiddle(retry);
        } else {
            page.reset();
            settle();
            page = std::make_unique<BacktestPage>(std::nullopt, std::nullopt);
            page->resize(1360, 860);
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        }
        settle();
        QCOMPARE(patternCalls(), 5);
        QVERIFY(shownChild(page.get(), QStringLiteral("bt-entry-vol_break")));
        QVERIFY(!shownChild(page.get(), QStringLiteral("async-error-retry")));
    }

    // While "重试" fetches the list again, its error card stays with the button reading "重试中…";
    // a spinner took the card's place, so the retry under way was never said.
    void retryKeepsItsCardWhileItRuns() {
        std::unique_ptr<BacktestPage> page = pageAfterTheRetries();
        QVERIFY(page);
        QWidget* retry = shownChild(page.get(), QStringLiteral("async-error-retry"));
        QVERIFY(retry);
        clickMiddle(retry);
        // A turn of the event loop shows what the layouts took in; the fake clock stands still, so
        // the answer is still on its way.
        QCoreApplication::processEvents();
        auto* running = qobject_cast<QPushButton*>(shownChild(page.get(), QStringLiteral("async-error-retry")));
        QVERIFY(running);
        QCOMPARE(running->text(), QStringLiteral("重试中…"));
        for (VlSpinner* spinner : page->findChildren<VlSpinner*>()) QVERIFY(!spinner->isVisible());
        settle();
        QVERIFY(shownChild(page.get(), QStringLiteral("bt-entry-vol_break")));
        QVERIFY(!shownChild(page.get(), QStringLiteral("async-error-retry")));
    }

    // The editor has no retry of its own for the patterns: opened again, it asks again.
    void strategyEditorOpenedAgainOffersThePatterns() {
        QWidget window;
        window.resize(1360, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoro::Task<std::optional<StrategyDraft>> first =
            showStrategySpecSheet(&window, std::nullopt, std::nullopt);
        waitOutTheRetries();
        QVERIFY(showsText(&window, QStringLiteral("没有可选的形态")));
        QCOMPARE(patternCalls(), 4);
        for (VlSheetRoute* route : window.findChildren<VlSheetRoute*>()) route->dismiss();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed sheet goes
        QVERIFY(first.isReady());

        QCoro::Task<std::optional<StrategyDraft>> second =
            showStrategySpecSheet(&window, std::nullopt, std::nullopt);
        settle();
        QCOMPARE(patternCalls(), 5);
        QVERIFY(shownChild(&window, QStringLiteral("st-entry-vol_break")));
        QVERIFY(!showsText(&window, QStringLiteral("没有可选的形态")));
        for (VlSheetRoute* route : window.findChildren<VlSheetRoute*>()) route->dismiss();
        settle();
        QVERIFY(second.isReady());
    }
};

QTEST_MAIN(PatternListRefetch)
#include "test_pattern_list_refetch.moc"
