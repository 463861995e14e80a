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

}  // namespace vl
