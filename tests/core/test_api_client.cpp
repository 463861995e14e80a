// ApiClient over the fake transport and the fake scheduler: headers, envelope and error rules,
// network messages, expiry renewal, the single-flight 401 renewal with one resend, stale answers
// and close().

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"
#include "support/token_maker.h"

#include <QtTest>

using namespace vl;
using namespace vl::test;

namespace {

// Drives the real client through scripted answers on a clock that moves only when a test advances
// it, so limits of many seconds are checked to the millisecond. A test scripts answers by method
// and path, starts a call through a probe, advances the clock, and then looks at the probe's
// result and at the requests the transport recorded. The client asks the harness for token,
// revision and guest through callbacks, so a test changes the identity in mid-call by changing
// fields. Message rules and base address rules are also checked directly through static functions.
const QString kBase = QStringLiteral("http://api.test/vl");

// One client wired to plain fields the tests change: token, revision, guest, renewal and hook.
struct Harness {
    // Declared first so that the fake scheduler is in place before the client is built and is
    // still there when the client goes: members are destroyed in reverse order.
    ScopedFakeScheduler clock;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    // Without a value nobody is signed in.
    std::optional<QString> token;
    // Stands for the identity: signing out or in raises it, a renewal does not, so a renewed token
    // still belongs to the same identity.
    int revision = 1;
    QString guest = QStringLiteral("0123456789abcdef0123456789abcdef");
    int renewCalls = 0;
    // Long enough for a test to act while a renewal runs, such as a second 401 at 30 ms.
    int renewDelayMs = 100;
    bool renewResult = true;
    std::optional<QString> renewedToken = QStringLiteral("renewed");
    int hookCalls = 0;
    std::unique_ptr<ApiClient> client;

    // The callbacks capture `this` and read the fields when called, so a field set after
    // construction still takes effect. For the same reason a harness has to stay where it was
    // built.
    explicit Harness(std::optional<QString> startToken = QStringLiteral("t1")) : token(std::move(startToken)) {
        // The setup is filled by position, so these entries must keep the order of its fields;
        // several of the callbacks look alike.
        client = std::make_unique<ApiClient>(ApiClient::Setup{
            ApiConfig{kBase},
            [this] { return guest; },
            [this] { return token; },
            [this] { return revision; },
            [this] { return renew(); },
            [this] { return unauthorized(); },
            transport,
        });
    }

    // Counts at the start but stores the token only after the delay, so calls made meanwhile still
    // see the old one. A failed renewal leaves the token as it was. The revision is not touched
    // either way.
    QCoro::Task<bool> renew() {
        ++renewCalls;
        co_await Scheduler::current().delay(renewDelayMs);
        if (renewResult) token = renewedToken;
        co_return renewResult;
    }
    // Only counts, so that a test can tell whether and how often the client reported a 401 it
    // could not cure.
    QCoro::Task<void> unauthorized() {
        ++hookCalls;
        co_return;
    }
    void signOut() {
        token.reset();
        ++revision;
    }
    // Changes token and revision together, as a different person signing in would; the token is
    // never one that a renewal hands out.
    void signInAgain() {
        token = QStringLiteral("someone-else");
        ++revision;
    }
};

// Returns the call's error for closer checks. It throws when there is none because QVERIFY
// normally expands to a bare `return`, which a function with a result cannot use.
template <class T>
ApiException apiError(const std::shared_ptr<TaskProbe<T>>& probe) {
    const auto error = probe->template errorAs<ApiException>();
    if (!error) throw std::logic_error("the call did not fail with ApiException");
    return *error;
}

}  // namespace

class TestApiClient : public QObject {
    Q_OBJECT

private slots:
    void identityHeaders_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<bool>("sendsGuest");
        QTest::newRow("signed in") << "abc" << "0123456789abcdef" << QByteArray("Bearer abc") << true;
        // The empty token is turned into no value below, since the column cannot hold an optional.
        QTest::newRow("signed out") << "" << "0123456789abcdef" << QByteArray() << true;
        QTest::newRow("no guest id") << "abc" << "" << QByteArray("Bearer abc") << false;
    }
    void identityHeaders() {
        QFETCH(QString, token);
        QFETCH(QString, guest);
        QFETCH(QByteArray, authorization);
        QFETCH(bool, sendsGuest);
        Harness h(token.isEmpty() ? std::nullopt : std::optional<QString>(token));
        h.guest = guest;
        h.transport->on("GET", "/api/train/modes", FakeAnswer::data(Json::object()));

        // The parameters are out of alphabetical order on purpose: `b` must stay ahead of `a`. The
        // second value holds characters that would change the query if sent raw, so `+`, `&` and
        // `=` become `%2B`, `%26` and `%3D`, the space `%20`, and `é` its two UTF-8 bytes.
        auto call = probe(h.client->get(QStringLiteral("/api/train/modes"), {{"b", "2"}, {"a", "x y+z&w=é"}}));
        // Moves no time; it only lets work that is due now run, which is enough for an answer
        // without a delay.
        h.clock.advance(0);
        QVERIFY(call->done);
        call->rethrow();

        const RecordedRequest& sent = h.transport->requests().at(0);
        QCOMPARE(sent.url.toEncoded(), QByteArray("http://api.test/vl/api/train/modes?b=2&a=x%20y%2Bz%26w%3D%C3%A9"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        // Checked apart from the value, because a missing header and an empty one both compare
        // equal to empty bytes.
        QCOMPARE(sent.hasHeader("Authorization"), !authorization.isEmpty());
        QCOMPARE(sent.header("Authorization"), authorization);
        QCOMPARE(sent.hasHeader("X-VL-Guest"), sendsGuest);
        if (sendsGuest) QCOMPARE(sent.header("X-VL-Guest"), guest.toUtf8());
        QCOMPARE(sent.timeouts.connectMs, 8000);
        QCOMPARE(sent.timeouts.sendMs, 8000);
        QCOMPARE(sent.timeouts.receiveMs, 12000);
    }

    void bodiesKeepTheirKeyOrder() {
        Harness h;
        h.transport->on("POST", "/api/x", FakeAnswer::data(Json::object()));
        h.transport->on("PATCH", "/api/x", FakeAnswer::data(Json::object()));
        h.transport->on("DELETE", "/api/x", FakeAnswer::data(Json::object()));
        // The keys are not in alphabetical order, so a JSON type that sorts its keys would fail
        // the text comparison below.
        Json body = Json::object();
        body["side"] = "buy";
        body["qty"] = 100;
        body["pct"] = 0.5;
        // The probes are dropped at once, as only the recorded requests matter here. They are
        // recorded in call order, which the indexes below rely on.
        probe(h.client->post(QStringLiteral("/api/x"), body));
        probe(h.client->patch(QStringLiteral("/api/x"), body));
        probe(h.client->del(QStringLiteral("/api/x")));
        probe(h.client->post(QStringLiteral("/api/x")));
        h.clock.advance(0);
        const auto& sent = h.transport->requests();
        QCOMPARE(sent.size(), 4);
        QCOMPARE(*sent[0].body, QByteArray(R"({"side":"buy","qty":100,"pct":0.5})"));
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent[1].method, QByteArray("PATCH"));
        QCOMPARE(sent[2].method, QByteArray("DELETE"));
        // DELETE and a POST without an argument must carry no body at all, which is not the same
        // as an empty one.
        QVERIFY(!sent[2].body);
        QVERIFY(!sent[3].body);
    }

    void envelope_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Empty means that the call must fail; a success has at least `{}` here, so the two cannot
        // be confused.
        QTest::addColumn<QByteArray>("data");        // expected data, when the call succeeds
        QTest::addColumn<QString>("message");        // expected message, when it fails
        QTest::addColumn<QString>("reason");
        // Key order and the `.0` of a whole number must both survive parsing and dumping.
        QTest::newRow("data object") << 200 << QByteArray(R"({"success":true,"data":{"b":1,"a":2.0}})")
                                     << QByteArray(R"({"b":1,"a":2.0})") << "" << "";
        // Missing data and, in the next row, data that is a list both become an empty object, so
        // callers get an object whenever a call succeeds.
        QTest::newRow("no data") << 200 << QByteArray(R"({"success":true})") << QByteArray("{}") << "" << "";
        QTest::newRow("list as data") << 200 << QByteArray(R"({"data":[1,2]})") << QByteArray("{}") << "" << "";
        // Status 200 does not make a success: the envelope's own flag decides, and the error still
        // reports 200.
        QTest::newRow("success false") << 200 << QByteArray(R"({"success":false,"message":"次数用完了"})")
                                       << QByteArray() << "次数用完了" << "";
        QTest::newRow("success false, no message") << 200 << QByteArray(R"({"success":false})") << QByteArray()
                                                   << "请求失败" << "";
        QTest::newRow("list body") << 200 << QByteArray("[1]") << QByteArray() << "服务返回了非预期内容" << "";
        QTest::newRow("not json") << 200 << QByteArray("<html>") << QByteArray() << "服务返回了非预期内容" << "";
        QTest::newRow("detail text") << 404 << QByteArray(R"({"detail":"没有这局"})") << QByteArray() << "没有这局"
                                     << "";
        QTest::newRow("detail object") << 403 << QByteArray(R"({"detail":{"message":"额度不够","reason":"quota"}})")
                                       << QByteArray() << "额度不够" << "quota";
        // Of several entries only the first one's `msg` is shown.
        QTest::newRow("detail list") << 422 << QByteArray(R"({"detail":[{"loc":["body"],"msg":"字段错了"},{"msg":"x"}]})")
                                     << QByteArray() << "字段错了" << "";
        QTest::newRow("empty detail list") << 422 << QByteArray(R"({"detail":[]})") << QByteArray()
                                           << "请求失败（422）" << "";
        // The reason is kept even when the message has to be made up from the status.
        QTest::newRow("reason without message") << 409 << QByteArray(R"({"detail":{"reason":"busy"}})")
                                                << QByteArray() << "请求失败（409）" << "busy";
        QTest::newRow("server error page") << 502 << QByteArray("<html>bad gateway</html>") << QByteArray()
                                           << "请求失败（502）" << "";
        // Refused before anything is built: parsing, dumping or copying it would overflow the stack.
        QTest::newRow("nested 100000 deep") << 200 << R"({"success":true,"data":{"a":)" + QByteArray(100000, '[') +
                                                          QByteArray(100000, ']') + "}}"
                                            << QByteArray() << "服务返回了非预期内容" << "";
    }
    void envelope() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        Harness h;
        h.transport->on("GET", "/api/x", FakeAnswer::raw(status, body));
        auto call = probe(h.client->get(QStringLiteral("/api/x")));
        h.clock.advance(0);
        QVERIFY(call->done);
        if (!data.isEmpty()) {
            call->rethrow();
            QCOMPARE(dumpJson(*call->value), data);
            return;
        }
        const ApiException error = apiError(call);
        QCOMPARE(error.message(), message);
        QCOMPARE(error.statusCode(), std::optional<int>(status));
        QCOMPARE(error.reason(), reason.isEmpty() ? std::nullopt : std::optional<QString>(reason));
        // No row uses status 401, so the hook must stay silent for all of these failures.
        QCOMPARE(h.hookCalls, 0);
    }

    void networkFailures_data() {
        QTest::addColumn<QString>("baseUrl");
        // Carried as an int, which QFETCH can read without the enum being registered as a
        // metatype.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, QString base, TransportFailure kind, QString message) {
            QTest::newRow(name) << base << static_cast<int>(kind) << message;
        };
        row("connect timeout", kBase, TransportFailure::connectTimeout, "网络超时，请重试（http://api.test/vl）");
        row("receive timeout", kBase, TransportFailure::receiveTimeout, "网络超时，请重试（http://api.test/vl）");
        row("too slow", kBase, TransportFailure::tooSlow, "网络超时，请重试（http://api.test/vl）");
        // A base without a host gives the user no address to look at, so the message leaves the
        // brackets out.
        row("timeout, no address", "/vl", TransportFailure::sendTimeout, "网络超时，请重试");
        row("refused", kBase, TransportFailure::connectionError, "连不上服务器：http://api.test/vl");
        row("refused, no address", "", TransportFailure::connectionError, "连不上服务器，检查网络后重试");
        row("cancelled", kBase, TransportFailure::cancelled, "请求已取消");
        // This kind has no text of its own and shows the transport's detail, here the name of the
        // failure.
        row("other", kBase, TransportFailure::other, "网络异常：other");
    }
    void networkFailures() {
        QFETCH(QString, baseUrl);
        QFETCH(int, kind);
        QFETCH(QString, message);
        const auto failure = static_cast<TransportFailure>(kind);
        QCOMPARE(ApiClient::networkMessageFor(failure, baseUrl, QString::fromLatin1(transportFailureName(failure))),
                 message);
        // Without a detail the text falls back to a fixed word. This does not depend on the row
        // and simply runs with each one.
        QCOMPARE(ApiClient::networkMessageFor(TransportFailure::other, baseUrl, QString()), QStringLiteral("网络异常：未知"));
        // The harness is always built on `kBase`, so rows with another base can check only the
        // static function.
        if (baseUrl != kBase) return;

        Harness h;
        h.transport->on("GET", "/api/x", FakeAnswer::fail(failure).after(50));
        auto call = probe(h.client->get(QStringLiteral("/api/x")));
        h.clock.advance(50);
        const ApiException error = apiError(call);
        QCOMPARE(error.message(), message);
        QVERIFY(!error.statusCode());
    }

    // The receive limit is the client's: an answer 12 s late is a timeout, one just in time is not.
    void receiveLimitIsEnforced_data() {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("timesOut");
        // The limit is inclusive: an answer at exactly 12000 ms still counts, and one millisecond
        // more does not.
        QTest::newRow("in time") << 12000 << false;
        QTest::newRow("too late") << 12001 << true;
        QTest::newRow("never") << -1 << true;
    }
    void receiveLimitIsEnforced() {
        QFETCH(int, delayMs);
        QFETCH(bool, timesOut);
        Harness h;
        h.transport->on("GET", "/api/x",
                        delayMs < 0 ? FakeAnswer::hang() : FakeAnswer::data(Json::object()).after(delayMs));
        auto call = probe(h.client->get(QStringLiteral("/api/x")));
        // Nothing may end before the limit. With the next millisecond all three rows end at the
        // same moment, either by the answer due then or by the limit running out.
        h.clock.advance(11999);
        QVERIFY(!call->done);
        h.clock.advance(1);
        QVERIFY(call->done);
        QCOMPARE(call->failed(), timesOut);
        if (timesOut) QCOMPARE(apiError(call).message(), QStringLiteral("网络超时，请重试（http://api.test/vl）"));
    }

    void refusesPathsOffTheBase_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("absolute") << "https://elsewhere.test/api/x";
        QTest::newRow("scheme relative") << "//elsewhere.test/api/x";
        QTest::newRow("backslash") << "\\\\elsewhere.test/api/x";
        QTest::newRow("other scheme") << "file:///etc/passwd";
        // Escaped dots must be recognised as well, or a path could leave its segment once the
        // escapes are resolved.
        QTest::newRow("encoded parent segment") << "/api/train/sessions/%2E%2E/review";
        QTest::newRow("encoded dot segment") << "/api/train/sessions/%2E";
        QTest::newRow("parent segment") << "/api/train/../auth/wechat/refresh";
    }
    void refusesPathsOffTheBase() {
        QFETCH(QString, path);
        Harness h;
        // The exception has to come out of `get` itself, not out of the task it returns, as
        // nothing awaits a task here.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, h.client->get(path));
        h.clock.advance(0);
        // Checked after the clock has run, so a request that was merely queued would show up too.
        QVERIFY(h.transport->requests().isEmpty());
    }

    void expiringTokenIsRenewedBeforeSending_data() {
        QTest::addColumn<double>("secondsLeft");
        QTest::addColumn<bool>("sessionTicket");
        QTest::addColumn<bool>("renews");
        QTest::newRow("plain, 599 s") << 599.0 << false << true;
        // The margin is inclusive: a plain token is renewed at 600 s left and kept at 601 s.
        QTest::newRow("plain, 600 s") << 600.0 << false << true;
        QTest::newRow("plain, 601 s") << 601.0 << false << false;
        QTest::newRow("plain, expired") << -30.0 << false << true;
        // A session ticket has a much wider margin, 7 * 86400 = 604800 s, inclusive again. With
        // the plain margin it would not be renewed here.
        QTest::newRow("ticket, 7 days") << 604800.0 << true << true;
        QTest::newRow("ticket, 7 days and a second") << 604801.0 << true << false;
        QTest::newRow("ticket, 8 days") << 8 * 86400.0 << true << false;
    }
    void expiringTokenIsRenewedBeforeSending() {
        QFETCH(double, secondsLeft);
        QFETCH(bool, sessionTicket);
        QFETCH(bool, renews);
        Harness h;
        // The expiry counts in seconds while the clock gives milliseconds, hence the division.
        // Taking the fake clock's time keeps the boundary rows exact.
        h.token = makeToken(h.clock.nowMs() / 1000.0 + secondsLeft, sessionTicket);
        h.transport->on("GET", "/api/x", FakeAnswer::data(Json::object()));
        auto call = probe(h.client->get(QStringLiteral("/api/x")));
        // Covers the whole renewal, after which the request is sent and answered without further
        // delay. Rows without a renewal are done by then as well.
        h.clock.advance(h.renewDelayMs);
        QVERIFY(call->done);
        call->rethrow();
        QCOMPARE(h.renewCalls, renews ? 1 : 0);
        // A renewed call must carry the new token on its first and only request; otherwise the
        // harness still holds the token that was sent.
        QCOMPARE(h.transport->requests().at(0).header("Authorization"),
                 renews ? QByteArray("Bearer renewed") : "Bearer " + h.token->toUtf8());
    }

    void tokensWithoutExpiryAreNotRenewedEarly_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("two parts") << "e30.eyJleHAiOjF9";
        QTest::newRow("four parts") << "e30.eyJleHAiOjF9.x.y";
        QTest::newRow("not base64 json") << "e30.bm90IGpzb24.x";
        QTest::newRow("no exp") << makeJwt(Json{{"sub", "u"}});
        // The expiry must be a number. Read as one, this text would be long past and would trigger
        // a renewal.
        QTest::newRow("exp as text") << makeJwt(Json{{"exp", "1"}});
    }
    void tokensWithoutExpiryAreNotRenewedEarly() {
        QFETCH(QString, token);
        Harness h(token);
        h.transport->on("GET", "/api/x", FakeAnswer::data(Json::object()));
        auto call = probe(h.client->get(QStringLiteral("/api/x")));
        h.clock.advance(0);
        QVERIFY(call->done);
        // A token whose expiry cannot be read is sent as it is.
        QCOMPARE(h.renewCalls, 0);
    }

    // Two calls that meet 401 together share one renewal and are each resent once.
    void concurrentUnauthorizedShareOneRenewal() {
        Harness h;
        // Answers for the same method and path are used in the order they were added: the 401 for
        // the first request, the data for the resend.
        h.transport->on("GET", "/api/a", FakeAnswer::json(401, Json{{"detail", "过期"}}));
        h.transport->on("GET", "/api/a", FakeAnswer::data(Json{{"n", 1}}));
        // The first 401 starts a renewal that runs until 100 ms, so this one at 30 ms meets it
        // halfway and has to join it instead of starting its own.
        h.transport->on("GET", "/api/b", FakeAnswer::json(401, Json{{"detail", "过期"}}).after(30));
        h.transport->on("GET", "/api/b", FakeAnswer::data(Json{{"n", 2}}));
        auto a = probe(h.client->get(QStringLiteral("/api/a")));
        auto b = probe(h.client->get(QStringLiteral("/api/b")));
        h.clock.advance(200);
        QVERIFY(a->done && b->done);
        a->rethrow();
        b->rethrow();
        QCOMPARE(h.renewCalls, 1);
        QCOMPARE(h.transport->count("GET", "/api/a"), 2);
        QCOMPARE(h.transport->count("GET", "/api/b"), 2);
        QCOMPARE(h.transport->requests().last().header("Authorization"), QByteArray("Bearer renewed"));
        // A 401 cured by the renewal is not reported.
        QCOMPARE(h.hookCalls, 0);
        QCOMPARE((*a->value)["n"], 1);
    }

    void uncuredUnauthorized_data() {
        QTest::addColumn<bool>("renewal");
        QTest::addColumn<int>("sent");
        QTest::newRow("renewal fails") << false << 1;
        QTest::newRow("resend gets 401 again") << true << 2;
    }
    void uncuredUnauthorized() {
        QFETCH(bool, renewal);
        QFETCH(int, sent);
        Harness h;
        h.renewResult = renewal;
        // Added once but used for both requests: the last scripted answer repeats, so the resend
        // meets 401 too.
        h.transport->on("GET", "/api/x", FakeAnswer::json(401, Json{{"detail", "登录失效"}}));
        auto call = probe(h.client->get(QStringLiteral("/api/x")));
        h.clock.advance(1000);
        const ApiException error = apiError(call);
        QCOMPARE(error.message(), QStringLiteral("登录失效"));
        QCOMPARE(error.statusCode(), std::optional<int>(401));
        QCOMPARE(h.transport->count("GET", "/api/x"), sent);
        // The second 401 must not start another renewal, or a server that keeps refusing would be
        // asked without end.
        QCOMPARE(h.renewCalls, 1);
        // Reported once per call, whether the renewal or the resend failed.
        QCOMPARE(h.hookCalls, 1);
    }

    // What happens to an answer that arrives after the identity changed.
    void answersAfterAnIdentityChange_data() {
        QTest::addColumn<bool>("newSignIn");  // else: signed out
        QTest::addColumn<int>("answer");      // 0: timeout
        QTest::addColumn<QString>("message");
        const QString stale = QStringLiteral("登录状态变了，正在按新的登录态重取");
        QTest::newRow("signed out, 200") << false << 200 << stale;
        // After a plain sign-out a failure keeps its own message and only a success is replaced as
        // stale. After a new sign-in the rows below expect every outcome to be stale.
        QTest::newRow("signed out, 500") << false << 500 << "请求失败（500）";
        QTest::newRow("signed out, timeout") << false << 0 << "网络超时，请重试（http://api.test/vl）";
        QTest::newRow("signed out, 401") << false << 401 << "请求失败（401）";
        QTest::newRow("new sign-in, 200") << true << 200 << stale;
        QTest::newRow("new sign-in, 500") << true << 500 << stale;
        QTest::newRow("new sign-in, timeout") << true << 0 << stale;
        QTest::newRow("new sign-in, 401") << true << 401 << stale;
    }
    void answersAfterAnIdentityChange() {
        QFETCH(bool, newSignIn);
        QFETCH(int, answer);
        QFETCH(QString, message);
        Harness h;
        // Keeps a 401 from being cured, so one request is the right count in every row.
        h.renewResult = false;
        h.transport->on("GET", "/api/x",
                        answer == 0 ? FakeAnswer::hang() : FakeAnswer::json(answer, Json::object()).after(100));
        auto call = probe(h.client->get(QStringLiteral("/api/x")));
        // The identity changes at 50 ms, while the answer is due at 100 ms, so the request is
        // surely on its way.
        h.clock.advance(50);
        newSignIn ? h.signInAgain() : h.signOut();
        // Runs past the 12 s receive limit, which the rows with a hanging answer need in order to
        // fail.
        h.clock.advance(15000);
        const ApiException error = apiError(call);
        QCOMPARE(error.message(), message);
        if (message.startsWith(QStringLiteral("登录状态变了"))) {
            // The stale error can be caught by its own type as well as by the general one, so
            // callers may handle it apart. It carries status 409 although the server sent no such
            // status.
            QVERIFY(call->errorAs<StaleSessionException>());
            QCOMPARE(error.statusCode(), std::optional<int>(409));
            QVERIFY(!error.reason());
        }
        QCOMPARE(h.transport->requests().size(), 1);
    }

    // A sign-out while a 401 renewal runs: the resend is not made for the former identity.
    void identityChangeDuringRenewalIsStale() {
        Harness h;
        h.transport->on("GET", "/api/x", FakeAnswer::json(401, Json::object()));
        auto call = probe(h.client->get(QStringLiteral("/api/x")));
        // The 401 arrives at once, so the renewal is now running and has 100 ms to go.
        h.clock.advance(0);
        // The renewal will overwrite this token when it ends, so the token alone would hide the
        // change; the raised revision is what gives it away.
        h.signInAgain();
        h.clock.advance(h.renewDelayMs);
        QVERIFY(call->errorAs<StaleSessionException>());
        QCOMPARE(h.transport->requests().size(), 1);
        // The 401 concerned the former identity and must not be reported against the new one.
        QCOMPARE(h.hookCalls, 0);
    }

    void closeCancelsCallsInFlightAndLater() {
        Harness h;
        h.transport->on("GET", "/api/x", FakeAnswer::hang());
        auto inFlight = probe(h.client->get(QStringLiteral("/api/x")));
        h.clock.advance(100);
        QVERIFY(!inFlight->done);
        h.client->close();
        // No clock step in between: the call has to end within `close()` itself.
        QVERIFY(inFlight->done);
        QCOMPARE(apiError(inFlight).message(), QStringLiteral("请求已取消"));
        QVERIFY(!apiError(inFlight).statusCode());

        // Closing is final, so a call made afterwards fails in the same way instead of reaching
        // the transport.
        auto later = probe(h.client->get(QStringLiteral("/api/x")));
        h.clock.advance(0);
        QCOMPARE(apiError(later).message(), QStringLiteral("请求已取消"));
    }

    // A caller's token aborts that call alone; a token that has already fired sends nothing.
    void callersTokenAbortsOnlyItsCall() {
        Harness h;
        h.transport->on("GET", "/api/x", FakeAnswer::data(Json::object()).after(300));
        const CancelToken token = std::make_shared<CancelSignal>();
        auto mine = probe(h.client->get(QStringLiteral("/api/x"), {}, token));
        auto other = probe(h.client->get(QStringLiteral("/api/x")));
        h.clock.advance(100);
        token->cancel();
        QVERIFY(mine->done);
        QCOMPARE(apiError(mine).message(), QStringLiteral("请求已取消"));
        // The request itself is aborted too, not just the wait for its answer.
        QVERIFY(h.transport->requests().at(0).aborted);
        // Reaches 300 ms in all, when the other call's answer is due.
        h.clock.advance(200);
        QVERIFY(other->done && !other->failed());
        QVERIFY(!h.transport->requests().at(1).aborted);

        auto late = probe(h.client->post(QStringLiteral("/api/x"), std::nullopt, token));
        h.clock.advance(0);
        QCOMPARE(apiError(late).message(), QStringLiteral("请求已取消"));
        // Still the two requests from before: the late call never reached the transport.
        QCOMPARE(h.transport->requests().size(), 2);
    }

    // A call outlives the client object: it still ends, cancelled, without touching freed memory.
    void callOutlivesTheClient() {
        Harness h;
        h.transport->on("GET", "/api/x", FakeAnswer::data(Json::object()).after(100));
        auto call = probe(h.client->get(QStringLiteral("/api/x")));
        // The harness and its fields live on, so the callbacks the call may still use read valid
        // data.
        h.client.reset();
        h.clock.advance(100);
        QVERIFY(call->done);
        // Destroying the client is not a cancel as `close()` is: the call takes its answer at 100
        // ms and succeeds.
        QVERIFY(!call->failed());
    }

    void exceptionTextForms() {
        QCOMPARE(ApiException(QStringLiteral("坏了"), 422, QStringLiteral("rule")).toString(),
                 QStringLiteral("ApiException(422, rule): 坏了"));
        // A missing status or reason is printed as `null`, so the text keeps its two places.
        QCOMPARE(ApiException(QStringLiteral("网络超时，请重试")).toString(),
                 QStringLiteral("ApiException(null, null): 网络超时，请重试"));
        QCOMPARE(ApiConfig{QString()}.toString(), QStringLiteral("ApiConfig(baseUrl: <同源>)"));
        QCOMPARE(ApiConfig{kBase}.toString(), QStringLiteral("ApiConfig(baseUrl: http://api.test/vl)"));
    }

    void releaseBuildsAcceptOnlySafeBaseUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("release");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://example.test/vl" << true << true;
        // Plain http is accepted in a release build only for the local machine, by name or by
        // either loopback address.
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8787/vl" << true << true;
        QTest::newRow("http localhost") << "http://localhost:8787/vl" << true << true;
        QTest::newRow("http loopback v6") << "http://[::1]:8787/vl" << true << true;
        QTest::newRow("http elsewhere") << "http://example.test/vl" << true << false;
        // The host has to match as a whole; a check of how it begins would take this one for
        // loopback.
        QTest::newRow("http lookalike host") << "http://127.0.0.1.example.test/vl" << true << false;
        QTest::newRow("no host") << "/vl" << true << false;
        // The same address is refused above; only the release flag differs.
        QTest::newRow("debug build, http elsewhere") << "http://example.test/vl" << false << true;
    }
    void releaseBuildsAcceptOnlySafeBaseUrls() {
        QFETCH(QString, url);
        QFETCH(bool, release);
        QFETCH(bool, accepted);
        QCOMPARE(ApiConfig::isAcceptableBaseUrl(url, release), accepted);
    }
};

QTEST_GUILESS_MAIN(TestApiClient)
#include "test_api_client.moc"
