#pragma once
// Where learning links lead: a lesson, and the place a lesson's practice opens.

#include "core/json/json_reader.h"

#include <QString>
#include <optional>

namespace vl {

// "/learn/<key>" with the key as one encoded path segment; none for a key that is no lesson key,
// so a link built from it is inert instead of reaching another page.
std::optional<QString> learnLessonLocation(const QString& key);

// The target of a practice: "/strategy", "/backtest" or "/profile" for those routes, none for any
// other route, else "/training" with the action's launch keys, the lesson's chart preset, the
// lesson key, new=1 and the action's year range.
std::optional<QString> learnPracticeLocation(const Json& action, const QString& lessonKey);

}  // namespace vl
