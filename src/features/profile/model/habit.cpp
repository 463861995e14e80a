/*
 * Reads a habit from JSON together with its optional figure and practice. Either of these two may
 * be malformed without losing the habit: it is then simply left out.
 */
#include "features/profile/model/habit.h"

namespace vl {

namespace {

// A missing key gives a shared null value, so callers can test the type straight away. Otherwise
// the reference points into json and must not outlive it.
const Json& valueOf(const Json& json, std::string_view key) {
    static const Json null;
    const auto it = json.find(key);
    return it == json.end() ? null : *it;
}
}  // namespace

std::optional<HabitDrill> HabitDrill::tryParse(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<QString> title = nonBlankText(value, "title");
    const Json& action = valueOf(value, "action");
    // Title and mode are both needed: a drill with a title and an empty action gives none, while a
    // missing "why" only leaves that text empty.
    if (!title || !action.is_object() || !valueOf(action, "mode").is_string()) return std::nullopt;
    const Json& why = valueOf(value, "why");
    return HabitDrill{*title, why.is_string() ? toQString(why) : QString(), action};
}

Habit Habit::fromJson(const Json& json) {
    Habit h;
    h.id = jr::str(json, "id");
    h.title = jr::str(json, "title");
    h.verdict = habitVerdictParse(jr::optStr(json, "verdict"));
    h.detail = jr::str(json, "detail");
    h.sample = jr::int64(json, "sample");
    h.unit = jr::str(json, "unit", QStringLiteral("局"));
    h.evidence = habitEvidenceTryParse(valueOf(json, "evidence"));
    h.headline = nonBlankText(json, "headline");
    h.drill = HabitDrill::tryParse(valueOf(json, "drill"));
    return h;
}

}  // namespace vl
