/*
 * Starts the stub server as a child process, learns its port from the first line it prints, and
 * drives it over HTTP. While _port is 0, isRunning() is false and send() refuses to go out.
 * Scripting calls pass through control(), which builds the /__stub/ address, then exchange(),
 * which unwraps "data", then send(), which waits for the answer. Home variants and sign-in skip
 * control() and use API addresses. A failed start or a status other than 200 leaves its text in
 * _error.
 */
#include "support/stub_server.h"

#include <QUrlQuery>

#include <QEventLoop>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QRegularExpression>
#include <memory>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace vl::test {

Json stubFixture(const QString& path) {
    // Reads from the same folder the constructor hands to the server, so a test's expectations and
    // the served fixtures share one source.
    QFile file(QStringLiteral(VL_STUB_FIXTURES_DIR "/") + path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(path));
    return parseJson(file.readAll());
}

namespace {
constexpr int kStartTimeoutMs = 15000;
constexpr int kControlTimeoutMs = 15000;
}  // namespace

Json StubRequest::json() const {
    // With exceptions switched off, malformed text gives a discarded value, which becomes null
    // below; an empty body ends the same way.
    Json value = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    return value.is_discarded() ? Json(nullptr) : value;
}

StubServer::StubServer() {
    // Requests go to loopback, which a proxy configured on the machine could divert or fail to
    // reach.
    _network.setProxy(QNetworkProxy::NoProxy);
    // Port 0 leaves the choice to the system, so test programs can run side by side; the chosen
    // port is read back below.
    _process.setProgram(QStringLiteral(VL_STUB_SERVER_PATH));
    // Every game plays the one classic path, so tests can assert prices; a test that wants games of
    // their own asks for drawn ones through the control verb "session/games".
    _process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--fixtures"),
                           QStringLiteral(VL_STUB_FIXTURES_DIR), QStringLiteral("--games"), QStringLiteral("fixed")});
    // Standard error passes through to the test's output, while standard output stays readable
    // here, as the port line comes on it.
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // A test that crashes must not leave its server running.
    _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    _process.start();
    if (!_process.waitForStarted(kStartTimeoutMs)) {
        _error = QStringLiteral("stub server did not start: ") + _process.errorString();
        return;
    }
    // Waits for the first line without sleeping: each wait returns as soon as output arrives.
    while (!_process.canReadLine()) {
        // False on a timeout or when the process ends. The limit is per wait, so a partial line
        // starts a new 15 s.
        if (!_process.waitForReadyRead(kStartTimeoutMs)) {
            _error = QStringLiteral("stub server said nothing: ") + _process.errorString();
            return;
        }
    }
    const QString line = QString::fromUtf8(_process.readLine()).trimmed();
    // For example, "listening on 49321" captures 49321; a line that does not match leaves _port at
    // 0, so the object counts as not running.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^listening on (\\d+)$")).match(line);
    if (!match.hasMatch()) {
        _error = QStringLiteral("unexpected first line from the stub server: ") + line;
        return;
    }
    _port = static_cast<quint16>(match.captured(1).toUInt());
}

StubServer::~StubServer() {
    if (_process.state() == QProcess::NotRunning) return;
    _process.terminate();
    if (!_process.waitForFinished(5000)) {
        // Used when the request to terminate is not followed within 5 s, so destruction can take
        // about 10 s at worst.
        _process.kill();
        _process.waitForFinished(5000);
    }
}

QString StubServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/vl").arg(_port); }

QUrl StubServer::url(const QString& path) const { return QUrl(baseUrl() + path); }

bool StubServer::failNext(const QString& path, int status, const Json& detail, int times, const QString& method) {
    Json body{{"path", toStd(path)}, {"status", status}, {"detail", detail}, {"times", times}};
    if (!method.isEmpty()) body["method"] = toStd(method);
    return control("POST", QStringLiteral("fail"), body).has_value();
}

bool StubServer::answerNext(const QString& path, int status, const Json& body, int times) {
    // Shares the "fail" verb with failNext(): the "body" key replaces "detail" here, and
    // answerNextRaw() sends "raw".
    return control("POST", QStringLiteral("fail"),
                   Json{{"path", toStd(path)}, {"status", status}, {"body", body}, {"times", times}})
        .has_value();
}

bool StubServer::answerNextRaw(const QString& path, int status, const QByteArray& text, int times) {
    return control("POST", QStringLiteral("fail"),
                   Json{{"path", toStd(path)}, {"status", status}, {"raw", text.toStdString()}, {"times", times}})
        .has_value();
}

bool StubServer::delayNext(int ms, const QString& path, int times) {
    Json body{{"ms", ms}, {"times", times}};
    if (!path.isEmpty()) body["path"] = toStd(path);
    return control("POST", QStringLiteral("delay"), body).has_value();
}

bool StubServer::holdNext(const QString& path) {
    return control("POST", QStringLiteral("delay"), Json{{"path", toStd(path)}, {"hold", true}}).has_value();
}

bool StubServer::loseAnswerOf(const QString& path, bool closes, const QString& method) {
    Json body{{"path", toStd(path)}, {"as", closes ? "close" : "504"}};
    if (!method.isEmpty()) body["method"] = toStd(method);
    return control("POST", QStringLiteral("lose"), body).has_value();
}

bool StubServer::release() { return control("POST", QStringLiteral("release")).has_value(); }

bool StubServer::reset() { return control("POST", QStringLiteral("reset")).has_value(); }

std::optional<Json> StubServer::command(const QString& action, const Json& body) { return control("POST", action, body); }

QList<StubRequest> StubServer::requests() {
    QList<StubRequest> out;
    const std::optional<Json> data = control("GET", QStringLiteral("log"));
    // A failed log request also gives an empty list, so emptiness alone does not prove that
    // nothing was received.
    if (!data) return out;
    for (const Json& entry : data->value("requests", Json::array())) {
        StubRequest request;
        request.method = jr::str(entry, "method");
        request.path = jr::str(entry, "path");
        request.query = jr::str(entry, "query");
        for (const auto& [name, value] : jr::object(entry, "headers").items())
            request.headers.insert(QString::fromStdString(name), jr::toStr(value, name));
        request.body = jr::str(entry, "body").toUtf8();
        out.push_back(std::move(request));
    }
    return out;
}

std::optional<Json> StubServer::control(const QByteArray& method, const QString& action, const Json& body) {
    return exchange(QUrl(QStringLiteral("http://127.0.0.1:%1/__stub/%2").arg(_port).arg(action)), method, body);
}

bool StubServer::useHomeVariant(const QString& part, const QString& variant) {
    return exchange(url(QStringLiteral("/api/stub/home/") + part), "POST", Json{{"variant", variant.toStdString()}}).has_value();
}

std::optional<Json> StubServer::approvedSignIn(const QString& account) {
    // The ticket from this answer ties the three steps together: the approval names it with the
    // account, and the last request asks for its outcome.
    const std::optional<Json> qr = exchange(url(QStringLiteral("/api/auth/wechat/qr")), "POST", Json::object());
    if (!qr) return std::nullopt;
    const QString ticket = jr::str(*qr, "ticket");
    QUrl approval = url(QStringLiteral("/api/auth/wechat/stub-authorize"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ticket"), ticket);
    query.addQueryItem(QStringLiteral("account"), account);
    approval.setQuery(query);
    if (!send(approval, "GET", nullptr)) return std::nullopt;
    return exchange(url(QStringLiteral("/api/auth/wechat/qr/") + ticket), "GET", nullptr);
}

std::optional<Json> StubServer::exchange(const QUrl& address, const QByteArray& method, const Json& body) {
    const std::optional<QByteArray> answer = send(address, method, body);
    if (!answer) return std::nullopt;
    return jr::object(parseJson(*answer), "data");
}

std::optional<QByteArray> StubServer::send(const QUrl& address, const QByteArray& method, const Json& body) {
    // Returns without touching _error, so the reason a start failed stays readable.
    if (!isRunning()) return std::nullopt;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Bounds the wait below: a stalled transfer is aborted, which also emits finished and ends the
    // loop.
    request.setTransferTimeout(kControlTimeoutMs);
    const std::unique_ptr<QNetworkReply> reply(
        _network.sendCustomRequest(request, method, body.is_null() ? QByteArray() : dumpJson(body)));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Other events of this thread are handled meanwhile, so a client under test can make progress
    // during a control call.
    loop.exec();
    // Without an HTTP answer the attribute is empty and reads as 0, so a refused connection takes
    // the failure branch too.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        _error = QStringLiteral("stub control %1 failed with status %2: %3")
                     .arg(address.path())
                     .arg(status)
                     .arg(QString::fromUtf8(reply->readAll()));
        return std::nullopt;
    }
    return reply->readAll();
}

}  // namespace vl::test
