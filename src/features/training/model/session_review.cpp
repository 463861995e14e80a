/*
 * Builds the whole review of a game from the server's JSON, with a reader for each nested type and
 * SessionReview::fromJson() calling them. Verdict and gap kinds are stored as the server's words
 * and turned into enums on request, with an "other" value for words the tables lack. Some parts
 * are optional extras that vanish when they have the wrong shape, while the rest are left to the
 * jr readers to judge. The hash functions for gaps nest in the same way as the data: a gap takes
 * in its repeat, and a repeat its games. The sentences in review_texts.cpp work from the fields
 * filled in here.
 */
#include "features/training/model/session_review.h"

#include "core/json/json_bounded.h"

#include <QHash>
#include <array>

#include "features/training/model/model_json.h"

namespace vl {

namespace {

// True only for the boolean true; anything else, a wrong type too, is false.
bool exactlyTrue(const Json& json, std::string_view key) {
    const Json& v = model::raw(json, key);
    return v.is_boolean() && v.get<bool>();
}

// Reads an optional part leniently: a missing member, a null or any other type gives none, and the
// reader runs only on an object. The result type follows from what the reader returns.
template <class Read>
auto ifObject(const Json& json, std::string_view key, Read read) -> std::optional<decltype(read(json))> {
    const Json& v = model::raw(json, key);
    if (!v.is_object()) return std::nullopt;
    return read(v);
}

// Unlike ifObject(), this leaves a member of the wrong type to jr::optObject() and calls the
// reader only when that yields an object.
template <class Read>
auto optNested(const Json& json, std::string_view key, Read read) -> std::optional<decltype(read(json))> {
    const std::optional<Json> object = jr::optObject(json, key);
    if (!object) return std::nullopt;
    return read(*object);
}

// The "other" value is left out of the table on purpose, as it stands for whatever is not listed.
// A new word needs an enumerator, a row here and a case in the switches that choose the texts.
constexpr std::array<jr::EnumWord<ExitVerdict>, 3> kExitVerdictWords{{
    {"early", ExitVerdict::early},
    {"good", ExitVerdict::good},
    {"flat", ExitVerdict::flat},
}};

constexpr std::array<jr::EnumWord<MissedVerdict>, 3> kMissedVerdictWords{{
    {"both", MissedVerdict::both},
    {"missed", MissedVerdict::missed},
    {"dodged", MissedVerdict::dodged},
}};

constexpr std::array<jr::EnumWord<GapKind>, 5> kGapKindWords{{
    {"early_entry", GapKind::earlyEntry},
    {"late_entry", GapKind::lateEntry},
    {"no_stop", GapKind::noStop},
    {"early_exit", GapKind::earlyExit},
    {"held_too_long", GapKind::heldTooLong},
}};

PositionSide sideOf(const Json& json) {
    // A missing side is read as the word long, whereas a word that is not in the table ends up as
    // shortSide.
    return jr::enumFromWord(jr::str(json, "side", QStringLiteral("long")), kPositionSideWords, PositionSide::shortSide);
}

QList<double> curve(const Json& json, std::string_view key) {
    const Json& v = model::raw(json, key);
    // An empty list is what hasCurves() and hasRule() take as no curve, so a missing one only
    // switches off its comparison.
    if (!v.is_array()) return {};
    return jr::toNumList(v, key);
}

// Shared by ReviewTrip and ReviewOpenLot, whose JSON carries the same entry members, so both are
// read alike.
void readEntryJudged(EntryJudged& e, const Json& json) {
    e.entryPct = jr::optNum(json, "entry_pct");
    e.entryBasePct = jr::optNum(json, "entry_base_pct");
    e.entryBars = jr::integer(json, "entry_bars");
    e.entrySeeded = jr::boolean(json, "entry_seeded");
}

}  // namespace

ExitVerdict exitVerdictOf(const std::optional<QString>& word) {
    // A missing word and an unknown one end the same way, so callers have a single fallback to
    // handle.
    return word ? jr::enumFromWord(*word, kExitVerdictWords, ExitVerdict::other) : ExitVerdict::other;
}

MissedVerdict missedVerdictOf(const QString& word) {
    return jr::enumFromWord(word, kMissedVerdictWords, MissedVerdict::other);
}

GapKind gapKindOf(const std::optional<QString>& word) {
    return word ? jr::enumFromWord(*word, kGapKindWords, GapKind::other) : GapKind::other;
}

std::optional<QString> ReviewTrip::exitLabel() const {
    switch (exitVerdictOf(exitVerdict)) {
    case ExitVerdict::early: return QStringLiteral("还能拿");
    case ExitVerdict::good: return QStringLiteral("走对了");
    case ExitVerdict::flat: return QStringLiteral("差不多");
    case ExitVerdict::other: break;
    }
    // None lets the caller leave the label out; labelOr() in review_texts.cpp gives a text for the
    // same case.
    return std::nullopt;
}

ReviewTrip ReviewTrip::fromJson(const Json& json) {
    ReviewTrip t;
    t.side = sideOf(json);
    t.openI = jr::integer(json, "open_i");
    t.closeI = jr::integer(json, "close_i");
    t.qty = jr::int64(json, "qty");
    t.openPrice = jr::num(json, "open_price");
    t.closePrice = jr::num(json, "close_price");
    t.pnl = jr::num(json, "pnl");
    t.pnlPct = jr::num(json, "pnl_pct");
    t.holdBars = jr::integer(json, "hold_bars");
    // A trip that does not say how it ended is taken as closed by hand.
    t.exit = jr::str(json, "exit", QStringLiteral("manual"));
    t.openReason = jr::optStr(json, "open_reason");
    t.closeReason = jr::optStr(json, "close_reason");
    t.afterPct = jr::optNum(json, "after_pct");
    t.bestPct = jr::optNum(json, "best_pct");
    t.afterBars = jr::integer(json, "after_bars");
    t.exitVerdict = jr::optStr(json, "exit_verdict");
    readEntryJudged(t, json);
    jr::optStr(json, "cause");
    t.causeLabel = jr::optStr(json, "cause_label");
    t.why = jr::optStr(json, "why");
    return t;
}

ReviewOpenLot ReviewOpenLot::fromJson(const Json& json) {
    ReviewOpenLot l;
    l.side = sideOf(json);
    l.openI = jr::integer(json, "open_i");
    l.qty = jr::int64(json, "qty");
    l.openPrice = jr::num(json, "open_price");
    l.lastPrice = jr::num(json, "last_price");
    l.pnl = jr::num(json, "pnl");
    l.pnlPct = jr::num(json, "pnl_pct");
    l.holdBars = jr::integer(json, "hold_bars");
    l.openReason = jr::optStr(json, "open_reason");
    readEntryJudged(l, json);
    jr::optStr(json, "cause");
    l.causeLabel = jr::optStr(json, "cause_label");
    l.why = jr::optStr(json, "why");
    return l;
}

ReviewWave ReviewWave::fromJson(const Json& json) {
    // The values fill the result by position, so their order here must follow the order in which
    // ReviewWave declares its fields. The other readers that return a braced list depend on the
    // same thing.
    return {jr::integer(json, "from_i"), jr::integer(json, "to_i"), jr::num(json, "pct"), jr::integer(json, "held_bars"),
            jr::str(json, "held_note")};
}

MissedSplit MissedSplit::fromJson(const Json& json) {
    // A missing verdict becomes "flat", which kMissedVerdictWords does not list. It therefore maps
    // to MissedVerdict::other, and missedHint() gives its neutral sentence.
    return {jr::num(json, "up_pct"), jr::num(json, "down_pct"), jr::integer(json, "runs"), exactlyTrue(json, "can_short"),
            jr::str(json, "verdict", QStringLiteral("flat"))};
}

ReviewGoal ReviewGoal::fromJson(const Json& json) {
    jr::optStr(json, "id");
    return {jr::str(json, "title"), jr::optBool(json, "done"), jr::str(json, "detail")};
}

SessionLesson SessionLesson::fromJson(const Json& json) {
    jr::optStr(json, "key");
    return {jr::str(json, "text")};
}

ReviewByRule ReviewByRule::fromJson(const Json& json) {
    jr::optNum(json, "return_pct");
    jr::optStr(json, "exit_kind");
    return {jr::str(json, "text")};
}

ReviewRuleAction ReviewRuleAction::fromJson(const Json& json) {
    return {jr::integer(json, "i"), jr::enumOf(json, "action", kFillSideWords, FillSide::other), jr::num(json, "price")};
}

ReviewRepeatGame ReviewRepeatGame::fromJson(const Json& json) {
    return {jr::str(json, "session_id"), jr::str(json, "kind"), jr::num(json, "impact_pct"), jr::optInt(json, "from_i")};
}

ReviewRepeat ReviewRepeat::fromJson(const Json& json) {
    ReviewRepeat r{jr::str(json, "kind"), jr::str(json, "label"), jr::integer(json, "count"), jr::integer(json, "of"), {}};
    const Json& games = model::raw(json, "games");
    // Entries that are not objects are skipped, so three entries with a null among them give two
    // games. The count read above is the server's own figure and is not adjusted to the list.
    if (games.is_array())
        for (const Json& game : games)
            if (game.is_object()) r.games.push_back(ReviewRepeatGame::fromJson(game));
    return r;
}

ReviewGap ReviewGap::fromJson(const Json& json) {
    ReviewGap g;
    g.fromI = jr::integer(json, "from_i");
    g.toI = jr::integer(json, "to_i");
    g.bars = jr::integer(json, "bars");
    g.youIn = exactlyTrue(json, "you_in");
    g.impactPct = jr::num(json, "impact_pct");
    g.kind = jr::optStr(json, "kind");
    // Both bar indexes stay optional because 0 is a real bar, shown as bar 1; none means that no
    // action was taken, and gapCauseText() words it so.
    g.refI = jr::optInt(json, "ref_i");
    g.yourI = jr::optInt(json, "your_i");
    g.repeat = ifObject(json, "repeat", ReviewRepeat::fromJson);
    return g;
}

size_t qHash(const ReviewRepeatGame& g, size_t seed) {
    // The has_value() flag keeps a missing index apart from bar 0, since value_or(0) gives 0 for
    // both.
    return qHashMulti(seed, g.sessionId, g.kind, g.impactPct, g.fromI.has_value(), g.fromI.value_or(0));
}

size_t qHash(const ReviewRepeat& r, size_t seed) {
    seed = qHashMulti(seed, r.kind, r.label, r.count, r.of);
    // Each game's hash is the seed for the next, so the same games in another order generally hash
    // differently.
    for (const ReviewRepeatGame& game : r.games) seed = qHash(game, seed);
    return seed;
}

size_t qHash(const ReviewGap& g, size_t seed) {
    // Optional fields go in as a value plus a flag, which separates a missing kind from an empty
    // one. The repeat adds its own contents only when present, using this result as its seed.
    seed = qHashMulti(seed, g.fromI, g.toI, g.bars, g.youIn, g.impactPct, g.kind.value_or(QString()), g.kind.has_value(),
                      g.refI.value_or(0), g.refI.has_value(), g.yourI.value_or(0), g.yourI.has_value(),
                      g.repeat.has_value());
    return g.repeat ? qHash(*g.repeat, seed) : seed;
}

VsUsualItem VsUsualItem::fromJson(const Json& json) {
    jr::optStr(json, "key");
    return {jr::str(json, "label"), jr::str(json, "unit"), jr::num(json, "this"), jr::num(json, "usual")};
}

ReviewDrill ReviewDrill::fromJson(const Json& json) {
    jr::optStr(json, "goal");
    ReviewDrill d{jr::str(json, "title"), jr::str(json, "why"), Json::object()};
    // The action remains an empty object unless the server sent an object, so code that reads it
    // never meets a null or a list. raw() returns a reference, and the assignment makes the
    // drill's own copy.
    if (const Json& action = model::raw(json, "action"); action.is_object()) d.action = action;
    return d;
}

ReviewVsUsual ReviewVsUsual::fromJson(const Json& json) {
    ReviewVsUsual v;
    v.n = jr::integer(json, "n");
    // Falls back to 5 when the server does not give the minimum.
    v.min = jr::integer(json, "min", 5);
    v.items = jr::list(json, "items", VsUsualItem::fromJson);
    v.headline = jr::optStr(json, "headline");
    // Without a beat object, the three beat fields keep the state they were constructed with.
    if (const Json& beat = model::raw(json, "beat"); beat.is_object()) {
        v.beatThis = jr::optBool(beat, "this");
        v.beatUsualWins = jr::optInt(beat, "usual_wins");
        v.beatUsualN = jr::optInt(beat, "usual_n");
    }
    v.drill = ifObject(json, "drill", ReviewDrill::fromJson);
    return v;
}

SessionReview SessionReview::fromJson(const Json& json) {
    SessionReview r;
    r.unit = jr::str(json, "unit", QStringLiteral("股"));
    // These three parts are extras: one with the wrong type is dropped, and the rest of the review
    // is still read.
    r.lesson = ifObject(json, "lesson", SessionLesson::fromJson);
    r.vsUsual = ifObject(json, "vs_usual", ReviewVsUsual::fromJson);
    r.byRule = ifObject(json, "by_rule", ReviewByRule::fromJson);
    r.trips = jr::list(json, "trips", ReviewTrip::fromJson);
    r.openLots = jr::list(json, "open_lots", ReviewOpenLot::fromJson);
    r.caughtPct = jr::num(json, "caught_pct");
    r.missedPct = jr::num(json, "missed_pct");
    // caughtHint() and inShare() add these two to get the length of the game, so a sum of 0 means
    // there is nothing to report.
    r.inBars = jr::count(json, "in_bars");
    r.outBars = jr::count(json, "out_bars");
    r.avgExposure = jr::optNum(json, "avg_exposure");
    r.hadShort = exactlyTrue(json, "had_short");
    r.bestWave = optNested(json, "best_wave", ReviewWave::fromJson);
    r.worstWave = optNested(json, "worst_wave", ReviewWave::fromJson);
    r.exitJudged = jr::integer(json, "exit_judged");
    r.exitEarly = jr::integer(json, "exit_early");
    // The curves are stored as they arrive, without trimming to a common length; hasCurves() and
    // hasRule() compare the sizes before the curves count as usable.
    r.equityCurve = curve(json, "equity_curve");
    r.holdCurve = curve(json, "hold_curve");
    r.ruleCurve = curve(json, "rule_curve");
    r.goal = optNested(json, "goal", ReviewGoal::fromJson);
    r.tailBars = jr::list(json, "tail_bars", KlineBar::fromJson);
    r.ruleActions = jr::list(json, "rule_actions", ReviewRuleAction::fromJson);
    r.gaps = jr::list(json, "gaps", ReviewGap::fromJson);
    // The server's full count, which may exceed the number of gaps listed; gapNote() reports the
    // surplus along with the hidden sum read next.
    r.gapTotal = jr::integer(json, "gap_total");
    r.gapHiddenPp = jr::num(json, "gap_hidden_pp");
    r.afterQuitPct = jr::optNum(json, "after_quit_pct");
    r.afterQuitBars = jr::integer(json, "after_quit_bars");
    // The sign is what matters to afterQuitHint(): a negative side means a short position at
    // settlement, and 0 means the later move belongs to no trade.
    r.afterQuitSide = jr::integer(json, "after_quit_side");
    jr::optNum(json, "after_quit_side_pct");
    // Both verdicts stay as words because afterQuitHint() compares them directly to see whether
    // the two spans disagree.
    r.afterQuitVerdict = jr::optStr(json, "after_quit_verdict");
    r.afterQuitExitVerdict = jr::optStr(json, "after_quit_exit_verdict");
    r.exitWindowBars = jr::integer(json, "exit_window_bars");
    r.missedSplit = optNested(json, "missed_split", MissedSplit::fromJson);
    return r;
}

}  // namespace vl
