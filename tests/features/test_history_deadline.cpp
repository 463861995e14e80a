// The history page over the real repository and API client on a scripted transport. An answer that
// trickles in, a byte every 5 s (never a pause the receive limit would end, but far below the floor
// rate), shows the skeleton until the call ends 12 s after the answer began and then the failure
// card with its retry, not a skeleton for minutes.

#include <QtTest>

#include "design/controls/vl_text_label.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/lobby/ui/history_page.h"
#include "features/training/data/train_repository.h"
#include "support/fake_transport.h"
#include "support/find_by_key.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/trickling_transport.h"

using namespace vl;
using namespace vl::test;

namespace {

std::shared_ptr<const LobbyApi> lobbyApiOver(std::shared_ptr<TrainRepository> repository) {
    auto api = std::make_shared<LobbyApi>();
    api->historyPage = [repository](QString filter, bool archived, std::optional<QString> mode, int offset) {
        return repository->historyPage(std::move(filter), archived, std::move(mode), offset);
    };
    return api;
}

}  // namespace

class HistoryDeadlineTest : public QObject, protected ProviderFixture {
    Q_OBJECT

    std::shared_ptr<FakeTransport> _transport;
    std::shared_ptr<TricklingTransport> _slow;

    static bool shown(QWidget* root, const QString& key) { return vl::test::shownByKey(root, key); }

private slots:
    void init() {
        setUpProviders();
        _transport = std::make_shared<FakeTransport>();
        _slow = std::make_shared<TricklingTransport>(_transport);
        _container->overrideWithValue(lobbyApiProvider,
                                      lobbyApiOver(std::make_shared<TrainRepository>(testApiClient(_slow))));
        _container->overrideWithValue(lobbySessionsRevisionProvider, 0);
    }
    void cleanup() {
        tearDownProviders();
        _slow.reset();
        _transport.reset();
    }

    void aTricklingAnswerEndsInTheFailureCardSoon() {
        _transport->on("GET", "/api/train/history", FakeAnswer::data(Json{{"items", Json::array()}, {"total", 0}}));
        _slow->trickle(QStringLiteral("/vl/api/train/history"), 1, 5000);
        HistoryPage page;
        QWidget& window = page;  // the page's own show() redraws its state
        window.resize(1360, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        QVERIFY(shown(&page, QStringLiteral("sk-hist-row")));

        // A byte every 5 s is far below the floor rate: the call ends 12 s after its answer began.
        _clock->advance(12'000 - 1);
        settle();
        QVERIFY(shown(&page, QStringLiteral("sk-hist-row")));
        QVERIFY(!shown(&page, QStringLiteral("async-error-card")));

        _clock->advance(1);
        settle();
        QVERIFY(!shown(&page, QStringLiteral("sk-hist-row")));
        QVERIFY(shown(&page, QStringLiteral("async-error-card")));
        QVERIFY(shown(&page, QStringLiteral("async-error-retry")));
        auto* text = page.findChild<VlTextLabel*>(QStringLiteral("async-error-text"));
        QVERIFY(text && text->text().contains(QStringLiteral("网络超时，请重试")));
        QCOMPARE(_transport->count("GET", "/api/train/history"), 1);
    }
};

QTEST_MAIN(HistoryDeadlineTest)
#include "test_history_deadline.moc"
