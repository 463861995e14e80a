#include "design/controls/vl_option_chip.h"

#include "design/layout/vl_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vl {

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
    return VlLayout::of(this).narrow ? _st->labelPaddingNarrow : _st->labelPadding;
}

QSize VlOptionChip::sizeHint() const {
    const QFontMetricsF metrics(_st->font);
    const QMarginsF pad = labelPadding();
    const qreal frame = 2 * (_st->inset + _st->borderWidth);
    const qreal width = metrics.horizontalAdvance(text()) + pad.left() + pad.right() + frame;
    const qreal height = qMax(_st->minHeight, metrics.height() + pad.top() + pad.bottom() + frame);
    return QSize(qCeil(width), qCeil(height));
}

bool VlOptionChip::event(QEvent* event) {
    _interaction.track(this, event);
    return QAbstractButton::event(event);
}

void VlOptionChip::paintEvent(QPaintEvent*) {
    const VlChipStyle& st = *_st;
    const VlControlState state = _interaction.stateOf(this);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = vlBorderPath(QRectF(rect()), st.radius, st.borderWidth);
    painter.fillPath(path, _selected ? st.bgSelected : st.bg);
    painter.fillPath(path, st.wash.of(state));
    painter.setPen(QPen(st.border, st.borderWidth));
    painter.drawPath(path);
    painter.setFont(st.font);
    painter.setPen(isEnabled() ? st.text : st.textDisabled);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace vl
