// The history list and the lobby's pool facts. History pages over the simulated sessions followed
// by seeded rows: an id that repeats across the page boundary, never-played rows, two active
// rows of one mode and an archived row; archive and delete change both. Every seeded finished row
// is a past game (past_games.h) whose score, instrument and note the row shows. Control verbs:
//   POST /__stub/history/seed  {"rows": n}    n plain finished rows instead of the usual seed
//   POST /__stub/lobby/variant {"name": …}    "no-modes" (history answers without "modes"),
//                                             "no-suggestion", "resume-suggestion", "no-week"

#include "past_games.h"
#include "sim_reply.h"
#include "stub_routes.h"
#include "stub_sessions.h"

#include <QSet>

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;

namespace {

QList<Json> seeded;
QSet<QString> seededArchived;
QString variant;

Json row(const QString& id, const char* mode, const char* label, const char* status, bool counted, bool orders, const char* day) {
    return Json{{"session_id", id.toStdString()}, {"mode", mode}, {"mode_label", label}, {"status", status},
                {"total_bars", 60}, {"cursor", std::string(status) == "active" ? 24 : 60},
                {"created_at", std::string(day) + "T06:30:00Z"}, {"counted", counted}, {"has_orders", orders}};
}

QList<Json> usualSeed() {
    QList<Json> rows;
    rows << row("h-act-new", "etf", "ETF 轮动", "active", false, true, "2026-12-13");
    rows << row("h-act-old", "etf", "ETF 轮动", "active", false, true, "2026-12-12");
    for (int i = 1; i <= 8; ++i) rows << row(QStringLiteral("h-fin-%1").arg(i), "blind_a", "A 股盲练", "finished", true, true, "2026-12-10");
    rows << row("h-untouched-1", "blind_a", "A 股盲练", "abandoned", false, false, "2026-12-09");
    rows << row("h-dup", "index", "宽基指数", "finished", true, true, "2026-12-08");
    rows << row("h-dup", "index", "宽基指数", "finished", true, true, "2026-12-08");
    rows << row("h-untouched-2", "index", "宽基指数", "finished", false, false, "2026-12-07");
    rows << row("h-archived", "blind_a", "A 股盲练", "finished", true, true, "2026-12-06");
    return rows;
}

QString idOf(const Json& r) { return QString::fromStdString(r["session_id"].get<std::string>()); }

// How the game of the n-th seeded row went: one trip, a second entry held to the end, and a game
// that stops early now and then.
vl::stub::PastPlan planOf(const Json& r, int n) {
    vl::stub::PastPlan plan;
    plan.open = Json{{"mode", r["mode"]}};
    if (!r.value("has_orders", false)) {
        plan.open["year_from"] = 2019;
        plan.moves = Json::array({{{"steps", 8}}});
        return plan;
    }
    plan.moves = Json::array({{{"steps", 2 + n % 8}},
                              {{"order", {{"side", "buy"}, {"pct", 0.6}, {"reason", "breakout"}}}},
                              {{"steps", 5 + n % 4}},
                              {{"order", {{"side", "sell"}, {"reason", "target"}}}},
                              {{"steps", 10}},
                              {{"order", {{"side", "buy"}, {"pct", 0.4}}}},
                              {{"steps", n % 2 == 0 ? 40 : 20}}});
    return plan;
}

void seedRows(QList<Json> rows) {
    for (const Json& r : seeded) vl::stub::pastGames().forget(idOf(r));
    seeded = std::move(rows);
    for (int n = 0; n < seeded.size(); ++n)
        if (seeded[n]["status"] == "finished") vl::stub::pastGames().plan(idOf(seeded[n]), planOf(seeded[n], n));
}

void resetSeed() {
    seedRows(usualSeed());
    seededArchived = {QStringLiteral("h-archived")};
    variant.clear();
}

// A seeded finished row with what its game shows: how far it went, its score, instrument and note.
Json withGame(Json r) {
    const QString id = idOf(r);
    if (!vl::stub::pastGames().knows(id)) return r;
    const vl::stub::SimAnswer game = vl::stub::pastGames().get(id);
    if (game.status != 200) return r;
    for (const char* key : {"total_bars", "cursor", "custom", "score", "ts_code", "display_name", "note"})
        if (game.body.contains(key) && !game.body[key].is_null()) r[key] = game.body[key];
    return r;
}

bool isSeeded(const QString& id) {
    for (const Json& r : seeded)
        if (idOf(r) == id) return true;
    return false;
}

bool passes(const Json& r, const QString& filter, const QString& mode, bool withArchived) {
    const bool archived = r.value("archived", false) ||
                          seededArchived.contains(QString::fromStdString(r["session_id"].get<std::string>()));
    if (archived && !withArchived) return false;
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
    QList<Json> all;
    for (const Json& r : vl::stub::sessionSimulator().historyRows()) all << r;
    for (const Json& r : seeded) all << withGame(r);
    Json items = Json::array(), modes = Json::array();
    QSet<QString> modeKeys;
    int total = 0;
    for (Json r : all) {
        const QString key = QString::fromStdString(r["mode"].get<std::string>());
        if (!modeKeys.contains(key)) {
            modeKeys.insert(key);
            modes.push_back({{"mode", r["mode"]}, {"label", r["mode_label"]}});
        }
        if (!passes(r, filter, mode, withArchived)) continue;
        if (seededArchived.contains(QString::fromStdString(r["session_id"].get<std::string>()))) r["archived"] = true;
        if (total >= offset && total < offset + limit) items.push_back(r);
        ++total;
    }
    Json data{{"items", items}, {"total", total}, {"offset", offset}};
    if (variant != u"no-modes") data["modes"] = modes;
    return Reply::ok(data);
}

}  // namespace

VL_STUB_ROUTES(history) {
    resetSeed();
    server.onReset(resetSeed);
    server.fixture("GET", "/api/train/pool-facts", "train/pool_facts.json");
    server.get("/api/train/history", historyPage);
    const auto archive = [](bool archived) {
        return [archived](const Request& request) {
            const QString id = request.param("id");
            if (isSeeded(id)) {
                if (archived) seededArchived.insert(id);
                else seededArchived.remove(id);
                return Reply::ok({{"archived", archived}});
            }
            return replyOf(vl::stub::sessionSimulator().archive(id, archived));
        };
    };
    server.post("/api/train/sessions/:id/archive", archive(true));
    server.del("/api/train/sessions/:id/archive", archive(false));
    server.del("/api/train/sessions/:id", [](const Request& request) {
        const QString id = request.param("id");
        if (isSeeded(id)) {
            seeded.erase(std::remove_if(seeded.begin(), seeded.end(), [&](const Json& r) { return idOf(r) == id; }), seeded.end());
            vl::stub::pastGames().forget(id);
            return Reply::ok();
        }
        return replyOf(vl::stub::sessionSimulator().remove(id));
    });
    server.get("/api/train/suggestion", [&server](const Request&) {
        if (variant == u"no-suggestion") return Reply::ok({{"kind", "none"}});
        Json data = server.loadFixture(QStringLiteral("train/suggestion.json"));
        if (variant == u"resume-suggestion") data["kind"] = "resume";
        return Reply::ok(data);
    });
    server.get("/api/train/week", [&server](const Request&) {
        if (variant == u"no-week") return Reply::error(500, "week is down");
        return Reply::ok(server.loadFixture(QStringLiteral("train/week.json")));
    });
    server.onControl(QStringLiteral("history/seed"), [](const Json& body) {
        seededArchived.clear();
        QList<Json> rows;
        const int n = body.value("rows", 0);
        for (int i = 1; i <= n; ++i)
            rows << row(QStringLiteral("h-row-%1").arg(i), "blind_a", "A 股盲练", "finished", true, true, "2026-12-01");
        seedRows(rows);
        return Reply::ok();
    });
    server.onControl(QStringLiteral("lobby/variant"), [](const Json& body) {
        variant = QString::fromStdString(body.value("name", std::string()));
        return Reply::ok();
    });
}
