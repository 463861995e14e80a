#include "features/profile/model/improvement.h"

#include <algorithm>

namespace vl {

int Improvement::shortBy() const {
    if (window <= 0) return 0;
    const qint64 full = 2 * qint64(window);
    return int(std::clamp<qint64>(full - n, 0, full));
}

Improvement Improvement::fromJson(const Json& json) {
    Improvement out;
    out.n = jr::integer(json, "n");
    out.window = jr::integer(json, "window");
    out.delta = jr::optNum(json, "delta");
    out.firstN = jr::integer(json, "first_n");
    out.lastN = jr::integer(json, "last_n");
    out.reliable = jr::boolean(json, "reliable");
    jr::optNum(json, "first");  // checked for their type, not kept
    jr::optNum(json, "last");
    return out;
}

std::optional<Improvement> Improvement::tryFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return fromJson(value);
}

}  // namespace vl
