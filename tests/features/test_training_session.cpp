// The session controller over a scripted transport: one action at a time, failures into the state,
// the start refusals, newGame settling the played session, the chart kept in step, the strategy
// lines and autoplay ticks that meet a busy controller.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/auth/identity_world.h"
#include "core/network/api_client.h"
#include "core/storage/storage_providers.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/left_games.h"
#include "features/training/state/playback.h"
#include "features/training/state/session_controller.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/session_game_host.h"
#include "core/storage/token_store.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"
#include "support/scripted_client.h"

using namespace vl;
using namespace vl::test;

namespace {

// One game, as one training page plays it.
constexpr int kScope = 1;

Json js(const char* text) { return parseJson(QByteArray(text)); }



// A session view with `bars` revealed bars; `extra` is merged in.
Json view(const char* id, int bars, const Json& extra = Json::object()) {
    Json list = Json::array();
    for (int i = 0; i < bars; ++i) list.push_back(Json{{"i", i}, {"o", 10.0}, {"h", 11.0}, {"l", 9.0}, {"c", 10.0 + i}});
    Json v{{"session_id", id}, {"mode", "blind_a"}, {"cursor", bars - 1}, {"total_bars", 60}, {"initial_cash", 1e5},
           {"cash", 1e5}, {"equity", 1e5}, {"bars", list}, {"played_bars", bars - 1}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v[it.key()] = it.value();
    return v;
}

const QString kSessions = QStringLiteral("/api/train/sessions");

QCoro::Task<void> noop() { co_return; }

}  // namespace

class TrainingSession : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakeScheduler> _clock;
    std::unique_ptr<TempPrefs> _prefsFile;
    std::unique_ptr<ProviderContainer> _container;
    std::shared_ptr<FakeTransport> _transport;
    std::optional<Subscription> _keep, _keepPlayback;
    QStringList _remembered;

    Json _book = js(R"({"items": []})");

    // The controller is made on first use, with the strategy book the test chose.
    SessionController& controller() {
        if (!_keep) {
            _transport->on("GET", "/api/train/strategies", FakeAnswer::data(_book));
            _keep.emplace(_container->listen(sessionControllerProvider(kScope), [](const SessionUiState&) {}));
            _keepPlayback.emplace(_container->listen(playbackProvider(kScope), [](const PlaybackState&) {}));
        }
        return _container->notifier(sessionControllerProvider(kScope));
    }
    SessionUiState state() { return _container->read(sessionControllerProvider(kScope)); }
    VlChartController& chart() { return *_container->read(chartControllerProvider(kScope)); }
    int revision() { return _container->read(sessionsRevisionProvider); }
    void settle(int ms = 0) { _clock->advance(ms); }
    void answer(const char* method, const QString& path, const Json& data, int delayMs = 0) {
        _transport->on(method, path, FakeAnswer::data(data).after(delayMs));
    }
    void fail(const char* method, const QString& path, int status, const char* message) {
        _transport->on(method, path, FakeAnswer::json(status, Json{{"detail", message}}));
    }
    // Opens s1; `next` is what the following session creations answer.
    void open(int bars = 3, const Json& extra = Json::object(), const QList<Json>& next = {}) {
        answer("POST", kSessions, view("s1", bars, extra));
        for (const Json& v : next) answer("POST", kSessions, v);
        probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a")}));
        settle();
        QVERIFY(state().view);
    }
    // The sign-in becomes `status`, and the window's keeper tells the change it is.
    void changeSignIn(AuthStatus status, IdentityChange change) {
        auto& auth = static_cast<SignedInAuth&>(_container->notifier(authControllerProvider));
        const std::optional<QString> message = change == IdentityChange::expires ? std::optional(AuthController::kExpiredMessage) : std::nullopt;
        auth.set({status, message, _container->read(authControllerProvider).revision + 1});
        _container->notifier(identityStepProvider).told(change);
    }
    // Another account signs in (or nobody is signed in any more), the server would now answer the
    // session's read, and five minutes pass: how often the session was read meanwhile.
    int readsOnceTheSignInChanges(bool signedInAfter, const QString& session) {
        const int reads = _transport->count("GET", session);
        changeSignIn(signedInAfter ? AuthStatus::authenticated : AuthStatus::unauthenticated,
                     signedInAfter ? IdentityChange::otherAccount : IdentityChange::signsOut);
        _transport->replace("GET", session, FakeAnswer::data(view("s1", 4, Json{{"qty", 4700}})));
        for (int minute = 0; minute < 5; ++minute) settle(60000);
        return _transport->count("GET", session) - reads;
    }

private slots:
    void init() {
        _clock = std::make_unique<ScopedFakeScheduler>();
        _prefsFile = std::make_unique<TempPrefs>();
        _container = std::make_unique<ProviderContainer>();
        _transport = std::make_shared<FakeTransport>();
        _remembered.clear();
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(testApiClient(_transport)));
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<SignedInAuth>(); });
        _container->overrideWithValue(prefsProvider, _prefsFile->open());
        _container->overrideWithValue(rememberSessionLessonProvider,
                                      RememberSessionLesson([this](QString id, std::optional<QString> lesson) {
                                          _remembered << id + u'=' + lesson.value_or(QString());
                                          return noop();
                                      }));
        _book = js(R"({"items": []})");
    }
    void cleanup() {
        _keepPlayback.reset();
        _keep.reset();
        // Presses a test left unanswered (a hung request ends at its receive limit) and the follow-up
        // of a game left run out now, before the clock that carries them goes.
        _clock->advance(15 * 60 * 1000);
        _container.reset();
        _transport.reset();
        _prefsFile.reset();
        _clock.reset();
    }

    void actionsWithoutASessionDoNothing() {
        auto stepped = probe(controller().step());
        auto finished = probe(controller().finish());
        auto ordered = probe(controller().order(0.5, QStringLiteral("buy")));
        auto bracketed = probe(controller().setBracket(9.0));
        QVERIFY(stepped->done && finished->done && ordered->done && bracketed->done);
        for (const RecordedRequest& r : _transport->requests()) QVERIFY(!r.path.startsWith(kSessions));
        QVERIFY(!state().busy && !state().view);
    }

    void startOpensAndResetsTheChart() {
        auto& picks = _container->notifier(reasonPickProvider);
        picks.toggle(TrainReason{QStringLiteral("r"), QStringLiteral("r"), {}, ReasonSide::open});
        answer("POST", kSessions, view("s1", 3));
        probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a"), .lesson = QStringLiteral("k1")}));
        settle();
        QCOMPARE(state().view->sessionId, QStringLiteral("s1"));
        QCOMPARE(chart().revealedCount(), 3);
        QCOMPARE(revision(), 1);
        QCOMPARE(_remembered, QStringList{"s1=k1"});
        QVERIFY(_container->read(reasonPickProvider).isEmpty());
    }

    // A start asked for while a sign-in is being stored waits for it, so the session is opened for
    // the identity coming in rather than for the one going away.
    void aStartWaitsForTheSignInUnderWay() {
        auto secure = std::make_shared<FakeSecureStore>();
        secure->delayMs = 200;
        auto store = std::make_shared<TokenStore>(secure);
        auto loading = probe(store->load());
        settle(1000);
        QVERIFY(loading->done);
        _container->overrideWithValue(tokenStoreProvider, store);
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<AuthController>(); });
        Subscription signedIn = _container->listen(authControllerProvider, [](const AuthState&) {});
        auto signing = probe(_container->notifier(authControllerProvider).signIn(QStringLiteral("tok")));
        answer("POST", kSessions, view("s1", 3));
        auto started = probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a")}));
        settle(0);
        QVERIFY(!signing->done);
        QCOMPARE(_transport->count("POST", kSessions), 0);
        QVERIFY(state().busy);
        settle(2000);
        QVERIFY(signing->done);
        QCOMPARE(_container->read(authControllerProvider).status, AuthStatus::authenticated);
        QVERIFY(started->done);
        QCOMPARE(_transport->count("POST", kSessions), 1);
        QCOMPARE(state().view->sessionId, QStringLiteral("s1"));
    }

    // While the first answer is on its way a second action is dropped; the first one's result lands.
    void oneActionAtATime() {
        open();
        answer("POST", kSessions + "/s1/step", view("s1", 4), 100);
        auto first = probe(controller().step());
        QVERIFY(state().busy);
        auto second = probe(controller().step(5));
        QVERIFY(second->done);
        settle(100);
        QVERIFY(first->done && !state().busy);
        QCOMPARE(_transport->count("POST", kSessions + "/s1/step"), 1);
        QCOMPARE(state().view->bars.size(), 4);
        QCOMPARE(chart().revealedCount(), 4);
    }

    void failuresIntoTheState_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("needsLogin");
        QTest::addColumn<bool>("notFound");
        QTest::newRow("rule refused") << 422 << "" << "T+1" << false << false;
        QTest::newRow("signed out") << 401 << "请登录" << "" << true << false;
        QTest::newRow("gone") << 404 << "没有这一局" << "" << false << true;
        // The server's own failure leaves open whether the sale was made: the session read again
        // says it was not.
        QTest::newRow("server") << 500 << "服务器没有正常答复（500） —— 这笔卖出没有成交" << "" << false << false;
    }
    void failuresIntoTheState() {
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, hint);
        QFETCH(bool, needsLogin);
        QFETCH(bool, notFound);
        open();
        const QString message = status == 422 ? hint : error;
        fail("POST", kSessions + "/s1/order", status, message.toUtf8().constData());
        answer("GET", kSessions + "/s1", view("s1", 3));  // read again after the server's failure
        probe(controller().order(0.5, QStringLiteral("sell")));
        settle();
        const SessionUiState s = state();
        QVERIFY(!s.busy && s.view);
        QCOMPARE(s.error.value_or(QString()), error);
        QCOMPARE(s.ruleHint.value_or(QString()), hint);
        QCOMPARE(s.errorNeedsLogin, needsLogin);
        QCOMPARE(s.errorIsNotFound, notFound);

        // the next action clears what the failure left
        answer("POST", kSessions + "/s1/step", view("s1", 4), 50);
        probe(controller().step());
        QVERIFY(!state().error && !state().ruleHint && !state().errorNeedsLogin);
        settle(50);
    }

    // The request reaches the server, which carries it out, but its answer never comes back. Before
    // the next action is offered the session is read again, and the page shows what the server holds.
    void anUnansweredActionReadsTheSessionAgain_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("heldText");  // the session as the server holds it afterwards
        QTest::addColumn<QString>("told");
        QTest::newRow("order") << "order" << dumpJson(view("s1", 3, Json{{"qty", 4800}, {"sellable", 4700}}))
                               << "网络断了一下 —— 这笔买入已经成交";
        QTest::newRow("step") << "step" << dumpJson(view("s1", 4, Json{{"qty", 4700}, {"sellable", 4700}}))
                              << "网络断了一下 —— 已经往后走了 1 根";
        QTest::newRow("bracket") << "bracket" << dumpJson(view("s1", 3, Json{{"qty", 4700}, {"stop_loss", 9.0}}))
                                 << "网络断了一下 —— 止损止盈已经改好";
        QTest::newRow("finish") << "finish" << dumpJson(view("s1", 3, Json{{"qty", 4700}, {"status", "finished"}}))
                                << "网络断了一下 —— 这一局已经结算";
    }
    void anUnansweredActionReadsTheSessionAgain() {
        QFETCH(QString, action);
        QFETCH(QByteArray, heldText);
        QFETCH(QString, told);
        const Json held = parseJson(heldText);
        open(3, Json{{"qty", 4700}, {"sellable", 4700}});
        const QString path = kSessions + "/s1/" + action;
        _transport->on("POST", path, FakeAnswer::hang());
        answer("GET", kSessions + "/s1", held, 500);
        if (action == QLatin1String("order")) probe(controller().order(0.5, QStringLiteral("buy")));
        if (action == QLatin1String("step")) probe(controller().step());
        if (action == QLatin1String("bracket")) probe(controller().setBracket(9.0));
        if (action == QLatin1String("finish")) probe(controller().finish());

        settle(12000);  // the client's limit runs out
        QVERIFY(state().busy);
        QCOMPARE(_transport->count("GET", kSessions + "/s1"), 1);
        settle(500);
        const SessionUiState s = state();
        QVERIFY(!s.busy);
        QCOMPARE(s.view->qty, qint64(jr::int64(held, "qty")));
        QCOMPARE(s.view->stopLoss, jr::optNum(held, "stop_loss"));
        QCOMPARE(s.view->isFinished(), action == QLatin1String("finish"));
        QCOMPARE(chart().revealedCount(), int(held["bars"].size()));
        QCOMPARE(revision(), action == QLatin1String("finish") ? 2 : 1);
        QCOMPARE(s.error, std::optional<QString>(told));
        QCOMPARE(_transport->count("POST", path), 1);
    }

    // When the session cannot be read either, the failure stands and the view stays as it was, but
    // what the server holds is not known: the session is being confirmed. No action goes out on the
    // old figures, and the session is read again after 1, 2, 4 s and so on until a read lands.
    void anUnansweredActionWhoseSessionCannotBeRead() {
        open(3, Json{{"qty", 4700}});
        _transport->on("POST", kSessions + "/s1/order", FakeAnswer::hang());
        _transport->on("GET", kSessions + "/s1", FakeAnswer::fail(TransportFailure::connectionError));
        probe(controller().order(0.5, QStringLiteral("buy")));
        settle(12000);
        SessionUiState s = state();
        QVERIFY(!s.busy && s.confirming);
        QCOMPARE(s.view->qty, 4700);
        QCOMPARE(s.error, std::optional<QString>(QStringLiteral("网络断了一下 —— 刚才那一步的结果还在确认")));
        QCOMPARE(_transport->count("GET", kSessions + "/s1"), 1);

        answer("POST", kSessions + "/s1/step", view("s1", 4));
        answer("POST", kSessions, view("s2", 3));
        const auto posts = [this] {
            int n = 0;
            for (const RecordedRequest& r : _transport->requests()) n += r.method == "POST";
            return n;
        };
        const int postsBefore = posts();
        probe(controller().step());
        probe(controller().order(0.5, QStringLiteral("buy")));
        probe(controller().setBracket(9.0));
        probe(controller().finish());
        probe(controller().replay(QStringLiteral("s1")));
        probe(controller().newGame(QStringLiteral("blind_a")));
        settle();
        QCOMPARE(posts(), postsBefore);
        QVERIFY(state().confirming);

        const QList<std::pair<int, int>> reads{{999, 1}, {1, 2}, {1999, 2}, {1, 3}, {3999, 3}, {1, 4}};
        for (const auto& [ms, count] : reads) {
            settle(ms);
            QCOMPARE(_transport->count("GET", kSessions + "/s1"), count);
        }
        _transport->replace("GET", kSessions + "/s1", FakeAnswer::data(view("s1", 4, Json{{"qty", 9400}})));
        settle(7999);
        QVERIFY(state().confirming);
        settle(1);
        s = state();
        QVERIFY(!s.confirming && !s.busy);
        QCOMPARE(s.view->qty, 9400);
        QCOMPARE(s.error, std::optional<QString>(QStringLiteral("网络断了一下 —— 这笔买入已经成交")));
        QCOMPARE(chart().revealedCount(), 4);
        QCOMPARE(_transport->count("GET", kSessions + "/s1"), 5);
        settle(60000);  // no further reads
        QCOMPARE(_transport->count("GET", kSessions + "/s1"), 5);

        probe(controller().step());
        settle();
        QCOMPARE(_transport->count("POST", kSessions + "/s1/step"), 1);
    }

    // The waits between reads grow to half a minute and stay there.
    void confirmingReadsLessOftenUpToHalfAMinute() {
        open(3);
        _transport->on("POST", kSessions + "/s1/step", FakeAnswer::raw(504, QByteArray("<html></html>")));
        _transport->on("GET", kSessions + "/s1", FakeAnswer::raw(503, QByteArray("<html></html>")));
        probe(controller().step());
        settle();
        QVERIFY(state().confirming);
        int at = 0;
        QList<int> readAt;
        for (int ms = 0; ms < 200000; ms += 500) {
            const int before = _transport->count("GET", kSessions + "/s1");
            settle(500);
            at += 500;
            if (_transport->count("GET", kSessions + "/s1") > before) readAt << at;
        }
        QCOMPARE(readAt.mid(0, 8), (QList<int>{1000, 3000, 7000, 15000, 31000, 61000, 91000, 121000}));

        // The page gone, the app reads the session on at the same pace until it lands, says what
        // became of the step, and then reads no more.
        Subscription told = _container->listen(leftGamesProvider, [](const LeftGameNotice&) {});
        const int reads = _transport->count("GET", kSessions + "/s1");
        _keepPlayback.reset();
        _keep.reset();
        settle(120000);
        QCOMPARE(_transport->count("GET", kSessions + "/s1"), reads + 4);
        QVERIFY(_container->read(leftGamesProvider).text.isEmpty());
        _transport->replace("GET", kSessions + "/s1", FakeAnswer::data(view("s1", 4)));
        settle(30000);
        QCOMPARE(_transport->count("GET", kSessions + "/s1"), reads + 5);
        QCOMPARE(_container->read(leftGamesProvider).text, QStringLiteral("刚才离开的那一局 —— 已经往后走了 1 根"));
        settle(120000);
        QCOMPARE(_transport->count("GET", kSessions + "/s1"), reads + 5);
    }

    // The server carries the action out, but what comes back is a gateway's page, a failure of the
    // server or something that is not the API's answer. Before the next action is offered the
    // session is read again: the page shows the 14,000 shares the server holds, not the 9,300 from
    // before, so a second press cannot buy twice unseen.
    void anActionFailedAfterTheServerActedReadsTheSessionAgain_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QByteArray page("<html><body><h1>Gateway</h1></body></html>");
        const QString bought = QStringLiteral(" —— 这笔买入已经成交");
        QTest::newRow("order, 502") << "order" << 502 << page << "服务器没有正常答复（502）" + bought;
        QTest::newRow("order, 503") << "order" << 503 << page << "服务器没有正常答复（503）" + bought;
        QTest::newRow("order, 504") << "order" << 504 << page << "服务器没有正常答复（504）" + bought;
        QTest::newRow("order, 500 in the envelope") << "order" << 500 << QByteArray(R"({"detail":"服务忙"})")
                                                    << "服务器没有正常答复（500）" + bought;
        QTest::newRow("order, 200 not the envelope") << "order" << 200 << page << "服务器的答复读不出来" + bought;
        QTest::newRow("order, 200 that does not read") << "order" << 200 << QByteArray(R"({"data":{"session_id":3}})")
                                                       << "服务器的答复读不出来" + bought;
        QTest::newRow("order, a gateway's 408") << "order" << 408 << page << "服务器没有正常答复（408）" + bought;
        QTest::newRow("step, 504") << "step" << 504 << page << "服务器没有正常答复（504） —— 已经往后走了 1 根";
        QTest::newRow("bracket, 502") << "bracket" << 502 << page << "服务器没有正常答复（502） —— 止损止盈已经改好";
        QTest::newRow("finish, 503") << "finish" << 503 << page << "服务器没有正常答复（503） —— 这一局已经结算";
    }
    void anActionFailedAfterTheServerActedReadsTheSessionAgain() {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        open(3, Json{{"qty", 9300}, {"sellable", 9300}});
        const QString path = kSessions + "/s1/" + action;
        const Json held = view("s1", action == QLatin1String("step") ? 4 : 3,
                               Json{{"qty", 14000},
                                    {"stop_loss", action == QLatin1String("bracket") ? Json(9.0) : Json()},
                                    {"status", action == QLatin1String("finish") ? "finished" : "active"}});
        _transport->on("POST", path, FakeAnswer::raw(status, body).after(100));
        answer("GET", kSessions + "/s1", view("s1", 3, Json{{"qty", 9300}}));
        // The server carries the request out when it arrives.
        _transport->onRequest = [this, path, held](const RecordedRequest& request) {
            if (request.path == path) _transport->replace("GET", kSessions + "/s1", FakeAnswer::data(held).after(200));
        };
        if (action == QLatin1String("order")) probe(controller().order(0.5, QStringLiteral("buy")));
        if (action == QLatin1String("step")) probe(controller().step());
        if (action == QLatin1String("bracket")) probe(controller().setBracket(9.0));
        if (action == QLatin1String("finish")) probe(controller().finish());

        settle(100);
        QVERIFY(state().busy);  // no next action until the session is read
        QCOMPARE(_transport->count("GET", kSessions + "/s1"), 1);
        settle(200);
        const SessionUiState s = state();
        QVERIFY(!s.busy);
        QCOMPARE(s.view->qty, 14000);
        QCOMPARE(s.view->stopLoss, jr::optNum(held, "stop_loss"));
        QCOMPARE(s.view->isFinished(), action == QLatin1String("finish"));
        QCOMPARE(chart().revealedCount(), int(held["bars"].size()));
        QCOMPARE(s.error, std::optional<QString>(error));
        QCOMPARE(_transport->count("POST", path), 1);
    }

    // The server's own refusal, in its envelope, says that nothing happened: nothing is read again.
    void aRefusalIsNotReadAgain_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("400") << 400 << QByteArray(R"({"detail":"数量不对"})") << "数量不对";
        QTest::newRow("409 with a reason") << 409 << QByteArray(R"({"detail":{"message":"已结束","reason":"finished"}})")
                                           << "已结束";
        QTest::newRow("404 without detail") << 404 << QByteArray("{}") << "请求失败（404）";
        QTest::newRow("200 refused") << 200 << QByteArray(R"({"success":false,"message":"现金不够"})") << "现金不够";
    }
    void aRefusalIsNotReadAgain() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        open();
        _transport->on("POST", kSessions + "/s1/order", FakeAnswer::raw(status, body));
        probe(controller().order(0.5, QStringLiteral("buy")));
        settle();
        QCOMPARE(state().error, std::optional<QString>(error));
        QVERIFY(!state().busy);
        QCOMPARE(_transport->count("GET", kSessions + "/s1"), 0);
    }

    // An answer that does not read leaves open whether the step was made: the session read again
    // says it was.
    void anUnreadableAnswerSaysWhatTheServerHolds() {
        open();
        answer("POST", kSessions + "/s1/step", js(R"({"session_id": 3})"));
        answer("GET", kSessions + "/s1", view("s1", 4));
        probe(controller().step());
        settle();
        QCOMPARE(state().error, std::optional<QString>("服务器的答复读不出来 —— 已经往后走了 1 根"));
        QCOMPARE(state().view->bars.size(), 4);
    }

    // Whatever lost the answer, once the session is read again the trainee is told what the server
    // holds for that press, carried out or not, and is never asked to press again: a second buy
    // after one that was filled would buy twice.
    void aLostAnswerSaysWhetherThePressWasCarriedOut_data() {
        QTest::addColumn<QString>("loss");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("carriedOut");
        QTest::addColumn<QString>("told");
        const QList<std::pair<QString, QString>> losses{{"dropped", "网络断了一下"},
                                                         {"timeout", "网络断了一下"},
                                                         {"504", "服务器没有正常答复（504）"},
                                                         {"HTML 502", "服务器没有正常答复（502）"}};
        // press, what the trainee is told when it was carried out, and when it was not
        const QList<std::tuple<QString, QString, QString>> presses{
            {"buy", "这笔买入已经成交", "这笔买入没有成交"},
            {"sell", "这笔卖出已经成交", "这笔卖出没有成交"},
            {"step", "已经往后走了 1 根", "没有往后走，还停在原处"},
            {"+5", "已经往后走了 5 根", "没有往后走，还停在原处"},
            {"bracket", "止损止盈已经改好", "止损止盈没有改，还是原来的"},
            {"finish", "这一局已经结算", "这一局没有结算，可以接着打"},
            // At the last bar settling is all that is left to do.
            {"finish at the last bar", "这一局已经结算", "这一局没有结算，可以再点结算"}};
        for (const auto& [loss, cause] : losses)
            for (const auto& [press, done, notDone] : presses) {
                const QByteArray name = (loss + ", " + press).toUtf8();
                QTest::newRow(name + ", carried out") << loss << press << true << cause + " —— " + done;
                QTest::newRow(name + ", not carried out") << loss << press << false << cause + " —— " + notDone;
            }
    }
    void aLostAnswerSaysWhetherThePressWasCarriedOut() {
        QFETCH(QString, loss);
        QFETCH(QString, press);
        QFETCH(bool, carriedOut);
        QFETCH(QString, told);
        const Json fill{{"bar_index", 2}, {"side", "buy"}, {"qty", 4700}, {"price", 12.0}};
        const bool finish = press.startsWith(u"finish");
        // At the last bar every bar of the game is shown and the cursor stands on the total.
        Json game{{"qty", 4700}, {"sellable", 4700}, {"fills", Json::array({fill})}};
        if (press.endsWith(u"last bar")) game.update(Json{{"cursor", 3}, {"total_bars", 3}});
        open(3, game);
        QVERIFY(state().view);
        const SessionView before = *state().view;

        const QString path = kSessions + "/s1/" + (press == u"buy" || press == u"sell" ? QStringLiteral("order")
                                                   : press == u"+5"                  ? QStringLiteral("step")
                                                   : finish                          ? QStringLiteral("finish")
                                                                                     : press);
        const QByteArray gatewayPage("<html><body><h1>Bad Gateway</h1></body></html>");
        if (loss == u"dropped") _transport->on("POST", path, FakeAnswer::fail(TransportFailure::connectionError));
        if (loss == u"timeout") _transport->on("POST", path, FakeAnswer::hang());
        if (loss == u"504") _transport->on("POST", path, FakeAnswer::raw(504, QByteArray()));
        if (loss == u"HTML 502") _transport->on("POST", path, FakeAnswer::raw(502, gatewayPage));

        // The session as the server holds it afterwards; not carried out, it is as it was.
        Json held = view("s1", 3, game);
        if (carriedOut) {
            if (press == u"buy") {
                held["qty"] = 9400;
                held["fills"].push_back(Json{{"bar_index", 2}, {"side", "buy"}, {"qty", 4700}, {"price", 12.0}});
            }
            if (press == u"sell") {
                held["qty"] = 0;
                held["sellable"] = 0;
                held["fills"].push_back(Json{{"bar_index", 2}, {"side", "sell"}, {"qty", 4700}, {"price", 12.0}});
            }
            if (press == u"step") held = view("s1", 4, Json{{"qty", 4700}, {"fills", Json::array({fill})}});
            if (press == u"+5") held = view("s1", 8, Json{{"qty", 4700}, {"fills", Json::array({fill})}});
            if (press == u"bracket") held["stop_loss"] = 9.5;
            if (finish) held["status"] = "finished";
        }
        answer("GET", kSessions + "/s1", held);

        if (press == u"buy") probe(controller().order(0.5, QStringLiteral("buy")));
        if (press == u"sell") probe(controller().order(1.0, QStringLiteral("sell")));
        if (press == u"step") probe(controller().step(1));
        if (press == u"+5") probe(controller().step(5));
        if (press == u"bracket") probe(controller().setBracket(9.5));
        if (finish) probe(controller().finish());
        settle(12000);  // a held answer runs out at the client's limit
        settle();

        const SessionUiState s = state();
        QVERIFY(!s.busy && !s.confirming);
        QCOMPARE(s.error, std::optional<QString>(told));
        QVERIFY(!s.error->contains(QStringLiteral("重试")));
        const int moved = !carriedOut ? 0 : press == u"+5" ? 5 : press == u"step" ? 1 : 0;
        QCOMPARE(s.view->cursor, before.cursor + moved);
        QCOMPARE(s.view->fills.size(), before.fills.size() + (carriedOut && (press == u"buy" || press == u"sell")));
        QCOMPARE(s.view->isFinished(), carriedOut && finish);
        QCOMPARE(s.outcomePlaysOn, !carriedOut && finish && !before.atEnd());
        QCOMPARE(_transport->count("POST", path), 1);
        QCOMPARE(_transport->count("GET", kSessions + "/s1"), 1);
    }

    void startRefusals_data() {
        QTest::addColumn<bool>("hold");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("error");
        QTest::newRow("position without a seeded entry") << true << "" << "服务端暂不支持带仓开局，请稍后重试";
        QTest::newRow("another pattern") << false << "vol_break" << "服务端暂不支持形态训练，请稍后重试";
    }
    void startRefusals() {
        QFETCH(bool, hold);
        QFETCH(QString, pattern);
        QFETCH(QString, error);
        open(3, Json::object(), {view("s2", 5, Json{{"pattern", "double_bottom"}})});
        const int revisionBefore = revision();
        TrainFilters filters;
        filters.hold = hold;
        probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a"),
                                              .filters = filters,
                                              .pattern = pattern.isEmpty() ? std::nullopt : std::optional<QString>(pattern)}));
        settle();
        QCOMPARE(state().error, std::optional<QString>(error));
        QCOMPARE(state().view->sessionId, QStringLiteral("s1"));
        QCOMPARE(revision(), revisionBefore);
        QCOMPARE(chart().revealedCount(), 3);
    }

    // A start dropped while busy still leaves its filters for the next newGame to draw with.
    void ignoredStartStoresItsFilters() {
        TrainFilters first;
        first.yearFrom = 2015;
        answer("POST", kSessions, view("s1", 3), 100);
        answer("POST", kSessions, view("s2", 1));
        probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a"), .filters = first}));
        TrainFilters dropped;
        dropped.yearFrom = 1999;
        probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a"), .filters = dropped}));
        settle(100);
        answer("POST", kSessions + "/s1/finish", view("s1", 3, Json{{"status", "finished"}}));
        probe(controller().newGame(QStringLiteral("blind_a")));
        settle();
        Json body;  // of the last creation; the strategy book is read again after every game
        for (const RecordedRequest& r : _transport->requests())
            if (r.method == "POST" && r.path == kSessions) body = r.json();
        QCOMPARE(body.value("year_from", 0), 1999);
        QCOMPARE(body.value("redraw", false), true);
    }

    void newGameSettlesAPlayedSession_data() {
        QTest::addColumn<int>("played");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("finishStatus");
        QTest::addColumn<int>("finishes");
        QTest::newRow("played") << 4 << "active" << 200 << 1;
        QTest::newRow("finish fails, goes on") << 4 << "active" << 500 << 1;
        QTest::newRow("unplayed") << 0 << "active" << 200 << 0;
        QTest::newRow("already finished") << 4 << "finished" << 200 << 0;
    }
    void newGameSettlesAPlayedSession() {
        QFETCH(int, played);
        QFETCH(QString, status);
        QFETCH(int, finishStatus);
        QFETCH(int, finishes);
        open(3, Json{{"played_bars", played}, {"status", status.toStdString()}}, {view("s2", 1)});
        const int revisionBefore = revision();
        auto& playback = _container->notifier(playbackProvider(kScope));
        playback.start([] { return noop(); }, nullptr);
        if (finishStatus == 200) {
            answer("POST", kSessions + "/s1/finish", view("s1", 3, Json{{"status", "finished"}}), 50);
        } else {
            _transport->on("POST", kSessions + "/s1/finish", FakeAnswer::json(finishStatus, Json{{"detail", "x"}}).after(50));
        }
        auto done = probe(controller().newGame(QStringLiteral("blind_a")));
        QVERIFY(state().busy);
        QVERIFY(!_container->read(playbackProvider(kScope)).playing);
        auto pressedAgain = probe(controller().newGame(QStringLiteral("blind_a")));
        auto stepped = probe(controller().step());
        QVERIFY(pressedAgain->done && stepped->done);
        settle(50);
        QVERIFY(done->done);
        QCOMPARE(_transport->count("POST", kSessions + "/s1/finish"), finishes);
        QCOMPARE(_transport->count("POST", kSessions), 2);
        QCOMPARE(_transport->count("POST", kSessions + "/s1/step"), 0);
        QCOMPARE(state().view->sessionId, QStringLiteral("s2"));
        QCOMPARE(revision(), revisionBefore + 1);
    }

    // A press that opens a game, its answer lost before or after the server acted: what the server
    // holds is read (its newest unfinished game, and the game left) and shown, and the words say
    // whether the game was opened. One creation for one press, whatever happened.
    void aLostOpeningSaysWhatTheServerHolds_data() {
        QTest::addColumn<QString>("press");    // start, a start resuming, daily, newGame (4 bars played), fresh newGame, replay
        QTest::addColumn<QString>("failure");  // dropped, reset, 504
        QTest::addColumn<bool>("acted");       // the server opened the game before the answer was lost
        QTest::addColumn<QString>("shown");    // the game shown afterwards ("" none)
        QTest::addColumn<bool>("finished");    // and whether it is settled
        QTest::addColumn<QString>("told");
        const QString reset = QStringLiteral("网络断了一下 —— "), gateway = QStringLiteral("服务器没有正常答复（504） —— ");
        QTest::newRow("start, reset, opened") << "start" << "reset" << true << "s2" << false << reset + "这一局已经开好";
        QTest::newRow("start, reset, not opened") << "start" << "reset" << false << "" << false << reset + "这一局没开成，可以再试一次";
        QTest::newRow("start, 504, opened") << "start" << "504" << true << "s2" << false << gateway + "这一局已经开好";
        QTest::newRow("start, dropped, opened") << "start" << "dropped" << true << "s2" << false << reset + "这一局已经开好";
        QTest::newRow("daily, 504, opened") << "daily" << "504" << true << "s2" << false << gateway + "这一局已经开好";
        QTest::newRow("daily, reset, not opened") << "daily" << "reset" << false << "" << false << reset + "这一局没开成，可以再试一次";
        QTest::newRow("new game, reset, opened") << "newGame" << "reset" << true << "s2" << false << reset + "新的一局已经开好";
        QTest::newRow("new game, 504, opened") << "newGame" << "504" << true << "s2" << false << gateway + "新的一局已经开好";
        QTest::newRow("new game, dropped, opened") << "newGame" << "dropped" << true << "s2" << false << reset + "新的一局已经开好";
        QTest::newRow("new game, reset, not opened, old settled")
            << "newGame" << "reset" << false << "s1" << true << reset + "上一局已经结算，新的一局没开成";
        QTest::newRow("new game, 504, not opened, old settled")
            << "newGame" << "504" << false << "s1" << true << gateway + "上一局已经结算，新的一局没开成";
        QTest::newRow("fresh new game, reset, not opened")
            << "freshNewGame" << "reset" << false << "s1" << false << reset + "新的一局没开成，这一局还可以接着打";
        QTest::newRow("replay, reset, opened") << "replay" << "reset" << true << "s2" << false << reset + "重打的这一局已经开好";
        QTest::newRow("replay, 504, opened") << "replay" << "504" << true << "s2" << false << gateway + "重打的这一局已经开好";
        QTest::newRow("replay, 504, not opened") << "replay" << "504" << false << "s1" << true << gateway + "重打的这一局没开成，可以再试一次";
        // A start that takes up the unfinished game: that game, there before the press, is taken up,
        // and the words say it is the earlier one.
        QTest::newRow("start resuming, 504, the unfinished game there before")
            << "resuming" << "504" << false << "s0" << false << gateway + "没开新的一局，接着打上一局";
        // The server took up the day's game but keeps its pointer on a newer game of another kind:
        // the day's game is found in the game list.
        QTest::newRow("daily, 504, taken up, the pointer still on a newer game")
            << "dailyTakenUp" << "504" << false << "s0" << false << gateway + "今天这一局之前就开好了，接着打";
        // The server's pointer names an older game of the mode, already played into: a new game's
        // press did not open it, whatever the pointer said before.
        QTest::newRow("new game, 504, the pointer on an older played game")
            << "newGameOlder" << "504" << false << "s1" << true << gateway + "上一局已经结算，新的一局没开成";
    }
    void aLostOpeningSaysWhatTheServerHolds() {
        QFETCH(QString, press);
        QFETCH(QString, failure);
        QFETCH(bool, acted);
        QFETCH(QString, shown);
        QFETCH(bool, finished);
        QFETCH(QString, told);
        const QString active = QStringLiteral("/api/train/active-session");
        const bool takenUp = press == u"dailyTakenUp";
        const bool daily = press == u"daily" || takenUp;
        const Json opened = view("s2", 1, Json{{"played_bars", 0}, {"daily", daily},
                                               {"replay_of", press == u"replay" ? Json("s1") : Json()}});
        const Json settled = view("s1", 5, Json{{"status", "finished"}});
        QString creation = kSessions;
        const bool older = press == u"newGameOlder";
        if (older) press = QStringLiteral("newGame");
        if (press == u"newGame" || press == u"freshNewGame" || press == u"replay") {
            const Json first = press == u"newGame"     ? view("s1", 5, Json{{"played_bars", 4}})
                               : press == u"replay"    ? settled
                                                       : view("s1", 1, Json{{"played_bars", 0}});
            answer("POST", kSessions, first);
            probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a")}));
            settle();
            answer("POST", kSessions + "/s1/finish", settled);
            answer("GET", kSessions + "/s1", press == u"freshNewGame" ? first : settled);
            if (press == u"replay") creation = kSessions + "/s1/replay";
        }
        const int creationsBefore = _transport->count("POST", creation);
        if (failure == u"dropped") _transport->replace("POST", creation, FakeAnswer::hang());
        if (failure == u"reset") _transport->replace("POST", creation, FakeAnswer::fail(TransportFailure::connectionError));
        if (failure == u"504") _transport->replace("POST", creation, FakeAnswer::raw(504, QByteArray("<html></html>")));
        const Json pointerBefore = press == u"freshNewGame" ? Json{{"session_id", "s1"}, {"mode", "blind_a"}, {"cursor", 0}, {"total_bars", 60}}
                                   : press == u"resuming"   ? Json{{"session_id", "s0"}, {"mode", "blind_a"}, {"cursor", 4}, {"total_bars", 60}}
                                   : takenUp                ? Json{{"session_id", "s3"}, {"mode", "blind_a"}, {"cursor", 2}, {"total_bars", 60}}
                                                           : Json();
        answer("GET", kSessions + "/s0", view("s0", 5, Json{{"daily", takenUp}}));
        answer("GET", kSessions + "/s3", view("s3", 3));
        // The game list, newest first: the newer game of another kind, then the day's game.
        const auto row = [](const char* id, bool dailyRow) {
            return Json{{"session_id", id}, {"mode", "blind_a"}, {"mode_label", "双盲 A"}, {"status", "active"},
                        {"total_bars", 60}, {"cursor", 4}, {"created_at", "2026-12-14T08:00:00"}, {"daily", dailyRow}};
        };
        answer("GET", QStringLiteral("/api/train/history"),
               Json{{"items", takenUp ? Json::array({row("s3", false), row("s0", true)}) : Json::array()}});
        const Json olderPointer{{"session_id", "s3"}, {"mode", "blind_a"}, {"cursor", 2}, {"total_bars", 60}};
        const Json pointerTo = acted   ? Json{{"session_id", "s2"}, {"mode", "blind_a"}, {"cursor", 0}, {"total_bars", 60}}
                               : older ? olderPointer
                                       : pointerBefore;
        answer("GET", active, Json{{"session", pointerBefore}});
        answer("GET", active, Json{{"session", pointerTo}});
        answer("GET", kSessions + "/s2", opened);
        const int revisionBefore = revision();

        if (press == u"start") probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a"), .parkActive = true}));
        if (press == u"resuming") probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a"), .resumeActive = true}));
        if (daily) probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a"), .daily = true}));
        if (press == u"newGame" || press == u"freshNewGame") probe(controller().newGame(QStringLiteral("blind_a")));
        if (press == u"replay") probe(controller().replay(QStringLiteral("s1")));
        settle(12000);
        settle();

        const SessionUiState s = state();
        QVERIFY(!s.busy && !s.confirming);
        QCOMPARE(s.view ? s.view->sessionId : QString(), shown);
        if (s.view) QCOMPARE(s.view->isFinished(), finished);
        if (acted) QCOMPARE(chart().revealedCount(), 1);
        if (acted) QVERIFY(revision() > revisionBefore);
        QCOMPARE(s.error, std::optional<QString>(told));
        QVERIFY(s.outcomeAway);
        QCOMPARE(_transport->count("POST", creation), creationsBefore + 1);
        if (acted && !daily && press != u"replay") QVERIFY(_remembered.contains(QStringLiteral("s2=")));
    }

    // The day's game looked for in a game list that may stop short of it (as many games as the list
    // gives, none of them the day's): not "没开成", but still being confirmed.
    void aLostDayGameBeyondTheListIsStillBeingConfirmed() {
        const QString active = QStringLiteral("/api/train/active-session");
        _transport->on("POST", kSessions, FakeAnswer::raw(504, QByteArray("<html></html>")));
        _transport->on("GET", active, FakeAnswer::data(Json{{"session", nullptr}}));
        Json rows = Json::array();
        for (int i = 0; i < TrainRepository::kHistoryDepth; ++i)
            rows.push_back(Json{{"session_id", "f" + std::to_string(i)}, {"mode", "blind_b"}, {"mode_label", "双盲 B"}, {"status", "finished"},
                                {"total_bars", 60}, {"cursor", 59}, {"created_at", "2026-12-14T08:00:00"}, {"daily", false}});
        _transport->on("GET", QStringLiteral("/api/train/history"), FakeAnswer::data(Json{{"items", rows}}));
        probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a"), .daily = true}));
        settle(2000);
        const SessionUiState s = state();
        QVERIFY(s.confirming);
        QCOMPARE(s.error, std::optional<QString>(QStringLiteral("服务器没有正常答复（504） —— 这一局开没开成还在确认")));
        QCOMPARE(_transport->count("POST", kSessions), 1);
    }

    // When the server cannot be read either, the press is being confirmed: no second game is opened
    // meanwhile, and the first read that lands says what became of it.
    void aLostOpeningWhoseOutcomeCannotBeRead() {
        const QString active = QStringLiteral("/api/train/active-session");
        _transport->on("POST", kSessions, FakeAnswer::fail(TransportFailure::connectionError));
        _transport->on("GET", active, FakeAnswer::fail(TransportFailure::connectionError));
        controller();
        probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a")}));
        settle();
        SessionUiState s = state();
        QVERIFY(s.confirming && !s.busy && !s.view);
        QCOMPARE(s.error, std::optional<QString>(QStringLiteral("网络断了一下 —— 这一局开没开成还在确认")));
        probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a")}));
        probe(controller().newGame(QStringLiteral("blind_a")));
        settle();
        QCOMPARE(_transport->count("POST", kSessions), 1);

        _transport->replace("GET", active, FakeAnswer::data(Json{{"session", {{"session_id", "s2"}, {"mode", "blind_a"}, {"cursor", 0}, {"total_bars", 60}}}}));
        answer("GET", kSessions + "/s2", view("s2", 1, Json{{"played_bars", 0}}));
        settle(999);
        QVERIFY(state().confirming);
        controller().confirm();  // "重试" reads at once
        settle();
        s = state();
        QVERIFY(!s.confirming);
        QCOMPARE(s.view->sessionId, QStringLiteral("s2"));
        QCOMPARE(s.error, std::optional<QString>(QStringLiteral("网络断了一下 —— 这一局已经开好")));
        QCOMPARE(_transport->count("POST", kSessions), 1);
    }

    // A game left while a press's answer is still awaited is judged from that answer: while it can
    // still come nothing is told (a read then would speak before the server has acted), and once
    // it has failed or met its deadline the game is read and what became of the press is told.
    void aGameLeftWhileAnAnswerIsAwaitedIsFollowed_data() {
        QTest::addColumn<QString>("reply");  // late (10 s, filled), failed (after 5 s), hung
        QTest::addColumn<int>("quietUntil");  // ms after the press during which nothing is told
        QTest::addColumn<int>("toldBy");
        QTest::addColumn<int>("reads");       // reads of the game left
        QTest::newRow("answered late, filled, though a read before would say not") << "late" << 9999 << 10000 << 0;
        QTest::newRow("failed after 5 s, then read") << "failed" << 4999 << 5000 << 1;
        QTest::newRow("no answer till its deadline, then read") << "hung" << 5999 << 60000 << 1;
    }
    void aGameLeftWhileAnAnswerIsAwaitedIsFollowed() {
        QFETCH(QString, reply);
        QFETCH(int, quietUntil);
        QFETCH(int, toldBy);
        QFETCH(int, reads);
        open(3, Json{{"qty", 0}});
        Subscription told = _container->listen(leftGamesProvider, [](const LeftGameNotice&) {});
        const QString order = kSessions + "/s1/order";
        if (reply == u"late") _transport->on("POST", order, FakeAnswer::data(view("s1", 3, Json{{"qty", 4700}})).after(10000));
        if (reply == u"failed") _transport->on("POST", order, FakeAnswer::fail(TransportFailure::connectionError).after(5000));
        if (reply == u"hung") _transport->on("POST", order, FakeAnswer::hang());
        // The server not yet holding the buy when the press is still out, holding it afterwards.
        const Json held = reply == u"late" ? view("s1", 3, Json{{"qty", 0}}) : view("s1", 3, Json{{"qty", 4700}});
        answer("GET", kSessions + "/s1", held);
        const int readsBefore = _transport->count("GET", kSessions + "/s1");
        probe(controller().order(0.5, QStringLiteral("buy")));
        settle(2000);
        QVERIFY(state().busy);
        _keepPlayback.reset();
        _keep.reset();
        settle(quietUntil - 2000);
        QVERIFY(_container->read(leftGamesProvider).text.isEmpty());
        settle(toldBy - quietUntil);
        settle();
        QCOMPARE(_container->read(leftGamesProvider).text, QStringLiteral("刚才离开的那一局 —— 这笔买入已经成交"));
        QCOMPARE(_transport->count("GET", kSessions + "/s1") - readsBefore, reads);
        QCOMPARE(_transport->count("POST", order), 1);
    }

    // A game left while its press is unsettled is followed for the identity that pressed. A
    // sign-out or another account drops it: nothing is read for it any more (no read every half
    // minute), and nobody is told what became of the press.
    void aGameLeftIsFollowedOnlyForWhoPressed_data() {
        QTest::addColumn<bool>("confirming");  // the step's answer was lost, else the order's awaited
        QTest::addColumn<bool>("signedInAfter");
        QTest::newRow("an order awaited, signed out") << false << false;
        QTest::newRow("an order awaited, another account") << false << true;
        QTest::newRow("a step being confirmed, another account") << true << true;
    }
    void aGameLeftIsFollowedOnlyForWhoPressed() {
        QFETCH(bool, confirming);
        QFETCH(bool, signedInAfter);
        open(3, Json{{"qty", 0}});
        Subscription told = _container->listen(leftGamesProvider, [](const LeftGameNotice&) {});
        const QString session = kSessions + "/s1";
        if (confirming) {
            _transport->on("POST", session + "/step", FakeAnswer::raw(504, QByteArray("<html></html>")));
            _transport->on("GET", session, FakeAnswer::raw(503, QByteArray("<html></html>")));
            probe(controller().step());
        } else {
            _transport->on("POST", session + "/order", FakeAnswer::hang());
            answer("GET", session, view("s1", 3, Json{{"qty", 4700}}));
            probe(controller().order(0.5, QStringLiteral("buy")));
        }
        settle(2000);
        QVERIFY(state().busy || state().confirming);
        _keepPlayback.reset();
        _keep.reset();
        settle(500);
        QCOMPARE(readsOnceTheSignInChanges(signedInAfter, session), 0);
        QVERIFY(_container->read(leftGamesProvider).text.isEmpty());
    }

    void aPressOnAnOpenGameIsConfirmedOnlyForWhoPressed_data() {
        QTest::addColumn<bool>("signedInAfter");
        QTest::newRow("signed out") << false;
        QTest::newRow("another account") << true;
    }
    // The page stays open while a step is being confirmed and the sign-in changes: the reads stop,
    // and the game no longer waits on a press of someone no longer signed in.
    void aPressOnAnOpenGameIsConfirmedOnlyForWhoPressed() {
        QFETCH(bool, signedInAfter);
        open(3, Json{{"qty", 0}});
        const QString session = kSessions + "/s1";
        _transport->on("POST", session + "/step", FakeAnswer::raw(504, QByteArray("<html></html>")));
        _transport->on("GET", session, FakeAnswer::raw(503, QByteArray("<html></html>")));
        probe(controller().step());
        settle(2000);
        QVERIFY(state().confirming);
        QCOMPARE(readsOnceTheSignInChanges(signedInAfter, session), 0);
        QVERIFY(!state().confirming);
        QCOMPARE(state().error.value_or(QString()), QStringLiteral("登录变了，刚才那一步的结果不再确认"));
    }

    // An expiry keeps a step being confirmed: nothing of the game is read as the guest, a press
    // meanwhile is refused in the sign-in's words, and the same account back has the step confirmed
    // at once and the game going on.
    void aPressBeingConfirmedWaitsThroughAnExpiry() {
        open(3, Json{{"qty", 0}});
        const QString session = kSessions + "/s1";
        _transport->on("POST", session + "/step", FakeAnswer::raw(504, QByteArray("<html></html>")));
        _transport->on("GET", session, FakeAnswer::raw(503, QByteArray("<html></html>")));
        probe(controller().step());
        settle(2000);
        QVERIFY(state().confirming);
        const int reads = _transport->count("GET", session);

        changeSignIn(AuthStatus::unauthenticated, IdentityChange::expires);
        _transport->replace("GET", session, FakeAnswer::data(view("s1", 4)));
        for (int minute = 0; minute < 5; ++minute) settle(60000);
        QCOMPARE(_transport->count("GET", session), reads);
        QVERIFY(state().confirming);
        QVERIFY(!state().error || !state().error->contains(QStringLiteral("不再确认")));

        changeSignIn(AuthStatus::authenticated, IdentityChange::sameAccountAgain);
        settle();
        QVERIFY(!state().confirming);
        QCOMPARE(state().view->cursor, 3);
        _transport->replace("POST", session + "/step", FakeAnswer::data(view("s1", 5)));
        probe(controller().step());
        settle();
        QCOMPARE(state().view->cursor, 4);
    }

    // While the account's sign-in is gone, a press on its game is not sent as a guest (the server
    // would not know the game): it is refused, worded as the sign-in, never as a game not found;
    // the same account back presses again.
    void aPressWhileSignedOutIsRefused() {
        open(3);
        const QString step = kSessions + "/s1/step";
        changeSignIn(AuthStatus::unauthenticated, IdentityChange::expires);
        probe(controller().step());
        settle();
        QCOMPARE(_transport->count("POST", step), 0);
        QVERIFY(state().errorNeedsLogin);
        QVERIFY(!state().errorIsNotFound);
        QVERIFY(state().error && state().error->startsWith(QStringLiteral("登录已失效")));

        changeSignIn(AuthStatus::authenticated, IdentityChange::sameAccountAgain);
        QVERIFY(!state().error);
        answer("POST", step, view("s1", 4));
        probe(controller().step());
        settle();
        QCOMPARE(_transport->count("POST", step), 1);
        QCOMPARE(state().view->cursor, 3);
    }

    // Every figure a finished game moves is read again once it is settled: the strategy book (each
    // strategy's own record) and the goals (their progress), as the profile already was.
    void aSettledGameReadsItsFiguresAgain_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("strategy book") << "/api/train/strategies";
        QTest::newRow("goals") << "/api/train/goals";
    }
    void aSettledGameReadsItsFiguresAgain() {
        QFETCH(QString, path);
        _transport->on("GET", "/api/train/goals", FakeAnswer::data(Json{{"items", Json::array()}}));
        open(3);
        const Subscription book = _container->listen(strategyBookProvider, [](const auto&) {});
        const Subscription goals = _container->listen(trainGoalsProvider, [](const auto&) {});
        settle();
        const int reads = _transport->count("GET", path);
        QVERIFY(reads >= 1);
        answer("POST", kSessions + "/s1/finish", view("s1", 3, Json{{"status", "finished"}}));
        probe(controller().finish());
        settle();
        QCOMPARE(_transport->count("GET", path), reads + 1);
    }

    // A game left while the answer of the press that opens it is awaited is followed too: the app
    // reads what the server holds and says that the game was opened, with the way to it. Nothing was
    // on screen at the press (a lesson's 去练 opens so), so no game was left.
    void aGameLeftWhileItsOpeningIsAwaitedIsFollowed() {
        Subscription told = _container->listen(leftGamesProvider, [](const LeftGameNotice&) {});
        _transport->on("POST", kSessions, FakeAnswer::hang());
        answer("GET", QStringLiteral("/api/train/active-session"), Json{{"session", nullptr}});
        answer("GET", QStringLiteral("/api/train/active-session"),
               Json{{"session", {{"session_id", "s2"}, {"mode", "blind_a"}, {"cursor", 0}, {"total_bars", 60}}}});
        answer("GET", kSessions + "/s2", view("s2", 1, Json{{"played_bars", 0}, {"daily", true}}));
        probe(controller().start(SessionStart{.mode = QStringLiteral("blind_a"), .daily = true}));
        settle(2000);
        QVERIFY(state().busy);
        _keepPlayback.reset();
        _keep.reset();
        settle(1000);
        QVERIFY(_container->read(leftGamesProvider).text.isEmpty());  // the press may still reach the server
        settle(60000);
        QCOMPARE(_container->read(leftGamesProvider).text, QStringLiteral("刚才要开的那一局 —— 这一局已经开好"));
        QCOMPARE(_container->read(leftGamesProvider).toPlay, std::optional<QString>(QStringLiteral("s2")));
        QCOMPARE(_transport->count("POST", kSessions), 1);
    }

    // Equal bar counts redraw the marks only; fewer bars rebuild the chart from the answer.
    void chartFollowsTheBars() {
        open(5);
        answer("POST", kSessions + "/s1/order",
               view("s1", 5, Json{{"qty", 100}, {"avg_cost", 12.5},
                                  {"fills", Json::array({Json{{"bar_index", 4}, {"side", "buy"}, {"qty", 100}, {"price", 12.5}}})}}));
        probe(controller().order(0.5, QStringLiteral("buy")));
        settle();
        QCOMPARE(chart().revealedCount(), 5);
        QCOMPARE(chart().positionMarks().cost, std::optional<double>(12.5));
        QCOMPARE(chart().positionMarks().fills.size(), 1);
        QVERIFY(chart().positionMarks().fills[0].isBuy);
        answer("POST", kSessions + "/s1/step", view("s1", 2));
        probe(controller().step());
        settle();
        QCOMPARE(chart().revealedCount(), 2);
        QVERIFY(!chart().positionMarks().cost);
    }

    // The server may give any bar otherwise in a later answer: the chart shows the bars it holds now,
    // keeping the selection.
    void aChangedEarlierBarReachesTheChart_data() {
        QTest::addColumn<int>("bars");
        QTest::newRow("with a new bar") << 5;
        QTest::newRow("same bars") << 4;
    }
    void aChangedEarlierBarReachesTheChart() {
        QFETCH(int, bars);
        open(4);
        chart().selectBar(2);
        Json next = view("s1", bars);
        next["bars"][1]["c"] = 10.5;
        answer("POST", kSessions + "/s1/step", next);
        probe(controller().step());
        settle();
        const RevealDataSource& source = chart().source();
        QCOMPARE(chart().revealedCount(), bars);
        QCOMPARE(source.value(RevealDataSource::close, source.warmupCount() + 1), 10.5);
        QCOMPARE(source.value(RevealDataSource::close, source.warmupCount() + 2), 12.0);
        QCOMPARE(chart().selectedRow(), std::optional<int>(2));
    }

    // Flags that come only for the bars shown so far: a day revealed by a step offers its minutes.
    void stepBringsTheNewDaysMinuteFlags() {
        open(2, Json{{"minute_days", Json::array({true, false})}});
        answer("POST", kSessions + "/s1/step", view("s1", 4, Json{{"minute_days", Json::array({true, false, false, true})}}));
        probe(controller().step(2));
        settle();
        const int rows = chart().revealedRows();
        QVERIFY(chart().hasIntradayAt(rows - 1));
        QVERIFY(!chart().hasIntradayAt(rows - 2));
        // a view without flags leaves the ones shown
        answer("POST", kSessions + "/s1/order", view("s1", 4, Json{{"qty", 100}}));
        probe(controller().order(0.5, QStringLiteral("buy")));
        settle();
        QVERIFY(chart().hasIntradayAt(rows - 1));
    }

    void bracketRedrawsMarksOnly() {
        open(3);
        answer("POST", kSessions + "/s1/bracket", view("s1", 3, Json{{"stop_loss", 9.5}, {"take_profit", 14.0}}));
        probe(controller().setBracket(9.5, 14.0));
        settle();
        QCOMPARE(chart().positionMarks().stopLoss, std::optional<double>(9.5));
        QCOMPARE(chart().positionMarks().takeProfit, std::optional<double>(14.0));
        const Json body = _transport->requests().last().json();
        QCOMPARE(body.dump(), std::string(R"({"take_profit":14.0,"stop_loss":9.5})"));
    }

    // The lines of the session's strategy hide in no-hint mode and with the preference off, and
    // come back without a server call.
    void strategyLines() {
        _book = js(R"({"items": [{"id": "st", "name": "突破",
            "spec": {"mode": "blind_a", "side": "long", "entry": {"kind": "indicator", "id": "donchian_high_break", "params": {"n": 5}},
                     "exit": {"kind": "rule", "rule": "hold", "params": {"hold_bars": 5}}, "risk": {"stop_pct": 8}}}]})");
        controller();
        settle();
        Json warmup = Json::array();
        for (int i = -30; i < 0; ++i) warmup.push_back(Json{{"i", i}, {"o", 10.0}, {"h", 11.0 + (i % 4) * 0.5}, {"l", 9.0}, {"c", 10.0}});
        open(3, Json{{"strategy", Json{{"id", "st"}, {"name", "突破"}}}, {"warmup", warmup}});
        const int withLines = chart().strategyMarks().size();
        QVERIFY(withLines > 0);
        const int requests = _transport->requests().size();
        controller().setNoHint(true);
        QVERIFY(chart().strategyMarks().isEmpty());
        controller().setNoHint(false);
        QCOMPARE(chart().strategyMarks().size(), withLines);
        probe(_container->notifier(indicatorPrefsProvider).setShowStrategyLevels(false));
        settle();
        QVERIFY(chart().strategyMarks().isEmpty());
        QCOMPARE(_transport->requests().size(), requests);

        // A book whose read failed gives no levels, rather than those of the book before.
        probe(_container->notifier(indicatorPrefsProvider).setShowStrategyLevels(true));
        settle();
        QCOMPARE(chart().strategyMarks().size(), withLines);
        _transport->replace("GET", QStringLiteral("/api/train/strategies"), FakeAnswer::json(503, Json{{"detail", "down"}}));
        _container->invalidate(strategyBookProvider);
        for (int wait = 0; wait < 20; ++wait) settle(10'000);
        QVERIFY(_container->read(strategyBookProvider).hasError());
        QVERIFY(chart().strategyMarks().isEmpty());
    }

    // A page that goes while an answer is on its way leaves the answer unused.
    void disposedMidAction() {
        open(3);
        answer("POST", kSessions + "/s1/finish", view("s1", 3, Json{{"status", "finished"}}), 100);
        auto done = probe(controller().finish());
        const int revisionBefore = revision();
        _keep.reset();
        settle(100);
        QVERIFY(done->done && !done->error);
        QCOMPARE(revision(), revisionBefore);
    }

    // Autoplay ticks that meet a busy controller are dropped.
    void autoplaySkipsWhileBusy() {
        open(3);
        answer("POST", kSessions + "/s1/step", view("s1", 4), 700);
        auto& playback = _container->notifier(playbackProvider(kScope));
        SessionController* target = &controller();
        playback.start([target] { return target->step(); }, controller().disposeToken());
        settle(500);
        QVERIFY(state().busy);
        settle(500);
        QCOMPARE(_transport->count("POST", kSessions + "/s1/step"), 1);
        settle(200);
        QVERIFY(!state().busy);
        playback.stop();
    }

    void pointerRefetchedWhenStale() {
        _transport->on("GET", "/api/train/active-session", FakeAnswer::data(js(R"({"session": null})")));
        auto pointer = _container->listen(activePointerProvider, [](const auto&) {});
        settle();
        open(3);
        settle();
        QVERIFY(_transport->count("GET", "/api/train/active-session") >= 2);
    }

    // Each training page plays its own game: a page pushed over another one (the daily question)
    // must leave the covered game, its chart and its autoplay as they were.
    void gameHostsPlayApart() {
        answer("POST", kSessions, view("s1", 3));
        answer("POST", kSessions, view("d1", 5));
        SessionGameHost covered(*_container);
        probe(covered.start(SessionStart{.mode = QStringLiteral("blind_a")}));
        settle();
        auto pushed = std::make_unique<SessionGameHost>(*_container);
        probe(pushed->start(SessionStart{.mode = QStringLiteral("blind_a"), .daily = true}));
        settle();
        answer("POST", kSessions + "/d1/step", view("d1", 6));
        probe(pushed->step(1));
        settle();
        QCOMPARE(pushed->state().view->sessionId, QStringLiteral("d1"));
        QCOMPARE(pushed->chart().revealedCount(), 6);
        QCOMPARE(covered.state().view->sessionId, QStringLiteral("s1"));
        QCOMPARE(covered.chart().revealedCount(), 3);
        pushed.reset();
        answer("POST", kSessions + "/s1/step", view("s1", 4));
        probe(covered.step(1));
        settle();
        QCOMPARE(covered.chart().revealedCount(), 4);
    }

    // Two games read their answers through one repository, so an answer may repeat bars of the other
    // game's answer read just before. A chart compares such bars with its own: the covered game's
    // bar given otherwise, as the other game has it, reaches its chart.
    void barsRepeatingAnotherGamesAnswerAreCompared() {
        answer("POST", kSessions, view("s1", 4));
        SessionGameHost covered(*_container);
        probe(covered.start(SessionStart{.mode = QStringLiteral("blind_a")}));
        settle();
        answer("POST", kSessions + "/s1/step", view("s1", 5));
        probe(covered.step(1));
        settle();
        Json daily = view("d1", 5);
        daily["bars"][1]["c"] = 10.5;
        _transport->replace("POST", kSessions, FakeAnswer::data(daily));
        SessionGameHost pushed(*_container);
        probe(pushed.start(SessionStart{.mode = QStringLiteral("blind_a"), .daily = true}));
        settle();
        Json next = view("s1", 6);
        next["bars"][1]["c"] = 10.5;
        _transport->replace("POST", kSessions + "/s1/step", FakeAnswer::data(next));
        probe(covered.step(1));
        settle();
        const RevealDataSource& source = covered.chart().source();
        QCOMPARE(covered.chart().revealedCount(), 6);
        QCOMPARE(source.value(RevealDataSource::close, source.warmupCount() + 1), 10.5);
        QCOMPARE(source.value(RevealDataSource::close, source.warmupCount() + 5), 15.0);
    }

    // Autoplay belongs to its page: the page gone, no tick reaches the server any more.
    void aHostGoneStopsItsAutoplayAtOnce() {
        answer("POST", kSessions, view("s1", 3));
        auto host = std::make_unique<SessionGameHost>(*_container);
        probe(host->start(SessionStart{.mode = QStringLiteral("blind_a")}));
        settle();
        answer("POST", kSessions + "/s1/step", view("s1", 4));
        host->play();
        QVERIFY(host->playing());
        const int interval = playSpeedIntervalMs(*playSpeedNamed(host->speed().id));
        settle(interval);
        QCOMPARE(_transport->count("POST", kSessions + "/s1/step"), 1);
        host.reset();
        settle(10 * interval);
        QCOMPARE(_transport->count("POST", kSessions + "/s1/step"), 1);
    }
};

QTEST_GUILESS_MAIN(TrainingSession)
#include "test_training_session.moc"
