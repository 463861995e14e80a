#pragma once
// Server words that more than one training record reads and branches on, as enums with their word
// tables. A word the client does not know reads as the enum's fallback named at each reader.

#include <array>

#include "core/json/json_reader.h"

namespace vl {

// The side of a fill, of a rule's action in the review, and of an order sent to the server.
enum class FillSide { buy, sell, openShort, cover, other };

inline constexpr std::array<jr::EnumWord<FillSide>, 4> kFillSideWords{{
    {"buy", FillSide::buy},
    {"sell", FillSide::sell},
    {"short", FillSide::openShort},
    {"cover", FillSide::cover},
}};

// The direction of a position in the review: "long", and any other word a short position.
enum class PositionSide { longSide, shortSide };

inline constexpr std::array<jr::EnumWord<PositionSide>, 1> kPositionSideWords{{{"long", PositionSide::longSide}}};

// A session's state: "active" until it is finished.
enum class SessionStatus { active, finished, other };

inline constexpr std::array<jr::EnumWord<SessionStatus>, 2> kSessionStatusWords{{
    {"active", SessionStatus::active},
    {"finished", SessionStatus::finished},
}};

// The bar length of a game: one bar a day, or one a minute.
enum class BarFreq { daily, minute };

inline constexpr std::array<jr::EnumWord<BarFreq>, 2> kBarFreqWords{{
    {"daily", BarFreq::daily},
    {"minute", BarFreq::minute},
}};

// Whether a pattern signals an entry or an exit.
enum class PatternSide { entry, exit };

inline constexpr std::array<jr::EnumWord<PatternSide>, 2> kPatternSideWords{{
    {"entry", PatternSide::entry},
    {"exit", PatternSide::exit},
}};

}  // namespace vl
