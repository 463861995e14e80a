#pragma once
// How far a game has come towards the goal it was started with, worked out from its own trades, so
// that the header's goal line during the game and the review's goal card after it agree.

#include "session_ledger.h"

#include <optional>
#include <string>

namespace vl::stub {

struct GoalProgress {
    std::string text;             // the short line beside the goal's title
    std::optional<bool> onTrack;  // none while the game has not yet said anything about the goal
    bool done = false;            // whether the game, were it over now, met the goal
};

// The progress towards `goal` after the bars of `ledger`, whose last shown bar is `lastRow` with the
// close `lastClose`; none for a goal it does not know.
std::optional<GoalProgress> goalProgressOf(const std::string& goal, const SessionLedger& ledger, int lastRow, double lastClose);

}  // namespace vl::stub
