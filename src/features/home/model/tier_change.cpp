#include "features/home/model/tier_change.h"

#include <array>

namespace vl {

namespace {

// Only "up" is a promotion; any other direction word, or none, is a demotion.
constexpr std::array<jr::EnumWord<bool>, 1> kDirectionWords{{{"up", true}}};

}  // namespace

std::optional<TierChange> TierChange::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto from = value.find("from");
    const auto to = value.find("to");
    if (from == value.end() || to == value.end() || !from->is_object() || !to->is_object()) return std::nullopt;
    // A side whose members have the wrong type gives no change rather than failing the read: the
    // change rides on the answer of a finished game, which must not be lost for its one line.
    try {
        const bool up = jr::lenientEnumOf(value, "direction", kDirectionWords, false);
        return TierChange{TierView::fromJson(*from), TierView::fromJson(*to), up};
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
}

}  // namespace vl
