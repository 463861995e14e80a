/*
 * Runs the QR sign-in controller over a fake clock, a scripted transport and temporary storage, so
 * minutes of polling pass at once and without a network. A test queues answers per method and
 * path, opens the page through Harness, moves the clock, and then checks state, request counts or
 * stored tokens. Answers for one path are used in the order they were queued. Work that is due now
 * may still need advance(0) to run. The controller lives only as long as the page's subscription,
 * so a test has to open the page before it relies on any state.
 */
#include <QtTest>

// The QR sign-in: ticket creation and its failures, the poll cadence, expiry, confirmation with
// sign-in and the guest-session merge, the resume of a stored ticket, the authorisation page, and
// what the debug log may say.

#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "core/platform/links.h"
#include "core/storage/storage_providers.h"
#include "features/auth/state/wechat_login_controller.h"
#include "fake_api_wiring.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/fake_transport.h"
#include "support/log_capture.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"

using namespace vl;
using namespace vl::test;

namespace {

const QString kCreate = QStringLiteral("/api/auth/wechat/qr");
const QString kAdopt = QStringLiteral("/api/train/adopt");
// The ticket is appended as it is, so a caller has to pass it percent-encoded when it holds
// special characters.
QString pollPath(const QString& ticket) { return QStringLiteral("/api/auth/wechat/qr/") + ticket; }

// Without expiresIn the member is left out, which puts the ticket on the controller's default life
// of 300 s. The address carries the ticket, so a test can tell whose link was opened.
Json qrData(const QString& ticket, std::optional<int> expiresIn = std::nullopt) {
    Json data{{"ticket", toStd(ticket)}, {"authorize_url", "https://open.example.test/authorize?t=" + toStd(ticket)},
              {"app_id", "wx1"}, {"redirect_uri", "https://example.test/cb"}};
    if (expiresIn) data["expires_in"] = *expiresIn;
    return data;
}

Json pending() { return Json{{"status", "pending"}}; }

// Stands in for the browser. The address is recorded before the answer is given, so a refused
// attempt counts in opened too.
class RecordingOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool answer = true;
    bool open(const QUrl& url) override {
        opened.append(url);
        return answer;
    }
};

// What one test needs, built in declaration order: the clock before whatever may schedule on it,
// the temporary folder before the preferences opened from it. Members are destroyed in reverse, so
// the clock is the last to go.
struct Harness {
    ScopedFakeScheduler clock;
    TempPrefs temp;
    std::shared_ptr<PrefsStore> prefs = temp.open();
    std::shared_ptr<FakeSecureStore> secure = std::make_shared<FakeSecureStore>();
    std::shared_ptr<TokenStore> store = std::make_shared<TokenStore>(secure);
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    RecordingOpener opener;
    // setCurrent puts the recorder in place and hands back the opener it replaced, which the
    // destructor needs because the current opener outlives a single test.
    UrlOpener* previousOpener = UrlOpener::setCurrent(&opener);
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();
    Subscription page;  // the sign-in page watching the controller

    // The token store is loaded before the wiring, so the sign-in code does not meet a store that
    // is still loading.
    Harness() {
        probe(store->load());
        clock.advance(0);
        wireFeaturesOverFakeApi(*container, prefs, store, transport);
    }
    // The order matters: the subscription goes before the container it came from, and the
    // container with its controllers goes before the opener is switched back. Leaving both to
    // member destruction would be too late, since that starts only after this body has restored
    // the old opener.
    ~Harness() {
        page.reset();
        container.reset();
        UrlOpener::setCurrent(previousOpener);
    }

    // The callback does nothing; holding the subscription is what keeps the controller alive. On a
    // second call the new subscription exists before the assignment drops the old one, so the
    // controller is not disposed in between.
    void openPage() { page = container->listen(wechatLoginControllerProvider, [](const WechatLoginState&) {}); }
    WechatLoginController& controller() { return container->notifier(wechatLoginControllerProvider); }
    WechatLoginState state() { return container->read(wechatLoginControllerProvider); }
    // Runs what is due before returning, so an answer queued without a delay is already in the
    // state.
    void startTicket() {
        openPage();
        probe(controller().ensureStarted());
        clock.advance(0);
    }
};

}  // namespace

class TestWechatLogin : public QObject {
    Q_OBJECT

private slots:
    void createsATicketAndIsReady() {
        Harness h;
        // The slash and the space make a missing encoding show: left raw, they would give a
        // different path.
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(QStringLiteral("a/b c"))));
        h.transport->on("GET", pollPath(QStringLiteral("a%2Fb%20c")), FakeAnswer::data(pending()));
        h.openPage();
        QCOMPARE(h.state(), WechatLoginState{});
        h.startTicket();

        const WechatLoginState state = h.state();
        QCOMPARE(state.phase, LoginPhase::ready);
        QCOMPARE(state.ticket, QStringLiteral("a/b c"));
        QCOMPARE(state.authorizeUrl, QStringLiteral("https://open.example.test/authorize?t=a/b c"));
        QCOMPARE(state.appId, QStringLiteral("wx1"));
        QCOMPARE(state.redirectUri, QStringLiteral("https://example.test/cb"));
        QVERIFY(!state.hint);
        QCOMPARE(*h.transport->requests().at(0).body, QByteArray(R"({"web":false})"));

        h.clock.advance(1500);
        // The ticket travels as one encoded path segment.
        QCOMPARE(h.transport->count("GET", pollPath(QStringLiteral("a%2Fb%20c"))), 1);
    }

    // Every 1.5 s for the first 30 s of a ticket, then every 3 s; without "expires_in" the ticket
    // lives 300 s and then expires at the next timer without asking the server.
    void pollCadenceAndExpiry() {
        Harness h;
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(QStringLiteral("t1"))));
        QList<qint64> times;
        const qint64 start = h.clock.nowMs();
        // Records the virtual time of each poll, counted from before the ticket was asked for.
        // Creation takes no time here, so this is also the ticket's age.
        h.transport->onRequest = [&](const RecordedRequest& request) {
            if (request.method == "GET") times.append(h.clock.nowMs() - start);
        };
        h.transport->on("GET", pollPath(QStringLiteral("t1")), FakeAnswer::data(pending()));
        h.startTicket();
        h.clock.advance(40000);
        QList<qint64> expected;
        // 20 polls from 1500 to 30000 ms, the one at 30 s included; then the gap doubles, so 40 s
        // give 23 polls.
        for (qint64 t = 1500; t <= 30000; t += 1500) expected.append(t);
        expected << 33000 << 36000 << 39000;
        QCOMPARE(times, expected);

        // Stops at 299999 ms, one before the end of the ticket's life, where it is still ready.
        // The next timer falls on 300000 ms and must expire the ticket without another poll, so
        // the count taken here has to stand.
        h.clock.advance(300000 - 40000 - 1);
        const int polls = h.transport->count("GET", pollPath(QStringLiteral("t1")));
        QCOMPARE(h.state().phase, LoginPhase::ready);
        h.clock.advance(3000);
        QCOMPARE(h.state().phase, LoginPhase::expired);
        QCOMPARE(h.transport->count("GET", pollPath(QStringLiteral("t1"))), polls);
        h.clock.advance(60000);
        QCOMPARE(h.transport->count("GET", pollPath(QStringLiteral("t1"))), polls);  // polling stopped
    }

    void pollAnswers_data() {
        QTest::addColumn<QByteArray>("answer");  // one poll answer, then "pending"
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("pollsOn");
        QTest::newRow("server says expired") << QByteArray(R"({"data":{"status":"expired"}})") << 200
                                             << int(LoginPhase::expired) << false;
        QTest::newRow("unknown status is pending") << QByteArray(R"({"data":{"status":"scanned"}})") << 200
                                                   << int(LoginPhase::ready) << true;
        // Confirmed without a token is not enough to sign in, so the controller stays ready and
        // asks again.
        QTest::newRow("confirmed without token") << QByteArray(R"({"data":{"status":"confirmed"}})") << 200
                                                 << int(LoginPhase::ready) << true;
        QTest::newRow("server error") << QByteArray(R"({"detail":"boom"})") << 500 << int(LoginPhase::ready) << true;
        QTest::newRow("not json") << QByteArray("<html>") << 200 << int(LoginPhase::ready) << true;
    }
    void pollAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(int, phase);
        QFETCH(bool, pollsOn);
        Harness h;
        // 600 s keeps the ticket's own expiry far from the 3 s this test runs, so an expired phase
        // can only come from the answer.
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(QStringLiteral("t1"), 600)));
        h.transport->on("GET", pollPath(QStringLiteral("t1")), FakeAnswer::raw(status, answer));
        h.transport->on("GET", pollPath(QStringLiteral("t1")), FakeAnswer::data(pending()));
        h.startTicket();
        h.clock.advance(1500);
        QCOMPARE(int(h.state().phase), phase);
        QCOMPARE(h.state().ticket, QStringLiteral("t1"));
        h.clock.advance(1500);  // the normal interval, also after a failed poll
        // At 3000 ms the second poll is due: two requests if polling goes on, one if the answer
        // ended it.
        QCOMPARE(h.transport->count("GET", pollPath(QStringLiteral("t1"))), pollsOn ? 2 : 1);
        QVERIFY(!h.store->accessToken());
    }

    // A poll timed out by the client keeps the phase; polling goes on after the limit.
    void pollTimeoutKeepsPolling() {
        Harness h;
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(QStringLiteral("t1"))));
        h.transport->on("GET", pollPath(QStringLiteral("t1")), FakeAnswer::hang());
        h.transport->on("GET", pollPath(QStringLiteral("t1")), FakeAnswer::data(pending()));
        h.startTicket();
        // The poll leaves at 1500 ms, hangs, and is given up 12 s later at 13500. Polls do not
        // overlap, so the next one leaves 1500 ms after that, at 15000, and is only the second.
        h.clock.advance(1500 + 12000);
        QCOMPARE(h.state().phase, LoginPhase::ready);
        h.clock.advance(1500);
        QCOMPARE(h.transport->count("GET", pollPath(QStringLiteral("t1"))), 2);
    }

    // Confirmed with a session ticket: signs in with it, merges the guest's sessions, and the log
    // says how many moved but never a token or the sign-in ticket.
    void confirmedSignsInAndMerges_data() {
        QTest::addColumn<QByteArray>("adoptAnswer");
        QTest::addColumn<int>("adoptStatus");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("three moved") << QByteArray(R"({"data":{"moved":3.0}})") << 200 << "已把 3 局练习并入账号";
        // An empty logLine means the log is not searched for a message in this row; the secrets
        // are still looked for.
        QTest::newRow("none moved") << QByteArray(R"({"data":{}})") << 200 << "";
        QTest::newRow("merge fails") << QByteArray(R"({"detail":"x"})") << 500 << "并入游客练习失败（不影响登录）：";
    }
    void confirmedSignsInAndMerges() {
        QFETCH(QByteArray, adoptAnswer);
        QFETCH(int, adoptStatus);
        QFETCH(QString, logLine);
        Harness h;
        LogCapture log;
        const QString ticket = QStringLiteral("sign-in-ticket-77");
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(ticket)));
        h.transport->on("GET", pollPath(ticket), FakeAnswer::data(pending()));
        h.transport->on("GET", pollPath(ticket),
                        FakeAnswer::data(Json{{"status", "confirmed"},
                                              {"token", "plain-token-secret"},
                                              {"refresh_token", "refresh-token-secret"},
                                              {"vl_token", "session-ticket-secret"}}));
        h.transport->on("POST", kAdopt, FakeAnswer::raw(adoptStatus, adoptAnswer));
        h.startTicket();
        // The poll at 1500 ms is answered with pending, the one at 3000 with confirmed; sign-in
        // and merge then finish within the same clock step.
        h.clock.advance(3000);

        QCOMPARE(h.state().phase, LoginPhase::success);
        // The answer also holds a plain "token", but "vl_token" takes precedence as the access
        // token. A row of resumesAStoredTicket covers an answer with the plain one alone.
        QCOMPARE(h.store->accessToken(), QStringLiteral("session-ticket-secret"));
        QCOMPARE(h.store->refreshToken(), QStringLiteral("refresh-token-secret"));
        QCOMPARE(h.container->read(authControllerProvider).status, AuthStatus::authenticated);
        QCOMPARE(h.transport->count("POST", kAdopt), 1);
        // The merge is the last request and already carries the new session ticket, so the sign-in
        // has to be in place before it is sent.
        const RecordedRequest& adopt = h.transport->requests().last();
        QCOMPARE(adopt.header("Authorization"), QByteArray("Bearer session-ticket-secret"));
        QVERIFY(!adopt.body);

        h.clock.advance(30000);
        QCOMPARE(h.transport->count("GET", pollPath(ticket)), 2);  // polling stopped
        if (!logLine.isEmpty()) QVERIFY2(log.text().contains(logLine), qPrintable(log.text()));
        for (const QString& secret : {QStringLiteral("plain-token-secret"), QStringLiteral("refresh-token-secret"),
                                      QStringLiteral("session-ticket-secret"), ticket})
            QVERIFY2(!log.contains(secret), qPrintable(log.text()));
    }

    void ticketFailures_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("hint");
        const QString longText(200, QChar(0x9519));  // 200 × "错"
        const QString general = QStringLiteral("登录服务暂时不可用，请稍后重试");
        QTest::newRow("server detail") << QByteArray(R"({"detail":"微信配置缺失"})") << 503 << "微信配置缺失";
        // Cut to 120 characters plus an ellipsis, so the hint has 121; the next row has exactly
        // 120 and stays whole.
        QTest::newRow("long detail is cut")
            << dumpJson(Json{{"detail", toStd(longText)}}) << 500 << longText.left(120) + QStringLiteral("…");
        QTest::newRow("exactly 120 kept") << dumpJson(Json{{"detail", toStd(longText.left(120))}}) << 500
                                          << longText.left(120);
        QTest::newRow("blank message") << QByteArray(R"({"detail":"   "})") << 500 << general;
        QTest::newRow("no ticket") << dumpJson(Json{{"data", {{"authorize_url", "https://x.test"}}}}) << 200 << general;
        QTest::newRow("ticket not a text") << QByteArray(R"({"data":{"ticket":1,"authorize_url":"u"}})") << 200
                                           << general;
    }
    void ticketFailures() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, hint);
        Harness h;
        h.transport->on("POST", kCreate, FakeAnswer::raw(status, answer));
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(QStringLiteral("t2"))).after(100));
        h.startTicket();
        WechatLoginState expected;
        expected.phase = LoginPhase::failed;
        expected.hint = hint;
        QCOMPARE(h.state(), expected);
        h.clock.advance(60000);
        QCOMPARE(h.transport->requests().size(), 1);

        // The page's retry starts over.
        probe(h.controller().start());
        // start() clears the failure and its hint at once, while the new ticket is still 100 ms
        // away.
        QCOMPARE(h.state(), WechatLoginState{});
        h.clock.advance(100);
        QCOMPARE(h.state().phase, LoginPhase::ready);
    }

    // Closing the page while the ticket is being created leaves no state change and no timer.
    void disposedDuringCreate() {
        Harness h;
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(QStringLiteral("t1"))).after(500));
        h.transport->on("GET", pollPath(QStringLiteral("t1")), FakeAnswer::data(pending()));
        h.openPage();
        auto starting = probe(h.controller().start());
        // Drops the only subscription; advance(0) then lets the container dispose of the
        // controller while its request is still open.
        h.page.reset();
        h.clock.advance(0);
        QVERIFY(!h.container->exists(wechatLoginControllerProvider));
        h.clock.advance(500);
        // The answer arrives at 500 ms with the controller gone. The task must still end, without
        // an error, and must not start polling.
        QVERIFY(starting->done && !starting->error);
        h.clock.advance(60000);
        QCOMPARE(h.transport->requests().size(), 1);
        QCOMPARE(h.clock.pendingCount(), 0);
    }

    void resumesAStoredTicket_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("creates");
        QTest::newRow("still pending: a fresh ticket replaces it")
            << QByteArray(R"({"data":{"status":"pending"}})") << int(LoginPhase::ready) << 1;
        // "500" is a mark for the test body, which turns it into an answer with that status; it is
        // not sent as a body.
        QTest::newRow("poll fails: a fresh ticket replaces it") << QByteArray("500") << int(LoginPhase::ready) << 1;
        QTest::newRow("confirmed: signed in, no new ticket")
            << QByteArray(R"({"data":{"status":"confirmed","token":"tok"}})") << int(LoginPhase::success) << 0;
    }
    void resumesAStoredTicket() {
        QFETCH(QByteArray, answer);
        QFETCH(int, phase);
        QFETCH(int, creates);
        Harness h;
        // Both keys must be written before the page opens, as opening it is what makes the
        // controller take up a stored ticket.
        probe(h.prefs->setString(QStringLiteral("vl.pending_login_ticket"), QStringLiteral("stored-1")));
        probe(h.prefs->setString(QStringLiteral("vl.pending_login_redirect"), QStringLiteral("1")));
        h.transport->on("GET", pollPath(QStringLiteral("stored-1")),
                        answer == "500" ? FakeAnswer::json(500, Json::object()).after(50)
                                        : FakeAnswer::raw(200, answer).after(50));
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(QStringLiteral("fresh"))).after(50));
        h.transport->on("POST", kAdopt, FakeAnswer::data(Json::object()));
        h.transport->on("GET", pollPath(QStringLiteral("fresh")), FakeAnswer::data(pending()));

        h.openPage();
        // The keys are gone right after opening, before the poll has been answered, so a stored
        // ticket is resumed once at most, even if that poll fails.
        QVERIFY(!h.prefs->contains(QStringLiteral("vl.pending_login_ticket")));
        QVERIFY(!h.prefs->contains(QStringLiteral("vl.pending_login_redirect")));
        probe(h.controller().ensureStarted());  // the page opening: a resume is under way
        h.clock.advance(0);
        QCOMPARE(h.state().phase, LoginPhase::loading);
        QCOMPARE(h.state().ticket, QStringLiteral("stored-1"));
        h.clock.advance(50);
        QCOMPARE(h.transport->count("GET", pollPath(QStringLiteral("stored-1"))), 1);
        h.clock.advance(50);
        QCOMPARE(int(h.state().phase), phase);
        QCOMPARE(h.transport->count("POST", kCreate), creates);
        if (creates) QCOMPARE(h.state().ticket, QStringLiteral("fresh"));
        h.clock.advance(10000);
        QCOMPARE(h.transport->count("GET", pollPath(QStringLiteral("stored-1"))), 1);  // asked once only
    }

    void openAuthorizePage_data() {
        QTest::addColumn<bool>("ticket");
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("hint");
        QTest::newRow("opened") << true << true << true << "";
        QTest::newRow("browser refuses") << true << false << false << "打不开浏览器，请手动复制链接";
        QTest::newRow("no address yet") << false << true << false << "";
    }
    void openAuthorizePage() {
        QFETCH(bool, ticket);
        QFETCH(bool, browserOpens);
        QFETCH(bool, answer);
        QFETCH(QString, hint);
        Harness h;
        h.opener.answer = browserOpens;
        // With a delay of 1000 ms the ticket is still missing when the button is pressed, which
        // gives false without calling the opener or setting a hint.
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(QStringLiteral("t1"))).after(ticket ? 0 : 1000));
        h.transport->on("GET", pollPath(QStringLiteral("t1")), FakeAnswer::data(pending()));
        h.startTicket();
        auto opened = probe(h.controller().openAuthorizePage());
        QVERIFY(opened->done);
        QCOMPARE(*opened->value, answer);
        QCOMPARE(h.opener.opened.size(), ticket ? 1 : 0);
        QCOMPARE(h.state().hint.value_or(QString()), hint);
        if (ticket) QCOMPARE(h.state().ticket, QStringLiteral("t1"));
    }

    // Once the link expired ("授权链接已过期"), the button asks for a new ticket and opens its link,
    // never the dead one; the words that the browser would not open go once it has.
    void theButtonOpensALiveLink() {
        Harness h;
        h.opener.answer = false;
        // A life of 10 s ends between two polls: they are due at 9000 and 10500 ms, so the timer
        // at 10500 finds the ticket expired, before the 12000 checked below.
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(QStringLiteral("t1"), 10)));
        h.transport->on("POST", kCreate, FakeAnswer::data(qrData(QStringLiteral("t2"))));
        h.transport->on("GET", pollPath(QStringLiteral("t1")), FakeAnswer::data(pending()));
        h.transport->on("GET", pollPath(QStringLiteral("t2")), FakeAnswer::data(pending()));
        h.startTicket();
        probe(h.controller().openAuthorizePage());
        QCOMPARE(h.state().hint, QStringLiteral("打不开浏览器，请手动复制链接"));
        h.opener.answer = true;
        probe(h.controller().openAuthorizePage());
        QVERIFY(!h.state().hint);
        h.clock.advance(12000);
        QCOMPARE(h.state().phase, LoginPhase::expired);

        // Pressed on an expired ticket, the button first creates t2 and opens its link once that
        // answer is in. The answer has no delay, so advance(0) is enough.
        auto opened = probe(h.controller().openAuthorizePage());
        h.clock.advance(0);
        QVERIFY(opened->done);
        QVERIFY(*opened->value);
        QCOMPARE(h.transport->count("POST", kCreate), 2);
        // Three attempts: t1 refused, t1 opened, t2 opened. None for t1 came after its expiry.
        QCOMPARE(h.opener.opened.size(), 3);
        QCOMPARE(h.opener.opened.last(), QUrl(QStringLiteral("https://open.example.test/authorize?t=t2")));
        QCOMPARE(h.state().phase, LoginPhase::ready);
        QCOMPARE(h.state().ticket, QStringLiteral("t2"));
        QVERIFY(!h.state().hint);
    }
};

QTEST_GUILESS_MAIN(TestWechatLogin)
#include "test_wechat_login.moc"
