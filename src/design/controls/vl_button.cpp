#include "design/controls/vl_button.h"

#include "design/theme/vl_fonts.h"
#include "design/theme/vl_icons.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vl {

namespace {
constexpr qreal kPaddedTapHeight = 48;
constexpr qreal kIconGap = 8;
}  // namespace

VlButton::VlButton(VlButtonVariant variant, const QString& text, QWidget* parent)
    : QPushButton(text, parent), _variant(variant) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    VlLayout::watch(this, [this](const VlLayout&) {
        if (_tapTarget) updateGeometry();
    });
}

void VlButton::setPrimaryRole(VlColorRole role) {
    _primaryRole = role;
    _primaryColor.reset();
    update();
}

void VlButton::setPrimaryColor(const QColor& color) {
    _primaryColor = color;
    update();
}

void VlButton::setTapTarget(bool on) {
    _tapTarget = on;
    updateGeometry();
    update();
}

void VlButton::setIconName(const QString& name) {
    _iconName = name;
    updateGeometry();
    update();
}

VlButtonKind VlButton::kind() const {
    switch (_variant) {
    case VlButtonVariant::primary:
    case VlButtonVariant::tonal:
    case VlButtonVariant::focus: return VlButtonKind::filled;
    case VlButtonVariant::secondary: return VlButtonKind::outlined;
    case VlButtonVariant::tertiary:
    case VlButtonVariant::chip: return VlButtonKind::text;
    }
    return VlButtonKind::text;
}

VlButtonStyle VlButton::style() const {
    VlButtonStyle s;
    switch (_variant) {
    case VlButtonVariant::primary:
        s = vlPrimaryButton(this, _primaryColor.value_or(VlTheme::of(this).palette().*_primaryRole), isEnabled());
        break;
    case VlButtonVariant::secondary: s = vlSecondaryButton(this, isEnabled()); break;
    case VlButtonVariant::tertiary: s = vlTertiaryButton(this, isEnabled()); break;
    case VlButtonVariant::tonal: s = vlTonalButton(this); break;
    case VlButtonVariant::focus: s = vlFocusButton(this); break;
    case VlButtonVariant::chip: s = vlChipButton(this); break;
    }
    return _tapTarget ? s.merged(vlTapTarget(this)) : s;
}

VlControlState VlButton::controlState() const { return _interaction.stateOf(this); }

VlResolvedButton VlButton::resolved() const {
    return vlResolveButton(kind(), style(), VlTheme::of(this).palette(), controlState());
}

QSize VlButton::sizeHint() const {
    const VlResolvedButton r = resolved();
    const QFontMetricsF metrics(vlFont(r.fontSize, r.fontWeight));
    qreal width = metrics.horizontalAdvance(text()) + r.padding.left() + r.padding.right();
    if (!_iconName.isEmpty()) width += r.fontSize + 2 + (text().isEmpty() ? 0 : kIconGap);
    qreal height = qMax(r.minimumHeight, metrics.height() + r.padding.top() + r.padding.bottom());
    if (r.paddedTapTarget) height = qMax(height, kPaddedTapHeight);
    return QSize(qCeil(width), qCeil(height));
}

bool VlButton::event(QEvent* event) {
    _interaction.track(this, event);
    return QPushButton::event(event);
}

void VlButton::paintEvent(QPaintEvent*) {
    const VlControlState state = controlState();
    const VlResolvedButton r = vlResolveButton(kind(), style(), VlTheme::of(this).palette(), state);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // A padded tap target keeps the visual button at its own height, centred in the taller box.
    QRectF box = QRectF(rect());
    const qreal visual = qMax(r.minimumHeight, qreal(0));
    if (r.paddedTapTarget && box.height() > visual && visual > 0)
        box = QRectF(box.left(), box.center().y() - visual / 2, box.width(), visual);
    const QRectF shape = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, r.radius, r.radius);

    painter.fillPath(path, r.background);
    if (state.focused || state.hovered || state.pressed) painter.fillPath(path, r.overlay);
    if (r.side.alpha() > 0) {
        painter.setPen(QPen(r.side, 1));
        painter.drawPath(path);
    }

    const QFont font = vlFont(r.fontSize, r.fontWeight);
    painter.setFont(font);
    painter.setPen(r.foreground);
    const QRectF content = box.marginsRemoved(r.padding);
    if (_iconName.isEmpty()) {
        painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    const qreal iconSize = r.fontSize + 2;
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const qreal total = iconSize + (text().isEmpty() ? 0 : kIconGap + textWidth);
    const qreal left = content.center().x() - total / 2;
    vlPaintIcon(painter, QRectF(left, content.center().y() - iconSize / 2, iconSize, iconSize), _iconName,
                r.foreground);
    if (!text().isEmpty()) {
        painter.setFont(font);
        painter.drawText(QRectF(left + iconSize + kIconGap, content.top(), textWidth + 1, content.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }
}

}  // namespace vl
