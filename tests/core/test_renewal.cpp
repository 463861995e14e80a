// Token renewal: reading a token's payload, the renewal client's two calls, renewOrRefresh, and
// the shared API client renewing through them once for many 401s, without logging a token.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/auth/jwt.h"
#include "core/network/api_exception.h"
#include "core/network/api_providers.h"
#include "core/network/token_refresh_client.h"
#include "core/storage/storage_providers.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/fake_transport.h"
#include "support/log_capture.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"
#include "support/token_maker.h"


using namespace vl;
using namespace vl::test;

namespace {

const QString kRefreshPath = QStringLiteral("/api/auth/wechat/refresh");
const QString kRenewPath = QStringLiteral("/api/auth/wechat/vl-session/renew");

// Each test that talks to the fake server builds its own harness, so queued answers, recorded
// requests and stored tokens don't pass from one test to the next. The clock is the first member,
// so the fake scheduler is in place before the other members are built and goes away after them.
struct Harness {
    ScopedFakeScheduler clock;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<FakeSecureStore> secure = std::make_shared<FakeSecureStore>();
    // The store is built over the same fake secure store the tests hold, so a test can compare
    // what the store answers with what was really written under it.
    std::shared_ptr<TokenStore> store = std::make_shared<TokenStore>(secure);
    std::shared_ptr<TokenRefreshClient> client =
        std::make_shared<TokenRefreshClient>(ApiConfig{QStringLiteral("http://api.test/vl")}, transport);

    // Storing the identity is a task. Advancing by 0 runs what is already due without moving the
    // time, so the sign-in is finished before a test queues calls or reads the store.
    void signIn(const QString& access, const std::optional<QString>& refresh) {
        probe(store->replaceIdentity(access, refresh));
        clock.advance(0);
    }
    // Starts the renewal and moves the clock 100 ms, enough for answers that come without a delay,
    // so the caller can read the result at once. A test that must act while the request is under
    // way calls vl::renewOrRefresh itself.
    std::shared_ptr<TaskProbe<bool>> renew() {
        auto result = probe(vl::renewOrRefresh(store, client));
        clock.advance(100);
        return result;
    }
};

QString ticketToken() { return makeToken(1e10, true); }

// Taken from the fake clock's start, not the real time, so a ticket's remaining life is the same
// on each run. The clock counts milliseconds, while a JWT's exp is in seconds.
const qint64 kNowSeconds = FakeScheduler::kDefaultStartMs / 1000;

// A session ticket issued now that ends in `days`; `n` tells tickets of the same end apart.
QString ticketEndingIn(double days, int n) {
    // With 3 days the end lies 3 * 86400 = 259200 seconds after the clock's start. The same
    // arguments give the same claims at whatever moment of the test this is called, so a test can
    // build an expected ticket again instead of keeping it.
    return makeJwt(Json{{"iss", "vl"}, {"exp", double(kNowSeconds) + days * 86400}, {"n", n}});
}

// How the renewal server answers in the rows of the tests below.
FakeAnswer renewalAnswer(const QString& kind, const Json& data) {
    // The named kinds must be tested before the last line, which reads the text as a status
    // number: "503" becomes an answer with status 503. "302" is a number too but has its own
    // branch, because a redirect needs its Location header.
    if (kind == QLatin1String("ok")) return FakeAnswer::data(data);
    if (kind == QLatin1String("timeout")) return FakeAnswer::hang();
    if (kind == QLatin1String("no connection")) return FakeAnswer::fail(TransportFailure::connectionError);
    // This answer and the next carry the same usable token data as a good one. If the client
    // looked at the data alone it would take the token, and the rows expecting an unchanged store
    // would fail.
    if (kind == QLatin1String("success false"))
        return FakeAnswer::json(200, Json{{"success", false}, {"message", "稍后再试"}, {"data", data}});
    if (kind == QLatin1String("not an object")) return FakeAnswer::json(200, Json::array({data}));
    if (kind == QLatin1String("portal page")) return FakeAnswer::raw(200, "<html><body>登录 Wi-Fi</body></html>");
    if (kind == QLatin1String("302")) return FakeAnswer::raw(302, {}).withHeader("Location", "http://portal.test/");
    return FakeAnswer::json(kind.toInt(), Json{{"detail", "续期失败"}});
}

// The API client as the program builds it, over the harness's transport and token store.
struct Wired {
    TempPrefs prefs;
    ProviderContainer container;
    std::shared_ptr<ApiClient> client;

    // The overrides go in before the client is read, because reading builds it from these
    // providers. The store and transport are the harness's own, so tests see the client's effects
    // there. Tests create this after signIn, so the client starts with a signed-in store.
    explicit Wired(Harness& h) {
        container.overrideWithValue(prefsProvider, prefs.open());
        container.overrideWithValue(tokenStoreProvider, h.store);
        container.overrideWithValue(debugHttpAdapterProvider, std::shared_ptr<HttpTransport>(h.transport));
        container.overrideWithValue(apiConfigProvider, ApiConfig{QStringLiteral("http://api.test/vl")});
        client = container.read(apiClientProvider);
    }
    // Reads the current state on each call, so a test sees a sign-out that happened after the
    // container was built.
    AuthState auth() { return container.read(authControllerProvider); }
};

}  // namespace

// QtTest runs each private slot as a test, and a slot with the same name plus _data fills the
// table it is run over. A failing QCOMPARE or QVERIFY returns from the function it stands in,
// which is why size and completion checks come before the lines that index or dereference.
class TestRenewal : public QObject {
    Q_OBJECT

private slots:
    void payload_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("hasPayload");
        QTest::addColumn<bool>("sessionTicket");
        // The last two columns are separate questions: a token can have a readable payload and
        // still not be a session ticket, which also needs the issuer to be the text "vl".
        QTest::newRow("plain") << makeJwt(Json{{"exp", 1}}) << true << false;
        QTest::newRow("session ticket") << makeJwt(Json{{"iss", "vl"}}) << true << true;
        QTest::newRow("other issuer") << makeJwt(Json{{"iss", "wx"}}) << true << false;
        // An issuer of another JSON type must give a plain "no", not a failure, and the rest of
        // the payload stays readable.
        QTest::newRow("issuer not a text") << makeJwt(Json{{"iss", 1}}) << true << false;
        // {"iss":"vl"} is eyJpc3MiOiJ2bCJ9 (no padding needed); {"a":1} needs padding restored.
        QTest::newRow("padding restored") << "x.eyJhIjoxfQ.y" << true << false;
        // Seven bytes of JSON make ten base64 characters, two short of a multiple of four. The row
        // above leaves the two "=" out, as JWTs do; this one keeps them, and both must be read.
        QTest::newRow("padded middle") << "x.eyJhIjoxfQ==.y" << true << false;
        // The payload here is a good one, so this row and the next fail on the number of parts
        // alone: exactly three are accepted.
        QTest::newRow("two parts") << "x.eyJpc3MiOiJ2bCJ9" << false << false;
        QTest::newRow("four parts") << "x.eyJpc3MiOiJ2bCJ9.y.z" << false << false;
        QTest::newRow("not base64url") << "x.e*J9.y" << false << false;
        QTest::newRow("not json") << "x.bm90IGpzb24.y" << false << false;
        // Valid JSON is not enough, since the payload has to be an object for claims to be looked
        // up in it.
        QTest::newRow("json list") << "x.WzFd.y" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void payload() {
        QFETCH(QString, token);
        QFETCH(bool, hasPayload);
        QFETCH(bool, sessionTicket);
        // The x and y in the rows are no real header or signature, so reading a payload looks at
        // the middle part and proves nothing about who issued the token.
        QCOMPARE(jwtPayload(token).has_value(), hasPayload);
        QCOMPARE(isVlToken(token), sessionTicket);
    }

    void renewalRequestsCarryOnlyWhatTheyNeed() {
        Harness h;
        // Both routes refuse, so one renewal walks through both calls: first the ticket's own
        // renewal, then the refresh token. With no way left the result is false, not a failure.
        h.transport->on("POST", kRefreshPath, FakeAnswer::json(401, Json::object()));
        h.transport->on("POST", kRenewPath, FakeAnswer::json(401, Json::object()));
        const QString ticket = ticketToken();
        h.signIn(ticket, QStringLiteral("r-1"));
        QVERIFY(!*h.renew()->value);

        const auto& sent = h.transport->requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].path, kRenewPath);
        // The ticket renews itself, so it travels as the bearer token and the request has no body.
        // The refresh request below is the reverse: its token is in the body and no Authorization
        // header is sent.
        QCOMPARE(sent[0].header("Authorization"), "Bearer " + ticket.toUtf8());
        QVERIFY(!sent[0].body);
        QCOMPARE(sent[1].path, kRefreshPath);
        QCOMPARE(*sent[1].body, QByteArray(R"({"refresh_token":"r-1"})"));
        QVERIFY(!sent[1].hasHeader("Authorization"));
        for (const RecordedRequest& request : sent) {
            QCOMPARE(request.header("Accept"), QByteArray("application/json"));
            // The shared API client puts this header on its requests, as
            // clientRenewsOnceThroughTheRefreshEndpoint checks. The renewal client sends its own
            // requests without it.
            QVERIFY(!request.hasHeader("X-VL-Guest"));
            QCOMPARE(request.timeouts.connectMs, 8000);
            QCOMPARE(request.timeouts.sendMs, 0);
            QCOMPARE(request.timeouts.receiveMs, 8000);
        }
    }

    void renewsOrRefreshes_data() {
        QTest::addColumn<bool>("ticket");          // signed in with a session ticket, else a plain token
        QTest::addColumn<QString>("refresh");      // stored refresh token
        QTest::addColumn<QByteArray>("renewAnswer");
        QTest::addColumn<int>("refreshStatus");
        QTest::addColumn<QByteArray>("refreshAnswer");
        QTest::addColumn<bool>("renewed");
        // The signed-in token is made inside the test function, so a row can't name it; "<same>"
        // is swapped there for the token held before the renewal.
        QTest::addColumn<QString>("access");       // expected access token afterwards ("<same>": unchanged)
        QTest::addColumn<QString>("storedRefresh");
        QTest::addColumn<int>("refreshCalls");

        const QByteArray none;
        // A renewed ticket ends the matter: the refresh route isn't called and the stored refresh
        // token stays r1.
        QTest::newRow("ticket renewed") << true << "r1" << QByteArray(R"({"data":{"vl_token":"t2"}})") << 200 << none
                                        << true << "t2" << "r1" << 0;
        QTest::newRow("ticket refused, refresh used") << true << "r1" << QByteArray("401") << 200
                                                      << QByteArray(R"({"data":{"token":"p2","refresh_token":"r2"}})")
                                                      << true << "p2" << "r2" << 1;
        // An empty ticket counts as no ticket. As no refresh token is stored either, no second
        // request goes out and the old token is kept.
        QTest::newRow("ticket answer without ticket") << true << "" << QByteArray(R"({"data":{"vl_token":""}})") << 200
                                                      << none << false << "<same>" << "" << 0;
        QTest::newRow("plain token refreshed") << false << "r1" << none << 200
                                               << QByteArray(R"({"data":{"token":"p2","refresh_token":"r2"}})") << true
                                               << "p2" << "r2" << 1;
        // When the answer has both tokens, the ticket is the one stored. It brings no new refresh
        // token, so r1 must survive; dropping it would leave nothing to refresh with next time.
        QTest::newRow("refresh issues a ticket") << false << "r1" << none << 200
                                                 << QByteArray(R"({"data":{"token":"p2","vl_token":"t2"}})") << true
                                                 << "t2" << "r1" << 1;
        // A ticket alone doesn't make a refresh valid: the answer must have a non-empty "token"
        // even though the ticket would be the one stored. The next row checks the same for an
        // empty text.
        QTest::newRow("refresh without token") << false << "r1" << none << 200
                                               << QByteArray(R"({"data":{"vl_token":"t2"}})") << false << "<same>" << "r1" << 1;
        QTest::newRow("refresh with empty token") << false << "r1" << none << 200
                                                  << QByteArray(R"({"data":{"token":"","vl_token":"t2"}})") << false
                                                  << "<same>" << "r1" << 1;
        QTest::newRow("refresh data not an object") << false << "r1" << none << 200 << QByteArray(R"({"data":"p2"})")
                                                    << false << "<same>" << "r1" << 1;
        QTest::newRow("refresh token of wrong type") << false << "r1" << none << 200
                                                     << QByteArray(R"({"data":{"token":42}})") << false << "<same>"
                                                     << "r1" << 1;
        // The server would hand out p2 here, so the 0 calls show that the missing refresh token is
        // noticed before sending.
        QTest::newRow("no refresh token") << false << "" << none << 200 << QByteArray(R"({"data":{"token":"p2"}})")
                                          << false << "<same>" << "" << 0;
    }
    void renewsOrRefreshes() {
        QFETCH(bool, ticket);
        QFETCH(QString, refresh);
        QFETCH(QByteArray, renewAnswer);
        QFETCH(int, refreshStatus);
        QFETCH(QByteArray, refreshAnswer);
        QFETCH(bool, renewed);
        QFETCH(QString, access);
        QFETCH(QString, storedRefresh);
        QFETCH(int, refreshCalls);
        Harness h;
        const QString before = ticket ? ticketToken() : makeToken(1e10);
        h.signIn(before, refresh.isEmpty() ? std::nullopt : std::optional<QString>(refresh));
        // "401" in this column stands for a status; other values are the raw body of a 200 answer.
        h.transport->on("POST", kRenewPath,
                        renewAnswer == "401" ? FakeAnswer::json(401, Json{{"detail", "过期"}})
                                             : FakeAnswer::raw(200, renewAnswer));
        h.transport->on("POST", kRefreshPath, FakeAnswer::raw(refreshStatus, refreshAnswer));

        auto result = h.renew();
        QVERIFY(result->done);
        QCOMPARE(*result->value, renewed);
        QCOMPARE(h.store->accessToken(), access == QLatin1String("<same>") ? before : access);
        QCOMPARE(h.store->refreshToken().value_or(QString()), storedRefresh);
        // The sign-in brought the revision to 1, and a renewal must not raise it, even when it
        // replaces both tokens: it is still the same identity.
        QCOMPARE(h.store->revision(), 1);
        QCOMPARE(h.transport->count("POST", kRefreshPath), refreshCalls);
        // The new token must reach the secure store as well as memory, or it would be lost at the
        // next start.
        if (renewed) QCOMPARE(h.secure->values.value(TokenStore::kAccessTokenKey), *h.store->accessToken());
    }

    // A renewal that completes after a sign-out answers true but stores nothing.
    void renewalAfterSignOutStoresNothing() {
        Harness h;
        h.signIn(makeToken(1e10), QStringLiteral("r1"));
        h.transport->on("POST", kRefreshPath, FakeAnswer::data(Json{{"token", "p2"}, {"refresh_token", "r2"}}).after(50));
        // Not h.renew(), which would move the clock 100 ms and pass the answer due at 50. Here the
        // clock stops at 10 ms, the store is cleared with the request still under way, and the
        // answer then arrives in a signed-out store.
        auto result = probe(vl::renewOrRefresh(h.store, h.client));
        h.clock.advance(10);
        probe(h.store->clear());
        h.clock.advance(100);
        QVERIFY(*result->value);
        QVERIFY(!h.store->accessToken());
        QVERIFY(!h.secure->values.contains(TokenStore::kAccessTokenKey));
    }

    // The whole road through the providers: two calls meet 401 together, one refresh request
    // renews the token, both are resent with it, and no token reaches the debug log.
    void clientRenewsOnceThroughTheRefreshEndpoint() {
        Harness h;
        TempPrefs temp;
        const QString oldToken = makeToken(1e10);
        h.signIn(oldToken, QStringLiteral("refresh-secret-1"));
        // Answers queued for one path are given out in order: first the 401, then the good answer
        // for the resent call.
        h.transport->on("GET", "/api/a", FakeAnswer::json(401, Json{{"detail", "过期"}}).after(10));
        h.transport->on("GET", "/api/a", FakeAnswer::data(Json::object()));
        h.transport->on("GET", "/api/b", FakeAnswer::json(401, Json{{"detail", "过期"}}).after(20));
        h.transport->on("GET", "/api/b", FakeAnswer::data(Json::object()));
        // The first 401 comes at 10 ms and starts a refresh that lasts until 40 ms. The second
        // comes at 20 ms, inside that time, so it has to join the running refresh rather than
        // start its own.
        h.transport->on("POST", kRefreshPath, FakeAnswer::json(500, Json::object()).after(30));
        h.transport->on("POST", kRefreshPath,
                        FakeAnswer::data(Json{{"token", "fresh-token-2"}, {"refresh_token", "refresh-secret-2"}}).after(30));

        // Capturing starts before the client exists and the text is checked after the container's
        // block has closed, so lines logged while it is torn down are covered too.
        LogCapture log;
        {
            ProviderContainer container;
            container.overrideWithValue(prefsProvider, temp.open());
            container.overrideWithValue(tokenStoreProvider, h.store);
            container.overrideWithValue(debugHttpAdapterProvider, std::shared_ptr<HttpTransport>(h.transport));
            container.overrideWithValue(apiConfigProvider, ApiConfig{QStringLiteral("http://api.test/vl")});
            auto client = container.read(apiClientProvider);

            // First round: the refresh fails with 500, both calls fail with that failure…
            auto a = probe(client->get(QStringLiteral("/api/a")));
            auto b = probe(client->get(QStringLiteral("/api/b")));
            h.clock.advance(100);
            // The caller gets the status of the failed refresh, 500, not the 401 its own request
            // met.
            QCOMPARE(a->errorAs<ApiException>()->statusCode(), 500);
            QVERIFY(b->failed());
            QCOMPARE(h.transport->count("POST", kRefreshPath), 1);
            // …and the sign-in, which nobody refused, stays.
            QCOMPARE(h.store->accessToken(), oldToken);
            QVERIFY(!container.read(authControllerProvider).message);

            // Second round: one refresh, both resent with the new token.
            h.transport->on("GET", "/api/c", FakeAnswer::json(401, Json::object()).after(10));
            h.transport->on("GET", "/api/c", FakeAnswer::data(Json::object()));
            h.transport->on("GET", "/api/d", FakeAnswer::json(401, Json::object()).after(20));
            h.transport->on("GET", "/api/d", FakeAnswer::data(Json::object()));
            auto a2 = probe(client->get(QStringLiteral("/api/c")));
            auto b2 = probe(client->get(QStringLiteral("/api/d")));
            h.clock.advance(100);
            QVERIFY(!a2->failed() && !b2->failed());
            // The count runs over the whole test: one failed refresh in the first round and one
            // good one here.
            QCOMPARE(h.transport->count("POST", kRefreshPath), 2);
            QCOMPARE(h.transport->count("GET", "/api/c"), 2);
            QCOMPARE(h.transport->count("GET", "/api/d"), 2);
            QCOMPARE(h.transport->requests().last().header("Authorization"), QByteArray("Bearer fresh-token-2"));
            QCOMPARE(h.store->refreshToken(), QStringLiteral("refresh-secret-2"));
            QCOMPARE(h.transport->requests().first().header("X-VL-Guest").size(), 32);
        }
        // Proves that the log was really captured. Without it, the search for secrets below would
        // also pass on an empty log.
        QVERIFY2(log.text().contains(QStringLiteral("刷新 token 失败")), qPrintable(log.text()));
        for (const QString& secret : {oldToken, QStringLiteral("refresh-secret-1"), QStringLiteral("fresh-token-2"),
                                      QStringLiteral("refresh-secret-2")})
            QVERIFY2(!log.contains(secret), qPrintable(log.text()));
    }

    // A renewal that gets no answer, or a server failure, has been refused nothing: renewOrRefresh
    // fails with that failure and leaves the tokens as they are.
    void unansweredRenewalFailsAndKeepsTheTokens_data() {
        QTest::addColumn<bool>("ticket");
        QTest::addColumn<QString>("renew");
        QTest::addColumn<QString>("refresh");
        QTest::newRow("refresh 500") << false << "" << "500";
        QTest::newRow("refresh 503") << false << "" << "503";
        QTest::newRow("refresh times out") << false << "" << "timeout";
        QTest::newRow("refresh without connection") << false << "" << "no connection";
        // One refusal out of two isn't enough. The ticket's renewal had no proper answer, so it
        // may still succeed later, and the result must be a failure instead of false. The next row
        // has the two the other way round.
        QTest::newRow("ticket 503, refresh refused") << true << "503" << "401";
        QTest::newRow("ticket refused, refresh 503") << true << "401" << "503";
        QTest::newRow("ticket times out, refresh times out") << true << "timeout" << "timeout";
        // A 201 is neither a refusal nor a renewal, so it ends as a failure like the server
        // errors.
        QTest::newRow("refresh 201") << false << "" << "201";
    }
    void unansweredRenewalFailsAndKeepsTheTokens() {
        QFETCH(bool, ticket);
        QFETCH(QString, renew);
        QFETCH(QString, refresh);
        Harness h;
        const QString before = ticket ? ticketToken() : makeToken(1e10);
        h.signIn(before, QStringLiteral("r1"));
        // A copy of the whole secure store, so the comparison at the end also catches an added or
        // removed key.
        const QHash<QString, QString> stored = h.secure->values;
        h.transport->on("POST", kRenewPath, renewalAnswer(renew, Json{{"vl_token", "t2"}}));
        h.transport->on("POST", kRefreshPath, renewalAnswer(refresh, Json{{"token", "p2"}}));

        auto result = probe(vl::renewOrRefresh(h.store, h.client));
        // Each request may wait 8000 ms for its answer. When the ticket's renewal and then the
        // refresh both time out, that makes 16000 ms, so 20000 ms sees both end.
        h.clock.advance(20000);
        QVERIFY(result->errorAs<TransportError>());
        QCOMPARE(h.store->accessToken(), before);
        QCOMPARE(h.store->refreshToken(), QStringLiteral("r1"));
        QCOMPARE(h.secure->values, stored);
        // The refresh is tried once in each row, also after the ticket's renewal has timed out or
        // met a 503.
        QCOMPARE(h.transport->count("POST", kRefreshPath), 1);
    }

    // Through the client as the program wires it: only a refusal of the renewal signs out. A renewal
    // without an answer fails the waiting calls with the network failure, keeps the sign-in and the
    // stored tokens, and the next 401 renews again.
    void onlyARefusedRenewalSignsOut_data() {
        QTest::addColumn<bool>("ticket");
        QTest::addColumn<QString>("renewal");    // how the renewal server answers
        QTest::addColumn<QString>("message");    // what the waiting calls fail with
        QTest::addColumn<bool>("signedOut");
        const QString base = QStringLiteral("http://api.test/vl");
        // On a refusal the calls fail with "过期", the detail of their own 401. The renewal server's
        // text, "续期失败", isn't shown.
        QTest::newRow("refresh refused 401") << false << "401" << "过期" << true;
        QTest::newRow("refresh refused 400") << false << "400" << "过期" << true;
        QTest::newRow("refresh refused 403") << false << "403" << "过期" << true;
        // When nothing was refused, the message describes the renewal's failure instead, with its
        // status or, for a timeout or a missing connection, the server's base address.
        QTest::newRow("refresh 503") << false << "503" << "网络异常：服务器暂时不可用（503）" << false;
        QTest::newRow("refresh times out") << false << "timeout" << "网络超时，请重试（" + base + "）" << false;
        QTest::newRow("refresh without connection") << false << "no connection" << "连不上服务器：" + base << false;
        QTest::newRow("ticket refused 401") << true << "401" << "过期" << true;
        QTest::newRow("ticket 503") << true << "503" << "网络异常：服务器暂时不可用（503）" << false;
        QTest::newRow("ticket times out") << true << "timeout" << "网络超时，请重试（" + base + "）" << false;
        // Answers that refuse nothing: a busy or misrouted server, a gateway, a captive portal.
        QTest::newRow("refresh 429") << false << "429" << "网络异常：服务器暂时不可用（429）" << false;
        QTest::newRow("refresh 408") << false << "408" << "网络异常：服务器暂时不可用（408）" << false;
        QTest::newRow("refresh 404") << false << "404" << "网络异常：服务器暂时不可用（404）" << false;
        QTest::newRow("refresh 302") << false << "302" << "网络异常：服务器暂时不可用（302）" << false;
        QTest::newRow("refresh 200, success false") << false << "success false" << "网络异常：稍后再试" << false;
        QTest::newRow("refresh 200, not an object") << false << "not an object" << "网络异常：服务返回了非预期内容"
                                                    << false;
        QTest::newRow("refresh 200, a portal's page") << false << "portal page" << "网络异常：服务返回了非预期内容"
                                                      << false;
        QTest::newRow("ticket 429") << true << "429" << "网络异常：服务器暂时不可用（429）" << false;
        QTest::newRow("ticket 200, success false") << true << "success false" << "网络异常：稍后再试" << false;
    }
    void onlyARefusedRenewalSignsOut() {
        QFETCH(bool, ticket);
        QFETCH(QString, renewal);
        QFETCH(QString, message);
        QFETCH(bool, signedOut);
        Harness h;
        const QString token = ticket ? ticketToken() : makeToken(1e10);
        // A ticket holder without a refresh token: the ticket's own renewal decides.
        h.signIn(token, ticket ? std::nullopt : std::optional<QString>(QStringLiteral("r1")));
        const QHash<QString, QString> stored = h.secure->values;
        // The row's answer serves the first renewal; the good one queued behind it is for the
        // second renewal, at the end of the test.
        h.transport->on("POST", kRenewPath, renewalAnswer(renewal, Json{{"vl_token", "t2"}}));
        h.transport->on("POST", kRenewPath, FakeAnswer::data(Json{{"vl_token", "t2"}}));
        h.transport->on("POST", kRefreshPath, renewalAnswer(renewal, Json{{"token", "p2"}}));
        h.transport->on("POST", kRefreshPath, FakeAnswer::data(Json{{"token", "p2"}}));
        for (const char* path : {"/api/a", "/api/b"}) {
            h.transport->on("GET", path, FakeAnswer::json(401, Json{{"detail", "过期"}}).after(10));
            h.transport->on("GET", path, FakeAnswer::data(Json::object()));
        }
        Wired wired(h);

        auto a = probe(wired.client->get(QStringLiteral("/api/a")));
        auto b = probe(wired.client->get(QStringLiteral("/api/b")));
        h.clock.advance(20000);
        QCOMPARE(a->errorAs<ApiException>()->message(), message);
        QCOMPARE(b->errorAs<ApiException>()->message(), message);
        QCOMPARE(h.transport->count("POST", ticket ? kRenewPath : kRefreshPath), 1);
        QCOMPARE(h.store->hasAccessToken(), !signedOut);
        // A sign-out leaves a message in the auth state, so its presence is checked together with
        // the missing access token.
        QCOMPARE(wired.auth().message.has_value(), signedOut);
        // The rest needs a sign-in that is still there, so the refused rows end here.
        if (signedOut) return;
        QCOMPARE(h.store->accessToken(), token);
        QCOMPARE(h.secure->values, stored);

        // The next 401 renews again, and this time the call is resent with the new token.
        h.transport->on("GET", "/api/c", FakeAnswer::json(401, Json{{"detail", "过期"}}));
        h.transport->on("GET", "/api/c", FakeAnswer::data(Json::object()));
        auto c = probe(wired.client->get(QStringLiteral("/api/c")));
        h.clock.advance(100);
        // Throws the call's error if it failed, so the test stops with the real cause and not at a
        // later comparison.
        c->rethrow();
        QCOMPARE(h.transport->count("POST", ticket ? kRenewPath : kRefreshPath), 2);
        QCOMPARE(h.transport->requests().last().header("Authorization"),
                 QByteArray(ticket ? "Bearer t2" : "Bearer p2"));
    }

    // Five calls meet 401; one of the answers comes long after the renewal has finished. Its call
    // went out with the old token, so it is resent with the new one and nothing is renewed twice.
    void aLateRefusalIsResentWithoutRenewingAgain() {
        Harness h;
        h.signIn(makeToken(1e10), QStringLiteral("r1"));
        h.transport->on("POST", kRefreshPath, FakeAnswer::data(Json{{"token", "p2"}}).after(30));
        const QStringList paths{"/api/1", "/api/2", "/api/3", "/api/4", "/api/late"};
        for (const QString& path : paths) {
            // The four quick 401s come at 10 ms and the renewal ends at 40 ms. The late one comes
            // at 800 ms, when no renewal is running to join, so the client has to notice that the
            // token sent is no longer the one held.
            const int delay = path == QLatin1String("/api/late") ? 800 : 10;
            h.transport->on("GET", path, FakeAnswer::json(401, Json{{"detail", "过期"}}).after(delay));
            h.transport->on("GET", path, FakeAnswer::data(Json{{"path", toStd(path)}}));
        }
        Wired wired(h);

        QList<std::shared_ptr<TaskProbe<Json>>> calls;
        for (const QString& path : paths) calls.append(probe(wired.client->get(path)));
        h.clock.advance(1000);
        for (const auto& call : calls) call->rethrow();
        QCOMPARE(h.transport->count("POST", kRefreshPath), 1);
        QCOMPARE(h.transport->count("GET", "/api/late"), 2);
        // The resent late call is the last request, so no renewal followed it.
        QCOMPARE(h.transport->requests().last().path, QStringLiteral("/api/late"));
        QCOMPARE(h.transport->requests().last().header("Authorization"), QByteArray("Bearer p2"));
        QCOMPARE(h.store->accessToken(), QStringLiteral("p2"));
        QVERIFY(!wired.auth().message);
    }

    // A ticket close to its end is renewed before sending, once: when the server issues tickets that
    // are short themselves, or the renewal goes unanswered, the ticket in hand serves until a 401.
    void aShortTicketIsRenewedOncePerTicket_data() {
        QTest::addColumn<QString>("renewal");
        QTest::addColumn<double>("renewedDays");  // how long the renewed ticket lasts
        QTest::addColumn<int>("renewals");        // over the eight steps
        // The renewed ticket also has 3 days left. If shortness alone decided, each of the eight
        // steps would renew again; the count of 1 shows that a ticket fresh from a renewal is used
        // as it is.
        QTest::newRow("renewed ticket short too") << "ok" << 3.0 << 1;
        QTest::newRow("renewal unanswered") << "timeout" << 3.0 << 1;
        QTest::newRow("renewal 503") << "503" << 3.0 << 1;
        QTest::newRow("renewed ticket long") << "ok" << 30.0 << 1;
    }
    void aShortTicketIsRenewedOncePerTicket() {
        QFETCH(QString, renewal);
        QFETCH(double, renewedDays);
        QFETCH(int, renewals);
        Harness h;
        const QString first = ticketEndingIn(3, 1);
        h.signIn(first, std::nullopt);
        // This ticket has number 2, the one queued next has number 3. The second is meant for the
        // 401 further down; a renewal too many during the steps would use it up and raise the
        // count.
        h.transport->on("POST", kRenewPath, renewalAnswer(renewal, Json{{"vl_token", toStd(ticketEndingIn(renewedDays, 2))}}));
        h.transport->on("POST", kRenewPath, FakeAnswer::data(Json{{"vl_token", toStd(ticketEndingIn(3, 3))}}));
        h.transport->on("POST", "/api/step", FakeAnswer::data(Json::object()));
        Wired wired(h);

        for (int step = 0; step < 8; ++step) {
            auto call = probe(wired.client->post(QStringLiteral("/api/step")));
            // In the timeout row the first step waits 8000 ms for the renewal before it is sent
            // with the old ticket, so each step gets 10000 ms.
            h.clock.advance(10000);
            call->rethrow();
        }
        QCOMPARE(h.transport->count("POST", kRenewPath), renewals);
        // Renewing ahead happens before the step is sent, so no step is refused and sent twice.
        QCOMPARE(h.transport->count("POST", "/api/step"), 8);

        // A 401 renews the ticket in hand, and the short ticket that comes back serves as it is.
        h.transport->on("POST", "/api/refused", FakeAnswer::json(401, Json{{"detail", "过期"}}));
        h.transport->on("POST", "/api/refused", FakeAnswer::data(Json::object()));
        // A 401 renews even when the early renewal has been used up or has failed; that limit
        // holds for renewing ahead of time.
        auto refused = probe(wired.client->post(QStringLiteral("/api/refused")));
        h.clock.advance(10000);
        refused->rethrow();
        for (int step = 0; step < 3; ++step) {
            auto call = probe(wired.client->post(QStringLiteral("/api/step")));
            h.clock.advance(10000);
            call->rethrow();
        }
        QCOMPARE(h.transport->count("POST", kRenewPath), renewals + 1);
        // Built again from the same numbers. It equals the stored ticket because its end is
        // counted from the clock's start, not from the time passed since.
        QCOMPARE(h.store->accessToken(), ticketEndingIn(3, 3));
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRenewal)
#include "test_renewal.moc"
