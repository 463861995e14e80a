#pragma once
// Runs the stub API server (tools/stub-server) for a test, on a free loopback port.
//
//   vl::test::StubServer stub;
//   QVERIFY2(stub.isRunning(), qPrintable(stub.errorString()));
//   QVERIFY(stub.failNext("/api/train/modes", 503));
//   ... point the client at stub.baseUrl() ...
//   QCOMPARE(stub.requests().last().header("x-vl-guest"), "g-1");
//
// Control calls are synchronous: they wait for the server's answer in a local event loop.

#include "core/json/json_reader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <optional>

namespace vl::test {

// One of the stub server's fixture files as JSON, by its path under the fixtures folder
// ("train/modes.json"); a missing or unreadable file ends the test run.
Json stubFixture(const QString& path);

// One request as the stub server received it.
struct StubRequest {
    QString method;
    QString path;   // without "/vl" and the query
    QString query;  // encoded, without "?"
    QHash<QString, QString> headers;  // names in lower case
    QByteArray body;

    QString header(const QString& name) const { return headers.value(name.toLower()); }
    Json json() const;  // the body as JSON (null when it is not)
};

class StubServer {
public:
    StubServer();
    ~StubServer();
    StubServer(const StubServer&) = delete;
    StubServer& operator=(const StubServer&) = delete;

    bool isRunning() const { return _port != 0; }
    QString errorString() const { return _error; }
    quint16 port() const { return _port; }
    // The API base, "http://127.0.0.1:PORT/vl".
    QString baseUrl() const;
    // baseUrl() + path ("/api/...").
    QUrl url(const QString& path) const;

    // The next `times` requests of `path` (any method unless `method` is given) answer `status`
    // with {"detail": detail}.
    bool failNext(const QString& path, int status, const Json& detail = "stub failure", int times = 1,
                  const QString& method = {});
    // Same, with any JSON body as it stands (e.g. {"success": false, "message": "…"} with 200).
    bool answerNext(const QString& path, int status, const Json& body, int times = 1);
    // Same, with a body that is not JSON.
    bool answerNextRaw(const QString& path, int status, const QByteArray& text, int times = 1);
    // Delays the next `times` answers (of `path`, else of any path) by `ms`.
    bool delayNext(int ms, const QString& path = {}, int times = 1);
    // Holds the next answer of `path` until release(), so a test can act while it is surely unanswered.
    bool holdNext(const QString& path);
    // The next request of `path` (and `method`, when given) is carried out and its answer lost: the
    // connection closes before a byte of it (`closes`), or a gateway's 504 page comes in its place.
    bool loseAnswerOf(const QString& path, bool closes, const QString& method = {});
    // Writes every held answer whose client still waits.
    bool release();
    // Forgets scripted answers, delays, the request log and the state of every area; writes the
    // answers still held.
    bool reset();
    // An area's domain verb ("backtest/seed-runs", …) with its body; its answer's data, or none.
    std::optional<Json> command(const QString& action, const Json& body = Json::object());
    // Every request received since the start or the last reset, oldest first (control calls aside).
    QList<StubRequest> requests();
    // The home page's answers: `part` "daily" ("start", "crowd", "ranked", "none"), "profile"
    // ("zero", "not_enough", "enough") or "report" ("empty", "full"); a reset goes back to the first
    // of daily and the last of the others.
    bool useHomeVariant(const QString& part, const QString& variant);
    // Signs in through the stub's own sign-in, approved as `account`: the confirmed ticket's answer
    // ("token", "refresh_token", "vl_token", each naming the account), or none on a failure.
    std::optional<Json> approvedSignIn(const QString& account);

private:
    std::optional<Json> control(const QByteArray& method, const QString& action, const Json& body = nullptr);
    std::optional<Json> exchange(const QUrl& address, const QByteArray& method, const Json& body);
    // The answer's body when its status is 200.
    std::optional<QByteArray> send(const QUrl& address, const QByteArray& method, const Json& body);

    QProcess _process;
    QNetworkAccessManager _network;
    quint16 _port = 0;
    QString _error;
};

}  // namespace vl::test
