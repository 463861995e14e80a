#pragma once
// The step an instrument's prices move by. The server names none, so it is read from the prices as
// their digits are (`VlPriceDigits`): a thousandth when one carries a third decimal, a whole point
// when every one of them is whole (a future that trades in points), else a hundredth.

#include <span>

#include "kline/model/kline_bar.h"

namespace vl {

double vlPriceStep(std::span<const KlineBar> bars);
// `price` on the nearest multiple of `step`.
double vlOnPriceStep(double price, double step);

}  // namespace vl
