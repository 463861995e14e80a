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
// The minute path: smaller swings over the day, the same idea.
double minuteClose(int m) { return 20.0 * (1 + 0.04 * std::sin(m / 70.0)) * (1 + 0.00004 * m) + 0.04 * std::sin(m * 1.7); }
double minuteBenchmarkAt(int m) { return 3000.0 * (1 + 0.01 * std::sin(m / 90.0)); }

// The trading day of path index k: weekdays from 2021-01-04 on.
QDate dayOf(int k) {
    QDate day(2021, 1, 4);
    for (int i = 0; i < k; ++i) {
        day = day.addDays(1);
        while (day.dayOfWeek() > 5) day = day.addDays(1);
    }
    return day;
}

// Week and month bits of trading day k.
int calendarBits(int k) {
    const QDate day = dayOf(k), before = dayOf(k - 1);
    int groups = 0;
    if (k == 0 || day.weekNumber() != before.weekNumber()) groups |= 1;
    if (k == 0 || day.month() != before.month()) groups |= 2;
    return groups;
}

SimBar barFrom(double open, double close, double volume, double spread) {
    return SimBar{open, round2(std::max(open, close) * (1 + spread)), round2(std::min(open, close) * (1 - spread)), close, volume};
}

SimBar dayBar(int k) {
    const double close = round2(pathClose(k)), open = round2(pathClose(k - 1) * (1 + 0.004 * std::sin(k * 2.3)));
    return barFrom(open, close, std::round(120000 + 40000 * std::fabs(std::sin(k * 0.7))), 0.012);
}

SimBar minuteBar(int m) {
    const double close = round2(minuteClose(m)), open = round2(minuteClose(m - 1) * (1 + 0.0008 * std::sin(m * 2.3)));
    return barFrom(open, close, std::round(8000 + 3000 * std::fabs(std::sin(m * 0.7))), 0.001);
}

// "09:31" … "11:30", then "13:01" … "15:00".
QString minuteTime(int minuteOfDay) {
    const int clock = minuteOfDay < 120 ? 571 + minuteOfDay : 781 + (minuteOfDay - 120);
    return QStringLiteral("%1:%2").arg(clock / 60, 2, 10, QLatin1Char('0')).arg(clock % 60, 2, 10, QLatin1Char('0'));
}

// Every seventh day has no minute bars; the fifth row of each eleven has one bar only.
bool hasMinutes(int row) { return row % 7 != 3; }

}  // namespace

SimBar PriceTrack::bar(int row) const {
    const int k = warmup() + row;
    return minute ? minuteBar(k) : dayBar(k);
}

SimJson PriceTrack::json(int row) const {
    const int k = warmup() + row;
    const SimBar b = bar(row);
    QString date;
    int groups = 0;
    double benchmark = 0;
    if (minute) {
        const int day = k / kMinutesPerDay, at = k % kMinutesPerDay;
        date = dayOf(day).toString(Qt::ISODate) + u' ' + minuteTime(at);
        if (at == 0) groups = 4 | calendarBits(day);
        benchmark = minuteBenchmarkAt(k) / minuteBenchmarkAt(warmup());
    } else {
        date = dayOf(k).toString(Qt::ISODate);
        groups = calendarBits(k);
        benchmark = benchmarkAt(k) / benchmarkAt(warmup());
    }
    return SimJson{{"i", row},
                   {"o", b.open},
                   {"h", b.high},
                   {"l", b.low},
                   {"c", b.close},
                   {"v", b.volume},
                   {"a", std::round(b.volume * b.close)},
                   {"d", text(date)},
                   {"x", std::round(benchmark * 10000) / 10000},
                   {"g", groups}};
}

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
        // Modes that say nothing trade like shares (T+1, lots of 100) or, when they short, like futures.
        mode.tPlusOne = m.value("t_plus_one", !mode.allowShort);
        mode.lotSize = m.value("lot_size", mode.allowShort ? qint64(1) : qint64(100));
        mode.maxLeverage = std::max(1.0, m.value("max_leverage", 1.0));
        mode.minute = m.value("bar_freq", std::string("daily")) == "minute";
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

int SessionSim::lastRow(const Session& s) { return std::min(s.cursor, s.track.total() - 1); }

int SessionSim::shownBars(const Session& s) { return std::min(s.cursor + 1, s.track.total()); }

double SessionSim::equityOf(const Session& s) { return s.cash + double(s.qty) * s.track.close(lastRow(s)); }

double SessionSim::marginUsed(const Session& s) {
    return leveraged(s) ? double(std::llabs(s.qty)) * s.avgCost / s.rules.maxLeverage : 0;
}

std::optional<double> SessionSim::liquidationPrice(const Session& s) {
    if (!leveraged(s) || s.qty == 0) return std::nullopt;
    const double margin = 1 / s.rules.maxLeverage;
    return round2(s.avgCost * (s.qty > 0 ? 1 - margin : 1 + margin));
}

bool SessionSim::counts(const Session& s) {
    if (s.replayOf) return false;
    if (!s.daily) return true;
    const bool ordered = std::any_of(s.fills.begin(), s.fills.end(), [](const SimJson& f) { return f.value("kind", std::string()) == "manual"; });
    return ordered || s.cursor >= s.track.total() - 1;
}

qint64 SessionSim::sellable(const Session& s) const {
    if (s.qty <= 0) return 0;
    return s.rules.tPlusOne ? s.qty - s.boughtThisBar : s.qty;
}

// On margin the free equity times the leverage; otherwise the cash (a short's proceeds stay
// pledged against buying it back).
qint64 SessionSim::maxOpenQty(const Session& s) const {
    const double price = s.track.close(lastRow(s));
    const qint64 lot = s.rules.lotSize;
    const double budget = leveraged(s)   ? (equityOf(s) - marginUsed(s)) * s.rules.maxLeverage
                          : s.qty < 0    ? s.cash + double(s.qty) * price * 2
                                         : s.cash;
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

SimJson SessionSim::scoreOf(const Session& s, double equity, double holdReturn) const {
    const double ret = (equity / s.startEquity - 1) * 100;
    const auto liquidations = std::count_if(s.fills.begin(), s.fills.end(), [](const SimJson& f) { return f.value("kind", std::string()) == "liq"; });
    return SimJson{{"return_pct", round2(ret)},
                   {"benchmark_return_pct", round2(holdReturn)},
                   {"beat_benchmark", ret > holdReturn},
                   {"open_count", int(s.fills.size())},
                   {"played_bars", s.cursor},
                   {"liquidation_count", int(liquidations)}};
}

SimJson SessionSim::viewOf(const QString& id, const Session& s) const {
    const PriceTrack& track = s.track;
    const int shown = shownBars(s);
    SimJson warmup = SimJson::array(), bars = SimJson::array(), minuteDays = SimJson::array();
    for (int row = -track.warmup(); row < 0; ++row) warmup.push_back(track.json(row));
    for (int row = 0; row < shown; ++row) {
        bars.push_back(track.json(row));
        minuteDays.push_back(hasMinutes(row));
    }
    const double last = track.close(lastRow(s));
    const double equity = equityOf(s);
    const double holdReturn = (last / track.close(0) - 1) * 100;
    SimJson view{{"session_id", text(id)},
                 {"daily", s.daily},
                 {"mode", text(s.rules.mode)},
                 {"mode_label", text(s.rules.label)},
                 {"status", s.finished ? "finished" : "active"},
                 {"cursor", s.cursor},
                 {"total_bars", track.total()},
                 {"warmup_bars", track.warmup()},
                 {"initial_cash", kInitialCash},
                 {"start_equity", round2(s.startEquity)},
                 {"cash", round2(s.cash)},
                 {"qty", s.qty},
                 {"avg_cost", round2(s.avgCost)},
                 {"sellable", sellable(s)},
                 {"max_buy_qty", s.finished ? 0 : maxOpenQty(s)},
                 {"lot_size", s.rules.lotSize},
                 {"equity", round2(equity)},
                 {"last_close", last},
                 {"unit", s.rules.allowShort ? "手" : "股"},
                 {"bar_unit", track.minute ? "分钟" : "天"},
                 {"bar_freq", track.minute ? "minute" : "daily"},
                 {"allow_short", s.rules.allowShort},
                 {"t_plus_one", s.rules.tPlusOne},
                 {"max_leverage", s.rules.maxLeverage},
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
                 {"warmup", warmup},
                 {"bars", bars},
                 {"fills", s.fills}};
    // Minute bars of a day exist only for daily bars.
    if (!track.minute) view["minute_days"] = minuteDays;
    if (leveraged(s)) {
        view["margin_used"] = round2(marginUsed(s));
        view["available"] = round2(equity - marginUsed(s));
        view["liquidation_price"] = orNull(liquidationPrice(s));
    }
    if (s.strategyId) view["strategy"] = strategyOf(*s.strategyId);
    if (s.finished) {
        view["ts_code"] = "600036.SH";
        view["display_name"] = "招商银行";
        view["score"] = scoreOf(s, equity, holdReturn);
        // What the finish answer brings for the reveal: the trainee's standing and the game before.
        view["novelty"] = s.replayOf ? "seen" : "unseen";
        view["counted"] = counts(s);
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
    s.rules = mode;
    s.track.minute = mode.minute;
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
    const double first = s.track.close(0);
    const double price = round2(first * factor);
    const qint64 lot = s.rules.lotSize;
    const qint64 qty = qint64(kInitialCash / 2 / price / double(lot)) * lot;
    s.qty = qty;
    s.avgCost = price;
    s.cash = kInitialCash - price * double(qty);
    s.startEquity = s.cash + double(qty) * first;
    s.seededEntry = SimJson{{"bar_index", 0}, {"price", price}, {"qty", qty}};
    addFill(s, 0, "buy", qty, price, "seeded", true);
}

SimAnswer SessionSim::open(const SimJson& body) {
    if (!body.is_object() || !body.contains("mode")) return SimAnswer::refused(422, SimJson::array({{{"msg", "mode 必填"}}}));
    const SimMode* mode = modeOf(qtext(body["mode"]));
    if (!mode) return SimAnswer::refused(422, rule("没有这个模式", "unknown_mode"));
    if (!mode->ready) return SimAnswer::refused(422, rule(mode->reason ? text(*mode->reason).c_str() : "这个模式还没开放", "mode_not_ready"));
    const bool daily = flag(body, "daily");
    // A day has one question: starting it again goes back to today's unfinished game.
    std::optional<QString> resumed;
    if (daily)
        resumed = newest([](const Session& s) { return s.daily && !s.finished && !s.archived; });
    else if (flag(body, "resume_active") && !flag(body, "redraw"))
        resumed = newest([&](const Session& s) { return !s.daily && !s.finished && !s.archived && s.rules.mode == mode->mode; });
    if (resumed) return SimAnswer::ok(viewOf(*resumed, _sessions[*resumed]));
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
    const int total = s.track.total();
    if (s.finished) return SimAnswer::refused(422, rule("这一局已经结束", "finished"));
    if (s.cursor >= total) return SimAnswer::refused(422, rule("已经是最后一根", "at_end"));
    const int steps = std::max(1, body.is_object() ? body.value("steps", 1) : 1);
    for (int i = 0; i < steps && s.cursor < total; ++i) {
        ++s.cursor;
        s.boughtThisBar = 0;
        if (s.cursor >= total) break;
        checkLevels(s, s.cursor);
        checkLiquidation(s, s.cursor);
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

void SessionSim::forceClose(Session& s, int row, double price, const char* kind) const {
    const qint64 qty = std::llabs(s.qty);
    const char* side = s.qty > 0 ? "sell" : "cover";
    trade(s, side, qty, price);
    addFill(s, row, side, qty, price, kind, true);
    s.stopLoss.reset();
    s.takeProfit.reset();
}

// The worst price inside the bar decides: a long stop trips when the low reaches it, a take when the
// high does (mirrored for a short). A bar that opens beyond the level fills at its open; when both
// levels are inside one bar the stop wins. A stop beyond the liquidation price is never reached:
// the position is liquidated on the way there.
void SessionSim::checkLevels(Session& s, int row) const {
    if (s.qty == 0 || (!s.stopLoss && !s.takeProfit)) return;
    const SimBar bar = s.track.bar(row);
    const bool isLong = s.qty > 0;
    const std::optional<double> liquidation = liquidationPrice(s);
    const bool stopBeyondLiquidation =
        s.stopLoss && liquidation && (isLong ? *s.stopLoss < *liquidation : *s.stopLoss > *liquidation);
    std::optional<double> price;
    const char* kind = "";
    if (s.stopLoss && !stopBeyondLiquidation) {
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
    if (price) forceClose(s, row, *price, kind);
}

// A position still open after its levels whose bar reaches the liquidation price is closed there:
// the loss stops at the margin put up.
void SessionSim::checkLiquidation(Session& s, int row) const {
    const std::optional<double> liquidation = liquidationPrice(s);
    if (!liquidation) return;
    const SimBar bar = s.track.bar(row);
    if (s.qty > 0 ? bar.low <= *liquidation : bar.high >= *liquidation) forceClose(s, row, *liquidation, "liq");
}

SimAnswer SessionSim::order(const QString& id, const SimJson& body) {
    if (!_sessions.contains(id)) return missing();
    Session& s = _sessions[id];
    if (s.finished) return SimAnswer::refused(422, rule("这一局已经结束", "finished"));
    if (s.cursor >= s.track.total()) return SimAnswer::refused(422, rule("已经是最后一根，不能再下单", "at_end"));
    const std::string side = body.is_object() ? body.value("side", std::string()) : std::string();
    const double price = s.track.close(lastRow(s));
    const qint64 lot = s.rules.lotSize;
    const double pct = std::clamp(body.is_object() ? body.value("pct", 1.0) : 1.0, 0.0, 1.0);
    const bool hasQty = body.is_object() && body.contains("qty") && body["qty"].is_number();
    auto sized = [&](qint64 base) { return hasQty ? body["qty"].get<qint64>() : qint64(double(base) * pct / double(lot)) * lot; };
    qint64 qty = 0;
    if (side == "buy" || side == "short") {
        if (side == "short" && !s.rules.allowShort) return SimAnswer::refused(422, rule("这个模式不能做空", "no_short"));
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
    const double price = s.track.close(lastRow(s));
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

// A replay is a fresh game on the same stretch; it is never today's question again.
SimAnswer SessionSim::replay(const QString& id) {
    if (!_sessions.contains(id)) return missing();
    const Session& original = _sessions[id];
    const SimMode* mode = modeOf(original.rules.mode);
    if (!mode) return missing();
    Session s = fresh(*mode, original.openBody);
    seed(s, original.openBody);
    s.daily = false;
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
    if (row < 0 || row >= shownBars(s)) return SimAnswer::refused(422, rule("这一天还没揭晓", "row"));
    if (s.track.minute || !hasMinutes(row)) return SimAnswer::ok(SimJson{{"available", false}, {"reason", "这一天没有分钟数据"}});
    const SimBar bar = s.track.bar(row);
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
    return SimAnswer::ok(SimJson{{"available", true}, {"scale_label", "5 分钟"}, {"prev_close", s.track.close(row - 1)},
                                 {"bar_index", row}, {"ticks", ticks}, {"bars", bars}});
}

std::optional<QString> SessionSim::newest(const std::function<bool(const Session&)>& wanted) const {
    for (int n = _next - 1; n >= 1; --n) {
        const QString id = QStringLiteral("s-%1").arg(n);
        const auto it = _sessions.constFind(id);
        if (it != _sessions.cend() && wanted(*it)) return id;
    }
    return std::nullopt;
}

SimAnswer SessionSim::activeSession() const {
    const std::optional<QString> id = newest([](const Session& s) { return !s.finished && !s.archived; });
    if (!id) return SimAnswer::ok(SimJson{{"session", nullptr}});
    const Session& s = _sessions[*id];
    return SimAnswer::ok(SimJson{{"session", {{"session_id", text(*id)}, {"mode", text(s.rules.mode)},
                                              {"mode_label", text(s.rules.label)}, {"cursor", s.cursor},
                                              {"total_bars", s.track.total()}}}});
}

SimAnswer SessionSim::seek(const QString& id, int cursor) {
    if (!_sessions.contains(id)) return missing();
    Session& s = _sessions[id];
    s.cursor = std::clamp(cursor, 0, s.track.total());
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
        SimJson row{{"session_id", id.toStdString()}, {"mode", s.rules.mode.toStdString()}, {"mode_label", s.rules.label.toStdString()},
                    {"status", view["status"]}, {"total_bars", s.track.total()}, {"cursor", s.cursor},
                    {"created_at", "2026-12-14T08:00:00Z"}, {"counted", s.finished && counts(s)}, {"has_orders", !s.fills.empty()},
                    {"archived", s.archived}, {"daily", s.daily}};
        if (s.replayOf) row["replay_of"] = s.replayOf->toStdString();
        for (const char* key : {"score", "ts_code", "display_name", "note"})
            if (view.contains(key) && !view[key].is_null()) row[key] = view[key];
        rows.push_back(row);
    }
    return rows;
}

std::optional<DailyPlay> SessionSim::dailyPlay() const {
    const std::optional<QString> id = newest([](const Session& s) { return s.daily && s.finished; });
    if (!id) return std::nullopt;
    return DailyPlay{*id, counts(_sessions[*id])};
}

SimJson SessionSim::barsAfterShown(const QString& id, int count) const {
    SimJson bars = SimJson::array();
    const auto it = _sessions.constFind(id);
    if (it == _sessions.cend()) return bars;
    const int first = shownBars(*it);
    for (int row = first; row < first + count; ++row) bars.push_back(it->track.json(row));
    return bars;
}

}  // namespace vl::stub
