/*
 * Prints the ratio, then parses that same text back to pick the colour.
 */
#include "kline/chart/volume_ratio.h"

#include "core/text/number_format.h"

namespace vl {

QString vlVolumeRatioText(double ratio) { return formatFixed(ratio, 2); }

bool vlVolumeRatioRises(double ratio) { return vlVolumeRatioText(ratio).toDouble() >= 1; }

}  // namespace vl
