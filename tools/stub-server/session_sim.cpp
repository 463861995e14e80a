#include "session_sim.h"

#include "session_goal.h"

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
std::string stamp(const QDateTime& at) { return text(at.toUTC().toString(Qt::ISODate)); }

constexpr double kFeeRate = 0.0003;
double feeOf(double price, qint64 qty) { return round2(price * double(qty) * kFeeRate); }

// Futures when the mode shorts, funds for the fund and index modes, otherwise shares.
Market marketOf(const SimJson& mode) {
    if (mode.value("allow_short", false)) return Market::futures;
    const std::string key = mode.value("mode", std::string());
    return key == "index" || key.find("etf") != std::string::npos ? Market::funds : Market::shares;
}

// A game's own seed from the dealing's seed and the game's number (0: today's question).
quint64 gameSeed(quint64 seed, int game) { return seed * 0x100000001B3ULL + quint64(game) * 0x9E3779B97F4A7C15ULL + 1; }

// A start that chose a year range or an opening setup is a custom game.
bool customStart(const SimJson& body) {
    return body.is_object() && (body.contains("year_from") || body.contains("year_to") || optText(body, "setup"));
}

SimJson achievement(const char* key, const char* icon, const char* title) {
    return SimJson{{"key", key}, {"icon", icon}, {"title", title}};
}

// Every seventh day has no minute bars; the fifth row of each eleven has one bar only.
bool hasMinutes(int row) { return row % 7 != 3; }

}  // namespace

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
        mode.market = marketOf(m);
        _modes.append(mode);
    }
    _strategies = strategies.value("items", SimJson::array());
    _patterns = patterns.value("items", SimJson::array());
    _goals = goals.value("items", SimJson::array());
}

void SessionSim::setStartDealing(Dealing dealing) {
    _startDealing = dealing;
    _dealing = dealing;
}

void SessionSim::advanceClock(qint64 seconds) { _heldClock = now().addSecs(seconds); }

QDateTime SessionSim::now() const { return _heldClock ? *_heldClock : QDateTime::currentDateTimeUtc(); }

void SessionSim::reset() {
    _heldClock.reset();
    _sessions.clear();
    _next = 1;
    _redraws = 0;
    _dealing = _startDealing;
    _standing = Standing{};
}

PriceTrack SessionSim::deal(const SimMode& mode, bool daily) {
    if (!_dealing.drawn) return PriceTrack::classic(mode.minute);
    return PriceTrack::drawn(gameSeed(_dealing.seed, daily ? 0 : _next), mode.minute, mode.market);
}

const SimMode* SessionSim::modeOf(const QString& mode) const {
    for (const SimMode& m : _modes)
        if (m.mode == mode) return &m;
    return nullptr;
}

QString SessionSim::newId() { return QStringLiteral("s-%1").arg(_next++); }

int SessionSim::lastRow(const Session& s) { return shownBars(s) - 1; }

int SessionSim::shownBars(const Session& s) { return std::min(s.cursor + 1, s.track.total()); }

double SessionSim::equityOf(const Session& s) { return s.cash + double(s.qty) * s.track.close(lastRow(s)); }

double SessionSim::holdReturnOf(const Session& s) { return (s.track.close(lastRow(s)) / s.track.close(0) - 1) * 100; }

double SessionSim::availableOf(const Session& s) {
    const double tied = leveraged(s) ? marginUsed(s) : double(std::llabs(s.qty)) * s.track.close(lastRow(s));
    return equityOf(s) - tied;
}

double SessionSim::marginUsed(const Session& s) {
    return leveraged(s) ? double(std::llabs(s.qty)) * s.avgCost / s.rules.maxLeverage : 0;
}

std::optional<double> SessionSim::liquidationPrice(const Session& s) {
    if (!leveraged(s) || s.qty == 0) return std::nullopt;
    const double margin = 1 / s.rules.maxLeverage;
    return round2(s.avgCost * (s.qty > 0 ? 1 - margin : 1 + margin));
}

bool SessionSim::counts(const Session& s) {
    if (s.replayOf || s.custom) return false;
    if (!s.daily) return true;
    const bool ordered = std::any_of(s.fills.begin(), s.fills.end(), [](const SimJson& f) { return f.value("kind", std::string()) == "manual"; });
    return ordered || s.cursor >= s.track.total() - 1;
}

qint64 SessionSim::sellable(const Session& s) const {
    if (s.qty <= 0) return 0;
    return s.rules.tPlusOne ? s.qty - s.boughtThisBar : s.qty;
}

// Each unit opened ties up its price (its margin, on margin) and pays its fee out of what is free,
// so that what is free never goes below 0 (a cent is kept back for the fee's rounding).
qint64 SessionSim::maxOpenQty(const Session& s) const {
    const double price = s.track.close(lastRow(s));
    const double perUnit = price * (1 / s.rules.maxLeverage + kFeeRate);
    const qint64 lot = s.rules.lotSize;
    const double free = availableOf(s) - 0.01;
    if (free <= 0 || perUnit <= 0) return 0;
    return std::max<qint64>(0, qint64(free / perUnit / double(lot)) * lot);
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

SessionLedger SessionSim::ledgerOf(const Session& s) const {
    QList<double> closes;
    for (int row = 0; row < shownBars(s); ++row) closes << s.track.close(row);
    return SessionLedger::of(s.fills, closes, s.cursor, kInitialCash, s.rules.maxLeverage);
}

SimJson SessionSim::scoreOf(const Session& s, const SessionLedger& ledger) const {
    const double equity = equityOf(s), ret = (equity / s.startEquity - 1) * 100, holdReturn = holdReturnOf(s);
    const auto liquidations = std::count_if(s.fills.begin(), s.fills.end(), [](const SimJson& f) { return f.value("kind", std::string()) == "liq"; });
    SimJson score{{"return_pct", round2(ret)}, {"benchmark_return_pct", round2(holdReturn)}, {"beat_benchmark", ret > holdReturn}};
    score.update(ledger.scoreMembers(s.startEquity, round2(ret)));
    score["liquidation_count"] = int(liquidations);
    score["busted"] = equity <= 0;
    return score;
}

// The numbers of the game before on the same instrument, as its own score has them.
SimJson SessionSim::prevOf(const Session& s) const {
    const auto it = s.prevId ? _sessions.constFind(*s.prevId) : _sessions.cend();
    if (it == _sessions.cend()) return SimJson();
    const SimJson score = scoreOf(*it, ledgerOf(*it));
    return SimJson{{"session_id", text(*s.prevId)}, {"return_pct", score["return_pct"]}, {"open_count", score["open_count"]},
                   {"max_drawdown_pct", score["max_drawdown_pct"]}, {"played_bars", score["played_bars"]},
                   {"note", it->note.is_string() ? it->note : SimJson()}};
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
    const SessionLedger ledger = ledgerOf(s);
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
                 {"avg_cost", std::round(s.avgCost * 10000) / 10000},
                 {"sellable", sellable(s)},
                 {"max_buy_qty", s.finished ? 0 : maxOpenQty(s)},
                 {"lot_size", s.rules.lotSize},
                 {"equity", round2(equity)},
                 {"last_close", last},
                 {"unit", s.rules.allowShort ? "手" : "股"},
                 {"bar_unit", track.minute() ? "分钟" : "天"},
                 {"bar_freq", track.minute() ? "minute" : "daily"},
                 {"allow_short", s.rules.allowShort},
                 {"t_plus_one", s.rules.tPlusOne},
                 {"max_leverage", s.rules.maxLeverage},
                 {"played_bars", s.cursor},
                 {"holding_days", ledger.holdingDays},
                 {"look_days", ledger.lookDays},
                 {"heavy_days", ledger.heavyDays},
                 {"open_count", ledger.openCount},
                 {"hold_return_pct", round2(holdReturnOf(s))},
                 {"has_benchmark", true},
                 {"take_profit", orNull(s.takeProfit)},
                 {"stop_loss", orNull(s.stopLoss)},
                 {"note", s.note},
                 {"custom", s.custom},
                 {"pattern", orNull(s.pattern)},
                 {"pattern_name", s.pattern ? namedItem(_patterns, *s.pattern, "name") : SimJson()},
                 {"pattern_side", orNull(s.patternSide)},
                 {"goal", orNull(s.goal)},
                 {"goal_title", s.goal ? namedItem(_goals, *s.goal, "title") : SimJson()},
                 {"replay_of", orNull(s.replayOf)},
                 {"redraws", s.redraws ? SimJson(*s.redraws) : SimJson()},
                 {"seeded_entry", s.seededEntry},
                 {"warmup", warmup},
                 {"bars", bars},
                 {"fills", s.fills}};
    // Minute bars of a day exist only for daily bars.
    if (!track.minute()) view["minute_days"] = minuteDays;
    view["available"] = round2(availableOf(s));
    if (leveraged(s)) {
        view["margin_used"] = round2(marginUsed(s));
        view["liquidation_price"] = orNull(liquidationPrice(s));
    }
    if (s.goal) {
        if (const auto progress = goalProgressOf(text(*s.goal), ledger, lastRow(s), last)) {
            view["goal_progress"] = progress->text;
            if (progress->onTrack) view["goal_on_track"] = *progress->onTrack;
        }
    }
    if (s.strategyId) view["strategy"] = strategyOf(*s.strategyId);
    if (s.finished) {
        view["ts_code"] = text(track.instrument().code);
        view["display_name"] = text(track.instrument().name);
        view["score"] = scoreOf(s, ledger);
        // What the finish answer brings for the reveal: the trainee's standing and the game before.
        view["novelty"] = s.seen ? "seen" : "unseen";
        view["counted"] = counts(s);
        view["elapsed_sec"] = std::max<qint64>(0, s.startedAt.secsTo(s.finishedAt));
        view["note_max"] = 60;
        view.update(s.awards);
        if (const SimJson prev = prevOf(s); !prev.is_null()) view["prev"] = prev;
    }
    return view;
}

SessionSim::Session SessionSim::fresh(const SimMode& mode, const SimJson& body) {
    Session s;
    s.rules = mode;
    s.track = deal(mode, flag(body, "daily"));
    s.daily = flag(body, "daily");
    s.custom = customStart(body);
    s.pattern = optText(body, "pattern");
    if (s.pattern) s.patternSide = namedItem(_patterns, *s.pattern, "side") == SimJson("exit") ? "exit" : "entry";
    s.goal = optText(body, "goal");
    s.strategyId = optText(body, "strategy_id");
    s.openBody = body;
    s.startedAt = now();
    return s;
}

// A start with a position: about half the cash in whole lots, bought above or below the first close
// as the requested profit or loss of the holding says. A game on an exit pattern always starts
// holding: what it practises is when to sell.
void SessionSim::seed(Session& s, const SimJson& body) const {
    if (!flag(body, "hold") && s.patternSide != QStringLiteral("exit")) return;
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

std::optional<QString> SessionSim::sameInstrument(const QString& except,
                                                  const std::function<bool(const Session&)>& wanted) const {
    const auto it = _sessions.constFind(except);
    if (it == _sessions.cend()) return std::nullopt;
    const QString code = it->track.instrument().code;
    return newest([&](const Session& other) { return &other != &*it && other.track.instrument().code == code && wanted(other); });
}

// A counted game earns the wallet's share of the game (more when it beat holding), moves the
// trainee's net wins towards the next tier, and unlocks an achievement only when it reaches one.
SimJson SessionSim::awardsOf(const Session& s) {
    if (!counts(s)) return SimJson::object();
    const SessionLedger ledger = ledgerOf(s);
    const bool beat = scoreOf(s, ledger)["beat_benchmark"] == SimJson(true);
    Standing& st = _standing;
    SimJson awards{{"wallet_change", {{"delta", beat ? 5 : 3}, {"balance", st.balance += beat ? 5 : 3}}}};
    st.net += beat ? 1 : -1;
    if (!st.promoted && st.net >= 6) awards["tier_change"] = {{"from", {{"label", "入门"}}}, {"to", {{"label", "稳手"}}}, {"direction", "up"}};
    if (st.promoted && st.net < 6) awards["tier_change"] = {{"from", {{"label", "稳手"}}}, {"to", {{"label", "入门"}}}, {"direction", "down"}};
    st.promoted = st.net >= 6;
    const bool stoppedOut = std::any_of(ledger.trips.begin(), ledger.trips.end(), [](const LedgerTrip& t) { return t.exit == "stop" && t.pnl < 0; });
    const bool heldWinner = std::any_of(ledger.trips.begin(), ledger.trips.end(), [](const LedgerTrip& t) { return t.pnl > 0 && t.closeI - t.openI >= 5; });
    st.beats += beat ? 1 : 0;
    st.holdStreak = heldWinner ? st.holdStreak + 1 : 0;
    SimJson earned = SimJson::array();
    const auto earn = [&](bool reached, const char* key, const char* icon, const char* title) {
        if (!reached || st.earned.contains(QLatin1String(key))) return;
        st.earned << QLatin1String(key);
        earned.push_back(achievement(key, icon, title));
    };
    earn(stoppedOut, "d1", "shield", "一次止损离场");
    earn(st.holdStreak >= 3, "p2", "hourglass", "连续 3 局拿满");
    earn(st.beats >= 10, "b2", "trophy", "跑赢 10 局");
    awards["new_achievements"] = earned;
    return awards;
}

SimAnswer SessionSim::open(const SimJson& body, const Asker& asker) {
    if (!body.is_object() || !body.contains("mode")) return SimAnswer::refused(422, SimJson::array({{{"msg", "mode 必填"}}}));
    const SimMode* mode = modeOf(qtext(body["mode"]));
    if (!mode) return SimAnswer::refused(422, rule("没有这个模式", "unknown_mode"));
    if (!mode->ready) return SimAnswer::refused(422, rule(mode->reason ? text(*mode->reason).c_str() : "这个模式还没开放", "mode_not_ready"));
    const bool daily = flag(body, "daily");
    // A day has one question: starting it again goes back to today's unfinished game.
    std::optional<QString> resumed;
    if (daily)
        resumed = newest([&](const Session& s) { return belongsTo(s, asker) && s.daily && !s.finished && !s.archived; });
    else if (flag(body, "resume_active") && !flag(body, "redraw"))
        resumed = newest([&](const Session& s) {
            return belongsTo(s, asker) && !s.daily && !s.finished && !s.archived && s.rules.mode == mode->mode;
        });
    if (resumed) return SimAnswer::ok(viewOf(*resumed, _sessions[*resumed]));
    Session s = fresh(*mode, body);
    s.user = asker.user;
    s.guest = asker.guest;
    seed(s, body);
    if (flag(body, "redraw")) s.redraws = ++_redraws;
    const QString id = newId();
    _sessions.insert(id, s);
    _sessions[id].seen = sameInstrument(id, [](const Session&) { return true; }).has_value();
    return SimAnswer::ok(viewOf(id, _sessions[id]));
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

// A trainee's fill keeps the reason id the order gave, so that the review can name it.
void SessionSim::addFill(Session& s, int row, const char* side, qint64 qty, double price, const char* kind,
                         bool forced, const std::string& reason) const {
    s.fills.push_back(SimJson{{"bar_index", row}, {"side", side}, {"qty", qty}, {"price", price},
                              {"forced", forced}, {"kind", kind}, {"fee", std::string(kind) == "seeded" ? 0.0 : feeOf(price, qty)}});
    if (!reason.empty()) s.fills.back()["reason"] = reason;
}

// Cash and position after one fill, its fee paid; the average cost follows opening trades only.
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
    s.cash -= feeOf(price, qty);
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
        const qint64 most = maxOpenQty(s);
        if (most < lot || (hasQty && body["qty"].get<qint64>() > most)) return SimAnswer::refused(422, rule("可用资金不够", "cash"));
        qty = sized(most);
        if (qty <= 0 || qty % lot != 0) return SimAnswer::refused(422, rule("数量要是整手", "lot_size"));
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
    const SimJson reason = body.is_object() ? body.value("reason", SimJson()) : SimJson();
    addFill(s, lastRow(s), side.c_str(), qty, price, "manual", false, reason.is_string() ? reason.get<std::string>() : std::string());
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

// Finishing settles the game once: its rewards and the game before on the same instrument are
// fixed then; finishing it again changes nothing.
SimAnswer SessionSim::finish(const QString& id) {
    if (!_sessions.contains(id)) return missing();
    Session& s = _sessions[id];
    if (!s.finished) {
        s.finished = true;
        s.finishedAt = now();
        s.prevId = sameInstrument(id, [](const Session& other) { return other.finished; });
        s.awards = awardsOf(s);
    }
    return SimAnswer::ok(viewOf(id, s));
}

// A replay is a fresh game on the same stretch; it is never today's question again.
SimAnswer SessionSim::replay(const QString& id) {
    if (!_sessions.contains(id)) return missing();
    const Session& original = _sessions[id];
    const SimMode* mode = modeOf(original.rules.mode);
    if (!mode) return missing();
    Session s = fresh(*mode, original.openBody);
    s.track = original.track;
    seed(s, original.openBody);
    s.daily = false;
    s.replayOf = id;
    s.seen = true;
    s.user = original.user;
    s.guest = original.guest;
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
    if (s.track.minute() || !hasMinutes(row)) return SimAnswer::ok(SimJson{{"available", false}, {"reason", "这一天没有分钟数据"}});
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

// An account's game is its own; a game started before signing in stays the guest's, and so the
// account's too while it asks from the same machine.
bool SessionSim::belongsTo(const Session& s, const Asker& asker) {
    return s.user.isEmpty() ? s.guest == asker.guest : s.user == asker.user;
}

SimAnswer SessionSim::activeSession(const Asker& asker) const {
    const std::optional<QString> id = newest([&](const Session& s) { return belongsTo(s, asker) && !s.finished && !s.archived; });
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
                    {"created_at", stamp(s.startedAt)}, {"counted", s.finished && counts(s)}, {"has_orders", !s.fills.empty()},
                    {"archived", s.archived}, {"daily", s.daily}, {"custom", s.custom}};
        if (s.replayOf) row["replay_of"] = s.replayOf->toStdString();
        if (s.finished) row["finished_at"] = stamp(s.finishedAt);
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
    for (int row = first; row < first + count && row <= it->track.lastRow(); ++row) bars.push_back(it->track.json(row));
    return bars;
}

}  // namespace vl::stub
