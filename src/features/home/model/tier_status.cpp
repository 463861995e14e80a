/*
 * Reads the tier status from JSON, using TierView for the current tier, the next one and each step
 * of the ladder.
 */
#include "features/home/model/tier_status.h"

namespace vl {

TierStatus TierStatus::fromJson(const Json& json) {
    TierStatus out;
    out.tier = TierView::fromJson(jr::object(json, "tier"));
    out.isProtected = jr::boolean(json, "protected");
    out.games = jr::integer(json, "games");
    const Json& window = jr::object(json, "window");
    out.windowGames = jr::integer(window, "n");
    out.windowNet = jr::integer(window, "net");
    // No object here leaves next empty, while "tier" and "window" go through jr::object.
    if (const Json* next = jr::member(json, "next"); next && next->is_object()) out.next = TierView::fromJson(*next);
    out.tiers = jr::list(json, "tiers", TierView::fromJson);
    return out;
}

}  // namespace vl
