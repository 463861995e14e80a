#include "design/controls/vl_option_chip.h"

#include "design/layout/vl_layout.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace vl {

VlOptionChip::VlOptionChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : VlOptionChip(label, selected, std::move(onTap), [] () -> const VlChipStyle& { return vlStyle<VlChipStyle>(); }, parent) {}

VlOptionChip::VlOptionChip(const QString& label, bool selected, std::function<void()> onTap, StyleOf styleOf, QWidget* parent)
    : QAbstractButton(parent), _styleOf(styleOf), _selected(selected), _onTap(std::move(onTap)) {
    setText(label);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Checkable, so that the chosen chip is announced as chosen; only setSelected changes it.
    setCheckable(true);
    setChecked(selected);
    connect(this, &QAbstractButton::clicked, this, [this] {
        setChecked(_selected);  // a tap asks the caller, who decides what is chosen
        if (_onTap) _onTap();
    });
    VlLayout::watch(this, [this](const VlLayout&) { updateGeometry(); });
}

void VlOptionChip::setSelected(bool selected) {
    _selected = selected;
    setChecked(selected);
    update();
}

QMarginsF VlOptionChip::labelPadding() const {
    return VlLayout::of(this).narrow ? chipStyle().labelPaddingNarrow : chipStyle().labelPadding;
}

QSize VlOptionChip::sizeHint() const {
    const VlChipStyle& st = chipStyle();
    const QFontMetricsF metrics(st.fontSelected);  // a style with a bolder selected label fits it too
    const QMarginsF pad = labelPadding();
    const qreal frame = 2 * (st.inset + st.borderWidth);
    const qreal width = metrics.horizontalAdvance(text()) + pad.left() + pad.right() + frame;
    const qreal height = qMax(st.minHeight, metrics.height() + pad.top() + pad.bottom() + frame);
    return QSize(qCeil(width), qCeil(height));
}

bool VlOptionChip::event(QEvent* event) {
    _interaction.track(this, event);
    // A chip built away from its window (a sheet's content, a rebuilt row) was measured for the
    // window it had then, and its layout keeps that height; shown in its window, it measures anew.
    if (event->type() == QEvent::Show) updateGeometry();
    return QAbstractButton::event(event);
}

void VlOptionChip::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void VlOptionChip::paintEvent(QPaintEvent*) {
    const VlChipStyle& st = chipStyle();
    const VlControlState state = _interaction.stateOf(this);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = vlBorderPath(QRectF(rect()), st.radius, st.borderWidth);
    painter.fillPath(path, _selected ? st.bgSelected : st.bg);
    painter.fillPath(path, st.wash.of(state));
    painter.setPen(QPen(_selected ? st.borderSelected : st.border, st.borderWidth));
    painter.drawPath(path);
    if (state.focused) {
        painter.setPen(QPen(st.focusRing, st.focusRingWidth));
        painter.drawPath(vlBorderPath(QRectF(rect()), st.radius, st.focusRingWidth));
    }
    painter.setFont(!isEnabled() ? st.fontDisabled : _selected ? st.fontSelected : st.font);
    painter.setPen(!isEnabled() ? st.textDisabled : _selected ? st.textSelected : st.text);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace vl
