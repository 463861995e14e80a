/*
 * Reads the server's suggestion and decides whether its card is shown and whether its action can
 * start something.
 */
#include "features/lobby/model/train_suggestion.h"

#include <array>

namespace vl {

namespace {

constexpr std::array<jr::EnumWord<SuggestionKind>, 2> kKindWords{{
    {"none", SuggestionKind::none},
    {"resume", SuggestionKind::resume},
}};

}  // namespace

bool TrainSuggestion::canAct() const {
    // One of these keys is enough; its value is not looked at.
    for (const char* key : {"session_id", "mode", "pattern", "setup", "goal"})
        if (action.contains(key)) return true;
    return false;
}

bool TrainSuggestion::shows(const std::optional<TrainSuggestion>& suggestion, bool hideResume) {
    if (!suggestion || suggestion->kind == SuggestionKind::none || suggestion->title.isEmpty()) return false;
    return !(hideResume && suggestion->kind == SuggestionKind::resume);
}

TrainSuggestion TrainSuggestion::fromJson(const Json& json) {
    TrainSuggestion s;
    // An absent kind reads as none and hides the card, while an unknown word becomes other and is
    // shown if it has a title.
    s.kind = jr::enumFromWord(jr::str(json, "kind", QStringLiteral("none")), kKindWords, SuggestionKind::other);
    s.title = jr::str(json, "title");
    s.reason = jr::str(json, "reason");
    s.action = jr::object(json, "action");
    s.todaySwapped = jr::integer(json, "today_swapped");
    return s;
}

}  // namespace vl
