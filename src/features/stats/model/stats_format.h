#pragma once
// The number formats of the statistics page, all through the one number formatter.

#include <QString>
#include <optional>

namespace vl {

QString vlSigned(qint64 n);   // 3 → "+3", 0 → "+0", -2 → "-2"
QString vlPp(double x);       // 1.5 → "+1.50pp", 0 → "+0.00pp", -2.5 → "-2.50pp"
QString vlPct(double x);      // a fraction of 1: 0.123 → "12%"
// "60%（45~75%）"; none when any of the three is missing.
std::optional<QString> vlWinRate(std::optional<double> rate, std::optional<double> lo, std::optional<double> hi);

}  // namespace vl
