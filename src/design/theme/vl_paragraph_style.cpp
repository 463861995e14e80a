/*
 * Turns a line-height multiple into pixels: 1.6 on a 15 px font gives 24.
 */
#include "design/theme/vl_paragraph_style.h"

#include <QFontMetricsF>

namespace vl {

qreal VlParagraphStyle::lineSpacing() const {
    return lineHeight > 0 ? lineHeight * font.pixelSize() : QFontMetricsF(font).lineSpacing();
}

}  // namespace vl
