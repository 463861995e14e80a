#include "app/shell/vl_nav_item.h"

#include "design/theme/vl_icons.h"
#include "design/theme/vl_styles.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace vl {

VlNavItem::VlNavItem(const VlTab& tab, Placement placement, QWidget* parent)
    : QAbstractButton(parent), _tab(tab), _placement(placement) {
    setObjectName(placement == Placement::rail ? tab.key() : tab.key() + QStringLiteral("-bar"));
    setText(tab.label);
    setAccessibleName(tab.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void VlNavItem::setSelected(bool selected) {
    if (_selected == selected) return;
    _selected = selected;
    update();
}

const VlNavItemStyle& VlNavItem::st() const { return _placement == Placement::rail ? _st->rail : _st->bar; }

QSize VlNavItem::sizeHint() const { return st().size; }

QSize VlNavItem::minimumSizeHint() const { return st().minimumSize; }

QRectF VlNavItem::indicatorRect() const {
    const QSizeF size = st().indicatorSize;
    QRectF box(QPointF(0, 0), size);
    box.moveCenter(QPointF(width() / 2.0, st().indicatorTop + size.height() / 2));
    return box;
}

bool VlNavItem::event(QEvent* event) {
    _interaction.track(this, event);
    return QAbstractButton::event(event);
}

// The rail washes a tab that is not selected while it is hovered or focused; the bar lays its
// overlay over any tab, the selected one too, while one of those states is active.
QColor VlNavItem::overlay(const VlControlState& s) const {
    if (_placement == Placement::bar) return s.focused || s.hovered || s.pressed ? _st->barOverlay(s) : QColor(Qt::transparent);
    return _selected ? QColor(Qt::transparent) : st().wash.of(s);
}

void VlNavItem::paintEvent(QPaintEvent*) {
    const VlNavItemStyle& nav = st();
    // Only focus that came from the keyboard shows: a page that leaves the focus on a tab shows none.
    const VlControlState state = _interaction.stateOf(this);
    const bool focused = state.focused;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = indicatorRect();
    painter.setPen(Qt::NoPen);
    if (_selected) {
        painter.setBrush(nav.indicator);
        painter.drawRoundedRect(box, nav.indicatorRadius, nav.indicatorRadius);
        if (_placement == Placement::rail) {
            // The accent mark sits at the left edge of the destination slot.
            const qreal left = box.left() - std::max<qreal>(0, (nav.slotWidth - box.width()) / 2);
            painter.setBrush(nav.mark);
            painter.drawRect(QRectF(left, box.top(), nav.markWidth, box.height()));
        }
    }
    if (const QColor wash = overlay(state); wash.alpha() > 0) {
        painter.setBrush(wash);
        painter.drawRoundedRect(box, nav.indicatorRadius, nav.indicatorRadius);
    }
    // The rail's selected tab shows no wash: the ring shows the focus on every tab.
    if (focused && nav.focusRingWidth > 0) {
        painter.setPen(QPen(nav.focusRing, nav.focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(vlBorderPath(box, nav.indicatorRadius, nav.focusRingWidth));
    }

    QRectF icon(0, 0, nav.iconSize, nav.iconSize);
    icon.moveCenter(box.center());
    vlPaintIcon(painter, icon, vlIconGlyph(_selected ? _tab.selectedIcon : _tab.icon),
                _selected ? nav.iconSelected : nav.icon);

    painter.setFont(_selected ? nav.fontSelected : nav.font);
    painter.setPen(_selected ? nav.labelSelected : nav.label);
    const qreal top = box.bottom() + nav.labelGap;
    const QRectF textRect(0, top, width(), height() - top);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, _tab.label);
}

void VlNavItem::keyPressEvent(QKeyEvent* event) {
    if (!VlInteraction::pressOnEnter(this, *event)) QAbstractButton::keyPressEvent(event);
}

}  // namespace vl
