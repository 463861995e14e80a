/*
 * Lowers a widget by the difference between two fonts' ascents, through a holder's top margin.
 */
#include "design/layout/vl_baseline.h"

#include "design/layout/vl_boxes.h"

#include <QFontMetricsF>

namespace vl {

QWidget* vlOnBaselineOf(QWidget* text, const QFont& textFont, const QFont& lineFont) {
    auto* holder = new QWidget;
    QVBoxLayout* column = vlColumn(holder);
    const qreal drop = QFontMetricsF(lineFont).ascent() - QFontMetricsF(textFont).ascent();
    // Ascents of 20 and 14 give 6; a negative drop becomes 0.
    column->setContentsMargins(0, qMax(0, qRound(drop)), 0, 0);
    column->addWidget(text);
    return holder;
}

}  // namespace vl
