#pragma once
// Whether a session's prices are written with three decimals. Prices are written by their size (2
// decimals from 1 up, 3 below); an instrument whose own prices carry a third decimal, a fund that
// moves in 0.001, is written with 3 throughout its session, or neighbouring prices such as 1.398
// and 1.397 would read alike.

#include <QString>
#include <span>

#include "kline/model/kline_bar.h"

namespace vl {

class VlPriceDigits {
public:
    VlPriceDigits() = default;

    // Thousandths when an open, high, low or close of `bars` carries a third decimal.
    static VlPriceDigits of(std::span<const KlineBar> bars);
    // These digits, turned to thousandths when one of `more` carries a third decimal.
    VlPriceDigits with(std::span<const KlineBar> more) const;

    bool thousandths() const { return _thousandths; }
    // The decimals of a price written with `usual` decimals in other sessions.
    int digits(int usual) const { return _thousandths ? 3 : usual; }
    // The price with those decimals; "—" for NaN.
    QString text(double price, int usual) const;

    bool operator==(const VlPriceDigits&) const = default;

private:
    bool _thousandths = false;
};

}  // namespace vl
