#pragma once
// The tier change a finished session caused, carried by the session view.

#include <optional>

#include "core/json/json_reader.h"
#include "features/home/model/tier_view.h"

namespace vl {

struct TierChange {
    TierView from;
    TierView to;
    bool up = false;  // anything but "direction" "up" is a demotion

    // Takes the raw member as it comes. None unless it is an object whose "from" and "to" are
    // objects; a malformed change is also none, so a cosmetic field never fails a training step.
    static std::optional<TierChange> fromJson(const Json& value);
};

}  // namespace vl
