#include "features/home/model/tier_view.h"

namespace vl {

TierView TierView::fromJson(const Json& json) {
    jr::optStr(json, "key");  // checked for its type, not kept
    TierView tier;
    tier.label = jr::str(json, "label");
    tier.level = jr::integer(json, "level");
    tier.require = jr::optStr(json, "require");
    return tier;
}

}  // namespace vl
