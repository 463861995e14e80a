/*
 * Assembles the whole trainee profile from one JSON object. TrainProfile::fromJson reads the
 * top-level figures, takes the summary numbers from the nested "overall" object and passes each
 * table or block to the parser of its record. Optional blocks go through optRecord, while values
 * whose parsers accept any JSON go through valueOf. Nothing is caught on the way, so a read that
 * throws yields no profile at all, not a partly filled one.
 */
#include "features/profile/model/train_profile.h"

namespace vl {

namespace {

// Gives a null value for a missing key, so callers can pass the result straight to parsers that
// take any value. The null is static because a reference to it is returned; a local one would be
// gone by then. Otherwise the reference points into json and lives only as long as json does.
const Json& valueOf(const Json& json, std::string_view key) {
    static const Json null;
    const auto it = json.find(key);
    return it == json.end() ? null : *it;
}

// A text→Improvement map from an object (absent or null gives an empty map).
QList<QPair<QString, Improvement>> improvementGroups(const Json& json, std::string_view key) {
    QList<QPair<QString, Improvement>> out;
    const Json& groups = jr::object(json, key);
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        // An entry that is not an object fails the read, naming the outer field, before
        // Improvement gets to see it.
        if (!it.value().is_object()) throw JsonReadError("字段 " + std::string(key) + " 的项不是对象");
        out.push_back({QString::fromStdString(it.key()), Improvement::fromJson(it.value())});
    }
    return out;
}

// Works for any T with a static fromJson taking a Json. Only the block as a whole is optional:
// once the object is there, errors inside it still come through.
template <class T>
std::optional<T> optRecord(const Json& json, std::string_view key) {
    if (auto object = jr::optObject(json, key)) return T::fromJson(*object);
    return std::nullopt;
}

}  // namespace

QuestionSplit QuestionSplit::fromJson(const Json& json) {
    const Json& same = jr::object(json, "same");
    const Json& self = jr::object(json, "self");
    // The order of the braces follows the members: same first, then self, each as games and net.
    // Reordering the fields of SplitCount or QuestionSplit would silently swap numbers here, as
    // all four have the same type.
    return QuestionSplit{{jr::int64(same, "games"), jr::int64(same, "net")},
                         {jr::int64(self, "games"), jr::int64(self, "net")}};
}

TrainRedraws TrainRedraws::fromJson(const Json& json) {
    TrainRedraws r;
    r.total = jr::int64(json, "total");
    r.swapped = jr::int64(json, "swapped");
    r.fast = jr::int64(json, "fast");
    r.played = jr::int64(json, "played");
    r.fastSec = jr::optInt64(json, "fast_sec");
    return r;
}

NextStep NextStep::fromJson(const Json& json) {
    NextStep s;
    s.pattern = jr::str(json, "pattern");
    s.name = jr::str(json, "name", s.pattern);
    s.why = jr::str(json, "why");
    s.n = jr::int64(json, "n");
    s.excess = jr::optNum(json, "excess");
    return s;
}

ProfileImprovement ProfileImprovement::fromJson(const Json& json) {
    ProfileImprovement p;
    p.all = Improvement::fromJson(jr::object(json, "all"));
    p.byPattern = improvementGroups(json, "by_pattern");
    // The result is discarded on purpose, but a malformed "by_mode" entry still makes the whole
    // profile fail.
    improvementGroups(json, "by_mode");  // checked, not kept
    return p;
}

TrainProfile TrainProfile::fromJson(const Json& json) {
    // The win rate, return, excess and liquidation figures below come from this nested object; the
    // rest are read from the top level, including "games".
    const Json& overall = jr::object(json, "overall");
    jr::optStr(json, "family");  // checked for its type, not kept
    TrainProfile p;
    p.families = ProfileFamily::listFrom(valueOf(json, "families"));
    p.ops = OpsCard::listFrom(valueOf(json, "ops"));
    p.games = jr::int64(json, "games");
    p.enough = jr::boolean(json, "enough");
    // The fallbacks 5 and 2 repeat the member defaults in the header; change both together.
    p.minGames = jr::int64(json, "min_games", 5);
    p.minTrendGames = jr::int64(json, "min_trend_games", 2);
    p.winRate = jr::optNum(overall, "win_rate");
    p.winRateLo = jr::num(overall, "win_rate_lo", 0);
    p.winRateHi = jr::num(overall, "win_rate_hi", 1);
    p.avgReturnPct = jr::optNum(overall, "avg_return_pct");
    p.medianReturnPct = jr::optNum(overall, "median_return_pct");
    p.avgExcessPct = jr::optNum(overall, "avg_excess_pct");
    p.medianExcessPct = jr::optNum(overall, "median_excess_pct");
    p.excessT = jr::optNum(overall, "excess_t");
    p.excessGames = jr::int64(overall, "excess_games");
    p.busted = jr::int64(overall, "busted");
    p.liquidations = jr::int64(overall, "liquidations");
    p.liquidationGames = jr::int64(overall, "liquidation_games");
    p.trend = jr::numList(json, "trend");
    p.habits = jr::list(json, "habits", Habit::fromJson);
    p.byMode = jr::list(json, "by_mode", ModeStat::fromJson);
    p.byExitReason = jr::list(json, "by_exit_reason", ExitReasonStat::fromJson);
    p.byReason = jr::list(json, "by_reason", ReasonStat::fromJson);
    p.byPattern = jr::list(json, "by_pattern", PatternStat::fromJson);
    p.byGoal = jr::list(json, "by_goal", GoalStat::fromJson);
    p.improvement = optRecord<ProfileImprovement>(json, "improvement");
    p.skill = jr::list(json, "skill", SkillRow::fromJson);
    p.skillMinN = jr::optInt64(json, "skill_min_n");
    p.next = optRecord<NextStep>(json, "next");
    p.redraws = optRecord<TrainRedraws>(json, "redraws");
    p.questionSplit = optRecord<QuestionSplit>(json, "question_split");
    // A missing, null or non-object ability leaves the profile without one, instead of failing it.
    p.ability = TrainAbility::tryParse(valueOf(json, "ability"));
    return p;
}

}  // namespace vl
