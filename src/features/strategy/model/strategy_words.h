#pragma once
// The strategy words the client acts on: the side a strategy trades and the entry and exit rules
// whose price levels it draws. A strategy keeps the server's words (it sends them back unchanged
// when saved); these read them for the decisions. Every other word is `other`.

#include <QStringView>
#include <array>

#include "core/json/json_reader.h"

namespace vl {

enum class StrategySide { longSide, shortSide, other };

enum class EntryRule { donchianHighBreak, high60Vol, bollBreakUpper, sperandeoReversal, other };

enum class ExitRule { donchianLowBreak, swingLowBreak, bollMidBreak, maBreak, hold, other };

// The "kind" of a stored entry or exit object.
enum class SpecPartKind { indicator, pattern, rule, other };

inline constexpr std::array<jr::EnumWord<SpecPartKind>, 3> kSpecPartKindWords{{
    {"indicator", SpecPartKind::indicator},
    {"pattern", SpecPartKind::pattern},
    {"rule", SpecPartKind::rule},
}};

inline constexpr std::array<jr::EnumWord<StrategySide>, 2> kStrategySideWords{{
    {"long", StrategySide::longSide},
    {"short", StrategySide::shortSide},
}};

inline constexpr std::array<jr::EnumWord<EntryRule>, 4> kEntryRuleWords{{
    {"donchian_high_break", EntryRule::donchianHighBreak},
    {"high60_vol", EntryRule::high60Vol},
    {"boll_break_upper", EntryRule::bollBreakUpper},
    {"sperandeo_123_reversal", EntryRule::sperandeoReversal},
}};

inline constexpr std::array<jr::EnumWord<ExitRule>, 5> kExitRuleWords{{
    {"donchian_low_break", ExitRule::donchianLowBreak},
    {"swing_low_break", ExitRule::swingLowBreak},
    {"boll_mid_break", ExitRule::bollMidBreak},
    {"ma_break", ExitRule::maBreak},
    {"hold", ExitRule::hold},
}};

// The kind of a stored entry or exit object; anything but a known word, a missing kind included, is
// `other`. Never throws.
inline SpecPartKind specPartKindOf(const Json& part) {
    return jr::lenientEnumOf(part, "kind", kSpecPartKindWords, SpecPartKind::other);
}

inline StrategySide strategySideOf(QStringView word) {
    return jr::enumFromWord(word, kStrategySideWords, StrategySide::other);
}
inline EntryRule entryRuleOf(QStringView word) { return jr::enumFromWord(word, kEntryRuleWords, EntryRule::other); }
inline ExitRule exitRuleOf(QStringView word) { return jr::enumFromWord(word, kExitRuleWords, ExitRule::other); }

}  // namespace vl
