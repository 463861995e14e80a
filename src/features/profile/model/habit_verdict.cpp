/*
 * Looks a verdict word up in a table, with a missing name caught before the lookup. A new level
 * needs its entry here, or its word reads as info.
 */
#include "features/profile/model/habit_verdict.h"

#include <array>

#include "core/json/json_reader.h"

namespace vl {

namespace {

constexpr std::array<jr::EnumWord<HabitVerdict>, 4> kVerdictWords{{
    {"good", HabitVerdict::good},
    {"warn", HabitVerdict::warn},
    {"info", HabitVerdict::info},
    {"thin", HabitVerdict::thin},
}};

}  // namespace

HabitVerdict habitVerdictParse(const std::optional<QString>& name) {
    return name ? jr::enumFromWord(*name, kVerdictWords, HabitVerdict::info) : HabitVerdict::info;
}

}  // namespace vl
