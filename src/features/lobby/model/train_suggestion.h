#pragma once
// The server's suggestion of what to practise today.

#include <QString>
#include <optional>

#include "core/json/json_reader.h"

namespace vl {

struct TrainSuggestion {
    QString kind = QStringLiteral("none");  // "none", "resume" or another kind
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
