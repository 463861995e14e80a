#pragma once
// The text scale of the whole program: the system's own scale, kept within reason, grown smoothly
// on very wide windows so text does not look lost.

#include <QtGlobal>

namespace vl {

// `ambient` clamped to [0.9, 1.3], times a width factor that is 1 up to 1440 px and rises along a
// smooth step to 1.22 at 2560 px; the product clamped to [0.9, 1.5].
qreal vlRootTextScale(qreal windowWidth, qreal ambient = 1.0);

}  // namespace vl
