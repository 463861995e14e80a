/*
 * Computes the text scale from its two arguments alone, keeping no state.
 */
#include "app/text_scale.h"

#include <algorithm>

namespace vl {

qreal vlRootTextScale(qreal windowWidth, qreal ambient) {
    const qreal a = std::clamp(ambient, 0.9, 1.3);
    qreal factor = 1.0;
    if (windowWidth >= 2560) {
        factor = 1.22;
    } else if (windowWidth > 1440) {
        const qreal t = (windowWidth - 1440) / 1120;
        // At 2000 px t is 0.5, giving 1 + 0.22 * 0.5 = 1.11.
        factor = 1 + 0.22 * t * t * (3 - 2 * t);
    }
    // 1.3 * 1.22 = 1.586 is cut to 1.5.
    return std::clamp(a * factor, 0.9, 1.5);
}

}  // namespace vl
