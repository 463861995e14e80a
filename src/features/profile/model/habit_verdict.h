#pragma once
// The verdict level the profile's habits, reason rows and ability verdicts carry.

#include <QString>
#include <optional>

namespace vl {

enum class HabitVerdict { good, warn, info, thin };

// "good", "warn", "info" or "thin"; any other word, an empty one or none gives `info`.
HabitVerdict habitVerdictParse(const std::optional<QString>& name);

}  // namespace vl
