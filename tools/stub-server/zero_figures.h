#pragma once
// The zero sweep's world: every number the routes answer is served as a hair off zero, so that a
// test can look for a figure that prints as zero and still takes a colour, a word or a length of a
// gain or a loss. Numbers become ±0.004, ratios and equity curves 1 ± 0.004; only the numbers that
// make a page (bars, prices, ids, times, sizes, counts: see `kindOf`) stay as the routes made them,
// so that a new figure is served near zero without being named. Off unless `--zero-figures above|below`
// starts it (a reset keeps that) or the control verb "zero-figures" {"side": "above"|"below"|"off"}
// sets it.

#include "stub_routes.h"

#include <optional>

namespace vl::stub {

enum class ZeroSide { off, above, below };

// The side by its name ("above", "below", "off"); none for another name.
std::optional<ZeroSide> zeroSideNamed(const QString& name);
void setStartZeroFigures(ZeroSide side);

// Rewrites every figure in `value` a hair to `side` of zero (of 1 for a ratio).
void zeroFigures(Json& value, ZeroSide side);

}  // namespace vl::stub
