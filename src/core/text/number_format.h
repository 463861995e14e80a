#pragma once
// The one number-formatting helper. Every number the program prints goes through it.
// Rounding is decimal and half away from zero on the number's shortest exact text (so 1.005 → "1.01"
// and -0.005 → "-0.01"), and a value that rounds to zero never prints a minus sign.

#include <QString>

namespace vl {

// Fixed decimals: formatFixed(62.5, 0) == "63", formatFixed(-0.0, 2) == "0.00". NaN/inf give "—".
QString formatFixed(double value, int decimals);

// Like formatFixed, with "+" before values that round to 0 or above: "+0.00", "+1.50", "-2.00".
QString formatSigned(double value, int decimals);

// Signed percentage with "%": formatSignedPercent(1.5, 2) == "+1.50%".
QString formatSignedPercent(double value, int decimals = 2);

// The sign of the value as printed with `decimals`: -1, 0 or 1. A colour or a word that goes with a
// printed figure follows this, so "+0.00" never shows in a colour of loss. NaN and inf give 0.
int printedSign(double value, int decimals);

}  // namespace vl
