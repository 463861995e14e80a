#include "design/layout/vl_fitted_font.h"

#include <QFontMetricsF>
#include <QtMath>

namespace vl {

QFont vlFittedFont(QFont font, const QString& text, qreal width) {
    const qreal needed = QFontMetricsF(font).horizontalAdvance(text);
    if (needed <= width || needed <= 0) return font;
    const qreal scale = qMax<qreal>(0, width) / needed;
    // Qt keeps a font's size in one unit: a point size set on a pixel-sized font is ignored.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(qMax<qreal>(1, font.pointSizeF() * scale));
        return font;
    }
    font.setPixelSize(qMax(1, qFloor(font.pixelSize() * scale)));
    // Text does not shrink quite in step with its size (glyphs snap to whole pixels), so a size
    // found by scale may still be a little too wide: a pixel less until it fits.
    while (font.pixelSize() > 1 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

}  // namespace vl
