/*
 * Parses the ability block of the profile and counts its radar axes by how they are used.
 * TrainAbility::fromJson drives the work: it hands each nested list or object to the parser of its
 * own record and keeps the results in the order received. Coverage and goal tally are optional
 * blocks, read through tryParse, which answers nullopt for anything that is not an object. Inside
 * an object the ordinary readers apply, and their exceptions pass through to the caller.
 */
#include "features/profile/model/train_ability.h"

#include "core/json/json_text_form.h"

#include <algorithm>

namespace vl {

AbilityBand AbilityBand::fromJson(const Json& json) {
    AbilityBand b;
    b.key = jr::str(json, "key");
    b.name = jr::str(json, "name", b.key);
    b.weight = jr::optNum(json, "weight");
    b.score = jr::optNum(json, "score");
    return b;
}

AbilityFacet AbilityFacet::fromJson(const Json& json) {
    AbilityFacet f;
    f.key = jr::str(json, "key");
    f.label = jr::str(json, "label", f.key);
    f.text = jr::str(json, "text");
    f.measured = jr::boolean(json, "measured");
    return f;
}

AbilityItem AbilityItem::fromJson(const Json& json) {
    AbilityItem i;
    i.key = jr::str(json, "key");
    // The key doubles as the fallback name, so it must already be stored when the name is read.
    i.name = jr::str(json, "name", i.key);
    i.score = jr::optNum(json, "score");
    i.measured = jr::boolean(json, "measured");
    i.why = jr::str(json, "why");
    i.target = jr::optNum(json, "target");
    i.measures = jr::str(json, "measures");
    // An axis counts towards the score unless the server says otherwise, hence the fallback true;
    // measured has no such fallback.
    i.counted = jr::boolean(json, "counted", true);
    i.facets = jr::list(json, "facets", AbilityFacet::fromJson);
    jr::optStr(json, "band");  // checked for their type, not kept
    jr::optNum(json, "weight");
    return i;
}

AbilityVerdict AbilityVerdict::fromJson(const Json& json) {
    return AbilityVerdict{jr::str(json, "level", QStringLiteral("info")), jr::str(json, "text")};
}

std::optional<AbilityCoverage> AbilityCoverage::tryParse(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    AbilityCoverage c;
    c.measured = jr::optInt64(value, "measured");
    c.counted = jr::optInt64(value, "counted");
    // "scored" is consulted only when "counted" gave no value, so "counted" wins if both are
    // present. If neither is there the field stays empty, which is distinct from a count of 0.
    if (!c.counted) c.counted = jr::optInt64(value, "scored");
    c.total = jr::int64(value, "total");
    c.note = jr::str(value, "note");
    return c;
}

std::optional<AbilityGoalTally> AbilityGoalTally::tryParse(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    AbilityGoalTally g;
    g.withGoal = jr::int64(value, "with_goal");
    g.done = jr::int64(value, "done");
    g.missed = jr::int64(value, "missed");
    g.unjudged = jr::int64(value, "unjudged");
    jr::optNum(value, "judged");  // checked for its type, not kept
    return g;
}

// Axes that are not measured fall into neither this count nor scoredCount(). With 10 axes, 7
// measured and counted and 2 measured but not counted, the two give 2 and 7, and one axis is left
// out.
int TrainAbility::coverageOnlyCount() const {
    return int(std::count_if(items.begin(), items.end(), [](const AbilityItem& i) { return i.measured && !i.counted; }));
}

int TrainAbility::scoredCount() const {
    return int(std::count_if(items.begin(), items.end(), [](const AbilityItem& i) { return i.measured && i.counted; }));
}

TrainAbility TrainAbility::fromJson(const Json& json) {
    TrainAbility a;
    jr::optNum(json, "min_games");  // checked for its type, not kept
    a.total = jr::optNum(json, "total");
    a.bands = jr::list(json, "bands", AbilityBand::fromJson);
    a.items = jr::list(json, "items", AbilityItem::fromJson);
    a.verdicts = jr::list(json, "verdicts", AbilityVerdict::fromJson);
    const Json& thresholds = jr::object(json, "thresholds");
    // The keys are data, not fixed field names, so the object is walked entry by entry and kept as
    // pairs. The names below are a separate list, matched to these by key; neither list is
    // required to cover the other.
    for (auto it = thresholds.begin(); it != thresholds.end(); ++it)
        a.thresholds.push_back({QString::fromStdString(it.key()), jr::toNum(it.value(), it.key())});
    const Json& names = jr::object(json, "threshold_names");
    for (auto it = names.begin(); it != names.end(); ++it)
        a.thresholdNames.push_back({QString::fromStdString(it.key()), jsonTextForm(it.value())});
    a.version = jr::optStr(json, "version");
    // A missing key yields end(), which must not be dereferenced, so it is tested before tryParse
    // sees the value. A null or other non-object value is then turned into nullopt by tryParse
    // itself.
    const auto coverage = json.find("coverage");
    a.coverage = coverage == json.end() ? std::nullopt : AbilityCoverage::tryParse(*coverage);
    const auto goals = json.find("goals");
    a.goals = goals == json.end() ? std::nullopt : AbilityGoalTally::tryParse(*goals);
    return a;
}

std::optional<TrainAbility> TrainAbility::tryParse(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return fromJson(value);
}

}  // namespace vl
