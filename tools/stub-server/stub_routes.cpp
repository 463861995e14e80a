/*
 * Builds the route table and answers requests from it. Each area's registrar is put into one
 * process-wide map by a static initialiser; installAllRoutes later runs them against a Routes
 * object, which collects routes, hooks and control verbs. Dispatch scores a request against that
 * table and runs the best handler, and the Reply builders turn a handler's JSON into bytes.
 */
#include "stub_routes.h"

#include <QFile>
#include <map>
#include <stdexcept>
#include <string>

namespace vl::stub {

namespace {

// A function-local static is built on first use, so registerRoutes works during static
// initialisation whichever translation unit starts first.
std::map<std::string, Registrar>& registry() {
    static std::map<std::string, Registrar> registrars;
    return registrars;
}

QByteArray dump(const Json& value) {
    // The replace handler turns invalid UTF-8 into the replacement character; the default handler
    // would throw while a reply is being built.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList segmentsOf(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

}  // namespace

Json Request::json() const {
    // With exceptions off, a failed parse comes back as a discarded value, which is turned into
    // null so that callers can test it like any other JSON.
    Json value = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    return value.is_discarded() ? Json(nullptr) : value;
}

Reply Reply::ok(const Json& data, const QString& message) {
    Json body = Json::object();
    body["success"] = true;
    body["message"] = message.toStdString();
    body["data"] = data;
    return json(200, body);
}

Reply Reply::error(int status, const Json& detail) { return json(status, Json{{"detail", detail}}); }

Reply Reply::json(int status, const Json& body) { return Reply{status, dump(body)}; }

Reply Reply::redirect(int status, const QByteArray& to) { return Reply{status, {}, "text/plain", to}; }

void Routes::finish(Reply& reply) const {
    for (const auto& hook : _answerHooks) hook(reply);
}

void Routes::add(const QByteArray& method, const QString& pattern, Handler handler) {
    _routes.push_back(Route{method.toUpper(), segmentsOf(pattern), std::move(handler)});
}

void Routes::fixture(const QByteArray& method, const QString& pattern, const QString& file) {
    // The handler keeps a pointer to this Routes, so the object must stay in place and alive as
    // long as its routes can be dispatched.
    add(method, pattern, [this, file](const Request&) { return Reply::ok(loadFixture(file)); });
}

Json Routes::loadFixture(const QString& file) const {
    QFile source(_fixturesDir + u'/' + file);
    if (!source.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture missing: " + file.toStdString());
    const QByteArray text = source.readAll();
    Json value = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (value.is_discarded()) throw std::runtime_error("fixture is not JSON: " + file.toStdString());
    return value;
}

std::optional<Reply> Routes::control(const QString& action, const Json& body) const {
    const auto it = _controls.find(action);
    if (it == _controls.end()) return std::nullopt;
    return it.value()(body);
}

std::optional<Reply> Routes::intercept(const Request& request) const {
    for (const auto& hook : _intercepts)
        if (std::optional<Reply> reply = hook(request)) return reply;
    return std::nullopt;
}

void Routes::reset() const {
    for (const auto& hook : _resetHooks) hook();
}

int Routes::match(const Route& route, const QStringList& segments, QHash<QString, QString>& params) {
    // Segment counts must be equal: a ":name" part takes exactly one segment, and no pattern
    // matches a longer path.
    if (route.segments.size() != segments.size()) return -1;
    QHash<QString, QString> found;
    int literals = 0;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& expected = route.segments[i];
        if (expected.startsWith(u':')) {
            found.insert(expected.mid(1), segments[i]);
        } else if (expected == segments[i]) {
            ++literals;
        } else {
            return -1;
        }
    }
    params = std::move(found);
    return literals;
}

// For GET /sessions/active the literal pattern scores 2 and "/sessions/:id" scores 1, so the first
// one wins in whatever order they were added.
Reply Routes::dispatch(Request& request) const {
    const QStringList segments = segmentsOf(request.path);
    bool pathKnown = false;
    const Route* best = nullptr;
    int bestLiterals = -1;
    QHash<QString, QString> bestParams;
    for (const Route& route : _routes) {
        QHash<QString, QString> params;
        const int literals = match(route, segments, params);
        if (literals < 0) continue;
        pathKnown = true;
        // The strict comparison keeps the route added first when two score the same.
        if (route.method != request.method || literals <= bestLiterals) continue;
        best = &route;
        bestLiterals = literals;
        bestParams = std::move(params);
    }
    if (!best) return pathKnown ? Reply::error(405, "Method Not Allowed") : Reply::error(404, "Not Found");
    request.params = std::move(bestParams);
    try {
        return best->handler(request);
    } catch (const std::exception& e) {
        return Reply::error(500, std::string("stub route failed: ") + e.what());
    }
}

bool registerRoutes(const char* area, Registrar registrar) {
    // A second registrar under the same area name replaces the first. The map's key order is what
    // gives installAllRoutes its order.
    registry()[area] = registrar;
    return true;
}

void installAllRoutes(Routes& routes) {
    for (const auto& [area, registrar] : registry()) registrar(routes);
}

}  // namespace vl::stub
