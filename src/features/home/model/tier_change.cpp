#include "features/home/model/tier_change.h"

namespace vl {

std::optional<TierChange> TierChange::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto from = value.find("from");
    const auto to = value.find("to");
    if (from == value.end() || to == value.end() || !from->is_object() || !to->is_object()) return std::nullopt;
    try {
        const auto direction = value.find("direction");
        const bool up = direction != value.end() && direction->is_string() && direction->get<std::string>() == "up";
        return TierChange{TierView::fromJson(*from), TierView::fromJson(*to), up};
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
}

}  // namespace vl
