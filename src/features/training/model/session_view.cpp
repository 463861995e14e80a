/*
 * Turns the server's JSON answer for a training session into a SessionView and computes the
 * amounts, results and labels that follow from it. SessionView::fromJson drives the reading: it
 * hands nested objects to the fromJson of their own types and passes most numbers through the
 * small bounded readers below, which share one set of limits. Members read through jstrict are
 * given no fallback, while many of those read through jr fall back to a default or stay unset. The
 * checks that compare members with each other need the values they compare, so they run after
 * those reads, and the list sizes are checked last. The sizing and result methods then work from
 * the stored fields alone and change nothing.
 */
#include "features/training/model/session_view.h"

#include "core/json/json_bounded.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/json/json_text_form.h"
#include "features/training/model/model_json.h"

namespace vl {

namespace {

// Present and not null: must be an object, read by `read`.
template <class Read>
auto optNested(const Json& json, std::string_view key, Read read) -> std::optional<decltype(read(json))> {
    const std::optional<Json> object = jr::optObject(json, key);
    if (!object) return std::nullopt;
    return read(*object);
}

QMap<QString, QString> achievementOf(const Json& item) {
    QMap<QString, QString> out;
    // Values of other types are kept as text and a null becomes a null QString, so its key stays
    // present. QMap sorts by key, so the order of the JSON members is not kept.
    for (auto it = item.begin(); it != item.end(); ++it)
        out.insert(QString::fromStdString(it.key()), it->is_null() ? QString() : jsonTextForm(*it));
    return out;
}

constexpr std::array<jr::EnumWord<Novelty>, 2> kNoveltyWords{{
    {"unseen", Novelty::unseen},
    {"seen", Novelty::seen},
}};

constexpr std::array<jr::EnumWord<FillKind>, 6> kFillKindWords{{
    {"manual", FillKind::manual},
    {"stop", FillKind::stop},
    {"take", FillKind::take},
    {"liq", FillKind::liquidation},
    {"forced", FillKind::forced},
    {"seeded", FillKind::seeded},
}};

// What no game can hold. A game starts with 100,000 in cash, and not even a lucky, leveraged one
// comes near ten million times that, nor a position or a price near these figures: beyond them an
// answer is broken or hostile, and it is refused rather than shown. Both stay far inside what a
// double holds exactly, so the results and lot sizes worked out from them stay exact too. A price
// (of a bar, a fill, a bracket level, the last close) is also above 0.
constexpr double kMaxGameMoney = 1e12;
constexpr qint64 kMaxGameQuantity = 1'000'000'000'000;
// A bar holds the fills of the trainee's own orders, one press each and each answered before the
// next is sent, and a few the system makes: a stop or a take, a liquidation, a forced close at the
// end, the position taken over at the start. No one presses a thousand times on one bar.
constexpr qint64 kMaxFillsPerBar = 1000;
// Percentages, rates and factors are not bounded, but must be numbers.
constexpr double kAnyFinite = std::numeric_limits<double>::max();

double money(const Json& json, std::string_view key, double fallback = 0) {
    return jr::realWithin(json, key, kMaxGameMoney, fallback);
}
std::optional<double> optMoney(const Json& json, std::string_view key) {
    return jr::optRealWithin(json, key, kMaxGameMoney);
}
double figure(const Json& json, std::string_view key, double fallback = 0) {
    return jr::realWithin(json, key, kAnyFinite, fallback);
}
std::optional<double> optFigure(const Json& json, std::string_view key) {
    return jr::optRealWithin(json, key, kAnyFinite);
}
// Bars, days, games and characters: never fewer than none.
int tally(const Json& json, std::string_view key, int fallback = 0) {
    // The cast to int relies on kMaxCount fitting an int; raising that limit past the int range
    // would silently change values here and in optTally.
    return int(jr::wholeWithin(json, key, 0, kMaxCount, fallback));
}
std::optional<int> optTally(const Json& json, std::string_view key) {
    const std::optional<std::int64_t> value = jr::optWholeWithin(json, key, 0, kMaxCount);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}
// Units that can be bought, sold or make up a lot; a position may be short (below 0).
qint64 units(const Json& json, std::string_view key, qint64 fallback = 0) {
    return jr::wholeWithin(json, key, 0, kMaxGameQuantity, fallback);
}
qint64 position(const Json& json, std::string_view key) {
    return jr::wholeWithin(json, key, -kMaxGameQuantity, kMaxGameQuantity);
}
std::optional<double> optPrice(const Json& json, std::string_view key) {
    return jr::optPriceWithin(json, key, kMaxGameMoney);
}

// A bar of the session or its warm-up, its prices held to what a game can hold.
KlineBar gameBar(const Json& json) {
    const KlineBar bar = KlineBar::fromJson(json);
    // The bar is already built, so these calls matter only for what they throw: their results are
    // dropped. The short names are there for the error text.
    jr::priceWithin(bar.open, "o", kMaxGameMoney);
    jr::priceWithin(bar.high, "h", kMaxGameMoney);
    jr::priceWithin(bar.low, "l", kMaxGameMoney);
    jr::priceWithin(bar.close, "c", kMaxGameMoney);
    return bar;
}

[[noreturn]] void outOfRange(const char* key) { throw JsonReadError("字段 " + std::string(key) + " 超出范围"); }

// A close that may be 0 when there is none yet, else a price.
double closeOrNone(const Json& json, std::string_view key) {
    const double close = money(json, key);
    // outOfRange reads key.data() as a null-terminated string, so callers must pass a literal or
    // another terminated name, not a slice of a longer string.
    if (close < 0) outOfRange(key.data());
    return close;
}

}  // namespace

SeededEntry SeededEntry::fromJson(const Json& json) {
    return {jr::count(json, "bar_index"), money(json, "price"), units(json, "qty")};
}

SessionStrategy SessionStrategy::fromJson(const Json& json) { return {jr::str(json, "id"), jr::str(json, "name")}; }

PatternFacts PatternFacts::fromJson(const Json& json) {
    PatternFacts p{jr::str(json, "cond"), {}};
    const Json& vars = jr::object(json, "vars");
    const Json& labels = jr::object(json, "labels");
    // "vars" decides which facts appear and in what order; "labels" only names them. The label is
    // checked before the value is converted, so the value of a variable without a text label is
    // never looked at. With vars a and b and a label for b alone, the result holds one fact.
    for (auto it = vars.begin(); it != vars.end(); ++it) {
        const auto label = labels.find(it.key());
        if (label == labels.end() || !label->is_string()) continue;
        p.facts.push_back({toQString(*label), jr::toNum(*it, it.key())});
    }
    return p;
}

Scorecard Scorecard::fromJson(const Json& json) {
    Scorecard s;
    // The one member here without a fallback: a scorecard has to carry its return, while the other
    // figures may be left out.
    s.returnPct = jstrict::realWithin(json, "return_pct", kAnyFinite);
    s.benchmarkReturnPct = optFigure(json, "benchmark_return_pct");
    s.ruleReturnPct = optFigure(json, "rule_return_pct");
    s.beatBenchmark = jr::optBool(json, "beat_benchmark");
    s.maxDrawdownPct = figure(json, "max_drawdown_pct");
    s.benchmarkDrawdownPct = figure(json, "benchmark_drawdown_pct");
    s.feePct = optFigure(json, "fee_pct");
    s.feeFlipped = jr::boolean(json, "fee_flipped");
    s.winTrips = tally(json, "win_trips");
    s.winRateLo = optFigure(json, "win_rate_lo");
    s.winRateHi = optFigure(json, "win_rate_hi");
    s.openCount = tally(json, "open_count");
    s.roundTrips = tally(json, "round_trips");
    s.winRate = figure(json, "win_rate");
    s.profitFactor = figure(json, "profit_factor");
    s.holdingRate = figure(json, "holding_rate");
    s.heavyRate = figure(json, "heavy_rate");
    s.totalFee = money(json, "total_fee");
    s.playedBars = tally(json, "played_bars");
    s.holdingDays = tally(json, "holding_days");
    s.lookDays = tally(json, "look_days");
    s.heavyDays = tally(json, "heavy_days");
    s.liquidationCount = tally(json, "liquidation_count");
    s.busted = jr::boolean(json, "busted");
    // The value is not stored. The call remains for its type check, so a mistyped member still
    // fails the read.
    jr::optNum(json, "final_equity");
    return s;
}

// Covering a short buys units back, so it counts as a buy although it closes a position. A side
// the client does not know counts as a sell here, and markLabel then shows "S".
bool TrainFill::isBuySide() const { return side == FillSide::buy || side == FillSide::cover; }

// A seeded fill is not counted as automatic, although the trainee did not place it either.
bool TrainFill::isAuto() const {
    return kind == FillKind::stop || kind == FillKind::take || kind == FillKind::liquidation || kind == FillKind::forced;
}

QString TrainFill::markLabel() const {
    // The kind wins over the side: a stop that sells shows the stop mark, not "S". Only a manual
    // fill leaves the switch and is marked by its side. There is no default branch, so a compiler
    // that warns about unhandled enum values can point out a new kind.
    switch (kind) {
    case FillKind::stop: return QStringLiteral("损");
    case FillKind::take: return QStringLiteral("盈");
    case FillKind::liquidation:
    case FillKind::forced: return QStringLiteral("强");
    case FillKind::seeded: return QStringLiteral("接");
    case FillKind::manual: break;
    }
    return isBuySide() ? QStringLiteral("B") : QStringLiteral("S");
}

QString TrainFill::sideLabel() const {
    switch (kind) {
    case FillKind::stop: return QStringLiteral("止损");
    case FillKind::take: return QStringLiteral("止盈");
    case FillKind::liquidation:
    case FillKind::forced: return QStringLiteral("强平");
    case FillKind::seeded: return QStringLiteral("接手");
    case FillKind::manual: break;
    }
    // An empty word means the side is unknown, and the server's own word is shown instead.
    // fillSideWord must therefore keep returning an empty string for `other`.
    const QString word = fillSideWord(side);
    return word.isEmpty() ? sideWord : word;
}

QString fillSideWord(FillSide side) {
    switch (side) {
    case FillSide::buy: return QStringLiteral("买入");
    case FillSide::sell: return QStringLiteral("卖出");
    case FillSide::openShort: return QStringLiteral("做空");
    case FillSide::cover: return QStringLiteral("平空");
    case FillSide::other: break;
    }
    return QString();
}

TrainFill TrainFill::fromJson(const Json& json) {
    TrainFill f;
    f.barIndex = jstrict::count(json, "bar_index");
    f.sideWord = jstrict::str(json, "side");
    // The raw word is kept next to the enum because `other` alone could not tell sideLabel what to
    // show.
    f.side = jr::enumFromWord(f.sideWord, kFillSideWords, FillSide::other);
    f.qty = jstrict::wholeWithin(json, "qty", 0, kMaxGameQuantity);
    f.price = jstrict::priceWithin(json, "price", kMaxGameMoney);
    f.forced = jr::boolean(json, "forced");
    const FillKind unnamed = f.forced ? FillKind::forced : FillKind::manual;
    const std::optional<QString> kind = jr::optStr(json, "kind");
    // A given kind overrides the forced flag. With forced set, no kind gives `forced`, "stop"
    // gives `stop`, and an unlisted word gives `manual`, not `forced`.
    f.kind = kind ? jr::enumFromWord(*kind, kFillKindWords, FillKind::manual) : unnamed;
    jr::optNum(json, "fee");
    return f;
}

bool TrainPrev::hasAnything() const {
    const bool blankNote = !note || note->trimmed().isEmpty();
    // The optionals are tested for presence, not value, so a return of 0 still counts as
    // something. A note made only of spaces does not, and playedBars alone is not enough.
    return returnPct || openCount || maxDrawdownPct || !blankNote;
}

TrainPrev TrainPrev::fromJson(const Json& json) {
    // The values fill the struct by position, so this list must follow the declaration order of
    // TrainPrev. Swapping two fields of the same type, such as returnPct and maxDrawdownPct, would
    // still compile and mix them up.
    TrainPrev p{optFigure(json, "return_pct"), optTally(json, "open_count"),
                optFigure(json, "max_drawdown_pct"), optTally(json, "played_bars"), jr::optStr(json, "note")};
    // These four are read for their type checks only; nothing keeps the values.
    jr::optStr(json, "session_id");
    jr::optNum(json, "benchmark_return_pct");
    jr::optStr(json, "display_name");
    jr::optStr(json, "ts_code");
    return p;
}

std::optional<WalletChange> WalletChange::tryFrom(const Json& value) {
    // A wrong shape yields no change instead of an error, unlike the members read through
    // optNested, so a malformed wallet note does not cost the whole session.
    if (!value.is_object()) return std::nullopt;
    const auto delta = value.find("delta");
    const auto balance = value.find("balance");
    if (delta == value.end() || balance == value.end() || !delta->is_number() || !balance->is_number())
        return std::nullopt;
    return WalletChange{jr::toInt64(*delta, "delta"), jr::toInt64(*balance, "balance")};
}

SessionView SessionView::fromJson(const Json& json) {
    SessionView v;
    v.sessionId = jstrict::str(json, "session_id");
    v.daily = jr::boolean(json, "daily");
    v.novelty = jr::enumOf(json, "novelty", kNoveltyWords, Novelty::unknown);
    v.counted = jr::optBool(json, "counted");
    v.mode = jstrict::str(json, "mode");
    v.modeLabel = jr::str(json, "mode_label");
    // There are two separate fallbacks: a missing status reads as "active", while a word the
    // client does not know becomes `other`, which isFinished() does not take for finished.
    v.status = jr::enumFromWord(jr::str(json, "status", QStringLiteral("active")), kSessionStatusWords,
                                SessionStatus::other);
    v.totalBars = int(jstrict::wholeWithin(json, "total_bars", 0, kMaxCount));
    // A cursor past the end is a game with no bars left.
    v.cursor = int(jstrict::wholeWithin(json, "cursor", 0, kMaxCount));
    v.contextBars = tally(json, "context_bars");
    v.trial = jr::boolean(json, "trial");
    v.newAchievements = jr::list(json, "new_achievements", achievementOf);
    v.tierChange = TierChange::fromJson(model::raw(json, "tier_change"));
    v.walletChange = WalletChange::tryFrom(model::raw(json, "wallet_change"));
    v.initialCash = jstrict::realWithin(json, "initial_cash", kMaxGameMoney);
    v.cash = jstrict::realWithin(json, "cash", kMaxGameMoney);
    v.qty = position(json, "qty");
    v.avgCost = money(json, "avg_cost");
    v.sellable = units(json, "sellable");
    v.equity = jstrict::realWithin(json, "equity", kMaxGameMoney);
    v.marginUsed = money(json, "margin_used");
    v.maxLeverage = figure(json, "max_leverage", 1);
    v.available = optMoney(json, "available");
    v.lastClose = closeOrNone(json, "last_close");
    v.lotSize = units(json, "lot_size", 100);
    v.maxBuyQty = units(json, "max_buy_qty");
    v.unit = jr::str(json, "unit", QStringLiteral("股"));
    v.barUnit = jr::str(json, "bar_unit", QStringLiteral("天"));
    v.barFreq = jr::enumOf(json, "bar_freq", kBarFreqWords, BarFreq::daily);
    v.warmupBars = tally(json, "warmup_bars", 250);
    v.allowShort = jr::boolean(json, "allow_short");
    v.tPlusOne = jr::boolean(json, "t_plus_one", true);
    // A long-only mode is never short.
    if (v.qty < 0 && !v.allowShort) outOfRange("qty");
    v.bars = jr::list(json, "bars", gameBar);
    v.fills = jr::list(json, "fills", TrainFill::fromJson);
    v.warmup = jr::list(json, "warmup", gameBar);
    v.tsCode = jr::optStr(json, "ts_code");
    v.displayName = jr::optStr(json, "display_name");
    v.score = optNested(json, "score", Scorecard::fromJson);
    v.holdingDays = tally(json, "holding_days");
    v.lookDays = tally(json, "look_days");
    v.heavyDays = tally(json, "heavy_days");
    v.openCount = tally(json, "open_count");
    v.liquidationPrice = optMoney(json, "liquidation_price");
    v.takeProfit = optPrice(json, "take_profit");
    v.stopLoss = optPrice(json, "stop_loss");
    v.custom = jr::boolean(json, "custom");
    v.pattern = jr::optStr(json, "pattern");
    v.patternName = jr::optStr(json, "pattern_name");
    v.signalName = jr::optStr(json, "signal_name");
    // Without the member the side stays unset; an unknown word becomes `entry`. Both leave
    // patternCanBacktest() true when a pattern is named.
    if (const std::optional<QString> side = jr::optStr(json, "pattern_side"))
        v.patternSide = jr::enumFromWord(*side, kPatternSideWords, PatternSide::entry);
    v.goal = jr::optStr(json, "goal");
    v.goalTitle = jr::optStr(json, "goal_title");
    v.replayOf = jr::optStr(json, "replay_of");
    v.prev = optNested(json, "prev", TrainPrev::fromJson);
    v.note = jr::optStr(json, "note");
    v.noteMax = tally(json, "note_max", 60);
    v.goalProgress = jr::optStr(json, "goal_progress");
    v.goalOnTrack = jr::optBool(json, "goal_on_track");
    v.patternFacts = optNested(json, "pattern_facts", PatternFacts::fromJson);
    v.seededEntry = optNested(json, "seeded_entry", SeededEntry::fromJson);
    v.redraws = optTally(json, "redraws");
    if (const Json& days = model::raw(json, "minute_days"); days.is_array()) {
        QList<bool> flags;
        flags.reserve(static_cast<qsizetype>(days.size()));
        // An item that is not a boolean becomes false instead of being skipped, because a flag
        // belongs to a day by its position and dropping one would shift those after it.
        for (const Json& day : days) flags.push_back(day.is_boolean() && day.get<bool>());
        v.minuteDays = flags;
    }
    // Anything but an object, null included, leaves the strategy unset without an error.
    if (const Json& strategy = model::raw(json, "strategy"); strategy.is_object())
        v.strategy = SessionStrategy::fromJson(strategy);
    v.hasBenchmark = jr::boolean(json, "has_benchmark");
    v.elapsedSec = tally(json, "elapsed_sec");
    v.extraMetric = optNested(json, "extra_metric", VlExtraMetric::fromJson);
    v.startEquity = money(json, "start_equity");
    v.holdReturnPct = figure(json, "hold_return_pct");
    v.playedBars = tally(json, "played_bars");
    jr::optBool(json, "at_end");
    jr::optNum(json, "liquidation_count");
    // The flags only mark the chart's days: flags past the game's bars mark none and are cut off.
    if (v.minuteDays && v.minuteDays->size() > v.totalBars) v.minuteDays->resize(v.totalBars);
    // Must come after the lists and the counts they are held to have been read. The minute-day
    // flags were cut just above, so too many of them do not fail the read here; that check matters
    // to callers that change the view later.
    v.requireListsFitGame();
    return v;
}

void SessionView::requireListsFitGame() const {
    if (bars.size() > totalBars) outOfRange("bars");
    if (minuteDays && minuteDays->size() > totalBars) outOfRange("minute_days");
    if (warmup.size() > warmupBars) outOfRange("warmup");
    // The cursor is widened before the addition and the product, so neither can overflow an int.
    // The extra one leaves room for fills before the cursor has moved: cursor 0 allows 1,000
    // fills, cursor 3 allows 4,000.
    if (fills.size() > (qint64(cursor) + 1) * kMaxFillsPerBar) outOfRange("fills");
}

QList<VlPeriod> SessionView::periods() const {
    if (isMinute()) return {VlPeriod::min1, VlPeriod::min5, VlPeriod::min15, VlPeriod::min30};
    return {VlPeriod::day, VlPeriod::week, VlPeriod::month};
}

// A short position can be bought back in full, whatever `sellable` says; a long one is limited to
// the sellable units.
qint64 SessionView::closable() const { return qty < 0 ? -qty : sellable; }

qint64 SessionView::qtyFor(bool buy, double pct) const {
    const qint64 base = buy ? maxBuyQty : closable();
    if (base <= 0 || lotSize <= 0) return 0;
    // Never more than the whole amount: the lots then stay within what a qint64 holds.
    const double share = std::clamp(pct, 0.0, 1.0);
    // Rounds down to whole lots. With maxBuyQty 1050, pct 0.5 and lots of 100, 525 units make 5.25
    // lots, so the result is 500. Bases up to kMaxGameQuantity convert to double exactly.
    const double lots = std::trunc(static_cast<double>(base) * share / static_cast<double>(lotSize));
    // Also catches a NaN pct, which std::clamp passes through; converting NaN to an integer would
    // be undefined.
    if (!std::isfinite(lots) || lots <= 0) return 0;
    return static_cast<qint64>(lots) * lotSize;
}

qint64 SessionView::closeQtyFor(double pct) const {
    const qint64 q = qtyFor(false, pct);
    if (q > 0) return q;
    // With 300 closable, lots of 100 and pct 0.25, 75 units round to nothing and one lot of 100 is
    // returned. With only 60 closable the result stays 0. A pct of 0 is raised to a lot as well,
    // so callers should not use it to mean "close nothing".
    return closable() >= lotSize && lotSize >= 1 ? lotSize : 0;
}

// True only when the amount comes from the raise to one lot: in the case of 300 closable and pct
// 0.25 it is true, at pct 0.5 the plain result is already 100 and it is false.
bool SessionView::closeRoundedUp(double pct) const { return qtyFor(false, pct) == 0 && closeQtyFor(pct) >= 1; }

// startEquity reads as 0 when the server leaves it out, and then the initial cash is the base.
// pnl() and pnlPct() share this base so that amount and percentage agree.
double SessionView::resultBase() const { return startEquity > 0 ? startEquity : initialCash; }

double SessionView::pnl() const { return equity - resultBase(); }

double SessionView::pnlPct() const {
    const double base = resultBase();
    // Equity of 110,000 on a base of 100,000 gives 10. Without a positive base the result is 0
    // rather than a division by zero.
    return base > 0 ? (equity / base - 1) * 100 : 0;
}

double SessionView::excessPct() const { return pnlPct() - holdReturnPct; }

VlPriceDigits SessionView::priceDigits() const {
    return VlPriceDigits::of({warmup.constData(), std::size_t(warmup.size())})
        .with({bars.constData(), std::size_t(bars.size())});
}

// The cursor may lie past the end: 103 of 100 bars leaves 0, not -3. The inner max keeps the upper
// bound from falling below 0, since std::clamp is undefined when its bounds are reversed.
int SessionView::remaining() const { return std::clamp(totalBars - cursor, 0, std::max(totalBars, 0)); }

std::optional<double> SessionView::liquidationDistance() const {
    // Written as a negated comparison so that a NaN close is turned away along with 0 and negative
    // ones before the division.
    if (!liquidationPrice || !(lastClose > 0)) return std::nullopt;
    // The absolute difference serves both a long, liquidated below the close, and a short,
    // liquidated above it. Close 10 and liquidation price 8 give 0.2; a price of 25 gives 1.5,
    // which is capped at 1.
    return std::clamp(std::fabs(lastClose - *liquidationPrice) / lastClose, 0.0, 1.0);
}

bool SessionView::patternCanBacktest() const {
    // A pattern without a side passes too, because an unset optional never equals `exit`.
    return pattern.has_value() && patternSide != PatternSide::exit;
}

}  // namespace vl
