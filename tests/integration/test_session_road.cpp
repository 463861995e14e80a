// The session controller over loopback against the stub's simulator: an order whose answer is lost
// on the way, the whole road of a session, a refused order and the hint it leaves, an action
// dropped while an answer is delayed, and a new game that settles the played one first.

#include <QtTest>

#include "core/network/qt_http_transport.h"
#include "core/storage/storage_providers.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/session_controller.h"
#include "features/training/state/train_providers.h"
#include "support/answer_dropping_proxy.h"
#include "support/stub_server.h"
#include "support/temp_prefs.h"
#include "support/scripted_client.h"

#include <qcoro/qcorotask.h>

using namespace vl;
using namespace vl::test;

namespace {

// One game, as one training page plays it.
constexpr int kScope = 1;

// Gives the lesson callback in connectTo a task that is already finished, so waiting on it returns
// at once.
QCoro::Task<void> nothing() { co_return; }

// Counts exact matches of both method and path among the requests the stub itself received, so a
// resend shows up as 2 even when its answer never came back.
int countOf(const QList<StubRequest>& requests, const QString& method, const QString& path) {
    int n = 0;
    for (const StubRequest& r : requests) n += r.method == method && r.path == path ? 1 : 0;
    return n;
}

}  // namespace

// The stub and the prefs file last for the whole run, the client and container for one connection:
// init resets the stub and wires both anew, cleanup takes them down.
class TestSessionRoad : public QObject {
    Q_OBJECT
    StubServer _stub;
    TempPrefs _prefsFile;
    std::shared_ptr<ApiClient> _client;
    std::unique_ptr<ProviderContainer> _container;
    // Declared after the container, so member destruction too drops the subscription before the
    // container it listens on.
    std::optional<Subscription> _keep;

    // Looked up on each call, not cached, because connectTo replaces the container.
    SessionController& controller() { return _container->notifier(sessionControllerProvider(kScope)); }
    SessionUiState state() { return _container->read(sessionControllerProvider(kScope)); }
    // Needs a started session, as the optional is dereferenced unchecked. It returns a copy, so a
    // kept view does not follow later actions.
    SessionView view() { return *state().view; }
    // Runs an event loop until the task ends, which lets network answers arrive while the test
    // waits.
    void await(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }
    void open() {
        await(controller().start(SessionStart{.mode = QStringLiteral("blind_a")}));
        QVERIFY2(state().view, qPrintable(state().error.value_or(QString())));
    }
    // Takes things down in order of use: the subscription, the container with its repository, then
    // the client they used.
    void letGo() {
        _keep.reset();
        _container.reset();
        // The client is null once let go, so a second call has to skip the close.
        if (_client) _client->close();
        _client.reset();
    }
    void connectTo(const QString& baseUrl) {
        _client = testApiClient(std::make_shared<QtHttpTransport>(), baseUrl);
        _container = std::make_unique<ProviderContainer>();
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(_client));
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<SignedInAuth>(); });
        _container->overrideWithValue(prefsProvider, _prefsFile.open());
        _container->overrideWithValue(rememberSessionLessonProvider,
                                      RememberSessionLesson([](QString, std::optional<QString>) { return nothing(); }));
        // Comes after the overrides, so the controller is first reached with the test's
        // repository, auth and prefs in place.
        _keep.emplace(_container->listen(sessionControllerProvider(kScope), [](const SessionUiState&) {}));
    }

private slots:
    void initTestCase() { QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString())); }
    void init() {
        QVERIFY(_stub.reset());
        connectTo(_stub.baseUrl());
    }
    void cleanup() { letGo(); }

    // The order reaches the server, which fills it, but the connection closes before a byte of its
    // answer. It is not sent again: one press is one fill, and the game shows the position the
    // server holds, read again, beside the failure.
    void anOrderWhoseAnswerIsLostIsFilledOnce() {
        AnswerDroppingProxy proxy(_stub.port());
        // init has already connected straight to the stub; that connection goes first, so the
        // whole game runs through the proxy.
        letGo();
        connectTo(proxy.baseUrl());
        open();
        await(controller().step(1));
        const QString orderPath = QStringLiteral("/api/train/sessions/%1/order").arg(view().sessionId);
        // Set after the session exists and the step is answered, so the order is the call that
        // loses its answer.
        proxy.dropAnswerOf(orderPath);

        await(controller().order(0.5, QStringLiteral("buy")));
        QCOMPARE(proxy.dropped(), 1);
        QCOMPARE(countOf(_stub.requests(), "POST", orderPath), 1);
        QVERIFY(view().qty > 0);
        QCOMPARE(view().fills.size(), 1);
        QVERIFY(state().error);
        // A failed order must clear busy too, or the next action would be dropped.
        QVERIFY(!state().busy);
    }

    void wholeRoad() {
        open();
        const QString id = view().sessionId;
        const VlChartController& chart = *_container->read(chartControllerProvider(kScope));
        QCOMPARE(chart.revealedCount(), 1);

        await(controller().step(3));
        QCOMPARE(view().cursor, 3);
        // The cursor counts from 0, so the chart shows cursor + 1 bars: 3 steps reveal 4.
        QCOMPARE(chart.revealedCount(), 4);

        await(controller().order(0.5, QStringLiteral("buy"), std::nullopt, QStringLiteral("breakout")));
        QVERIFY(view().qty > 0);
        const StubRequest sent = _stub.requests().last();
        QCOMPARE(sent.path, QStringLiteral("/api/train/sessions/%1/order").arg(id));
        QCOMPARE(QString::fromStdString(sent.json().value("reason", std::string())),
                 QStringLiteral("breakout"));
        QCOMPARE(chart.positionMarks().fills.size(), 1);

        await(controller().step(1));
        // Rounds down to a whole cent, which keeps the stop under the close: 10.37 gives 10.31815,
        // then 10.31.
        const double stop = std::floor(view().lastClose * 0.995 * 100) / 100;
        await(controller().setBracket(stop));
        QCOMPARE(view().stopLoss, std::optional<double>(stop));
        QCOMPARE(chart.positionMarks().stopLoss, std::optional<double>(stop));

        // The limit of 40 steps ends the loop on a path that never reaches the stop; the next
        // check then fails.
        for (int i = 0; i < 40 && view().qty != 0; ++i) await(controller().step(1));
        QCOMPARE(view().qty, 0);
        const TrainFill stopped = view().fills.last();
        QCOMPARE(stopped.kind, FillKind::stop);
        // A bar that opens below the stop fills at its open, so the price may be lower than the
        // stop but not higher.
        QVERIFY(stopped.price <= stop);
        QVERIFY(!chart.positionMarks().stopLoss);

        // Read before finish, so the later check proves that settling raises the revision by
        // exactly one.
        const int revision = _container->read(sessionsRevisionProvider);
        await(controller().finish());
        QVERIFY(view().isFinished() && view().score);
        // Settled before the end: only the bars played are shown.
        QVERIFY(view().cursor + 1 < view().totalBars);
        QCOMPARE(chart.revealedCount(), view().cursor + 1);
        QCOMPARE(_container->read(sessionsRevisionProvider), revision + 1);

        await(controller().replay(id));
        QCOMPARE(view().replayOf, std::optional<QString>(id));
        QCOMPARE(view().cursor, 0);
        QCOMPARE(chart.revealedCount(), 1);
        QVERIFY(!state().error);
    }

    void refusedOrderLeavesAHint() {
        open();
        // Nothing is held yet, so the rules refuse the sale. A refusal sets ruleHint and leaves
        // error empty, and the next accepted step clears the hint.
        await(controller().order(1.0, QStringLiteral("sell")));
        QVERIFY(state().ruleHint && !state().error);
        QCOMPARE(view().cursor, 0);
        await(controller().step(1));
        QVERIFY(!state().ruleHint);
        QCOMPARE(view().cursor, 1);
    }

    void secondActionWhileDelayedIsDropped() {
        open();
        const QString stepPath = QStringLiteral("/api/train/sessions/%1/step").arg(view().sessionId);
        QVERIFY(_stub.delayNext(300, stepPath));
        // Not awaited here: the task runs up to its first wait, so busy is already set when the
        // second step is tried.
        auto first = controller().step(1);
        QVERIFY(state().busy);
        await(controller().step(5));
        await(std::move(first));
        QCOMPARE(countOf(_stub.requests(), "POST", stepPath), 1);
        // Had the second step gone through as well, the cursor would be 6.
        QCOMPARE(view().cursor, 1);
    }

    void newGameSettlesThePlayedSession() {
        open();
        const QString played = view().sessionId;
        await(controller().step(2));
        await(controller().newGame(QStringLiteral("blind_a")));
        QVERIFY(view().sessionId != played);
        QCOMPARE(view().redraws, std::optional<int>(1));
        QList<StubRequest> requests;  // the writes: the figures a game moves are read again after it
        for (const StubRequest& request : _stub.requests())
            if (request.method == QStringLiteral("POST")) requests << request;
        // The POSTs of open and the step come earlier, so the last two show the order: the old
        // game is finished before the new one is created.
        QCOMPARE(requests[requests.size() - 2].path,
                 QStringLiteral("/api/train/sessions/%1/finish").arg(played));
        QCOMPARE(requests.last().path, QStringLiteral("/api/train/sessions"));
        QVERIFY(!state().busy);
    }
};

QTEST_GUILESS_MAIN(TestSessionRoad)
#include "test_session_road.moc"
