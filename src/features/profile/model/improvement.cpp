/*
 * Reads the comparison of early and recent games and works out how many games it still lacks.
 */
#include "features/profile/model/improvement.h"

#include <algorithm>
#include <limits>

namespace vl {

// With a window of 10 both stretches need 20 games: n = 14 leaves 6, and n = 25 gives -5, which is
// clamped to 0.
qint64 Improvement::shortBy() const {
    if (window <= 0) return 0;
    // Doubling a window above half the range would overflow, so the total stops at the maximum.
    const qint64 full = window > std::numeric_limits<qint64>::max() / 2 ? std::numeric_limits<qint64>::max() : 2 * window;
    return std::clamp<qint64>(full - n, 0, full);
}

Improvement Improvement::fromJson(const Json& json) {
    Improvement out;
    out.n = jr::int64(json, "n");
    out.window = jr::int64(json, "window");
    out.delta = jr::optNum(json, "delta");
    out.firstN = jr::int64(json, "first_n");
    out.lastN = jr::int64(json, "last_n");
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
