// The training API: catalogue, history, home and application
// records from fixtures, and a small deterministic session simulator (open, step, order, bracket,
// finish, replay, note, pin, archive, delete).

#include "stub_routes.h"

#include <QHash>
#include <QString>
#include <cmath>

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;

namespace {

constexpr int kTotalBars = 60;
constexpr int kWarmupBars = 80;
constexpr double kInitialCash = 100000.0;

// A deterministic price path: a slow wave on a gentle trend, the same for every session.
double closeAt(int k) { return 20.0 * (1 + 0.12 * std::sin(k / 9.0)) * (1 + 0.0015 * k) + 0.3 * std::sin(k * 1.7); }

Json barAt(int k, int index) {
    const double close = closeAt(k), open = closeAt(k - 1);
    const double high = std::max(open, close) * 1.012, low = std::min(open, close) * 0.988;
    const double volume = 120000 + 40000 * std::fabs(std::sin(k * 0.7));
    return Json{{"i", index}, {"o", std::round(open * 100) / 100}, {"h", std::round(high * 100) / 100},
                {"l", std::round(low * 100) / 100}, {"c", std::round(close * 100) / 100},
                {"v", std::round(volume)}, {"a", std::round(volume * close)}};
}

struct Session {
    QString mode = QStringLiteral("blind_a");
    QString modeLabel = QStringLiteral("A 股盲练");
    int cursor = 0;
    QString status = QStringLiteral("active");
    double cash = kInitialCash;
    qint64 qty = 0;
    double avgCost = 0;
    Json fills = Json::array();
    Json takeProfit;
    Json stopLoss;
    Json note;
    bool archived = false;
};

QHash<QString, Session> sessions;
int nextSession = 1;

double closeOf(const Session& s) { return std::round(closeAt(kWarmupBars + s.cursor) * 100) / 100; }

Json viewOf(const QString& id, const Session& s) {
    Json warmup = Json::array(), bars = Json::array();
    for (int k = 0; k < kWarmupBars; ++k) warmup.push_back(barAt(k, k - kWarmupBars));
    for (int k = 0; k <= s.cursor; ++k) bars.push_back(barAt(kWarmupBars + k, k));
    const double equity = s.cash + double(s.qty) * closeOf(s);
    Json view{{"session_id", id.toStdString()},
              {"mode", s.mode.toStdString()},
              {"mode_label", s.modeLabel.toStdString()},
              {"status", s.status.toStdString()},
              {"cursor", s.cursor},
              {"total_bars", kTotalBars},
              {"warmup_bars", kWarmupBars},
              {"initial_cash", kInitialCash},
              {"cash", s.cash},
              {"qty", s.qty},
              {"avg_cost", s.avgCost},
              {"equity", equity},
              {"last_close", closeOf(s)},
              {"unit", "股"},
              {"bar_unit", "天"},
              {"bar_freq", "daily"},
              {"allow_short", false},
              {"t_plus_one", true},
              {"take_profit", s.takeProfit},
              {"stop_loss", s.stopLoss},
              {"note", s.note},
              {"warmup", warmup},
              {"bars", bars},
              {"fills", s.fills}};
    if (s.status == u"finished") {
        const double ret = (equity / kInitialCash - 1) * 100;
        const double hold = (closeOf(s) / closeAt(kWarmupBars) - 1) * 100;
        view["ts_code"] = "600036.SH";
        view["display_name"] = "招商银行";
        view["score"] = Json{{"return_pct", std::round(ret * 100) / 100},
                             {"benchmark_return_pct", std::round(hold * 100) / 100},
                             {"beat_benchmark", ret > hold},
                             {"open_count", int(s.fills.size())}};
    }
    return view;
}

Reply missing() { return Reply::error(404, "没有这一局"); }

}  // namespace

VL_STUB_ROUTES(train) {
    server.onReset([] {
        sessions.clear();
        nextSession = 1;
    });

    // Sessions
    server.post("/api/train/sessions", [](const Request& request) {
        const Json body = request.json();
        if (!body.is_object() || !body.contains("mode")) return Reply::error(422, Json::array({{{"msg", "mode 必填"}}}));
        const QString id = QStringLiteral("s-%1").arg(nextSession++);
        Session s;
        s.mode = QString::fromStdString(body.value("mode", std::string("blind_a")));
        sessions.insert(id, s);
        return Reply::ok(viewOf(id, s));
    });
    server.get("/api/train/sessions/:id", [](const Request& request) {
        const QString id = request.param("id");
        return sessions.contains(id) ? Reply::ok(viewOf(id, sessions[id])) : missing();
    });
    server.del("/api/train/sessions/:id", [](const Request& request) {
        return sessions.remove(request.param("id")) ? Reply::ok() : missing();
    });
    server.post("/api/train/sessions/:id/step", [](const Request& request) {
        const QString id = request.param("id");
        if (!sessions.contains(id)) return missing();
        Session& s = sessions[id];
        const int steps = std::max(1, request.json().value("steps", 1));
        s.cursor = std::min(kTotalBars - 1, s.cursor + steps);
        return Reply::ok(viewOf(id, s));
    });
    server.post("/api/train/sessions/:id/order", [](const Request& request) {
        const QString id = request.param("id");
        if (!sessions.contains(id)) return missing();
        Session& s = sessions[id];
        const Json body = request.json();
        const std::string side = body.value("side", std::string());
        const double price = closeOf(s);
        qint64 qty = 0;
        if (side == "buy") {
            const double pct = body.value("pct", 1.0);
            qty = body.contains("qty") ? body["qty"].get<qint64>() : qint64(s.cash * pct / price / 100) * 100;
            if (qty <= 0 || qty * price > s.cash) return Reply::error(422, {{"message", "现金不够"}, {"reason", "cash"}});
            s.avgCost = (s.avgCost * double(s.qty) + price * double(qty)) / double(s.qty + qty);
            s.qty += qty;
            s.cash -= price * double(qty);
        } else if (side == "sell") {
            qty = body.contains("qty") ? std::min(body["qty"].get<qint64>(), s.qty) : s.qty;
            if (qty <= 0) return Reply::error(422, {{"message", "没有可卖的持仓"}, {"reason", "no_position"}});
            s.qty -= qty;
            s.cash += price * double(qty);
            if (s.qty == 0) s.avgCost = 0;
        } else {
            return Reply::error(422, {{"message", "这个模式不能做空"}, {"reason", "no_short"}});
        }
        s.fills.push_back(Json{{"bar_index", s.cursor}, {"side", side}, {"qty", qty}, {"price", price}, {"fee", 5.0}});
        return Reply::ok(viewOf(id, s));
    });
    server.post("/api/train/sessions/:id/bracket", [](const Request& request) {
        const QString id = request.param("id");
        if (!sessions.contains(id)) return missing();
        Session& s = sessions[id];
        const Json body = request.json();
        s.takeProfit = body.value("take_profit", Json());
        s.stopLoss = body.value("stop_loss", Json());
        return Reply::ok(viewOf(id, s));
    });
    server.post("/api/train/sessions/:id/finish", [](const Request& request) {
        const QString id = request.param("id");
        if (!sessions.contains(id)) return missing();
        Session& s = sessions[id];
        s.cursor = kTotalBars - 1;
        s.status = QStringLiteral("finished");
        return Reply::ok(viewOf(id, s));
    });
    server.post("/api/train/sessions/:id/replay", [](const Request& request) {
        const QString id = request.param("id");
        if (!sessions.contains(id)) return missing();
        Session fresh;
        fresh.mode = sessions[id].mode;
        const QString replayId = QStringLiteral("s-%1").arg(nextSession++);
        sessions.insert(replayId, fresh);
        return Reply::ok(viewOf(replayId, fresh));
    });
    server.put("/api/train/sessions/:id/note", [](const Request& request) {
        const QString id = request.param("id");
        if (!sessions.contains(id)) return missing();
        sessions[id].note = request.json().value("note", Json());
        return Reply::ok({{"note", sessions[id].note}});
    });
    server.put("/api/train/sessions/:id/pin", [](const Request& request) {
        const QString id = request.param("id");
        if (!sessions.contains(id)) return missing();
        const Json note = sessions[id].note;
        return Reply::ok({{"session_id", id.toStdString()}, {"note", note.is_string() ? note : Json("")}});
    });
    auto archive = [](bool archived) {
        return [archived](const Request& request) {
            const QString id = request.param("id");
            if (!sessions.contains(id)) return missing();
            sessions[id].archived = archived;
            return Reply::ok({{"archived", archived}});
        };
    };
    server.post("/api/train/sessions/:id/archive", archive(true));
    server.del("/api/train/sessions/:id/archive", archive(false));
    server.fixture("GET", "/api/train/sessions/:id/review", "train/review.json");
    server.fixture("GET", "/api/train/sessions/:id/data-recipe", "train/data_recipe.json");
    server.fixture("GET", "/api/train/sessions/:id/intraday", "train/intraday.json");
    server.get("/api/train/active-session", [](const Request&) {
        for (auto it = sessions.cbegin(); it != sessions.cend(); ++it)
            if (it->status == u"active" && !it->archived)
                return Reply::ok({{"session", {{"session_id", it.key().toStdString()}, {"mode", it->mode.toStdString()},
                                               {"mode_label", it->modeLabel.toStdString()}, {"cursor", it->cursor},
                                               {"total_bars", kTotalBars}}}});
        return Reply::ok({{"session", nullptr}});
    });

    // History, catalogue, settings, profile
    server.fixture("GET", "/api/train/history", "train/history.json");
    server.fixture("GET", "/api/train/suggestion", "train/suggestion.json");
    server.fixture("GET", "/api/train/modes", "train/modes.json");
    server.fixture("GET", "/api/train/patterns", "train/patterns.json");
    server.fixture("GET", "/api/train/goals", "train/goals.json");
    server.fixture("GET", "/api/train/reasons", "train/reasons.json");
    server.fixture("GET", "/api/train/daily", "train/daily.json");
    server.fixture("GET", "/api/train/week", "train/week.json");
    server.fixture("GET", "/api/train/focus", "train/focus.json");
    server.del("/api/train/focus", [](const Request&) { return Reply::ok(); });
    server.fixture("GET", "/api/train/settings", "train/settings.json");
    server.put("/api/train/settings/standing-goal", [](const Request& request) {
        return Reply::ok({{"standing_goal", request.json().value("goal", Json())}});
    });
    server.fixture("GET", "/api/train/notes", "train/notes.json");
    server.fixture("GET", "/api/train/profile", "train/profile.json");
    server.fixture("GET", "/api/train/report", "train/report.json");

    // Home
    server.fixture("GET", "/api/train/wallet", "train/wallet.json");
    server.fixture("GET", "/api/train/achievements", "train/achievements.json");
    server.fixture("GET", "/api/train/leaderboard", "train/leaderboard.json");
    server.fixture("GET", "/api/train/tier", "train/tier.json");
}
