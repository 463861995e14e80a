#include "design/layout/vl_fitted_font.h"

#include <QFontMetricsF>
#include <QtMath>

namespace vl {

QFont vlFittedFont(QFont font, const QString& text, qreal width) {
    const qreal needed = QFontMetricsF(font).horizontalAdvance(text);
    if (needed <= width || needed <= 0) return font;
    const qreal scale = qMax<qreal>(0, width) / needed;
    // Qt keeps a font's size in one unit: a point size set on a pixel-sized font is ignored.
    if (font.pixelSize() <= 0) {
        font.setPointSizeF(qMax<qreal>(1, font.pointSizeF() * scale));
        return font;
    }
    // Text does not shrink quite in step with its size (glyphs snap to whole pixels): from the
    // size the scale gives, the largest whole size that fits.
    const int full = font.pixelSize();
    const auto fits = [&](int px) {
        font.setPixelSize(px);
        return QFontMetricsF(font).horizontalAdvance(text) <= width;
    };
    int px = qBound(1, qFloor(full * scale), full - 1);
    while (px > 1 && !fits(px)) --px;
    while (px + 1 < full && fits(px + 1)) ++px;
    font.setPixelSize(px);
    return font;
}

}  // namespace vl
