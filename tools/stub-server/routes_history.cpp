// The history list and the lobby's pool facts. The history pages over the asker's own games, newest
// first: the past games every trainee starts with (never-played rows, two active rows of one mode,
// an archived row among them) and the games played here. Control verbs:
//   POST /__stub/history/seed   {"rows": n}         n plain finished past games instead of the usual
//                                                   (the games so far are forgotten)
//   POST /__stub/history/repeat {"session_id": id}  the game's row is listed twice, one after the
//                                                   other, as a server that repeats a row would
//   POST /__stub/lobby/variant  {"name": …}         "no-modes" (history answers without "modes"),
//                                                   "no-suggestion", "resume-suggestion", "no-week"

#include "past_games.h"
#include "stub_routes.h"
#include "stub_sessions.h"

#include <QSet>

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;

namespace {

QString variant;
QString repeated;

QString idOf(const Json& r) {
    return QString::fromStdString(r["session_id"].get<std::string>());
}

bool passes(const Json& r, const QString& filter, const QString& mode, bool withArchived) {
    if (r.value("archived", false) && !withArchived) return false;
    if (!mode.isEmpty() && QString::fromStdString(r["mode"].get<std::string>()) != mode) return false;
    if (filter == u"scored") return r.value("counted", false);
    if (filter == u"held") {
        const Json score = r.value("score", Json::object());
        return r.value("has_orders", false) || score.value("holding_rate", 0.0) > 0;
    }
    return true;
}

Reply historyPage(const Request& request) {
    const int limit = request.query.hasQueryItem("limit") ? request.query.queryItemValue("limit").toInt() : 12;
    const int offset = request.query.queryItemValue("offset").toInt();
    const QString filter = request.query.queryItemValue("filter");
    const QString mode = request.query.queryItemValue("mode");
    const bool withArchived = request.query.queryItemValue("include_archived") == u"true";
    Json items = Json::array(), modes = Json::array();
    QSet<QString> modeKeys;
    int total = 0;
    for (const Json& r : vl::stub::sessionSimulator().historyRows(vl::stub::askerOf(request))) {
        const QString key = QString::fromStdString(r["mode"].get<std::string>());
        if (!modeKeys.contains(key)) {
            modeKeys.insert(key);
            modes.push_back({{"mode", r["mode"]}, {"label", r["mode_label"]}});
        }
        if (!passes(r, filter, mode, withArchived)) continue;
        for (int copy = idOf(r) == repeated ? 2 : 1; copy > 0; --copy) {
            if (total >= offset && total < offset + limit) items.push_back(r);
            ++total;
        }
    }
    Json data{{"items", items}, {"total", total}, {"offset", offset}};
    if (variant != u"no-modes") data["modes"] = modes;
    return Reply::ok(data);
}

// A theme's pool is its pattern's, so the week card and the pattern chips name the same pool.
void putThemePools(Json& week, const Json& patterns) {
    for (const char* key : {"theme", "last"}) {
        if (!week.contains(key) || !week[key].is_object()) continue;
        Json& theme = week[key];
        for (const Json& pattern : patterns.value("items", Json::array())) {
            if (pattern.value("id", Json()) != theme.value("id", Json())) continue;
            theme["pool_size"] = pattern.value("pool_size", 0);
            theme["unit"] = pattern.value("unit", "");
        }
    }
}

}  // namespace

VL_STUB_ROUTES(history) {
    server.onReset([] {
        variant.clear();
        repeated.clear();
    });
    server.fixture("GET", "/api/train/pool-facts", "train/pool_facts.json");
    server.get("/api/train/history", historyPage);
    // The suggestion from the asker's own latest games; the swaps it counts are its own of today.
    server.get("/api/train/suggestion", [&server](const Request& request) {
        if (variant == u"no-suggestion") return Reply::ok({{"kind", "none"}});
        Json data = server.loadFixture(QStringLiteral("train/suggestion.json"));
        vl::stub::SessionSim& sim = vl::stub::sessionSimulator();
        const vl::stub::Asker asker = vl::stub::askerOf(request);
        vl::stub::putSuggestionFigures(data, sim.finishedGames(asker));
        if (variant == u"resume-suggestion") data["kind"] = "resume";
        data["today_swapped"] = sim.swapsOn(asker, vl::stub::traineeDay(sim.now()));
        return Reply::ok(data);
    });
    // The themes in the fixture's words; the week and the plays in it from the asker's own games.
    server.get("/api/train/week", [&server](const Request& request) {
        if (variant == u"no-week") return Reply::error(500, "week is down");
        Json week = server.loadFixture(QStringLiteral("train/week.json"));
        vl::stub::SessionSim& sim = vl::stub::sessionSimulator();
        vl::stub::putWeekFigures(week, sim.finishedGames(vl::stub::askerOf(request)), vl::stub::traineeDay(sim.now()));
        putThemePools(week, server.loadFixture(QStringLiteral("train/patterns.json")));
        return Reply::ok(week);
    });
    server.onControl(QStringLiteral("history/seed"), [](const Json& body) {
        vl::stub::sessionSimulator().setPastGames(vl::stub::plainPastGames(body.value("rows", 0)));
        return Reply::ok();
    });
    server.onControl(QStringLiteral("history/repeat"), [](const Json& body) {
        const Json id = body.value("session_id", Json());
        if (!id.is_string()) return Reply::error(422, "session_id 必填");
        repeated = QString::fromStdString(id.get<std::string>());
        return Reply::ok();
    });
    server.onControl(QStringLiteral("lobby/variant"), [](const Json& body) {
        variant = QString::fromStdString(body.value("name", std::string()));
        return Reply::ok();
    });
}
