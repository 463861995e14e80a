#include "app/shell/vl_nav_item.h"

#include "design/theme/vl_fonts.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "design/theme/vl_theme_builder.h"

#include <QPainter>
#include <QPainterPath>

namespace vl {
namespace {

constexpr qreal kSlotWidth = 64;  // the rail's destination slot
constexpr QSizeF kIndicator(56, 32);
constexpr qreal kRailIcon = 20;

}  // namespace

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

QSize VlNavItem::sizeHint() const {
    return _placement == Placement::rail ? QSize(80, 64) : QSize(64, 64);
}

QSize VlNavItem::minimumSizeHint() const {
    return _placement == Placement::rail ? QSize(64, 60) : QSize(44, 60);
}

QRectF VlNavItem::indicatorRect() const {
    QRectF box(QPointF(0, 0), kIndicator);
    box.moveCenter(QPointF(width() / 2.0, 8 + kIndicator.height() / 2));
    return box;
}

void VlNavItem::paintEvent(QPaintEvent*) {
    const VlPalette& p = VlTheme::of(this).palette();
    const VlComponentTheme theme = VlThemeBuilder::build(p);
    const auto& nav = _placement == Placement::rail ? theme.navigationRail : theme.navigationBar;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = indicatorRect();
    if (_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(nav.indicator);
        painter.drawRoundedRect(box, p.radius, p.radius);
        if (_placement == Placement::rail) {
            // The accent mark sits at the left edge of the destination slot.
            const qreal left = box.left() - std::max<qreal>(0, (kSlotWidth - box.width()) / 2);
            painter.setBrush(p.accent);
            painter.drawRect(QRectF(left, box.top(), 2, box.height()));
        }
    } else if (underMouse() || hasFocus()) {
        QColor wash = hasFocus() ? p.focus : p.text;
        wash.setAlphaF(hasFocus() ? 0.22 : 0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(box, p.radius, p.radius);
    }

    const qreal iconSize = _placement == Placement::rail ? kRailIcon : nav.iconSize;
    QRectF icon(0, 0, iconSize, iconSize);
    icon.moveCenter(box.center());
    vlPaintIcon(painter, icon, vlIconGlyph(_selected ? _tab.selectedIcon : _tab.icon),
                _selected ? nav.selectedIcon : nav.icon);

    const VlNavLabel& label = _selected ? nav.selectedLabel : nav.label;
    painter.setFont(vlFont(label.size, label.weight));
    painter.setPen(label.color);
    const QRectF textRect(0, box.bottom() + 4, width(), height() - box.bottom() - 4);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, _tab.label);
}

}  // namespace vl
