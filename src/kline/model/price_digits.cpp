#include "kline/model/price_digits.h"

#include <algorithm>
#include <cmath>

#include "core/text/number_format.h"

namespace vl {

namespace {

// Whole hundredths give back a whole number up to the noise of binary fractions (1.39 × 100 is
// 138.99999999999997); a third decimal leaves at least a tenth.
bool hasThirdDecimal(double price) {
    const double hundredths = price * 100;
    return std::isfinite(hundredths) && std::abs(hundredths - std::round(hundredths)) > 1e-6;
}

bool carriesThirdDecimal(const KlineBar& bar) {
    return hasThirdDecimal(bar.open) || hasThirdDecimal(bar.high) || hasThirdDecimal(bar.low) ||
           hasThirdDecimal(bar.close);
}

bool isWhole(double price) { return std::isfinite(price) && std::abs(price - std::round(price)) <= 1e-6; }

bool wholeBar(const KlineBar& bar) {
    return isWhole(bar.open) && isWhole(bar.high) && isWhole(bar.low) && isWhole(bar.close);
}

}  // namespace

VlPriceDigits VlPriceDigits::of(std::span<const KlineBar> bars) {
    return VlPriceDigits().with(bars);
}

VlPriceDigits VlPriceDigits::with(std::span<const KlineBar> more) const {
    VlPriceDigits digits = *this;
    digits._thousandths = _thousandths || std::any_of(more.begin(), more.end(), carriesThirdDecimal);
    return digits;
}

QString VlPriceDigits::text(double price, int usual) const {
    return formatFixed(price, digits(usual));
}

double vlPriceStep(std::span<const KlineBar> bars) {
    if (std::any_of(bars.begin(), bars.end(), carriesThirdDecimal)) return 0.001;
    if (!bars.empty() && std::all_of(bars.begin(), bars.end(), wholeBar)) return 1;
    return 0.01;
}

double vlOnPriceStep(double price, double step) { return std::round(price / step) * step; }

}  // namespace vl
