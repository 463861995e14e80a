#pragma once
// The volume ratio as the readouts write it: 2 decimals, in the rise colour from 1 up. Both follow
// the printed ratio, so that one printed "1.00" never shows in two colours.

#include <QString>

namespace vl {

QString vlVolumeRatioText(double ratio);
// Whether the ratio takes the rise colour: when it prints as 1.00 or more.
bool vlVolumeRatioRises(double ratio);

}  // namespace vl
