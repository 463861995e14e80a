#include "design/controls/vl_option_chip.h"

#include "design/theme/vl_fonts.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_theme.h"
#include "design/theme/vl_theme_builder.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vl {

namespace {
constexpr qreal kChipPadding = 4;
constexpr qreal kMinHeight = 32;
}  // namespace

VlOptionChip::VlOptionChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), _selected(selected), _onTap(std::move(onTap)) {
    setText(label);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onTap) _onTap();
    });
    VlLayout::watch(this, [this](const VlLayout&) { updateGeometry(); });
}

void VlOptionChip::setSelected(bool selected) {
    _selected = selected;
    update();
}

QMarginsF VlOptionChip::labelPadding() const {
    return VlLayout::of(this).narrow ? QMarginsF(8, 12, 8, 12) : QMarginsF(8, 0, 8, 0);
}

QSize VlOptionChip::sizeHint() const {
    const QFontMetricsF metrics(vlFont(12));
    const QMarginsF pad = labelPadding();
    const qreal width = metrics.horizontalAdvance(text()) + pad.left() + pad.right() + 2 * kChipPadding + 2;
    const qreal height = qMax(kMinHeight, metrics.height() + pad.top() + pad.bottom() + 2 * kChipPadding + 2);
    return QSize(qCeil(width), qCeil(height));
}

bool VlOptionChip::event(QEvent* event) {
    _interaction.track(this, event);
    return QAbstractButton::event(event);
}

void VlOptionChip::paintEvent(QPaintEvent*) {
    const VlPalette& p = VlTheme::of(this).palette();
    const VlComponentTheme::Chip chip = VlThemeBuilder::build(p).chip;
    const VlControlState state = _interaction.stateOf(this);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), chip.radius, chip.radius);
    painter.fillPath(path, _selected ? chip.selectedBackground : chip.background);
    painter.fillPath(path, vlFocusWash(p.focus, p.text, state));
    painter.setPen(QPen(chip.side, 1));
    painter.drawPath(path);
    painter.setFont(vlFont(chip.labelSize));
    painter.setPen(isEnabled() ? chip.label : p.muted);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace vl
