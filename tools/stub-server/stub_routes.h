#pragma once
// The stub server's route table. Each area of the API adds its endpoints from a file of its own,
// routes_<area>.cpp, without touching the server:
//
//   #include "stub_routes.h"
//   VL_STUB_ROUTES(train) {
//       server.fixture("GET", "/api/train/modes", "train/modes.json");
//       server.post("/api/train/sessions/:id/step", [](const vl::stub::Request& request) {
//           return vl::stub::Reply::ok({{"id", request.param("id").toStdString()}});
//       });
//   }
//
// Paths are written without the "/vl" prefix of the API base; the server accepts both.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <vector>

namespace vl::stub {

using Json = nlohmann::ordered_json;

struct Request {
    QByteArray method;                 // "GET", "POST", ...
    QString path;                      // without the "/vl" prefix and the query
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    QHash<QString, QString> params;    // the ":name" parts of the matched route

    QString param(const QString& name) const { return params.value(name); }
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    // The body as JSON; null when it is empty or not JSON.
    Json json() const;
};

struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QByteArray location{};  // sent as the Location header when set

    // A redirect to `to`.
    static Reply redirect(int status, const QByteArray& to);

    // {"success": true, "message": message, "data": data}
    static Reply ok(const Json& data = Json::object(), const QString& message = QStringLiteral("ok"));
    // {"detail": detail} with the status; detail may be a text, an object or a list.
    static Reply error(int status, const Json& detail);
    // Any JSON body as it stands.
    static Reply json(int status, const Json& body);
};

using Handler = std::function<Reply(const Request&)>;

class Routes {
public:
    explicit Routes(QString fixturesDir) : _fixturesDir(std::move(fixturesDir)) {}

    void add(const QByteArray& method, const QString& pattern, Handler handler);
    void get(const QString& pattern, Handler handler) { add("GET", pattern, std::move(handler)); }
    void post(const QString& pattern, Handler handler) { add("POST", pattern, std::move(handler)); }
    void put(const QString& pattern, Handler handler) { add("PUT", pattern, std::move(handler)); }
    void patch(const QString& pattern, Handler handler) { add("PATCH", pattern, std::move(handler)); }
    void del(const QString& pattern, Handler handler) { add("DELETE", pattern, std::move(handler)); }

    // Answers with the file fixtures/<file> (JSON) as the envelope's data, read on every request.
    void fixture(const QByteArray& method, const QString& pattern, const QString& file);
    // The JSON of fixtures/<file>; throws std::runtime_error when it is missing or broken.
    Json loadFixture(const QString& file) const;

    const QString& fixturesDir() const { return _fixturesDir; }

    // Called by POST /__stub/reset, for areas that keep state between requests.
    void onReset(std::function<void()> hook) { _resetHooks.push_back(std::move(hook)); }
    void reset() const;

    // Asked before any route for every request (control calls aside), so an area can answer some
    // requests on its own, such as a scripted 401 for a run of calls; the first answer given wins.
    void onIntercept(std::function<std::optional<Reply>(const Request&)> hook) { _intercepts.push_back(std::move(hook)); }
    std::optional<Reply> intercept(const Request& request) const;

    // Called with every answer a route gives (not scripted failures) before it is sent, so an area
    // can rewrite what every route answers.
    void onAnswer(std::function<void(Reply&)> hook) { _answerHooks.push_back(std::move(hook)); }
    void finish(Reply& reply) const;

    // A domain verb of an area's control surface: POST /__stub/<action> with a JSON body.
    void onControl(const QString& action, std::function<Reply(const Json& body)> handler) {
        _controls[action] = std::move(handler);
    }
    // The answer of the area verb `action`, or none when no area has it.
    std::optional<Reply> control(const QString& action, const Json& body) const;

    // The answer for `request`: the matched route's (the one with the most literal segments when
    // several match, so "/sessions/active" wins over "/sessions/:id"), 405 for a known path with
    // another method, else 404. Fills request.params.
    Reply dispatch(Request& request) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    // The number of literal segments matched, or -1 when the route does not match.
    static int match(const Route& route, const QStringList& segments, QHash<QString, QString>& params);

    QString _fixturesDir;
    std::vector<Route> _routes;
    std::vector<std::function<void()>> _resetHooks;
    std::vector<std::function<std::optional<Reply>(const Request&)>> _intercepts;
    std::vector<std::function<void(Reply&)>> _answerHooks;
    QHash<QString, std::function<Reply(const Json&)>> _controls;
};

using Registrar = void (*)(Routes&);
// Keeps `registrar` to be run when the server starts; used through VL_STUB_ROUTES.
bool registerRoutes(const char* area, Registrar registrar);
// Runs every registrar, in the order of their area names.
void installAllRoutes(Routes& routes);

}  // namespace vl::stub

#define VL_STUB_ROUTES(area)                                                                        \
    static void vlStubRoutes_##area(vl::stub::Routes& server);                                      \
    [[maybe_unused]] static const bool vlStubRoutesRegistered_##area =                              \
        vl::stub::registerRoutes(#area, &vlStubRoutes_##area);                                      \
    static void vlStubRoutes_##area(vl::stub::Routes& server)
