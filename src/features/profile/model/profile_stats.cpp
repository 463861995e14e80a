#include "features/profile/model/profile_stats.h"

#include "core/text/number_format.h"

#include <cmath>

namespace vl {

ModeStat ModeStat::fromJson(const Json& json) {
    ModeStat s;
    s.excessT = jr::optNum(json, "excess_t");
    s.mode = jr::str(json, "mode");
    // The mode read just above is the fallback for the label, so it has to be read first; swapped,
    // a missing label would come out empty.
    s.label = jr::str(json, "mode_label", s.mode);
    s.games = jr::int64(json, "games");
    s.avgReturnPct = jr::optNum(json, "avg_return_pct");
    s.avgExcessPct = jr::optNum(json, "avg_excess_pct");
    return s;
}

PatternStat PatternStat::fromJson(const Json& json) {
    PatternStat s;
    // The fallbacks 0 and 1 span the whole range of a rate, so a row without bounds claims no
    // precision.
    s.winRateLo = jr::num(json, "win_rate_lo", 0);
    s.winRateHi = jr::num(json, "win_rate_hi", 1);
    s.excessT = jr::optNum(json, "excess_t");
    s.pattern = jr::str(json, "pattern");
    s.name = jr::str(json, "pattern_name", s.pattern);
    s.games = jr::int64(json, "games");
    s.winRate = jr::optNum(json, "win_rate");
    s.avgExcessPct = jr::optNum(json, "avg_excess_pct");
    jr::optNum(json, "avg_return_pct");  // checked for its type, not kept
    return s;
}

ReasonStat ReasonStat::fromJson(const Json& json) {
    ReasonStat s;
    s.id = jr::str(json, "id");
    s.reason = jr::str(json, "reason");
    s.trips = jr::int64(json, "trips");
    s.winRate = jr::optNum(json, "win_rate");
    s.winRateLo = jr::num(json, "win_rate_lo", 0);
    s.winRateHi = jr::num(json, "win_rate_hi", 1);
    s.verdict = jr::str(json, "verdict", QStringLiteral("info"));
    s.detail = jr::str(json, "detail");
    s.drillTitle = jr::optStr(json, "drill_title");
    s.drillAction = jr::optObject(json, "drill_action");
    jr::optNum(json, "avg_pnl_pct");  // checked for its type, not kept
    return s;
}

ExitReasonStat ExitReasonStat::fromJson(const Json& json) {
    ExitReasonStat s;
    s.id = jr::str(json, "id");
    s.reason = jr::str(json, "reason");
    s.earlyRate = jr::optNum(json, "early_rate");
    // Both bounds fall back to 0 here, unlike the 0 to 1 of the win-rate tables.
    s.lo = jr::num(json, "lo", 0);
    s.hi = jr::num(json, "hi", 0);
    s.verdict = jr::str(json, "verdict", QStringLiteral("info"));
    s.detail = jr::str(json, "detail");
    s.drillTitle = jr::optStr(json, "drill_title");
    s.drillAction = jr::optObject(json, "drill_action");
    jr::optNum(json, "trips");  // checked for their type, not kept
    jr::optNum(json, "early");
    return s;
}

GoalStat GoalStat::fromJson(const Json& json) {
    GoalStat s;
    // "goal" is only the fallback of a missing title; no goal id is kept.
    const std::optional<QString> title = jr::optStr(json, "title");
    s.title = title ? *title : jr::str(json, "goal");
    s.games = jr::int64(json, "games");
    s.judged = jr::int64(json, "judged");
    s.done = jr::int64(json, "done");
    s.unjudged = jr::int64(json, "unjudged");
    // Items that are not booleans become nullopt instead of being dropped, so the games keep their
    // places: [true, null, false] gives three entries, the middle one unjudged. Anything other
    // than a list throws.
    if (const Json* recent = jr::member(json, "recent")) {
        if (!recent->is_array()) throw JsonReadError("字段 recent 应为列表");
        for (const Json& item : *recent)
            s.recent.push_back(item.is_boolean() ? std::optional<bool>(item.get<bool>()) : std::nullopt);
    }
    return s;
}

SkillRow SkillRow::fromJson(const Json& json) {
    SkillRow s;
    s.key = jr::str(json, "key");
    s.name = jr::str(json, "name", s.key);
    s.n = jr::int64(json, "n");
    s.reliable = jr::boolean(json, "reliable");
    s.winRate = jr::optNum(json, "win_rate");
    s.excess = jr::optNum(json, "excess");
    s.holdDays = jr::optNum(json, "hold_days");
    s.maxDrawdown = jr::optNum(json, "max_drawdown");
    return s;
}

// The tests run from the least evidence to the most, and the first that fits decides. With an
// excess, 1 game is too few whatever t says; 12 games without t cannot be rated; 12 games with t =
// -1.4 are still undecided. At |t| of exactly 2 the text is already empty.
QString excessNote(qint64 games, std::optional<double> t, bool hasExcess) {
    const QString n = formatFixed(games, 0);
    if (!hasExcess) return n + QStringLiteral(" 局");
    if (games < 2) return n + QStringLiteral(" 局，说不上话");
    if (!t) return n + QStringLiteral(" 局，算不出显著性");
    if (std::abs(*t) < 2) return n + QStringLiteral(" 局还分不出");
    return {};
}

}  // namespace vl
