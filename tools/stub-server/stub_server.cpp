/*
 * Receives each HTTP request, answers it from the control surface or the routes, and writes the
 * reply at once, later or not at all. An ordinary request is logged, then offered to the scripted
 * failures, then to the areas' intercepts, and only then dispatched; a scripted loss or delay acts
 * on the finished reply. Control calls fill the queues of failures, delays and losses, and
 * ordinary requests use them up, the oldest matching entry first. Held answers wait in a list of
 * their own until a release or a reset writes them.
 */
#include "stub_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace vl::stub {

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

std::string utf8(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<size_t>(bytes.size())); }
std::string utf8(const QString& text) { return text.toStdString(); }

Request toRequest(const QHttpServerRequest& incoming) {
    Request request;
    request.method = methodName(incoming.method());
    request.path = normalizedPath(incoming.url().path());
    request.query = incoming.query();
    for (const auto& [name, value] : incoming.headers()) {
        const QByteArray key = name.toLower();
        // A header sent twice is joined into one value: "a" and then "b" are kept as "a, b". An
        // empty earlier value is simply replaced.
        const QByteArray existing = request.headers.value(key);
        request.headers.insert(key, existing.isEmpty() ? value : existing + ", " + value);
    }
    request.body = incoming.body();
    return request;
}

Json logEntry(const Request& request) {
    Json headers = Json::object();
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) headers[utf8(it.key())] = utf8(it.value());
    return Json{{"method", utf8(request.method)},
                {"path", utf8(request.path)},
                {"query", utf8(request.query.toString(QUrl::FullyEncoded))},
                {"headers", headers},
                {"body", utf8(request.body)}};
}

// A member of a control body, or `fallback` when it is missing; the wrong type is a 400.
template <class T>
T controlField(const Json& body, const char* key, T fallback) {
    const auto it = body.find(key);
    // An explicit null counts as missing, so the fallback applies to it too.
    if (it == body.end() || it->is_null()) return fallback;
    try {
        // The conversion between number types is lenient: 2.7 read as an int gives 2 and is not
        // refused.
        return it->get<T>();
    } catch (const Json::exception&) {
        // Control catches std::invalid_argument and makes it the 400, so a bad field must be
        // reported with this type.
        throw std::invalid_argument(std::string("bad control field: ") + key);
    }
}

void write(QHttpServerResponder& responder, const Reply& reply) {
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
    // Only the header-list form of write can carry a Location, and there the content type has to
    // be listed as a header as well.
    if (reply.location.isEmpty())
        responder.write(reply.body, reply.contentType, status);
    else
        responder.write(reply.body, {{"Content-Type", reply.contentType}, {"Location", reply.location}}, status);
}

}  // namespace

QString normalizedPath(const QString& path) {
    QString out = path;
    // "/vl/api/x/" loses three characters to become "/api/x/" and then its final slash. The prefix
    // must be a whole segment, so "/vlx" stays as it is, while "/vl" alone becomes empty and is
    // returned as "/".
    if (out == u"/vl" || out.startsWith(u"/vl/")) out = out.mid(3);
    while (out.size() > 1 && out.endsWith(u'/')) out.chop(1);
    return out.isEmpty() ? QStringLiteral("/") : out;
}

StubServer::StubServer(QString fixturesDir, QObject* parent)
    : QAbstractHttpServer(parent), _routes(std::move(fixturesDir)) {
    // Registrars run inside the constructor, so every route and hook they add is in place before
    // the first request arrives.
    installAllRoutes(_routes);
}

bool StubServer::handleRequest(const QHttpServerRequest& incoming, QTcpSocket* socket) {
    Request request = toRequest(incoming);
    // Control calls return before the log and the queues, so they are not recorded and cannot use
    // up a scripted failure, loss or delay. The path is already normalised, so the "/vl" prefix
    // works here too.
    if (request.path.startsWith(u"/__stub/")) {
        respond(incoming, socket, control(request));
        return true;
    }
    _log.push_back(logEntry(request));
    // A scripted failure comes before the intercepts: when one matches, neither an area hook nor a
    // route sees the request.
    std::optional<Reply> early = takeFailure(request);
    if (!early) early = _routes.intercept(request);
    Reply reply = early ? *early : _routes.dispatch(request);
    if (!early) _routes.finish(reply);
    // The loss is looked up after dispatch, so whatever the route changed stays changed. A request
    // answered early leaves the loss queue untouched.
    if (const std::optional<Loss> loss = early ? std::nullopt : takeLoss(request)) {
        // Carried out, and then the answer is lost on its way.
        if (loss->closes) {
            // Returning here also skips takeDelay, so a closed connection does not use up a delay.
            socket->abort();
            return true;
        }
        reply = Reply{504, QByteArrayLiteral("<html><body>504 Gateway Time-out</body></html>"), "text/html"};
    }
    // The delay is taken last and applies to scripted failures, intercepted answers and the 504 as
    // well as to route replies.
    respond(incoming, socket, reply, takeDelay(request));
    return true;
}

void StubServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    respond(request, socket, Reply::error(404, "Not Found"));
}

void StubServer::respond(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply,
                         const std::optional<Delay>& delay) {
    // A responder can be moved but not copied. Shared ownership lets the timer's lambda or the
    // held list keep it after this call returns.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    // A delay of 0 ms that is not held is written at once, though its count has already been used.
    // When both a hold and a time are given, the hold wins.
    if (!delay || (!delay->held && delay->ms <= 0)) {
        write(*responder, reply);
        return;
    }
    // The client may give up while the answer waits; then there is nobody to write to.
    QPointer<QTcpSocket> alive(socket);
    if (delay->held) {
        _held.push_back({responder, alive, reply});
        return;
    }
    // With the server as the timer's context object, the callback does not run once the server has
    // been destroyed.
    QTimer::singleShot(delay->ms, this, [responder, alive, reply] {
        if (alive && alive->state() == QAbstractSocket::ConnectedState) write(*responder, reply);
    });
}

void StubServer::releaseHeld() {
    std::vector<HeldAnswer> held;
    // The list is emptied before anything is written, so an answer that joins it meanwhile waits
    // for the next release.
    held.swap(_held);
    for (HeldAnswer& answer : held)
        if (answer.socket && answer.socket->state() == QAbstractSocket::ConnectedState) write(*answer.responder, answer.reply);
}

Reply StubServer::control(const Request& request) {
    try {
        const QString action = request.path.mid(QStringLiteral("/__stub/").size());
        if (action == u"log" && request.method == "GET") return readLog();
        if (request.method != "POST") return Reply::error(405, "Method Not Allowed");
        // A body that is absent, broken or not an object is read as an empty object, so each verb
        // falls back to its defaults or refuses what is missing.
        const Json body = request.json().is_object() ? request.json() : Json::object();
        if (action == u"fail") return scriptFailure(body);
        if (action == u"delay") return scriptDelay(body);
        if (action == u"lose") return scriptLoss(body);
        if (action == u"release") {
            releaseHeld();
            return Reply::ok();
        }
        if (action == u"reset") {
            resetAll();
            return Reply::ok();
        }
        // Built-in verbs are tried first, so an area verb named "fail" or "reset" would never be
        // reached. An area can throw std::invalid_argument to answer 400.
        if (std::optional<Reply> reply = _routes.control(action, body)) return *reply;
        return Reply::error(404, "unknown stub control");
    } catch (const std::invalid_argument& e) {
        return Reply::error(400, e.what());
    }
}

Reply StubServer::scriptFailure(const Json& body) {
    Failure failure;
    failure.path = normalizedPath(QString::fromStdString(controlField<std::string>(body, "path", "")));
    failure.method = QByteArray::fromStdString(controlField<std::string>(body, "method", "")).toUpper();
    failure.times = controlField<int>(body, "times", 1);
    const int status = controlField<int>(body, "status", 500);
    // normalizedPath turns an empty path into "/", so this test is also what refuses a missing
    // path. The wildcard "*" passes through unchanged.
    if (failure.path == u"/" || failure.times < 1 || status < 100 || status > 599)
        throw std::invalid_argument("fail needs a path, times >= 1 and a status 100..599");
    // When several are given, "raw" wins over "body", and "body" over "detail".
    if (body.contains("raw"))
        failure.reply = Reply{status, QByteArray::fromStdString(controlField<std::string>(body, "raw", "")), "text/plain"};
    else if (body.contains("body"))
        failure.reply = Reply::json(status, body["body"]);
    else
        failure.reply = Reply::error(status, body.contains("detail") ? body["detail"] : Json("stub failure"));
    _failures.push_back(std::move(failure));
    return Reply::ok();
}

Reply StubServer::scriptDelay(const Json& body) {
    Delay delay;
    const std::string path = controlField<std::string>(body, "path", "");
    // An empty path is kept empty here, because takeDelay reads it as any path; normalising it
    // would narrow it to "/".
    delay.path = path.empty() ? QString() : normalizedPath(QString::fromStdString(path));
    delay.ms = controlField<int>(body, "ms", 0);
    delay.times = controlField<int>(body, "times", 1);
    delay.held = controlField<bool>(body, "hold", false);
    if (delay.ms < 0 || delay.times < 1) throw std::invalid_argument("delay needs ms >= 0 and times >= 1");
    _delays.push_back(delay);
    return Reply::ok();
}

Reply StubServer::scriptLoss(const Json& body) {
    Loss loss;
    loss.path = normalizedPath(QString::fromStdString(controlField<std::string>(body, "path", "")));
    loss.method = QByteArray::fromStdString(controlField<std::string>(body, "method", "")).toUpper();
    loss.times = controlField<int>(body, "times", 1);
    const std::string as = controlField<std::string>(body, "as", "close");
    if (loss.path == u"/" || loss.times < 1 || (as != "close" && as != "504"))
        throw std::invalid_argument("lose needs a path, times >= 1 and \"as\": \"close\" or \"504\"");
    loss.closes = as == "close";
    _losses.push_back(std::move(loss));
    return Reply::ok();
}

std::optional<StubServer::Loss> StubServer::takeLoss(const Request& request) {
    for (auto it = _losses.begin(); it != _losses.end(); ++it) {
        if (it->path != request.path || (!it->method.isEmpty() && it->method != request.method)) continue;
        // The entry is copied first, because erasing it on its last use ends the element the
        // iterator points to. With times 2, two matching requests get the loss and the third does
        // not.
        const Loss loss = *it;
        if (--it->times == 0) _losses.erase(it);
        return loss;
    }
    return std::nullopt;
}

Reply StubServer::readLog() const { return Reply::ok(Json{{"requests", _log}}); }

void StubServer::resetAll() {
    // Delays already running on a timer are not cancelled; their answers are still written when
    // the time is up.
    _failures.clear();
    _delays.clear();
    _losses.clear();
    // A held answer whose request came after the last release would otherwise never be written,
    // and its client would wait for it forever.
    releaseHeld();
    _log = Json::array();
    _routes.reset();
}

std::optional<Reply> StubServer::takeFailure(const Request& request) {
    // The oldest matching entry answers, so a "*" scripted earlier hides a failure scripted later
    // for one path until its count runs out.
    for (auto it = _failures.begin(); it != _failures.end(); ++it) {
        // "*" stands for every path, so a test can have a whole identity's reads fail at once.
        const bool pathMatches = it->path == u"*" || it->path == request.path;
        if (!pathMatches || (!it->method.isEmpty() && it->method != request.method)) continue;
        const Reply reply = it->reply;
        if (--it->times == 0) _failures.erase(it);
        return reply;
    }
    return std::nullopt;
}

std::optional<StubServer::Delay> StubServer::takeDelay(const Request& request) {
    for (auto it = _delays.begin(); it != _delays.end(); ++it) {
        // Delays match on the path alone; unlike failures and losses they have no method.
        if (!it->path.isEmpty() && it->path != request.path) continue;
        const Delay delay = *it;
        if (--it->times == 0) _delays.erase(it);
        return delay;
    }
    return std::nullopt;
}

}  // namespace vl::stub
