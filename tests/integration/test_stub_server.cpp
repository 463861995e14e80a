/*
 * Runs a real stub server process and checks over HTTP that it keeps the behaviour other tests
 * lean on: fixture answers, scripted failures, held answers, the request log, sign-in tokens and
 * per-account records. One server is shared by the whole run and reset before every test and data
 * row, so anything a test scripts or creates must be set up again in the next one. Tests script it
 * through the StubServer helper or by raw posts to its control paths, then send ordinary requests
 * and compare status and body. Behaviour fixed by command line options is checked on short-lived
 * servers that a test starts for itself.
 */
#include "core/json/json_reader.h"
#include "support/stub_server.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>
#include <memory>

using vl::Json;
using vl::test::StubServer;

namespace {

// Compact JSON text, so QCOMPARE can show both sides.
QString text(const Json& value) { return QString::fromStdString(value.dump()); }

// The body stays as raw bytes, so a test can compare exact text, including member order and number
// spelling, or a body that is not JSON. The status stays 0 when no HTTP answer came back.
struct Answer {
    int status = 0;
    QByteArray body;
    Json json() const { return vl::parseJson(body); }
};

// A stub server of the test's own, started with `arguments` on a free port; port 0 when it did not
// start. It is stopped when destroyed.
struct OwnServer {
    QProcess process;
    quint16 port = 0;

    // Port 0 leaves the choice of port to the system, so servers running side by side cannot
    // collide; the real number is known only from the line the server prints. The test's own
    // arguments come after the fixed ones.
    explicit OwnServer(const QStringList& arguments) {
        process.start(QStringLiteral(VL_STUB_SERVER_PATH), QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--fixtures"),
                                                                       QStringLiteral(VL_STUB_FIXTURES_DIR)} + arguments);
        // Each wait returns as soon as output arrives.
        while (!process.canReadLine() && process.waitForReadyRead(15000)) {
        }
        const QByteArray line = process.readLine().trimmed();
        // The prefix is 13 characters long, so "listening on 54321" leaves "54321". Any other
        // line, or text that is no number, leaves port at 0, which callers check before building a
        // URL.
        if (line.startsWith("listening on ")) port = quint16(line.mid(13).toUInt());
    }
    ~OwnServer() {
        process.terminate();
        // A server that ignores the polite request for 5 seconds is killed. The wait after that
        // lets the process end before QProcess is destroyed; it returns at once when the process
        // has already gone.
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(5000);
    }
};

}  // namespace

// Qt Test runs the private slots in order of declaration and calls init before each test and each
// data row; a slot ending in _data supplies the rows for the test of the same name. Helpers sit in
// plain private sections so that they are not taken for tests.
class TestStubServer : public QObject {
    Q_OBJECT

public:
    TestStubServer() { _network.setProxy(QNetworkProxy::NoProxy); }

private:
    // Turns an asynchronous request into a blocking call by running a local event loop until the
    // reply finishes. Error statuses finish a reply too, so a 404 or 502 comes back as an ordinary
    // Answer. There is no time limit here, so a request whose answer is held must not go through
    // this method: it would wait for a release that the blocked test can no longer send.
    Answer send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        // A custom request carries every verb the tests use, PATCH and DELETE included, along one
        // path. The unique_ptr owns the reply, which has to outlive the reads in the return
        // statement.
        const std::unique_ptr<QNetworkReply> reply(_network.sendCustomRequest(request, method, body));
        QEventLoop loop;
        // The reply reports its end from the event loop, so connecting before exec() cannot miss
        // the signal.
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }
    // `path` under the API as the holder of `token` (none: signed out), its answer's "data".
    Json as(const QString& token, const QByteArray& method, const QString& path, const QByteArray& body = {}) {
        // An empty token sends no Authorization header at all, which is how a guest calls. The
        // status is dropped and an answer object without "data" gives null, so tests that expect a
        // refusal use send() instead.
        QList<std::pair<QByteArray, QByteArray>> headers;
        if (!token.isEmpty()) headers.push_back({"Authorization", "Bearer " + token.toUtf8()});
        return send(method, _stub->url(path), body, headers).json().value("data", Json());
    }
    // The account a stub token names.
    static QString subjectOf(const Json& token) {
        // A token is three parts joined by dots, with the payload in the middle; the signature is
        // not checked here. A token of another shape gives an empty name, which matches none of
        // the expected accounts.
        const QList<QByteArray> parts = QByteArray::fromStdString(token.get<std::string>()).split('.');
        if (parts.size() != 3) return {};
        // The payload uses the URL-safe base64 alphabet, with '-' and '_' in place of '+' and '/',
        // so the default decoding would misread it.
        const Json payload = vl::parseJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding));
        return QString::fromStdString(payload.value("sub", std::string()));
    }
    // An item without the member reads as an empty string and so does not match a non-empty value.
    // Callers may pass a member of a temporary answer, because that temporary lives until the
    // whole call expression ends.
    static bool lists(const Json& items, const char* member, const std::string& value) {
        for (const Json& item : items)
            if (item.value(member, std::string()) == value) return true;
        return false;
    }

    // Leaves out the /vl prefix that the API base carries, for the control paths and for checking
    // that a route answers without the prefix as well.
    QUrl rootUrl(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_stub->port()) + path); }

    std::unique_ptr<StubServer> _stub;
    QNetworkAccessManager _network;

private slots:
    void initTestCase() {
        _stub = std::make_unique<StubServer>();
        QVERIFY2(_stub->isRunning(), qPrintable(_stub->errorString()));
        QVERIFY(_stub->baseUrl().startsWith("http://127.0.0.1:"));
        QVERIFY(_stub->baseUrl().endsWith("/vl"));
    }
    // Asks the server to forget scripted answers, its log and created records, so no row depends
    // on the one before it. A failed reset fails the test here rather than in a confusing later
    // check.
    void init() { QVERIFY2(_stub->reset(), qPrintable(_stub->errorString())); }
    // This is the unique_ptr's own reset, which destroys the helper; `_stub->reset()` elsewhere is
    // the call that clears the server's state.
    void cleanupTestCase() { _stub.reset(); }

    void fixtureIsServedInTheEnvelope_data() {
        QTest::addColumn<bool>("withPrefix");
        QTest::newRow("under the API base") << true;
        QTest::newRow("without /vl") << false;
    }
    void fixtureIsServedInTheEnvelope() {
        QFETCH(bool, withPrefix);
        const QUrl url = withPrefix ? _stub->url("/api/stub/sample") : rootUrl("/api/stub/sample");
        const Answer answer = send("GET", url);
        QCOMPARE(answer.status, 200);
        // Exact text: member order and 2.0 versus 2 come through untouched.
        QCOMPARE(QString::fromUtf8(answer.body),
                 QStringLiteral(R"({"success":true,"message":"ok","data":{"name":"样例","count":2,"ratio":2.0,)"
                                R"("items":[{"id":"b","v":1},{"id":"a","v":2.5}]}})"));
    }

    void echoReturnsWhatWasSent() {
        // The query value %E4%B8%AD is the UTF-8 form of 中 and must come back decoded, while n
        // stays the string "1". The body keeps z before a, and 2.0 keeps its fraction.
        const Answer answer =
            send("PATCH", _stub->url("/api/stub/echo?q=%E4%B8%AD&n=1"), R"({"z":1,"a":2.0})");
        QCOMPARE(answer.status, 200);
        const Json data = answer.json()["data"];
        QCOMPARE(text(data), QStringLiteral(R"({"method":"PATCH","path":"/api/stub/echo",)"
                                            R"("query":{"q":"中","n":"1"},"body":{"z":1,"a":2.0}})"));
    }

    void unknownRoutesAnswerWithDetail_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::newRow("unknown path") << QByteArray("GET") << "/api/nothing/here" << 404 << "Not Found";
        QTest::newRow("known path, other method") << QByteArray("DELETE") << "/api/stub/sample" << 405
                                                  << "Method Not Allowed";
        QTest::newRow("unknown control") << QByteArray("POST") << "/__stub/nothing" << 404 << "unknown stub control";
    }
    void unknownRoutesAnswerWithDetail() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, detail);
        const Answer answer = send(method, _stub->url(path));
        QCOMPARE(answer.status, status);
        // Comparing the whole text shows that an error body holds "detail" and nothing else,
        // without the success envelope of a normal answer.
        QCOMPARE(text(answer.json()), text(Json{{"detail", detail.toStdString()}}));
    }

    void scriptedFailuresAnswerThenStop_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("detail");
        QTest::newRow("text detail") << 503 << Json("维护中");
        QTest::newRow("object detail with reason") << 401 << Json{{"message", "登录已过期"}, {"reason", "expired"}};
        QTest::newRow("list detail") << 422 << Json::array({Json{{"msg", "字段缺失"}, {"loc", {"body", "id"}}}});
    }
    void scriptedFailuresAnswerThenStop() {
        QFETCH(int, status);
        QFETCH(Json, detail);
        // The last argument is the number of answers to spoil: with 2, both requests in the loop
        // fail and the third reaches the fixture again.
        QVERIFY(_stub->failNext("/api/stub/sample", status, detail, 2));

        for (int i = 0; i < 2; ++i) {
            const Answer failed = send("GET", _stub->url("/api/stub/sample"));
            QCOMPARE(failed.status, status);
            // The double braces make an object with the single member "detail", whose value may
            // itself be text, an object or a list; it must come back in the shape it was scripted
            // in.
            QCOMPARE(text(failed.json()), text(Json{{"detail", detail}}));
        }
        const Answer recovered = send("GET", _stub->url("/api/stub/sample"));
        QCOMPARE(recovered.status, 200);
        QVERIFY(recovered.json()["success"] == true);
    }

    void scriptedAnswersCanBeAnyBody() {
        QVERIFY(_stub->answerNext("/api/stub/sample", 200, Json{{"success", false}, {"message", "余额不足"}}));
        QVERIFY(_stub->answerNextRaw("/api/stub/echo", 502, "<html>bad gateway</html>"));
        // This failure is bound to POST. The first GET below takes the raw 502, the second GET
        // finds nothing scripted for it and gets the normal 200, and only the POST uses up the
        // 500.
        QVERIFY(_stub->failNext("/api/stub/echo", 500, "only posts", 1, "POST"));

        QCOMPARE(text(send("GET", _stub->url("/api/stub/sample")).json()), QStringLiteral(R"({"success":false,"message":"余额不足"})"));
        const Answer raw = send("GET", _stub->url("/api/stub/echo"));
        QCOMPARE(raw.status, 502);
        QCOMPARE(raw.body, QByteArray("<html>bad gateway</html>"));
        QCOMPARE(send("GET", _stub->url("/api/stub/echo")).status, 200);  // the POST failure waits
        QCOMPARE(send("POST", _stub->url("/api/stub/echo"), "{}").status, 500);
    }

    void badControlCallsAreRefused_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no path") << QByteArray(R"({"status":500})");
        QTest::newRow("status out of range") << QByteArray(R"({"path":"/api/x","status":42})");
        QTest::newRow("times below one") << QByteArray(R"({"path":"/api/x","times":0})");
        // A number written as a string is refused, not converted, even though 500 itself would be
        // in range.
        QTest::newRow("wrong type") << QByteArray(R"({"path":"/api/x","status":"500"})");
    }
    void badControlCallsAreRefused() {
        QFETCH(QByteArray, body);
        // The bodies are posted by hand, so the check covers the server's own validation and not
        // just the helper's arguments.
        QCOMPARE(send("POST", rootUrl("/__stub/fail"), body).status, 400);
        QCOMPARE(send("GET", _stub->url("/api/stub/sample")).status, 200);  // nothing was scripted
    }

    void requestLogKeepsMethodPathQueryHeadersAndBody() {
        send("GET", _stub->url("/api/stub/sample?page=2"), {},
             {{"Authorization", "Bearer test-token"}, {"X-VL-Guest", "guest-1"}});
        send("POST", _stub->url("/api/stub/echo"), R"({"b":1,"a":2})");
        send("POST", rootUrl("/__stub/delay"), R"({"ms":0})");  // control calls stay out of the log

        const QList<vl::test::StubRequest> log = _stub->requests();
        // Three requests were sent but two are logged. Tests can therefore count the client's
        // calls without subtracting their own control calls.
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].method, "GET");
        QCOMPARE(log[0].path, "/api/stub/sample");
        QCOMPARE(log[0].query, "page=2");
        QCOMPARE(log[0].header("Authorization"), "Bearer test-token");
        // Header names are looked up without regard to case: the request sent X-VL-Guest.
        QCOMPARE(log[0].header("x-vl-guest"), "guest-1");
        QCOMPARE(log[1].method, "POST");
        // The log keeps the body byte for byte, with b still before a.
        QCOMPARE(log[1].body, QByteArray(R"({"b":1,"a":2})"));
        QVERIFY(log[1].json()["b"] == 1);

        QVERIFY(_stub->reset());
        QVERIFY(_stub->requests().isEmpty());
    }

    void delayedAnswerStillArrives() {
        // The delay is kept tiny: this checks that a held answer is written later, not timing.
        QVERIFY(_stub->delayNext(20, "/api/stub/sample"));
        // The clock starts before the request, so the measured time covers the full 20 ms hold.
        // The bound of 15 leaves a little room for timer rounding, and no upper bound is set
        // because a busy machine may be slower.
        QElapsedTimer clock;
        clock.start();
        const Answer answer = send("GET", _stub->url("/api/stub/sample"));
        QCOMPARE(answer.status, 200);
        QVERIFY(clock.elapsed() >= 15);
        QVERIFY(answer.json()["success"] == true);
    }

    void clientGivingUpOnAHeldAnswerLeavesTheServerWorking() {
        QVERIFY(_stub->holdNext("/api/stub/sample"));
        // The request is started directly because send() would block until the answer came. It
        // makes progress only while an event loop runs, which the calls that follow provide.
        const std::unique_ptr<QNetworkReply> held(_network.get(QNetworkRequest(_stub->url("/api/stub/sample"))));
        // Give up once the server holds the request (the log round trips are waits on I/O, not sleeps).
        while (_stub->requests().isEmpty()) QVERIFY2(!held->isFinished(), "the held answer came early");
        QVERIFY(!held->isFinished());
        held->abort();
        // The held answer is written after its client left; the server must drop it quietly.
        QVERIFY(_stub->release());
        QCOMPARE(send("GET", _stub->url("/api/stub/echo")).status, 200);
        // The hold covered one request, so the same path answers normally again.
        QCOMPARE(send("GET", _stub->url("/api/stub/sample")).status, 200);
    }

    void aHeldAnswerArrivesOnRelease() {
        QVERIFY(_stub->holdNext("/api/stub/sample"));
        const std::unique_ptr<QNetworkReply> held(_network.get(QNetworkRequest(_stub->url("/api/stub/sample"))));
        while (_stub->requests().isEmpty()) QVERIFY(!held->isFinished());
        // This call also runs the event loop, so a held answer that slipped out early would be
        // seen by the next check.
        QCOMPARE(send("GET", _stub->url("/api/stub/echo")).status, 200);  // other answers go on meanwhile
        QVERIFY(!held->isFinished());
        QVERIFY(_stub->release());
        // Waiting this way keeps the event loop turning so the reply can arrive, and it returns as
        // soon as the reply is finished; the two minutes are only a ceiling.
        QVERIFY(QTest::qWaitFor([&] { return held->isFinished(); }, 120'000));
        QCOMPARE(held->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }

    // The release manifest offers the program's own version (0.3.24, build 30), so a new user meets
    // no update dialog; a newer one is offered once a test asks for it, until a reset, or by a
    // server started with --offer-update, whose offer a reset keeps.
    void releaseOfferIsAnOption() {
        // Reduces the offer to compact text, so version and build are compared together and a
        // missing offer shows up as "null".
        const auto latest = [&](const QUrl& url) { return text(send("GET", url).json()["data"]["latest"]); };
        const QString own = QStringLiteral(R"({"version":"0.3.24","build":30})");
        const QString newer = QStringLiteral(R"({"version":"0.3.25","build":31})");
        QCOMPARE(latest(_stub->url("/api/app/release")), own);
        QVERIFY(_stub->command(QStringLiteral("app/release-variant"), Json{{"name", "newer"}}));
        QCOMPARE(latest(_stub->url("/api/app/release")), newer);
        QVERIFY(_stub->reset());
        QCOMPARE(latest(_stub->url("/api/app/release")), own);

        // The option can only be given at start, so the shared server cannot be used for this half
        // of the test.
        OwnServer offering({QStringLiteral("--offer-update")});
        QVERIFY(offering.port != 0);
        const QString root = QStringLiteral("http://127.0.0.1:%1").arg(offering.port);
        QCOMPARE(latest(QUrl(root + QStringLiteral("/vl/api/app/release"))), newer);
        // The helper's reset would reach the shared server, so this one is reset by posting to its
        // own control path.
        QCOMPARE(send("POST", QUrl(root + QStringLiteral("/__stub/reset"))).status, 200);
        QCOMPARE(latest(QUrl(root + QStringLiteral("/vl/api/app/release"))), newer);
    }

    // A run deals its training games from its seed: the same seed deals the same games again and
    // another seed others; a way of dealing the server does not know stops it at once.
    // The sign-in's approval chooses the account; every token it leads to names that account:
    // the confirmed ticket's two, a refresh's and a renewal's.
    void theApprovalNamesTheAccountOfEveryTokenItLeadsTo_data() {
        QTest::addColumn<QString>("account");  // given to the approval
        QTest::addColumn<QString>("subject");
        QTest::newRow("a second trainee") << "b" << "b";
        // An approval that names no account falls back to the usual one, whose subject is
        // "stub-user".
        QTest::newRow("none named") << "" << "stub-user";
    }
    void theApprovalNamesTheAccountOfEveryTokenItLeadsTo() {
        QFETCH(QString, account);
        QFETCH(QString, subject);
        const std::optional<Json> signedIn = _stub->approvedSignIn(account);
        QVERIFY2(signedIn, qPrintable(_stub->errorString()));
        QCOMPARE(signedIn->value("status", ""), "confirmed");
        QCOMPARE(subjectOf(signedIn->at("token")), subject);
        QCOMPARE(subjectOf(signedIn->at("vl_token")), subject);
        // A refresh is authorised by the refresh token in its body alone, so the call is made
        // signed out.
        const Json body{{"refresh_token", signedIn->at("refresh_token")}};
        const Json refreshed = as({}, "POST", QStringLiteral("/api/auth/wechat/refresh"), QByteArray::fromStdString(body.dump()));
        QCOMPARE(subjectOf(refreshed.at("token")), subject);
        // The second refresh uses the token that the first one handed out, which shows that the
        // account survives a chain of refreshes and not just a single step.
        const Json again{{"refresh_token", refreshed.at("refresh_token")}};
        QCOMPARE(subjectOf(as({}, "POST", QStringLiteral("/api/auth/wechat/refresh"), QByteArray::fromStdString(again.dump())).at("token")),
                 subject);
        const QString ticket = QString::fromStdString(signedIn->at("vl_token").get<std::string>());
        // Renewal works the other way round from a refresh: the vl_token goes in the Authorization
        // header and there is no body.
        QCOMPARE(subjectOf(as(ticket, "POST", QStringLiteral("/api/auth/wechat/vl-session/renew")).at("vl_token")), subject);
    }

    // What one account makes stays its own: another account sees none of its games, notes, pinned
    // focus, strategies or saved reports.
    void eachAccountKeepsItsOwnRecords() {
        const std::optional<Json> a = _stub->approvedSignIn(QStringLiteral("a"));
        const std::optional<Json> b = _stub->approvedSignIn(QStringLiteral("b"));
        QVERIFY2(a && b, qPrintable(_stub->errorString()));
        const QString tokenA = QString::fromStdString(a->at("vl_token").get<std::string>());
        const QString tokenB = QString::fromStdString(b->at("vl_token").get<std::string>());

        const Json game = as(tokenA, "POST", QStringLiteral("/api/train/sessions"), R"({"mode":"blind_a"})");
        const std::string id = game.value("session_id", "");
        // An empty id would let the later checks that the other account does not list this game
        // pass without proving anything.
        QVERIFY(!id.empty());
        const QString session = QStringLiteral("/api/train/sessions/") + QString::fromStdString(id);
        QCOMPARE(as(tokenA, "PUT", session + "/note", R"({"note":"甲记下的"})").value("note", ""), "甲记下的");
        QCOMPARE(as(tokenA, "PUT", session + "/pin").value("session_id", ""), id);
        const std::string strategy = as(tokenA, "POST", QStringLiteral("/api/train/strategies"), R"({"name":"甲的战法"})")
                                         .at("item").value("id", "");
        // The owner must see the strategy first; only then does its absence from the other
        // account's list mean something.
        QVERIFY(lists(as(tokenA, "GET", QStringLiteral("/api/train/strategies")).at("items"), "name", "甲的战法"));

        // A foreign game answers 404, the same as one that does not exist. send() is used because
        // as() would throw the status away.
        QCOMPARE(send("GET", _stub->url(session), {}, {{"Authorization", "Bearer " + tokenB.toUtf8()}}).status, 404);
        QVERIFY(!lists(as(tokenB, "GET", QStringLiteral("/api/train/history?limit=50")).at("items"), "session_id", id));
        QVERIFY(as(tokenB, "GET", QStringLiteral("/api/train/focus")).value("session_id", "") != id);
        QVERIFY(!lists(as(tokenB, "GET", QStringLiteral("/api/train/strategies")).at("items"), "name", "甲的战法"));
        QCOMPARE(send("PATCH", _stub->url(QStringLiteral("/api/train/strategies/") + QString::fromStdString(strategy)),
                      R"({"name":"乙改的"})", {{"Authorization", "Bearer " + tokenB.toUtf8()}})
                     .status,
                 404);
        // Looks again as the owner after the other account's attempts, to show that they left the
        // game and the pinned focus in place.
        QVERIFY(lists(as(tokenA, "GET", QStringLiteral("/api/train/history?limit=50")).at("items"), "session_id", id));
        QCOMPARE(as(tokenA, "GET", QStringLiteral("/api/train/focus")).value("session_id", ""), id);
    }

    // Every account but the usual one lives in a world of its own, derived from its name: its game
    // ids carry its tag, its new games' bars are its own even with games fixed, and its wallet's
    // grant is its own; the tag and the grant come back the same after a reset. The usual account
    // and a guest keep the fixtures' games and the one fixed path.
private:
    // A snapshot of what one account sees, taken so that accounts can be compared with each other
    // and with themselves after a reset. The game ids hold the history rows first and the newly
    // opened game last, so the list has at least one entry.
    struct WorldSeen {
        QStringList games, strategies, reports;
        QString nickname, firstBars;
        int grant = 0;
    };
    // Reading is not free of effects: the last step opens a new game for the account. The history
    // is read before that, so the new game is added to the list by hand and appears once.
    WorldSeen worldOf(const QString& token) {
        WorldSeen seen;
        // Each answer is held in a local: a loop over a member of a temporary reads freed memory.
        const Json history = as(token, "GET", QStringLiteral("/api/train/history?limit=50"));
        for (const Json& row : history.at("items"))
            seen.games << QString::fromStdString(row.value("session_id", ""));
        const Json strategies = as(token, "GET", QStringLiteral("/api/train/strategies"));
        for (const Json& item : strategies.at("items"))
            if (item.value("source", "") == "user") seen.strategies << QString::fromStdString(item.value("id", "") + " " + item.value("name", ""));
        const Json runs = as(token, "GET", QStringLiteral("/api/train/backtest-runs?limit=50&offset=0"));
        for (const Json& run : runs.at("items"))
            seen.reports << QString::fromStdString(run.value("entry_name", ""));
        const Json board = as(token, "GET", QStringLiteral("/api/train/leaderboard"));
        for (const Json& row : board.at("rows"))
            if (row.value("me", false)) seen.nickname = QString::fromStdString(row.value("name", ""));
        const Json log = as(token, "GET", QStringLiteral("/api/train/wallet?limit=100")).at("log");
        // The wallet log runs newest first, so its last row is the opening grant. An empty log
        // gives 0, which the range check in the test rejects.
        seen.grant = log.empty() ? 0 : log.back().value("delta", 0);
        const Json game = as(token, "POST", QStringLiteral("/api/train/sessions"), R"({"mode":"blind_a"})");
        seen.games << QString::fromStdString(game.value("session_id", ""));
        seen.firstBars = text(game.value("bars", Json()));
        return seen;
    }
    QString tokenOf(const QString& account) {
        const std::optional<Json> signedIn = _stub->approvedSignIn(account);
        // A refused sign-in gives an empty string, which as() treats as signed out.
        return signedIn ? QString::fromStdString(signedIn->at("token").get<std::string>()) : QString();
    }

private slots:
    void eachAccountLivesInAWorldOfItsOwn() {
        const WorldSeen usual = worldOf(tokenOf(QString()));
        const WorldSeen a = worldOf(tokenOf(QStringLiteral("a")));
        const WorldSeen b = worldOf(tokenOf(QStringLiteral("b")));
        QVERIFY(_stub->reset());
        // Signs in afresh after the reset, then takes the second snapshot of the same account, so
        // whatever matches the first must come from the account's name and not from kept state.
        const WorldSeen aAgain = worldOf(tokenOf(QStringLiteral("a")));
        const WorldSeen guest = worldOf(QString());

        const QString usualToken = tokenOf(QString());
        QCOMPARE(as(usualToken, "GET", QStringLiteral("/api/train/sessions/s-demo-1")).value("session_id", ""), "s-demo-1");
        QCOMPARE(as({}, "GET", QStringLiteral("/api/train/sessions/s-demo-1")).value("session_id", ""), "s-demo-1");
        // A guest and the usual account are dealt the same opening bars, the baseline that the
        // named accounts must differ from.
        QCOMPARE(guest.firstBars, usual.firstBars);

        for (const WorldSeen* own : {&a, &b}) {
            // The tag is the text after the last hyphen, so an id ending in "-3fa9" gives "3fa9".
            const QString tag = own->games.first().section(u'-', -1);
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{4}$")).match(tag).hasMatch(), qPrintable(tag));
            // Covers the history rows and the new game alike: each carries the account's tag, and
            // none is an id the usual account has.
            for (const QString& id : own->games) QVERIFY2(id.endsWith(u'-' + tag) && !usual.games.contains(id), qPrintable(id));
            QVERIFY(own->grant > 20 && own->grant <= 100);
            QVERIFY(own->firstBars != usual.firstBars);
        }
        QVERIFY(a.games.first().section(u'-', -1) != b.games.first().section(u'-', -1));
        QVERIFY(a.firstBars != b.firstBars);
        QCOMPARE(aAgain.grant, a.grant);
        // Compares only the tag of the newly opened game, not its whole id, since the rest of the
        // id is not promised to repeat.
        QCOMPARE(aAgain.games.last().section(u'-', -1), a.games.last().section(u'-', -1));
    }

    void aSeedDealsTheSameGamesAgain() {
        // Each call runs a server of its own, because the seed is a start option, and that server
        // is stopped when the lambda returns. A server that did not start, or an answer without
        // bars, gives null.
        const auto firstGame = [&](const QString& seed) {
            OwnServer server({QStringLiteral("--games"), QStringLiteral("drawn"), QStringLiteral("--seed"), seed});
            if (server.port == 0) return Json();
            const QUrl open(QStringLiteral("http://127.0.0.1:%1/vl/api/train/sessions").arg(server.port));
            return send("POST", open, R"({"mode":"blind_a"})").json().value("data", Json::object()).value("bars", Json());
        };
        const Json first = firstGame(QStringLiteral("11"));
        // Rules out null and empty results first; otherwise two failed runs would compare equal
        // and pass as the same game.
        QVERIFY(first.is_array() && !first.empty());
        QCOMPARE(text(firstGame(QStringLiteral("11"))), text(first));
        QVERIFY(text(firstGame(QStringLiteral("12"))) != text(first));

        QProcess unknown;
        unknown.start(QStringLiteral(VL_STUB_SERVER_PATH), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--games"), QStringLiteral("sometimes")});
        // Nothing asks this process to stop: it has to exit by itself within the limit, and with
        // code 2, which tells a refused option from a normal end.
        QVERIFY(unknown.waitForFinished(15000));
        QCOMPARE(unknown.exitCode(), 2);
    }
};

// No window system is needed; the core application object is enough for the event loops, the
// network and the child processes.
QTEST_GUILESS_MAIN(TestStubServer)
#include "test_stub_server.moc"
