/*
 * Runs simulated trading games for each owner: it deals a price track, reveals it bar by bar,
 * fills orders at the last shown close and settles the result into a wallet. Opening builds a
 * Session with fresh and seed and stores it with enter; stepping moves its cursor and lets stops,
 * takes and liquidation act on each new bar; orders change cash and position and append to the
 * fills. Views, scores and records are worked out again from those fills through SessionLedger
 * when they are asked for. Games, wallets, swaps and the game in hand are kept in tables keyed by
 * owner. gamesOf has to run before an owner's tables are read, because it creates them with the
 * opening grant and the past games.
 */
#include "session_sim.h"

#include "session_goal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vl::stub {

namespace {

double round2(double v) { return std::round(v * 100) / 100; }
std::string text(const QString& s) { return s.toStdString(); }
// Anything but a JSON string gives an empty text, so an absent field can be passed in as a null
// value.
QString qtext(const SimJson& v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString(); }
// An absent key, a value of another type and an empty text all mean "not given", so callers have
// one case to test.
std::optional<QString> optText(const SimJson& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return std::nullopt;
    const QString value = qtext(body[key]);
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}
// Only a JSON true sets a flag; 1 or "true" leaves it unset.
bool flag(const SimJson& body, const char* key) { return body.is_object() && body.value(key, SimJson(false)) == SimJson(true); }
SimJson orNull(const std::optional<double>& v) { return v ? SimJson(*v) : SimJson(nullptr); }
SimJson orNull(const std::optional<QString>& v) { return v ? SimJson(text(*v)) : SimJson(nullptr); }
SimJson rule(const char* message, const char* reason) { return SimJson{{"message", message}, {"reason", reason}}; }
// find looks among the asker's own games, so another owner's id gets the same answer as an unknown
// one.
SimAnswer missing() { return SimAnswer::refused(404, "没有这一局"); }
std::string stamp(const QDateTime& at) { return text(at.toUTC().toString(Qt::ISODate)); }

// Shared by feeOf, which charges the fee, and maxOpenQty, which keeps room for it; the two must
// use the same rate. 1000 units at 10.00 cost 3.00.
constexpr double kFeeRate = 0.0003;
double feeOf(double price, qint64 qty) { return round2(price * double(qty) * kFeeRate); }

// Futures when the mode shorts, funds for the fund and index modes, otherwise shares.
Market marketOf(const SimJson& mode) {
    // Shorting is tested first, so a mode that allows it is futures whatever its key says.
    if (mode.value("allow_short", false)) return Market::futures;
    const std::string key = mode.value("mode", std::string());
    return key == "index" || key.find("etf") != std::string::npos ? Market::funds : Market::shares;
}

// A game's own seed from the dealing's seed and the game's number (0: today's question).
quint64 gameSeed(quint64 seed, int game) { return seed * 0x100000001B3ULL + quint64(game) * 0x9E3779B97F4A7C15ULL + 1; }

// A start that chose a year range or an opening setup is a custom game.
bool customStart(const SimJson& body) {
    // The year bounds count by their mere presence, the setup only when it holds a text. counts()
    // leaves custom games out, so what is listed here decides whether a game pays.
    return body.is_object() && (body.contains("year_from") || body.contains("year_to") || optText(body, "setup"));
}

// Every seventh day has no minute bars; the fifth row of each eleven has one bar only.
bool hasMinutes(int row) {
    // Rows 3, 10, 17 and so on have none.
    return row % 7 != 3;
}

// A fixed time for the opening grant, independent of now(), so that the wallet's first entry is
// the same whenever its owner first asks.
QDateTime openedAt() {
    return QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC);
}

// The bar before `row` rose and fell back on heavy volume: an upper shadow at least twice its body
// and 40 % of its range, on more than 1.5 times the volume of the five bars before it.
bool chasedAHigh(const PriceTrack& track, int row) {
    // Rows below 0 are warm-up bars, so a trade opened on row 0 is judged by rows -1 to -6. A bar
    // that opens at 10, peaks at 11, bottoms at 9.9 and closes at 10.2 has a shadow of 0.8 against
    // a body of 0.2 and a range of 1.1, and passes both shape tests.
    const SimBar bar = track.bar(row - 1);
    const double range = bar.high - bar.low, body = std::fabs(bar.close - bar.open);
    const double shadow = bar.high - std::max(bar.open, bar.close);
    // The range test is needed for a flat bar: its shadow and body are both 0, which neither of
    // the other two comparisons would turn away.
    if (range <= 0 || shadow < 2 * body || shadow < 0.4 * range) return false;
    double volume = 0;
    for (int back = 2; back <= 6; ++back) volume += track.bar(row - back).volume;
    return bar.volume > 1.5 * volume / 5;
}

// What a pattern's rule reads off its signal bar (the game's first), in the rule's words and with
// that bar's own figures, so that the evidence behind the header's chip agrees with the chart.
SimJson patternFacts(const QString& pattern, const PriceTrack& track) {
    const SimBar bar = track.bar(0);
    // high20 covers rows -20 to -1 and leaves the signal bar out, as the close is compared with
    // earlier highs. close20 starts with the signal bar's close and adds the 19 before it, so
    // dividing by 20 gives the average including this bar.
    double high20 = 0, volume5 = 0, close20 = bar.close;
    for (int row = -20; row < 0; ++row) high20 = std::max(high20, track.bar(row).high);
    for (int row = -5; row < 0; ++row) volume5 += track.bar(row).volume / 5;
    for (int row = -19; row < 0; ++row) close20 += track.close(row);
    const double volumeRatio = volume5 > 0 ? round2(bar.volume / volume5) : 0;
    if (pattern == QLatin1String("vol_break"))
        return {{"cond", "收盘站上前 20 根最高价，量比不低于 2"},
                {"vars", {{"close", bar.close}, {"high20", high20}, {"volume_ratio", volumeRatio}}},
                {"labels", {{"close", "收盘"}, {"high20", "前 20 根最高"}, {"volume_ratio", "量比（对前 5 根均量）"}}}};
    if (pattern == QLatin1String("pullback_ma20"))
        return {{"cond", "上升途中回落到 20 日线附近，量比低于 1"},
                {"vars", {{"low", bar.low}, {"ma20", round2(close20 / 20)}, {"volume_ratio", volumeRatio}}},
                {"labels", {{"low", "最低"}, {"ma20", "20 日线"}, {"volume_ratio", "量比（对前 5 根均量）"}}}};
    // Any pattern that is not one of the two above ends up here and is described by its upper
    // shadow, so a pattern with another rule needs its own branch.
    const double body = std::abs(bar.close - bar.open), upper = bar.high - std::max(bar.open, bar.close);
    return {{"cond", "上影线不短于实体的 2 倍"},
            {"vars", {{"upper_shadow", round2(upper)}, {"body", round2(body)}}},
            {"labels", {{"upper_shadow", "上影"}, {"body", "实体"}}}};
}

}  // namespace

// Replaces the whole catalogue. Running games keep the copy of the rules they were opened with,
// but a pointer from modeOf points into _modes and must not be held across this call.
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
        // marginUsed, maxOpenQty and liquidationPrice divide by the leverage, so a value below 1,
        // 0 included, is lifted to 1.
        mode.maxLeverage = std::max(1.0, m.value("max_leverage", 1.0));
        mode.minute = m.value("bar_freq", std::string("daily")) == "minute";
        mode.market = marketOf(m);
        _modes.append(mode);
    }
    _strategies = strategies.value("items", SimJson::array());
    _patterns = patterns.value("items", SimJson::array());
    _goals = goals.value("items", SimJson::array());
}

// Sets the dealing in force and the one reset() goes back to.
void SessionSim::setStartDealing(Dealing dealing) {
    _startDealing = dealing;
    _dealing = dealing;
}

// The first call stops the clock: from then on now() gives the held time and moves only by further
// calls. Advancing by 60 and then by 30 ends 90 seconds after the moment of the first call,
// however long the calls lay apart.
void SessionSim::advanceClock(qint64 seconds) { _heldClock = now().addSecs(seconds); }

QDateTime SessionSim::now() const {
    return _heldClock ? *_heldClock : QDateTime::currentDateTimeUtc();
}

// Dropping the games and wallets makes gamesOf build each owner again with the new past. Games
// played here go with them, while _next runs on.
void SessionSim::setPastGames(QList<PastGame> games) {
    _pastGames = std::move(games);
    _games.clear();
    _wallets.clear();
}

void SessionSim::setRewards(const SimJson& achievements, const SimJson& tier) {
    _achievements = achievements;
    _tier = tier;
}

// Clears what play has produced and keeps the catalogue, past games and rewards. With _next back
// at 1 the same sequence of starts gets the same ids and, under the same dealing, the same tracks.
void SessionSim::reset() {
    _heldClock.reset();
    _games.clear();
    _wallets.clear();
    _swaps.clear();
    _inHand.clear();
    _justSettled.clear();
    _next = 1;
    _redraws = 0;
    _dealing = _startDealing;
}

// Gives the owner's games and, on the first call, sets the owner up: an empty table, a wallet with
// the opening grant, then the past games played through. Three past games get the orders -3, -2
// and -1, below the numbers from 1 that enterNew hands out, so newest() prefers a game played
// here.
QHash<QString, SessionSim::Session>& SessionSim::gamesOf(const QString& owner) {
    if (const auto it = _games.find(owner); it != _games.end()) return *it;
    // The table and the wallet have to exist before playPast runs, as settling a past game looks
    // up earlier games and pays into the wallet.
    _games.insert(owner, {});
    _wallets[owner] = {WalletEntry{AccountWorld::ofOwner(owner).openingGrant(), QStringLiteral("opening"), {}, {}, openedAt()}};
    // Past games come before every game played here, whenever their trainee first asked.
    for (qsizetype n = 0; n < _pastGames.size(); ++n)
        playPast(owner, _pastGames[n], int(n - _pastGames.size()));
    return _games[owner];
}

// The pointer leads into the owner's hash, so it is good only until a game is added to or removed
// from that table.
SessionSim::Session* SessionSim::find(const Asker& asker, const QString& id) {
    QHash<QString, Session>& games = gamesOf(asker.owner());
    const auto it = games.find(id);
    return it == games.end() ? nullptr : &*it;
}

// Like find, but also marks the game as the one in hand, which is the game a later redraw swaps
// away. Calls that merely annotate or look aside, such as saveNote and intraday, use find so as
// not to move that mark.
SessionSim::Session* SessionSim::pickUp(const Asker& asker, const QString& id) {
    Session* s = find(asker, id);
    if (s) _inHand[s->owner] = s->id;
    return s;
}

// Stores the session under its id and returns the stored copy; changes to the argument afterwards
// would be lost. seen is worked out after storing, since sameInstrument leaves the game itself out
// by its id.
SessionSim::Session& SessionSim::enter(const QString& owner, const QString& id, Session s, int order) {
    s.id = id;
    s.owner = owner;
    s.order = order;
    Session& entered = _games[owner][id] = std::move(s);
    entered.seen = sameInstrument(entered, [](const Session&) { return true; }).has_value();
    return entered;
}

// A past game is played through the same rules as any other, on a stretch drawn from its id; it
// pays into the wallet like a game finished here, but it is part of where the trainee's standing
// starts, so it moves nothing else.
void SessionSim::playPast(const QString& owner, const PastGame& game, int order) {
    const SimMode* mode = modeOf(qtext(game.open.value("mode", SimJson())));
    // A past game whose mode is not in the catalogue is left out without an error.
    if (!mode) return;
    const QString id = AccountWorld::ofOwner(owner).gameId(game.id);
    Session s = fresh(owner, *mode, game.open);
    // Replaces the track that fresh dealt. It has to happen before seed, which prices the starting
    // position from the first close.
    s.track = PriceTrack::drawn(seedOf(id), mode->minute, mode->market);
    s.past = true;
    s.startedAt = game.createdAt;
    seed(s, game.open);
    Session& entered = enter(owner, id, s, order);
    // A move with both parts steps first and then orders. The answers are dropped, so a refused
    // move simply has no effect and the rest goes on.
    for (const SimJson& move : game.moves) {
        if (move.contains("steps")) stepped(entered, move);
        if (move.contains("order")) ordered(entered, move["order"]);
    }
    // settle reads finished games only and awardsOf reads past, so past is set above and the moves
    // are complete by now. A game with any other end is not settled and pays nothing.
    if (game.end == PastGame::End::finished) settle(entered, game.finishedAt);
    entered.abandoned = game.end == PastGame::End::abandoned;
    entered.archived = game.archived;
    if (!game.note.is_null()) entered.note = game.note;
}

// An owner whose world is not shared draws from that world's seed mixed with the dealing's. Shared
// worlds get the classic track, or one drawn from the dealing's seed alone. A daily game uses
// number 0, so repeated daily starts give the same stretch; other games use _next, the number
// enterNew gives them right after, so nothing may take a number in between.
PriceTrack SessionSim::deal(const QString& owner, const SimMode& mode, bool daily) {
    const AccountWorld world = AccountWorld::ofOwner(owner);
    if (!world.shared())
        return PriceTrack::drawn(gameSeed(world.seed() ^ _dealing.seed, daily ? 0 : _next), mode.minute, mode.market);
    if (!_dealing.drawn) return PriceTrack::classic(mode.minute);
    return PriceTrack::drawn(gameSeed(_dealing.seed, daily ? 0 : _next), mode.minute, mode.market);
}

const SimMode* SessionSim::modeOf(const QString& mode) const {
    for (const SimMode& m : _modes)
        if (m.mode == mode) return &m;
    return nullptr;
}

// One number serves as both id and order, so a later game has the higher order.
SessionSim::Session& SessionSim::enterNew(const QString& owner, Session s) {
    const int n = _next++;
    return enter(owner, AccountWorld::ofOwner(owner).gameId(QStringLiteral("s-%1").arg(n)), std::move(s), n);
}

int SessionSim::lastRow(const Session& s) { return shownBars(s) - 1; }

// The cursor runs from 0 to total, one more position than there are bars. With 60 bars, cursor 0
// shows one bar, and cursors 59 and 60 both show all 60; the last step reveals nothing but makes
// the last row a played one.
int SessionSim::shownBars(const Session& s) { return std::min(s.cursor + 1, s.track.total()); }

// qty is negative for a short, whose sale money is already in cash. Shorting 2 at 100 adds 200 to
// the cash; at a close of 90 the position counts -180, so the equity is up by 20 before fees.
double SessionSim::equityOf(const Session& s) { return s.cash + double(s.qty) * s.track.close(lastRow(s)); }

double SessionSim::holdReturnOf(const Session& s) { return (s.track.close(lastRow(s)) / s.track.close(0) - 1) * 100; }

// What can still be put into new positions. Without leverage the holding ties up its market value:
// 500 in cash and 100 shares at 12 make an equity of 1700, of which 1200 is tied and 500 free.
// With leverage only the margin is tied, and open gains and losses move the free part.
double SessionSim::availableOf(const Session& s) {
    const double tied = leveraged(s) ? marginUsed(s) : double(std::llabs(s.qty)) * s.track.close(lastRow(s));
    return equityOf(s) - tied;
}

// Taken from the average cost, not the current price, so it changes with trades and not with bars:
// 10 units at an average of 100 with leverage 5 tie up 200.
double SessionSim::marginUsed(const Session& s) {
    return leveraged(s) ? double(std::llabs(s.qty)) * s.avgCost / s.rules.maxLeverage : 0;
}

std::optional<double> SessionSim::liquidationPrice(const Session& s) {
    if (!leveraged(s) || s.qty == 0) return std::nullopt;
    const double margin = 1 / s.rules.maxLeverage;
    // The price at which the loss equals the margin: with an average cost of 100 and leverage 10
    // that is 90 for a long and 110 for a short, put on the instrument's price step.
    return toStep(s.avgCost * (s.qty > 0 ? 1 - margin : 1 + margin), tickOf(s));
}

QString SessionSim::statusOf(const Session& s) {
    // Tested before finished, because a settled game can be swapped afterwards and then carries
    // both marks.
    if (s.swapped) return QStringLiteral("swapped");
    if (s.finished) return QStringLiteral("finished");
    return s.abandoned ? QStringLiteral("abandoned") : QStringLiteral("active");
}

// Decides whether a game pays and enters the trainee's record as counted. A daily game has to be
// really played: one manual fill is enough, or else its last bar must have been reached. Seeded
// and forced fills do not make it count.
bool SessionSim::counts(const Session& s) {
    if (s.replayOf || s.custom || s.swapped) return false;
    if (!s.daily) return true;
    const bool ordered = std::any_of(s.fills.begin(), s.fills.end(), [](const SimJson& f) { return f.value("kind", std::string()) == "manual"; });
    return ordered || s.cursor >= s.track.total() - 1;
}

qint64 SessionSim::sellable(const Session& s) const {
    if (s.qty <= 0) return 0;
    // Of 300 held with 100 bought on this bar, 200 can be sold under T+1. stepped clears
    // boughtThisBar on each new bar, which frees the rest. A seeded holding does not pass through
    // trade, so it can be sold on row 0.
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
    // The division is cut down to whole lots. With 10000 free, a price of 10, no leverage and lots
    // of 100, a unit needs 10.003, so 9999.99 covers 999 units and the answer is 900; without the
    // fee it would be 1000 and the cash would fall short.
    return std::max<qint64>(0, qint64(free / perUnit / double(lot)) * lot);
}

// Gives a null value for an id the list does not have, which the views pass on as null.
SimJson SessionSim::namedItem(const SimJson& list, const QString& id, const char* nameKey) const {
    for (const SimJson& item : list)
        if (qtext(item.value("id", SimJson())) == id) return item.value(nameKey, SimJson());
    return SimJson();
}

// Looks in the owner's own version of the strategies and falls back to a general name, so the view
// has a name to show even when the id is not listed.
SimJson SessionSim::strategyOf(const QString& owner, const QString& id) const {
    const SimJson name = namedItem(AccountWorld::ofOwner(owner).strategies(_strategies), id, "name");
    return SimJson{{"id", text(id)}, {"name", name.is_string() ? name : SimJson("我的战法")}};
}

// Built anew from the fills on each call, so no stored count can drift from them. It starts from
// kInitialCash also for a seeded game, as the seeding buy is itself among the fills and takes its
// cost out.
SessionLedger SessionSim::ledgerOf(const Session& s) const {
    QList<double> closes;
    for (int row = 0; row < shownBars(s); ++row) closes << s.track.close(row);
    return SessionLedger::of(s.fills, closes, s.cursor, kInitialCash, s.rules.maxLeverage);
}

SimJson SessionSim::scoreOf(const Session& s, const SessionLedger& ledger) const {
    // The return is measured from startEquity, not from the initial cash, because a seeded holding
    // may start with a gain or a loss in it. Beating the benchmark is decided on the unrounded
    // values, so two equal-looking percentages can still give true.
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
    // A copy of the table, which keeps the iterator below valid for the rest of the method. prevId
    // may name a game that has since been removed; that gives null, like having no game before.
    const QHash<QString, Session> games = _games.value(s.owner);
    const auto it = s.prevId ? games.constFind(*s.prevId) : games.cend();
    if (it == games.cend()) return SimJson();
    const SimJson score = scoreOf(*it, ledgerOf(*it));
    return SimJson{{"session_id", text(*s.prevId)}, {"return_pct", score["return_pct"]}, {"open_count", score["open_count"]},
                   {"max_drawdown_pct", score["max_drawdown_pct"]}, {"played_bars", score["played_bars"]},
                   {"note", it->note.is_string() ? it->note : SimJson()}};
}

// Everything the client may know of a game at its present cursor. Bars after the last shown one
// stay out, and the instrument's code and name are added only once the game is finished, so a new
// field that gives away either belongs in the finished part.
SimJson SessionSim::viewOf(const Session& s) const {
    const PriceTrack& track = s.track;
    const int shown = shownBars(s);
    SimJson warmup = SimJson::array(), bars = SimJson::array(), minuteDays = SimJson::array();
    // Warm-up bars have negative rows and come oldest first, ending with row -1 right before the
    // game's first bar.
    for (int row = -track.warmup(); row < 0; ++row) warmup.push_back(track.json(row));
    for (int row = 0; row < shown; ++row) {
        bars.push_back(track.json(row));
        minuteDays.push_back(hasMinutes(row));
    }
    const double last = track.close(lastRow(s));
    const double equity = equityOf(s);
    // Worked out once and handed to the goal and the score, so the figures in one view come from
    // the same ledger.
    const SessionLedger ledger = ledgerOf(s);
    SimJson view{{"session_id", text(s.id)},
                 {"daily", s.daily},
                 {"mode", text(s.rules.mode)},
                 {"mode_label", text(s.rules.label)},
                 {"status", text(statusOf(s))},
                 {"cursor", s.cursor},
                 {"total_bars", track.total()},
                 {"warmup_bars", track.warmup()},
                 {"initial_cash", kInitialCash},
                 {"start_equity", round2(s.startEquity)},
                 {"cash", round2(s.cash)},
                 {"qty", s.qty},
                 {"avg_cost", std::round(s.avgCost * 10000) / 10000},
                 {"sellable", sellable(s)},
                 {"max_buy_qty", going(s) ? maxOpenQty(s) : 0},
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
                 // What the pattern's rule read off its bar, behind the header's pattern chip.
                 {"pattern_facts", s.pattern ? patternFacts(*s.pattern, track) : SimJson()},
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
            // A finished game has nothing left to come: it is on track when it met the goal, as its
            // review says.
            if (s.finished) view["goal_on_track"] = progress->done;
            else if (progress->onTrack) view["goal_on_track"] = *progress->onTrack;
        }
    }
    if (s.strategyId) view["strategy"] = strategyOf(s.owner, *s.strategyId);
    if (s.finished) {
        view["ts_code"] = text(track.instrument().code);
        view["display_name"] = text(track.instrument().name);
        view["score"] = scoreOf(s, ledger);
        // What the finish answer brings for the reveal: the trainee's standing and the game before.
        view["novelty"] = s.seen ? "seen" : "unseen";
        view["counted"] = counts(s);
        // Kept at 0 or above, since the clock can be moved or reset between start and finish.
        view["elapsed_sec"] = std::max<qint64>(0, s.startedAt.secsTo(s.finishedAt));
        view["note_max"] = 60;
        // Adds the wallet, tier and achievement members fixed when the game was settled; they are
        // not worked out again, so looking at the game later does not change them.
        view.update(s.awards);
        if (const SimJson prev = prevOf(s); !prev.is_null()) view["prev"] = prev;
    }
    return view;
}

// Prepares a session without storing it or giving it an id. Callers may still replace the track,
// then call seed, then enter it, in that order.
SessionSim::Session SessionSim::fresh(const QString& owner, const SimMode& mode, const SimJson& body) {
    Session s;
    s.rules = mode;
    s.track = deal(owner, mode, flag(body, "daily"));
    s.daily = flag(body, "daily");
    s.custom = customStart(body);
    s.pattern = optText(body, "pattern");
    // A pattern the catalogue does not know, or one with any side but "exit", is an entry pattern.
    // seed relies on this to decide whether the game starts with a holding.
    if (s.pattern) s.patternSide = namedItem(_patterns, *s.pattern, "side") == SimJson("exit") ? "exit" : "entry";
    s.goal = optText(body, "goal");
    s.strategyId = optText(body, "strategy_id");
    // The request is kept whole so that replay can open the game again with the same pattern, goal
    // and holding.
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
    // With a first close of 10.00, "loss" buys at 10.80 and "profit" at 9.20; no wish, or an
    // unknown one, buys at the close itself.
    const double factor = pnl == QStringLiteral("loss") ? 1.08 : pnl == QStringLiteral("profit") ? 0.92 : 1.0;
    const double first = s.track.close(0);
    const double price = toStep(first * factor, tickOf(s));
    const qint64 lot = s.rules.lotSize;
    const qint64 qty = qint64(kInitialCash / 2 / price / double(lot)) * lot;
    s.qty = qty;
    s.avgCost = price;
    s.cash = kInitialCash - price * double(qty);
    // The holding is valued at the first close, so its built-in gain or loss is part of the start
    // and the return begins at 0. 500 units bought at 9.20 with a first close of 10.00 start 400
    // above the initial cash.
    s.startEquity = s.cash + double(qty) * first;
    s.seededEntry = SimJson{{"bar_index", 0}, {"price", price}, {"qty", qty}};
    // Recorded as a fill so that the ledger arrives at the same cash and position. The kind
    // "seeded" makes it free of fees and keeps it out of the count of openings.
    addFill(s, 0, "buy", qty, price, "seeded", true);
}

// The owner's newest other game on the same instrument that meets the condition. The game itself
// is recognised by its id, so s must already have one.
std::optional<QString> SessionSim::sameInstrument(const Session& s,
                                                  const std::function<bool(const Session&)>& wanted) const {
    const QString code = s.track.instrument().code;
    return newest(s.owner, [&](const Session& other) {
        return other.id != s.id && other.track.instrument().code == code && wanted(other);
    });
}

// Works on the stored session and does so once. finished and finishedAt are set before awardsOf
// because recordOf lists finished games only, and this game has to be in that list for the
// comparison with and without it. An open position is not closed; the score values it at the last
// shown close.
void SessionSim::settle(Session& s, const QDateTime& at) {
    if (s.finished) return;
    s.finished = true;
    s.finishedAt = at;
    s.prevId = sameInstrument(s, [](const Session& other) { return other.finished; });
    s.awards = awardsOf(s);
}

// A counted game pays into the wallet (more when it beat holding), and announces the tier it moves
// the trainee to and the achievements it reaches, as the trainee's record with it and without it
// tell. A past game only pays: it is part of the record the trainee starts with.
SimJson SessionSim::awardsOf(const Session& s) {
    if (!counts(s)) return SimJson::object();
    const bool beat = scoreOf(s, ledgerOf(s))["beat_benchmark"] == SimJson(true);
    QList<WalletEntry>& wallet = _wallets[s.owner];
    wallet << WalletEntry{beat ? 5 : 3, QStringLiteral("settle"), s.id,
                          beat ? QStringLiteral("打完一局 · 跑赢一直拿着") : QString(), s.finishedAt};
    int balance = 0;
    // The balance is not stored anywhere; it is the sum over the entries, the new one included.
    for (const WalletEntry& entry : wallet) balance += entry.delta;
    SimJson awards{{"wallet_change", {{"delta", wallet.last().delta}, {"balance", balance}}}};
    if (s.past) return awards;
    const QList<FinishedGame> after = recordOf(s.owner);
    QList<FinishedGame> before = after;
    // The same record without this game: if the two give different tiers, the game caused the
    // move.
    before.removeIf([&s](const FinishedGame& g) { return g.id == s.id; });
    if (SimJson change = tierChangeOf(_tier, before, after); !change.is_null())
        awards["tier_change"] = change;
    // Filled in on a copy, so the catalogue of achievements stays as it was set for the next
    // owner.
    SimJson book = _achievements;
    putAchievementFigures(book, after);
    awards["new_achievements"] = achievementsEarnedIn(book, s.id);
    return awards;
}

SimAnswer SessionSim::open(const Asker& asker, const SimJson& body) {
    if (!body.is_object() || !body.contains("mode"))
        return SimAnswer::refused(422, SimJson::array({{{"msg", "mode 必填"}}}));
    const SimMode* mode = modeOf(qtext(body["mode"]));
    if (!mode) return SimAnswer::refused(422, rule("没有这个模式", "unknown_mode"));
    if (!mode->ready) return SimAnswer::refused(422, rule(mode->reason ? text(*mode->reason).c_str() : "这个模式还没开放", "mode_not_ready"));
    const bool daily = flag(body, "daily");
    // A day has one question: starting it again goes back to today's unfinished game.
    const QString owner = asker.owner();
    // newest() below does not create anything and finds no game for an owner it does not know, so
    // the tables must be set up first.
    gamesOf(owner);
    std::optional<QString> resumed;
    // A daily start goes back to its unfinished game without being asked, even with the redraw
    // flag; other modes do so only on request and only within the same mode. Archived games are
    // not resumed.
    if (daily)
        resumed = newest(owner, [&](const Session& s) { return s.daily && going(s) && !s.archived; });
    else if (flag(body, "resume_active") && !flag(body, "redraw"))
        resumed = newest(owner, [&](const Session& s) {
            return !s.daily && going(s) && !s.archived && s.rules.mode == mode->mode;
        });
    if (resumed) return SimAnswer::ok(viewOf(*pickUp(asker, *resumed)));
    Session s = fresh(owner, *mode, body);
    seed(s, body);
    if (flag(body, "redraw")) {
        s.redraws = ++_redraws;
        // Must come before the new game is entered and put in hand, or the new game would be the
        // one swapped away.
        swapAway(owner);
    }
    const Session& entered = enterNew(owner, s);
    _inHand[owner] = entered.id;
    return SimAnswer::ok(viewOf(entered));
}

// The game in hand is swapped when it is still going, or when the owner's last request settled it:
// the app settles a played game and draws the next one at once. A game the trainee settled and then
// looked at (its reveal reads the review, the lists refetch) is not swapped by the next one. A
// swapped game pays nothing: its payment leaves the wallet.
bool SessionSim::swapAway(const QString& owner) {
    const QString id = _inHand.value(owner);
    // Taking the mark also clears it, so a settled game can be swapped by the first redraw after
    // it and not by a later one.
    const bool settledJustNow = _justSettled.take(owner) == id;
    const auto games = _games.find(owner);
    // The game in hand may have been removed, or dropped with all games by setPastGames, while its
    // id is still noted here.
    if (id.isEmpty() || games == _games.end() || !games->contains(id)) return false;
    Session& s = (*games)[id];
    if (s.swapped || !(going(s) || (s.finished && settledJustNow))) return false;
    s.swapped = true;
    s.awards = SimJson::object();
    // The payment is found by the game's id, so the opening grant and other games' payments stay.
    // awards is emptied as well, or the view would still announce the payment.
    _wallets[owner].removeIf([&s](const WalletEntry& entry) { return entry.bizId == s.id; });
    // Kept apart from the game, with the time it had run, so that swapsOn can count a day's swaps
    // even after the game is removed.
    _swaps[owner] << Swap{now(), s.startedAt.secsTo(now())};
    return true;
}

// Reading a game also puts it in hand, so a redraw after it applies to the game last looked at.
SimAnswer SessionSim::get(const Asker& asker, const QString& id) {
    const Session* s = pickUp(asker, id);
    return s ? SimAnswer::ok(viewOf(*s)) : missing();
}

// Takes out the session alone: wallet entries, and marks that name it, stay. prevOf and swapAway
// therefore check that an id still exists.
SimAnswer SessionSim::remove(const Asker& asker, const QString& id) {
    return gamesOf(asker.owner()).remove(id) ? SimAnswer::ok(SimJson::object()) : missing();
}

SimAnswer SessionSim::step(const Asker& asker, const QString& id, const SimJson& body) {
    Session* s = pickUp(asker, id);
    return s ? stepped(*s, body) : missing();
}

SimAnswer SessionSim::stepped(Session& s, const SimJson& body) const {
    const int total = s.track.total();
    if (!going(s)) return SimAnswer::refused(422, rule("这一局已经结束", "finished"));
    if (s.cursor >= total) return SimAnswer::refused(422, rule("已经是最后一根", "at_end"));
    // A missing, zero or negative count moves one bar.
    const int steps = std::max(1, body.is_object() ? body.value("steps", 1) : 1);
    for (int i = 0; i < steps && s.cursor < total; ++i) {
        ++s.cursor;
        // A new bar makes the previous bar's purchases sellable under T+1.
        s.boughtThisBar = 0;
        // The last step goes past the final row, where there is no bar for the checks to read.
        if (s.cursor >= total) break;
        // Each bar passed is checked, also when many are stepped at once. Levels go first; if they
        // close the position, liquidationPrice gives none and the bar cannot close it twice.
        checkLevels(s, s.cursor);
        checkLiquidation(s, s.cursor);
    }
    return SimAnswer::ok(viewOf(s));
}

// A trainee's fill keeps the reason id the order gave, so that the review can name it.
void SessionSim::addFill(Session& s, int row, const char* side, qint64 qty, double price, const char* kind,
                         bool forced, const std::string& reason) const {
    // The fee comes from the same price and quantity trade used, so the ledger, which subtracts
    // this figure, reaches the same cash as the session. A new kind of fill needs both calls.
    s.fills.push_back(SimJson{{"bar_index", row}, {"side", side}, {"qty", qty}, {"price", price},
                              {"forced", forced}, {"kind", kind}, {"fee", std::string(kind) == "seeded" ? 0.0 : feeOf(price, qty)}});
    if (!reason.empty()) s.fills.back()["reason"] = reason;
}

// Cash and position after one fill, its fee paid; the average cost follows opening trades only.
void SessionSim::trade(Session& s, const char* side, qint64 qty, double price) const {
    // Checks nothing: the caller makes sure that qty is above 0 and fits the position, and that an
    // opening does not run against an opposite holding, for which the average below would have no
    // meaning.
    const std::string what(side);
    if (what == "buy" || what == "short") {
        // Read before the position changes, as the weight of the old cost: 100 held at 10 and 300
        // bought at 12 average 11.5. Closing part of a position leaves the average as it is.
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
    // Size and side are read first because trade brings the position to 0. The levels belonged to
    // that position and go with it, so they cannot act on the next one.
    const qint64 qty = std::llabs(s.qty);
    const char* side = s.qty > 0 ? "sell" : "cover";
    trade(s, side, qty, price);
    addFill(s, row, side, qty, price, kind, true);
    s.stopLoss.reset();
    s.takeProfit.reset();
}

// The worst price inside the bar decides: a long stop trips when the low reaches it, a take when the
// high does (mirrored for a short). A level fills at the first price of the instrument's step at or
// beyond it, and a bar that opens beyond the level fills at its open; when both levels are inside
// one bar the stop wins. A stop beyond the liquidation price is never reached: the position is
// liquidated on the way there.
void SessionSim::checkLevels(Session& s, int row) const {
    if (s.qty == 0 || (!s.stopLoss && !s.takeProfit)) return;
    const SimBar bar = s.track.bar(row);
    const bool isLong = s.qty > 0;
    const std::optional<double> liquidation = liquidationPrice(s);
    // With a long average of 100 and leverage 10, liquidation is at 90. A stop at 88 is skipped
    // here, and checkLiquidation closes the position at 90 instead.
    const bool stopBeyondLiquidation =
        s.stopLoss && liquidation && (isLong ? *s.stopLoss < *liquidation : *s.stopLoss > *liquidation);
    std::optional<double> price;
    const char* kind = "";
    if (s.stopLoss && !stopBeyondLiquidation) {
        const double stop = toStep(*s.stopLoss, tickOf(s), isLong ? -1 : 1);
        // A long stop at 9.50 fills at 9.50 when the bar opens at 9.80 and falls to 9.40, but at
        // 9.30 when the bar already opens there.
        if (isLong && bar.low <= stop) price = std::min(bar.open, stop);
        if (!isLong && bar.high >= stop) price = std::max(bar.open, stop);
        // Set even when the stop was not reached; a take below overwrites it, and without a price
        // it is not used.
        kind = "stop";
    }
    if (!price && s.takeProfit) {
        const double take = toStep(*s.takeProfit, tickOf(s), isLong ? 1 : -1);
        // Here an open beyond the level helps: a long take at 11.00 fills at 11.40 when the bar
        // opens at 11.40.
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
    // The fill is at the liquidation price itself even when the bar opens beyond it, unlike a
    // stop, which fills at the worse open.
    if (s.qty > 0 ? bar.low <= *liquidation : bar.high >= *liquidation) forceClose(s, row, *liquidation, "liq");
}

SimAnswer SessionSim::order(const Asker& asker, const QString& id, const SimJson& body) {
    Session* s = pickUp(asker, id);
    return s ? ordered(*s, body) : missing();
}

SimAnswer SessionSim::ordered(Session& s, const SimJson& body) const {
    if (!going(s)) return SimAnswer::refused(422, rule("这一局已经结束", "finished"));
    // At the last row orders are still taken; only after the step past it are they refused.
    if (s.cursor >= s.track.total())
        return SimAnswer::refused(422, rule("已经是最后一根，不能再下单", "at_end"));
    const std::string side = body.is_object() ? body.value("side", std::string()) : std::string();
    const double price = s.track.close(lastRow(s));
    const qint64 lot = s.rules.lotSize;
    const double pct = std::clamp(body.is_object() ? body.value("pct", 1.0) : 1.0, 0.0, 1.0);
    const bool hasQty = body.is_object() && body.contains("qty") && body["qty"].is_number();
    // An explicit qty wins over pct and is not rounded. Otherwise the share is cut to whole lots:
    // half of 900 in lots of 100 gives 400. Without qty and pct the order takes all that is
    // allowed.
    auto sized = [&](qint64 base) { return hasQty ? body["qty"].get<qint64>() : qint64(double(base) * pct / double(lot)) * lot; };
    qint64 qty = 0;
    if (side == "buy" || side == "short") {
        if (side == "short" && !s.rules.allowShort) return SimAnswer::refused(422, rule("这个模式不能做空", "no_short"));
        // One position has one average cost, so a game is either long or short; turning round
        // takes a closing order first.
        if (side == "buy" && s.qty < 0) return SimAnswer::refused(422, rule("先平掉空单再买入", "opposite_position"));
        if (side == "short" && s.qty > 0) return SimAnswer::refused(422, rule("先卖出多单再做空", "opposite_position"));
        const qint64 most = maxOpenQty(s);
        // An explicit quantity above the limit is refused rather than cut, so the trainee does not
        // get a smaller fill than ordered.
        if (most < lot || (hasQty && body["qty"].get<qint64>() > most)) return SimAnswer::refused(422, rule("可用资金不够", "cash"));
        qty = sized(most);
        if (qty <= 0 || qty % lot != 0) return SimAnswer::refused(422, rule("数量要是整手", "lot_size"));
    } else if (side == "sell") {
        if (s.qty <= 0) return SimAnswer::refused(422, rule("没有可卖的持仓", "no_position"));
        // The whole-lot test applies to openings only, so an explicit sale may leave or clear an
        // odd rest.
        qty = sized(sellable(s));
        if (qty <= 0 || qty > sellable(s)) return SimAnswer::refused(422, rule("今天买入的明天才能卖（T+1）", "t_plus_one"));
    } else if (side == "cover") {
        if (s.qty >= 0) return SimAnswer::refused(422, rule("没有空单可平", "no_position"));
        // Unlike a sale, a cover for more than the short is cut to it, so it cannot turn the
        // position long.
        qty = std::min(sized(-s.qty), -s.qty);
        if (qty <= 0) return SimAnswer::refused(422, rule("数量要是整手", "lot_size"));
    } else {
        return SimAnswer::refused(422, rule("不认识的方向", "side"));
    }
    // The order is filled at the last shown close and changes cash and position before it is
    // recorded; the view returned below already shows both.
    trade(s, side.c_str(), qty, price);
    const SimJson reason = body.is_object() ? body.value("reason", SimJson()) : SimJson();
    addFill(s, lastRow(s), side.c_str(), qty, price, "manual", false, reason.is_string() ? reason.get<std::string>() : std::string());
    // Levels without a position would act on whatever is opened next. A partial close keeps them.
    if (s.qty == 0) {
        s.stopLoss.reset();
        s.takeProfit.reset();
    }
    return SimAnswer::ok(viewOf(s));
}

SimAnswer SessionSim::bracket(const Asker& asker, const QString& id, const SimJson& body) {
    Session* found = pickUp(asker, id);
    if (!found) return missing();
    Session& s = *found;
    if (!going(s)) return SimAnswer::refused(422, rule("这一局已经结束", "finished"));
    // An absent key, a null or a text means no level. As both levels are assigned below, a request
    // that names one removes the other, and an empty one removes both.
    auto level = [&](const char* key) -> std::optional<double> {
        if (!body.is_object() || !body.contains(key) || !body[key].is_number()) return std::nullopt;
        return body[key].get<double>();
    };
    const std::optional<double> take = level("take_profit"), stop = level("stop_loss");
    if ((take || stop) && s.qty == 0) return SimAnswer::refused(422, rule("没有持仓，不能设置止盈止损", "no_position"));
    const double price = s.track.close(lastRow(s));
    const bool isLong = s.qty > 0;
    // For a long at 10.00 the stop must lie below 10.00 and the take above it; the price itself is
    // refused too, and a short has it the other way round.
    if (stop && (isLong ? *stop >= price : *stop <= price))
        return SimAnswer::refused(422, rule("止损价要在现价的亏损一侧", "bracket"));
    if (take && (isLong ? *take <= price : *take >= price))
        return SimAnswer::refused(422, rule("止盈价要在现价的盈利一侧", "bracket"));
    s.takeProfit = take;
    s.stopLoss = stop;
    // Stays true once a stop was set, also after it is removed, as the record asks whether the
    // trainee used one at all.
    s.stopSet = s.stopSet || stop.has_value();
    return SimAnswer::ok(viewOf(s));
}

// Finishing settles the game once: its rewards and the game before on the same instrument are
// fixed then; finishing it again, or a game swapped away, changes nothing.
SimAnswer SessionSim::finish(const Asker& asker, const QString& id) {
    Session* s = pickUp(asker, id);
    if (!s) return missing();
    if (!s->finished && !s->swapped) {
        settle(*s, now());
        // Noted only when this request did the settling, which lets a redraw right after it swap
        // the game.
        _justSettled[s->owner] = s->id;
    }
    return SimAnswer::ok(viewOf(*s));
}

// A replay is a fresh game on the same stretch; it is never today's question again.
SimAnswer SessionSim::replay(const Asker& asker, const QString& id) {
    const Session* original = find(asker, id);
    const SimMode* mode = original ? modeOf(original->rules.mode) : nullptr;
    if (!mode) return missing();
    Session s = fresh(asker.owner(), *mode, original->openBody);
    // Puts the original's track in place of the newly dealt one, before seed takes its price from
    // the first close.
    s.track = original->track;
    seed(s, original->openBody);
    s.daily = false;
    s.replayOf = id;
    s.seen = true;
    // enterNew adds to the table that original points into, so original must not be used from here
    // on.
    const Session& entered = enterNew(asker.owner(), s);
    _inHand[entered.owner] = entered.id;
    return SimAnswer::ok(viewOf(entered));
}

SimAnswer SessionSim::saveNote(const Asker& asker, const QString& id, const SimJson& body) {
    Session* s = find(asker, id);
    if (!s) return missing();
    // A request without a note clears the one there was. Notes can be saved on running and
    // finished games alike.
    s->note = body.is_object() ? body.value("note", SimJson()) : SimJson();
    return SimAnswer::ok(SimJson{{"note", s->note}});
}

SimAnswer SessionSim::pin(const Asker& asker, const QString& id) {
    const Session* s = find(asker, id);
    if (!s) return missing();
    return SimAnswer::ok(
        SimJson{{"session_id", text(id)}, {"note", s->note.is_string() ? s->note : SimJson("")}});
}

// An archived game stays in the history, but open and activeSession no longer go back to it.
SimAnswer SessionSim::archive(const Asker& asker, const QString& id, bool archived) {
    Session* s = find(asker, id);
    if (!s) return missing();
    s->archived = archived;
    return SimAnswer::ok(SimJson{{"archived", archived}});
}

// Five-minute points of one revealed day that put together make that day's bar.
SimAnswer SessionSim::intraday(const Asker& asker, const QString& id, int row) {
    const Session* found = find(asker, id);
    if (!found) return missing();
    const Session& s = *found;
    // Rows not yet shown are refused, so a running game cannot be read ahead through its minutes.
    if (row < 0 || row >= shownBars(s)) return SimAnswer::refused(422, rule("这一天还没揭晓", "row"));
    if (s.track.minute() || !hasMinutes(row))
        return SimAnswer::ok(SimJson{{"available", false}, {"reason", "这一天没有分钟数据"}});
    const std::vector<SimBar> points = dayInMinutes(s.track.bar(row), row % 11 == 5 ? 1 : 48, tickOf(s), row);
    SimJson bars = SimJson::array();
    double turnover = 0, volume = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SimBar& p = points[i];
        turnover += p.close * p.volume;
        volume += p.volume;
        // 570 is 09:30 in minutes of the day, and the 90 skips the midday break. Point 23 is at
        // 11:25, point 24 at 13:00 and point 47 at 14:55.
        const int minute = 570 + int(i) * 5 + (i >= 24 ? 90 : 0);
        bars.push_back(SimJson{{"t", text(QStringLiteral("%1:%2")
                                              .arg(minute / 60, 2, 10, QLatin1Char('0'))
                                              .arg(minute % 60, 2, 10, QLatin1Char('0')))},
                               {"o", p.open},
                               {"h", p.high},
                               {"l", p.low},
                               {"c", p.close},
                               {"v", p.volume},
                               {"avg", volume > 0 ? round2(turnover / volume) : p.close}});
    }
    SimJson ticks = SimJson::array({{{"at", 0}, {"label", "09:30"}}});
    if (points.size() > 1) {
        ticks.push_back({{"at", points.size() / 2}, {"label", "11:30"}});
        ticks.push_back({{"at", points.size() - 1}, {"label", "15:00"}});
    }
    return SimAnswer::ok(SimJson{{"available", true}, {"scale_label", "5 分钟"}, {"prev_close", s.track.close(row - 1)},
                                 {"bar_index", row}, {"ticks", ticks}, {"bars", bars}});
}

// The table has no order of its own, so the highest order number decides. The condition is asked
// only of games newer than the best so far and must not rely on seeing each game.
std::optional<QString> SessionSim::newest(const QString& owner,
                                          const std::function<bool(const Session&)>& wanted) const {
    const auto games = _games.constFind(owner);
    if (games == _games.cend()) return std::nullopt;
    const Session* best = nullptr;
    for (const Session& s : *games)
        if ((!best || s.order > best->order) && wanted(s)) best = &s;
    return best ? std::optional(best->id) : std::nullopt;
}

SimAnswer SessionSim::activeSession(const Asker& asker) {
    gamesOf(asker.owner());
    const std::optional<QString> id =
        newest(asker.owner(), [](const Session& s) { return going(s) && !s.archived; });
    if (!id) return SimAnswer::ok(SimJson{{"session", nullptr}});
    // Uses find, so asking which game is active does not put it in hand.
    const Session& s = *find(asker, *id);
    return SimAnswer::ok(SimJson{{"session",
                                  {{"session_id", text(*id)},
                                   {"mode", text(s.rules.mode)},
                                   {"mode_label", text(s.rules.label)},
                                   {"cursor", s.cursor},
                                   {"total_bars", s.track.total()}}}});
}

int SessionSim::adopt(const Asker& asker) {
    if (asker.user.isEmpty()) return 0;
    const QString from = Asker{{}, asker.guest}.owner(), to = asker.owner();
    // Both owners are set up before the references below are taken, so that no owner is added
    // while they are in use.
    gamesOf(from);
    gamesOf(to);
    QHash<QString, Session>& guests = _games[from];
    QHash<QString, Session>& mine = _games[to];
    int moved = 0;
    for (auto it = guests.begin(); it != guests.end();) {
        // Past games stay with the guest: gamesOf has already given the signed-in owner a set of
        // its own.
        if (it->past) {
            ++it;
            continue;
        }
        Session s = *it;
        s.owner = to;
        mine.insert(s.id, s);
        // Moves only what this game paid, so the guest's opening grant does not end up in the
        // other wallet.
        movePayments(s.id, from, to);
        it = guests.erase(it);
        ++moved;
    }
    return moved;
}

void SessionSim::movePayments(const QString& game, const QString& from, const QString& to) {
    // The entries are collected while they are removed and inserted afterwards. The search for
    // their place needs the target sorted by time; an entry with an equal time goes behind those
    // already there.
    QList<WalletEntry> paid;
    _wallets[from].removeIf([&](const WalletEntry& entry) {
        if (entry.bizId != game) return false;
        paid << entry;
        return true;
    });
    QList<WalletEntry>& target = _wallets[to];
    for (const WalletEntry& entry : paid) {
        // The log stays in the order the payments were made.
        const auto at = std::upper_bound(target.begin(), target.end(), entry,
                                         [](const WalletEntry& a, const WalletEntry& b) { return a.at < b.at; });
        target.insert(at, entry);
    }
}

// Looks through the games of all owners and jumps without playing the bars between, so stops,
// takes and liquidation do not act on them. A cursor out of range is brought to 0 or the track's
// total.
SimAnswer SessionSim::seek(const QString& id, int cursor) {
    for (QHash<QString, Session>& games : _games) {
        const auto it = games.find(id);
        if (it == games.end()) continue;
        Session& s = *it;
        s.cursor = std::clamp(cursor, 0, s.track.total());
        s.boughtThisBar = 0;
        return SimAnswer::ok(viewOf(s));
    }
    return missing();
}

SimJson SessionSim::historyRows(const Asker& asker) {
    QList<const Session*> games;
    for (const Session& s : gamesOf(asker.owner())) games << &s;
    std::sort(games.begin(), games.end(),
              [](const Session* a, const Session* b) { return a->order > b->order; });
    SimJson rows = SimJson::array();
    for (const Session* s : games) {
        // The row takes its fields from the full view, so the instrument's identity and the score
        // appear here under the same condition as there: once the game is finished.
        const SimJson view = viewOf(*s);
        SimJson row{{"session_id", text(s->id)},
                    {"mode", text(s->rules.mode)},
                    {"mode_label", text(s->rules.label)},
                    {"status", view["status"]},
                    {"total_bars", s->track.total()},
                    {"cursor", s->cursor},
                    {"created_at", stamp(s->startedAt)},
                    {"counted", s->finished && counts(*s)},
                    {"has_orders", !s->fills.empty()},
                    {"archived", s->archived},
                    {"daily", s->daily},
                    {"custom", s->custom}};
        if (s->replayOf) row["replay_of"] = text(*s->replayOf);
        if (s->finished) row["finished_at"] = stamp(s->finishedAt);
        for (const char* key : {"pattern_name", "score", "ts_code", "display_name", "note"})
            if (view.contains(key) && !view[key].is_null()) row[key] = view[key];
        // A swapped game has no result to list: it was left, not played out.
        if (s->swapped) row.erase("score");
        rows.push_back(row);
    }
    return rows;
}

// Today's question as played: the newest daily game that was finished and not swapped, with
// whether it counts. A daily game still going gives none.
std::optional<DailyPlay> SessionSim::dailyPlay(const Asker& asker) {
    gamesOf(asker.owner());
    const std::optional<QString> id =
        newest(asker.owner(), [](const Session& s) { return s.daily && s.finished && !s.swapped; });
    if (!id) return std::nullopt;
    return DailyPlay{*id, counts(*find(asker, *id))};
}

SimJson SessionSim::barsAfterShown(const Asker& asker, const QString& id, int count) {
    SimJson bars = SimJson::array();
    const Session* s = find(asker, id);
    if (!s) return bars;
    const int first = shownBars(*s);
    // Starts at the first hidden row and gives fewer bars than asked near the end. The cursor does
    // not move.
    for (int row = first; row < first + count && row <= s->track.lastRow(); ++row)
        bars.push_back(s->track.json(row));
    return bars;
}

QList<FinishedGame> SessionSim::finishedGames(const Asker& asker) {
    gamesOf(asker.owner());
    return recordOf(asker.owner());
}

// Finished games, the earliest finished first. Swapped ones are included and carry their mark, so
// whoever reads the record has to look at swapped and counted. It does not set the owner up, which
// finishedGames does beforehand.
QList<FinishedGame> SessionSim::recordOf(const QString& owner) const {
    QList<const Session*> games;
    const auto owned = _games.constFind(owner);
    if (owned == _games.cend()) return {};
    for (const Session& s : *owned)
        if (s.finished) games << &s;
    std::sort(games.begin(), games.end(),
              [](const Session* a, const Session* b) { return a->finishedAt < b->finishedAt; });
    QList<FinishedGame> out;
    for (const Session* s : games) out << finishedGameOf(*s);
    return out;
}

FinishedGame SessionSim::finishedGameOf(const Session& s) const {
    const SessionLedger ledger = ledgerOf(s);
    const SimJson score = scoreOf(s, ledger);
    FinishedGame g;
    g.id = s.id;
    g.mode = s.rules.mode;
    g.modeLabel = s.rules.label;
    g.market = s.rules.market;
    g.daily = s.daily;
    g.counted = counts(s);
    g.swapped = s.swapped;
    // On the first bar holding has earned nothing yet, so there is no comparison to speak of until
    // one step is made.
    g.compared = s.cursor > 0;
    g.returnPct = score.value("return_pct", 0.0);
    g.holdReturnPct = score.value("benchmark_return_pct", 0.0);
    g.beat = score.value("beat_benchmark", false);
    g.openCount = ledger.openCount;
    g.shorted = std::any_of(s.fills.begin(), s.fills.end(),
                            [](const SimJson& f) { return f.value("side", std::string()) == "short"; });
    g.liquidations = score.value("liquidation_count", 0);
    g.busted = score.value("busted", false);
    g.fees = score.value("total_fee", 0.0);
    g.feePct = score.value("fee_pct", 0.0);
    g.finishedAt = s.finishedAt;
    if (s.pattern) {
        g.pattern = *s.pattern;
        g.patternName = qtext(namedItem(_patterns, *s.pattern, "name"));
    }
    g.strategy = s.strategyId.value_or(QString());
    g.noted = !qtext(s.note).isEmpty();
    // One winning round trip over at least five bars is enough, such as row 3 to row 8.
    g.heldWinner = std::any_of(ledger.trips.begin(), ledger.trips.end(),
                               [](const LedgerTrip& t) { return t.pnl > 0 && t.closeI - t.openI >= 5; });
    // A stop closes every lot it meets in one fill: one stop, however many lots.
    QSet<int> stops;
    for (const LedgerTrip& t : ledger.trips)
        if (t.exit == "stop" && t.pnl < 0) stops.insert(t.closeI);
    g.stopsCut = int(stops.size());
    g.holdingDays = ledger.holdingDays;
    g.maxDrawdownPct = ledger.maxDrawdownPct;
    // Seeded lots are left out because the trainee did not choose their entry. A trade is one
    // closed lot, so a sale that closes two lots gives two.
    for (const LedgerTrip& t : ledger.trips)
        if (!t.seeded) g.trades << HeldTrade{t.closeI - t.openI, t.pnl > 0, chasedAHigh(s.track, t.openI)};
    g.stopSet = s.stopSet;
    return g;
}

int SessionSim::swapsOn(const Asker& asker, const QDate& day) const {
    const QList<Swap> swaps = _swaps.value(asker.owner());
    return int(std::count_if(swaps.begin(), swaps.end(),
                             [&day](const Swap& swap) { return traineeDay(swap.at) == day; }));
}

QList<WalletEntry> SessionSim::walletEntries(const Asker& asker) {
    // Makes sure that the opening grant and the past games' payments are there before the wallet
    // is read.
    gamesOf(asker.owner());
    return _wallets.value(asker.owner());
}

}  // namespace vl::stub
