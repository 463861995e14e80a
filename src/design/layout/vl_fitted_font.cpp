#include "design/layout/vl_fitted_font.h"

#include <QFontMetricsF>
#include <QtMath>

namespace vl {

QFont vlFittedFont(QFont font, const QString& text, qreal width) {
    const qreal needed = QFontMetricsF(font).horizontalAdvance(text);
    if (needed <= width || needed <= 0) return font;
    const qreal scale = qMax<qreal>(0, width) / needed;
    // Qt keeps a font's size in one unit: a point size set on a pixel-sized font is ignored.
    if (font.pixelSize() > 0) font.setPixelSize(qMax(1, qFloor(font.pixelSize() * scale)));
    else font.setPointSizeF(qMax<qreal>(1, font.pointSizeF() * scale));
    return font;
}

}  // namespace vl
