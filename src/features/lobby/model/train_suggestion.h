#pragma once
// The server's suggestion of what to practise today.

#include <QString>
#include <optional>

#include "core/json/json_reader.h"

namespace vl {

// The kinds the client tells apart; every other kind is shown the same way (`other`).
enum class SuggestionKind { none, resume, other };

struct TrainSuggestion {
    SuggestionKind kind = SuggestionKind::none;
    QString title;
    QString reason;
    Json action = Json::object();  // training launch keys
    int todaySwapped = 0;

    // The action can start a session.
    bool canAct() const;

    // Whether the suggestion card has anything to show.
    static bool shows(const std::optional<TrainSuggestion>& suggestion, bool hideResume);

    static TrainSuggestion fromJson(const Json& json);
};

}  // namespace vl
