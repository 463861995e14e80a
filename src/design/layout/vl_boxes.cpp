/*
 * Builds box layouts without margins and text labels, and keeps a column no higher than its items
 * need unless something in it stretches.
 */
#include "design/layout/vl_boxes.h"

#include <algorithm>

namespace vl {

namespace {

// A stretch spacer, or an item given a stretch factor, takes the room left over.
bool holdsStretch(const QBoxLayout& layout) {
    // Looks at this layout's own items only, not inside nested layouts.
    for (int i = 0; i < layout.count(); ++i) {
        if (layout.stretch(i) > 0) return true;
        if (QSpacerItem* spacer = layout.itemAt(i)->spacerItem(); spacer && (spacer->expandingDirections() & Qt::Vertical))
            return true;
    }
    return false;
}

}  // namespace

void VlTopColumn::setGeometry(const QRect& rect) {
    // A stretch can only push later items to the bottom if it receives the spare height.
    if (holdsStretch(*this)) {
        QVBoxLayout::setGeometry(rect);
        return;
    }
    // Wrapped text grows higher as the box narrows, so the height is asked for at this width.
    const int needed = hasHeightForWidth() ? heightForWidth(rect.width()) : sizeHint().height();
    // With 120 needed, a rect 300 high gives 120 and one 80 high gives 80.
    QVBoxLayout::setGeometry(QRect(rect.topLeft(), QSize(rect.width(), std::min(rect.height(), needed))));
}

QVBoxLayout* vlColumn(QWidget* owner, int spacing) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QHBoxLayout* vlRow(QWidget* owner, int spacing) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

VlTextLabel* vlText(const QString& text, const QFont& font, VlColorRole color, const QString& key, int maxLines) {
    auto* label = new VlTextLabel(text, font, color, maxLines);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

}  // namespace vl
