#include "session_sim.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vl::stub {

namespace {

double round2(double v) { return std::round(v * 100) / 100; }
std::string text(const QString& s) { return s.toStdString(); }
QString qtext(const SimJson& v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString(); }
std::optional<QString> optText(const SimJson& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return std::nullopt;
    const QString value = qtext(body[key]);
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}
bool flag(const SimJson& body, const char* key) { return body.is_object() && body.value(key, SimJson(false)) == SimJson(true); }
SimJson orNull(const std::optional<double>& v) { return v ? SimJson(*v) : SimJson(nullptr); }
SimJson orNull(const std::optional<QString>& v) { return v ? SimJson(text(*v)) : SimJson(nullptr); }
SimJson rule(const char* message, const char* reason) { return SimJson{{"message", message}, {"reason", reason}}; }
SimAnswer missing() { return SimAnswer::refused(404, "没有这一局"); }

// A slow wave on a gentle trend with a faster wobble; index 0 is the first warm-up bar.
double pathClose(int k) { return 20.0 * (1 + 0.12 * std::sin(k / 9.0)) * (1 + 0.0015 * k) + 0.3 * std::sin(k * 1.7); }
double benchmarkAt(int k) { return 3000.0 * (1 + 0.05 * std::sin(k / 15.0)) * (1 + 0.0004 * k); }

// The trading day of path index k: weekdays from 2021-01-04 on.
QDate dayOf(int k) {
    QDate day(2021, 1, 4);
    for (int i = 0; i < k; ++i) {
        day = day.addDays(1);
        while (day.dayOfWeek() > 5) day = day.addDays(1);
    }
    return day;
}

struct Bar {
    double open, high, low, close, volume;
};

Bar barOf(int k) {
    const double close = round2(pathClose(k)), open = round2(pathClose(k - 1) * (1 + 0.004 * std::sin(k * 2.3)));
    const double volume = std::round(120000 + 40000 * std::fabs(std::sin(k * 0.7)));
    return Bar{open, round2(std::max(open, close) * 1.012), round2(std::min(open, close) * 0.988), close, volume};
}

int pathIndex(int row) { return SessionSim::kWarmupBars + row; }

SimJson barJson(int row) {
    const int k = pathIndex(row);
    const Bar bar = barOf(k);
    const QDate day = dayOf(k), before = dayOf(k - 1);
    int groups = 0;
    if (k == 0 || day.weekNumber() != before.weekNumber()) groups |= 1;
    if (k == 0 || day.month() != before.month()) groups |= 2;
    return SimJson{{"i", row},
                   {"o", bar.open},
                   {"h", bar.high},
                   {"l", bar.low},
                   {"c", bar.close},
                   {"v", bar.volume},
                   {"a", std::round(bar.volume * bar.close)},
                   {"d", text(day.toString(Qt::ISODate))},
                   {"x", std::round(benchmarkAt(k) / benchmarkAt(pathIndex(0)) * 10000) / 10000},
                   {"g", groups}};
}

// Every seventh day has no minute bars; the fifth row of each eleven has one bar only.
bool hasMinutes(int row) { return row % 7 != 3; }

}  // namespace

double SessionSim::closeOf(int row) { return barOf(pathIndex(row)).close; }

void SessionSim::setCatalogue(const SimJson& modes, const SimJson& strategies, const SimJson& patterns,
                              const SimJson& goals) {
    _modes.clear();
    for (const SimJson& m : modes.value("modes", SimJson::array())) {
        SimMode mode;
        mode.mode = qtext(m.value("mode", SimJson()));
        mode.label = qtext(m.value("label", SimJson()));
        mode.ready = m.value("ready", true);
        mode.reason = optText(m, "reason");
        mode.allowShort = m.value("allow_short", false);
        _modes.append(mode);
    }
    _strategies = strategies.value("items", SimJson::array());
    _patterns = patterns.value("items", SimJson::array());
    _goals = goals.value("items", SimJson::array());
}

void SessionSim::reset() {
    _sessions.clear();
    _next = 1;
    _redraws = 0;
}

const SimMode* SessionSim::modeOf(const QString& mode) const {
    for (const SimMode& m : _modes)
        if (m.mode == mode) return &m;
    return nullptr;
}

QString SessionSim::newId() { return QStringLiteral("s-%1").arg(_next++); }

int SessionSim::lastRow(const Session& s) { return std::min(s.cursor, kTotalBars - 1); }

qint64 SessionSim::sellable(const Session& s) const {
    if (s.qty <= 0) return 0;
    return tPlusOne(s) ? s.qty - s.boughtThisBar : s.qty;
}

qint64 SessionSim::maxOpenQty(const Session& s) const {
    const double price = closeOf(lastRow(s));
    const qint64 lot = lotSize(s);
    const double budget = s.qty < 0 ? s.cash + double(s.qty) * price * 2 : s.cash;
    return std::max<qint64>(0, qint64(budget / price / double(lot)) * lot);
}

SimJson SessionSim::namedItem(const SimJson& list, const QString& id, const char* nameKey) const {
    for (const SimJson& item : list)
        if (qtext(item.value("id", SimJson())) == id) return item.value(nameKey, SimJson());
    return SimJson();
}

SimJson SessionSim::strategyOf(const QString& id) const {
    const SimJson name = namedItem(_strategies, id, "name");
    return SimJson{{"id", text(id)}, {"name", name.is_string() ? name : SimJson("我的战法")}};
}

SimJson SessionSim::viewOf(const QString& id, const Session& s) const {
    const int shown = s.finished ? kTotalBars : std::min(s.cursor + 1, kTotalBars);
    SimJson warmup = SimJson::array(), bars = SimJson::array(), minuteDays = SimJson::array();
    for (int row = -kWarmupBars; row < 0; ++row) warmup.push_back(barJson(row));
    for (int row = 0; row < shown; ++row) {
        bars.push_back(barJson(row));
        minuteDays.push_back(hasMinutes(row));
    }
    const double last = closeOf(lastRow(s));
    const double equity = s.cash + double(s.qty) * last;
    const double holdReturn = (last / closeOf(0) - 1) * 100;
    SimJson view{{"session_id", text(id)},
                 {"daily", s.daily},
                 {"mode", text(s.mode)},
                 {"mode_label", text(s.modeLabel)},
                 {"status", s.finished ? "finished" : "active"},
                 {"cursor", s.cursor},
                 {"total_bars", kTotalBars},
                 {"warmup_bars", kWarmupBars},
                 {"initial_cash", kInitialCash},
                 {"start_equity", round2(s.startEquity)},
                 {"cash", round2(s.cash)},
                 {"qty", s.qty},
                 {"avg_cost", round2(s.avgCost)},
                 {"sellable", sellable(s)},
                 {"max_buy_qty", s.finished ? 0 : maxOpenQty(s)},
                 {"lot_size", lotSize(s)},
                 {"equity", round2(equity)},
                 {"last_close", last},
                 {"unit", s.allowShort ? "手" : "股"},
                 {"bar_unit", "天"},
                 {"bar_freq", "daily"},
                 {"allow_short", s.allowShort},
                 {"t_plus_one", tPlusOne(s)},
                 {"played_bars", s.cursor},
                 {"hold_return_pct", round2(holdReturn)},
                 {"has_benchmark", true},
                 {"take_profit", orNull(s.takeProfit)},
                 {"stop_loss", orNull(s.stopLoss)},
                 {"note", s.note},
                 {"pattern", orNull(s.pattern)},
                 {"pattern_name", s.pattern ? namedItem(_patterns, *s.pattern, "name") : SimJson()},
                 {"goal", orNull(s.goal)},
                 {"goal_title", s.goal ? namedItem(_goals, *s.goal, "title") : SimJson()},
                 {"replay_of", orNull(s.replayOf)},
                 {"redraws", s.redraws ? SimJson(*s.redraws) : SimJson()},
                 {"seeded_entry", s.seededEntry},
                 {"minute_days", minuteDays},
                 {"warmup", warmup},
                 {"bars", bars},
                 {"fills", s.fills}};
    if (s.strategyId) view["strategy"] = strategyOf(*s.strategyId);
    if (s.finished) {
        const double ret = (equity / s.startEquity - 1) * 100;
        view["ts_code"] = "600036.SH";
        view["display_name"] = "招商银行";
        view["score"] = SimJson{{"return_pct", round2(ret)},
                                {"benchmark_return_pct", round2(holdReturn)},
                                {"beat_benchmark", ret > holdReturn},
                                {"open_count", int(s.fills.size())},
                                {"played_bars", s.cursor}};
        // What the finish answer brings for the reveal: the trainee's standing and the game before.
        view["novelty"] = s.replayOf ? "seen" : "unseen";
        view["counted"] = !s.replayOf;
        view["elapsed_sec"] = 60 + 7 * s.cursor;
        view["note_max"] = 60;
        view["tier_change"] = SimJson{{"from", {{"label", "青铜"}}}, {"to", {{"label", "白银"}}}, {"direction", "up"}};
        view["wallet_change"] = SimJson{{"delta", 12}, {"balance", 340}};
        view["new_achievements"] = SimJson::array({{{"key", "first_beat"}, {"icon", "trophy"}, {"title", "第一次跑赢"}}});
        view["prev"] = SimJson{{"return_pct", -2.5}, {"open_count", 3}, {"max_drawdown_pct", -9.0}, {"played_bars", s.cursor}, {"note", "别追高"}};
    }
    return view;
}

SessionSim::Session SessionSim::fresh(const SimMode& mode, const SimJson& body) {
    Session s;
    s.mode = mode.mode;
    s.modeLabel = mode.label;
    s.allowShort = mode.allowShort;
    s.daily = flag(body, "daily");
    s.pattern = optText(body, "pattern");
    s.goal = optText(body, "goal");
    s.strategyId = optText(body, "strategy_id");
    s.openBody = body;
    return s;
}

// A start with a position: about half the cash in whole lots, bought above or below the first close
// as the requested profit or loss of the holding says.
void SessionSim::seed(Session& s, const SimJson& body) const {
    if (!flag(body, "hold")) return;
    const std::optional<QString> pnl = optText(body, "hold_pnl");
    const double factor = pnl == QStringLiteral("loss") ? 1.08 : pnl == QStringLiteral("profit") ? 0.92 : 1.0;
    const double price = round2(closeOf(0) * factor);
    const qint64 lot = lotSize(s);
    const qint64 qty = qint64(kInitialCash / 2 / price / double(lot)) * lot;
    s.qty = qty;
    s.avgCost = price;
    s.cash = kInitialCash - price * double(qty);
    s.startEquity = s.cash + double(qty) * closeOf(0);
    s.seededEntry = SimJson{{"bar_index", 0}, {"price", price}, {"qty", qty}};
    addFill(s, 0, "buy", qty, price, "seeded", true);
}

SimAnswer SessionSim::open(const SimJson& body) {
    if (!body.is_object() || !body.contains("mode")) return SimAnswer::refused(422, SimJson::array({{{"msg", "mode 必填"}}}));
    const SimMode* mode = modeOf(qtext(body["mode"]));
    if (!mode) return SimAnswer::refused(422, rule("没有这个模式", "unknown_mode"));
    if (!mode->ready) return SimAnswer::refused(422, rule(mode->reason ? text(*mode->reason).c_str() : "这个模式还没开放", "mode_not_ready"));
    if (flag(body, "resume_active") && !flag(body, "redraw")) {
        const std::optional<QString> active = newestActive(mode->mode);
        if (active) return SimAnswer::ok(viewOf(*active, _sessions[*active]));
    }
    Session s = fresh(*mode, body);
    seed(s, body);
    if (flag(body, "redraw")) s.redraws = ++_redraws;
    const QString id = newId();
    _sessions.insert(id, s);
    return SimAnswer::ok(viewOf(id, s));
}

SimAnswer SessionSim::get(const QString& id) const {
    return _sessions.contains(id) ? SimAnswer::ok(viewOf(id, _sessions[id])) : missing();
}

SimAnswer SessionSim::remove(const QString& id) { return _sessions.remove(id) ? SimAnswer::ok(SimJson::object()) : missing(); }

SimAnswer SessionSim::step(const QString& id, const SimJson& body) {
    if (!_sessions.contains(id)) return missing();
    Session& s = _sessions[id];
    if (s.finished) return SimAnswer::refused(422, rule("这一局已经结束", "finished"));
    if (s.cursor >= kTotalBars) return SimAnswer::refused(422, rule("已经是最后一根", "at_end"));
    const int steps = std::max(1, body.is_object() ? body.value("steps", 1) : 1);
    for (int i = 0; i < steps && s.cursor < kTotalBars; ++i) {
        ++s.cursor;
        s.boughtThisBar = 0;
        if (s.cursor < kTotalBars) checkLevels(s, s.cursor);
    }
    return SimAnswer::ok(viewOf(id, s));
}

void SessionSim::addFill(Session& s, int row, const char* side, qint64 qty, double price, const char* kind,
                         bool forced) const {
    s.fills.push_back(SimJson{{"bar_index", row}, {"side", side}, {"qty", qty}, {"price", price},
                              {"forced", forced}, {"kind", kind}, {"fee", round2(price * double(qty) * 0.0003)}});
}

// Cash and position after one fill; the average cost follows opening trades only.
void SessionSim::trade(Session& s, const char* side, qint64 qty, double price) const {
    const std::string what(side);
    if (what == "buy" || what == "short") {
        const qint64 held = std::llabs(s.qty);
        s.avgCost = (s.avgCost * double(held) + price * double(qty)) / double(held + qty);
        if (what == "buy") {
            s.qty += qty;
            s.cash -= price * double(qty);
            s.boughtThisBar += qty;
        } else {
            s.qty -= qty;
            s.cash += price * double(qty);
        }
    } else if (what == "sell") {
        s.qty -= qty;
        s.cash += price * double(qty);
    } else {
        s.qty += qty;
        s.cash -= price * double(qty);
    }
    if (s.qty == 0) s.avgCost = 0;
}

// The worst price inside the bar decides: a long stop trips when the low reaches it, a take when the
// high does (mirrored for a short). A bar that opens beyond the level fills at its open; when both
// levels are inside one bar the stop wins.
void SessionSim::checkLevels(Session& s, int row) const {
    if (s.qty == 0 || (!s.stopLoss && !s.takeProfit)) return;
    const Bar bar = barOf(pathIndex(row));
    const bool isLong = s.qty > 0;
    std::optional<double> price;
    const char* kind = "";
    if (s.stopLoss) {
        const double stop = *s.stopLoss;
        if (isLong && bar.low <= stop) price = std::min(bar.open, stop);
        if (!isLong && bar.high >= stop) price = std::max(bar.open, stop);
        kind = "stop";
    }
    if (!price && s.takeProfit) {
        const double take = *s.takeProfit;
        if (isLong && bar.high >= take) price = std::max(bar.open, take);
        if (!isLong && bar.low <= take) price = std::min(bar.open, take);
        kind = "take";
    }
    if (!price) return;
    const qint64 qty = std::llabs(s.qty);
    const char* side = isLong ? "sell" : "cover";
    trade(s, side, qty, *price);
    addFill(s, row, side, qty, *price, kind, true);
    s.stopLoss.reset();
    s.takeProfit.reset();
}

SimAnswer SessionSim::order(const QString& id, const SimJson& body) {
    if (!_sessions.contains(id)) return missing();
    Session& s = _sessions[id];
    if (s.finished) return SimAnswer::refused(422, rule("这一局已经结束", "finished"));
    if (s.cursor >= kTotalBars) return SimAnswer::refused(422, rule("已经是最后一根，不能再下单", "at_end"));
    const std::string side = body.is_object() ? body.value("side", std::string()) : std::string();
    const double price = closeOf(lastRow(s));
    const qint64 lot = lotSize(s);
    const double pct = std::clamp(body.is_object() ? body.value("pct", 1.0) : 1.0, 0.0, 1.0);
    const bool hasQty = body.is_object() && body.contains("qty") && body["qty"].is_number();
    auto sized = [&](qint64 base) { return hasQty ? body["qty"].get<qint64>() : qint64(double(base) * pct / double(lot)) * lot; };
    qint64 qty = 0;
    if (side == "buy" || side == "short") {
        if (side == "short" && !s.allowShort) return SimAnswer::refused(422, rule("这个模式不能做空", "no_short"));
        if (side == "buy" && s.qty < 0) return SimAnswer::refused(422, rule("先平掉空单再买入", "opposite_position"));
        if (side == "short" && s.qty > 0) return SimAnswer::refused(422, rule("先卖出多单再做空", "opposite_position"));
        qty = sized(maxOpenQty(s));
        if (qty <= 0 || qty % lot != 0) return SimAnswer::refused(422, rule("数量要是整手", "lot_size"));
        if (qty > maxOpenQty(s)) return SimAnswer::refused(422, rule("现金不够", "cash"));
    } else if (side == "sell") {
        if (s.qty <= 0) return SimAnswer::refused(422, rule("没有可卖的持仓", "no_position"));
        qty = sized(sellable(s));
        if (qty <= 0 || qty > sellable(s)) return SimAnswer::refused(422, rule("今天买入的明天才能卖（T+1）", "t_plus_one"));
    } else if (side == "cover") {
        if (s.qty >= 0) return SimAnswer::refused(422, rule("没有空单可平", "no_position"));
        qty = std::min(sized(-s.qty), -s.qty);
        if (qty <= 0) return SimAnswer::refused(422, rule("数量要是整手", "lot_size"));
    } else {
        return SimAnswer::refused(422, rule("不认识的方向", "side"));
    }
    trade(s, side.c_str(), qty, price);
    addFill(s, lastRow(s), side.c_str(), qty, price, "manual", false);
    if (s.qty == 0) {
        s.stopLoss.reset();
        s.takeProfit.reset();
    }
    return SimAnswer::ok(viewOf(id, s));
}

SimAnswer SessionSim::bracket(const QString& id, const SimJson& body) {
    if (!_sessions.contains(id)) return missing();
    Session& s = _sessions[id];
    if (s.finished) return SimAnswer::refused(422, rule("这一局已经结束", "finished"));
    auto level = [&](const char* key) -> std::optional<double> {
        if (!body.is_object() || !body.contains(key) || !body[key].is_number()) return std::nullopt;
        return body[key].get<double>();
    };
    const std::optional<double> take = level("take_profit"), stop = level("stop_loss");
    if ((take || stop) && s.qty == 0) return SimAnswer::refused(422, rule("没有持仓，不能设置止盈止损", "no_position"));
    const double price = closeOf(lastRow(s));
    const bool isLong = s.qty > 0;
    if (stop && (isLong ? *stop >= price : *stop <= price))
        return SimAnswer::refused(422, rule("止损价要在现价的亏损一侧", "bracket"));
    if (take && (isLong ? *take <= price : *take >= price))
        return SimAnswer::refused(422, rule("止盈价要在现价的盈利一侧", "bracket"));
    s.takeProfit = take;
    s.stopLoss = stop;
    return SimAnswer::ok(viewOf(id, s));
}

SimAnswer SessionSim::finish(const QString& id) {
    if (!_sessions.contains(id)) return missing();
    _sessions[id].finished = true;
    return SimAnswer::ok(viewOf(id, _sessions[id]));
}

SimAnswer SessionSim::replay(const QString& id) {
    if (!_sessions.contains(id)) return missing();
    const Session& original = _sessions[id];
    const SimMode* mode = modeOf(original.mode);
    if (!mode) return missing();
    Session s = fresh(*mode, original.openBody);
    seed(s, original.openBody);
    s.replayOf = id;
    const QString replayId = newId();
    _sessions.insert(replayId, s);
    return SimAnswer::ok(viewOf(replayId, s));
}

SimAnswer SessionSim::saveNote(const QString& id, const SimJson& body) {
    if (!_sessions.contains(id)) return missing();
    _sessions[id].note = body.is_object() ? body.value("note", SimJson()) : SimJson();
    return SimAnswer::ok(SimJson{{"note", _sessions[id].note}});
}

SimAnswer SessionSim::pin(const QString& id) const {
    if (!_sessions.contains(id)) return missing();
    const SimJson& note = _sessions[id].note;
    return SimAnswer::ok(SimJson{{"session_id", text(id)}, {"note", note.is_string() ? note : SimJson("")}});
}

SimAnswer SessionSim::archive(const QString& id, bool archived) {
    if (!_sessions.contains(id)) return missing();
    _sessions[id].archived = archived;
    return SimAnswer::ok(SimJson{{"archived", archived}});
}

// Minute points of one revealed day, moving from that bar's open to its close.
SimAnswer SessionSim::intraday(const QString& id, int row) const {
    if (!_sessions.contains(id)) return missing();
    const Session& s = _sessions[id];
    const int shown = s.finished ? kTotalBars : std::min(s.cursor + 1, kTotalBars);
    if (row < 0 || row >= shown) return SimAnswer::refused(422, rule("这一天还没揭晓", "row"));
    if (!hasMinutes(row)) return SimAnswer::ok(SimJson{{"available", false}, {"reason", "这一天没有分钟数据"}});
    const Bar bar = barOf(pathIndex(row));
    const int points = row % 11 == 5 ? 1 : 48;
    SimJson bars = SimJson::array();
    double turnover = 0, volume = 0;
    for (int i = 0; i < points; ++i) {
        const double t = points == 1 ? 1.0 : double(i) / (points - 1);
        const double wobble = 0.3 * (bar.high - bar.low) * std::sin(t * 3.14159265358979) * std::sin(i * 0.9 + row);
        const double close = round2(std::clamp(bar.open + (bar.close - bar.open) * t + wobble, bar.low, bar.high));
        const double v = std::round(bar.volume / points);
        turnover += close * v;
        volume += v;
        const int minute = 570 + i * 5 + (i >= 24 ? 90 : 0);
        bars.push_back(SimJson{{"t", text(QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0')))},
                               {"o", close}, {"h", close}, {"l", close}, {"c", close}, {"v", v},
                               {"avg", round2(turnover / volume)}});
    }
    SimJson ticks = SimJson::array({{{"at", 0}, {"label", "09:30"}}});
    if (points > 1) {
        ticks.push_back({{"at", points / 2}, {"label", "11:30"}});
        ticks.push_back({{"at", points - 1}, {"label", "15:00"}});
    }
    return SimAnswer::ok(SimJson{{"available", true}, {"scale_label", "5 分钟"}, {"prev_close", closeOf(row - 1)},
                                 {"bar_index", row}, {"ticks", ticks}, {"bars", bars}});
}

std::optional<QString> SessionSim::newestActive(const std::optional<QString>& mode) const {
    for (int n = _next - 1; n >= 1; --n) {
        const QString id = QStringLiteral("s-%1").arg(n);
        const auto it = _sessions.constFind(id);
        if (it != _sessions.cend() && !it->finished && !it->archived && (!mode || it->mode == *mode)) return id;
    }
    return std::nullopt;
}

SimAnswer SessionSim::activeSession() const {
    const std::optional<QString> id = newestActive(std::nullopt);
    if (!id) return SimAnswer::ok(SimJson{{"session", nullptr}});
    const Session& s = _sessions[*id];
    return SimAnswer::ok(SimJson{{"session", {{"session_id", text(*id)}, {"mode", text(s.mode)},
                                              {"mode_label", text(s.modeLabel)}, {"cursor", s.cursor},
                                              {"total_bars", kTotalBars}}}});
}

SimAnswer SessionSim::seek(const QString& id, int cursor) {
    if (!_sessions.contains(id)) return missing();
    Session& s = _sessions[id];
    s.cursor = std::clamp(cursor, 0, kTotalBars);
    s.boughtThisBar = 0;
    return SimAnswer::ok(viewOf(id, s));
}

SimJson SessionSim::historyRows() const {
    QList<QString> ids = _sessions.keys();
    std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return a.mid(2).toInt() > b.mid(2).toInt(); });
    SimJson rows = SimJson::array();
    for (const QString& id : ids) {
        const Session& s = _sessions[id];
        const SimJson view = viewOf(id, s);
        SimJson row{{"session_id", id.toStdString()}, {"mode", s.mode.toStdString()}, {"mode_label", s.modeLabel.toStdString()},
                    {"status", view["status"]}, {"total_bars", kTotalBars}, {"cursor", s.cursor},
                    {"created_at", "2026-12-14T08:00:00Z"}, {"counted", s.finished}, {"has_orders", !s.fills.empty()},
                    {"archived", s.archived}, {"daily", s.daily}};
        if (s.replayOf) row["replay_of"] = s.replayOf->toStdString();
        for (const char* key : {"score", "ts_code", "display_name", "note"})
            if (view.contains(key) && !view[key].is_null()) row[key] = view[key];
        rows.push_back(row);
    }
    return rows;
}

}  // namespace vl::stub
