#include "kline/chart/kit/chart_range.h"

#include <algorithm>

namespace vl {

namespace {

// A flat span is widened by this part of its magnitude, or to 1 around 0.
constexpr double kFlatWidening = 0.01;

}  // namespace

VlRange VlRange::widened() const {
    if (valid()) return *this;
    if (!std::isfinite(start) || !std::isfinite(end)) return {0, 1};
    const double middle = start / 2 + end / 2;  // no overflow near the largest doubles
    const double half = middle != 0 ? std::abs(middle) * kFlatWidening / 2 : 0.5;
    VlRange wide{middle - half, middle + half};
    // Near the largest doubles the half width can vanish in the sum.
    return wide.valid() ? wide : VlRange{0, 1};
}

}  // namespace vl
