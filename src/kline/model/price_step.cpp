#include "kline/model/price_step.h"

#include <algorithm>
#include <cmath>

#include "kline/model/price_digits.h"

namespace vl {

namespace {

// Up to the noise of binary fractions, as the digits read a third decimal.
bool isWhole(double price) { return std::isfinite(price) && std::abs(price - std::round(price)) <= 1e-6; }

bool wholeBar(const KlineBar& bar) {
    return isWhole(bar.open) && isWhole(bar.high) && isWhole(bar.low) && isWhole(bar.close);
}

}  // namespace

double vlPriceStep(std::span<const KlineBar> bars) {
    if (VlPriceDigits::of(bars).thousandths()) return 0.001;
    if (!bars.empty() && std::all_of(bars.begin(), bars.end(), wholeBar)) return 1;
    return 0.01;
}

double vlOnPriceStep(double price, double step) { return std::round(price / step) * step; }

}  // namespace vl
