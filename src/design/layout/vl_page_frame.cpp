/*
 * Places a single child by hand, without a QLayout. One rectangle computation serves frame
 * resizes, layout requests and height-for-width, so the height reported matches the width the
 * child really gets. Size hints are the child's own, grown by the padding.
 */
#include "design/layout/vl_page_frame.h"

#include "design/layout/vl_layout.h"

#include <QResizeEvent>
#include <cmath>

namespace vl {

VlPageFrame::VlPageFrame(QWidget* child, qreal maxWidth, Qt::Alignment alignment, std::optional<QMarginsF> padding,
                         QWidget* parent)
    : QWidget(parent), _child(child), _maxWidth(maxWidth), _alignment(alignment), _padding(padding) {
    _child->setParent(this);
    VlLayout::watch(this, [this](const VlLayout&) {
        // The gutter follows the window, not the frame: it can step from 12 to 16 while the frame
        // keeps its size and gets no resize event.
        if (!_padding) {
            updateGeometry();
            place();
        }
    });
}

QMarginsF VlPageFrame::effectivePadding() const {
    if (_padding) return *_padding;
    const qreal gutter = VlLayout::of(this).gutter;
    return QMarginsF(gutter, 0, gutter, 0);
}

QRect VlPageFrame::childRect(const QSize& frameSize) const {
    // The maximum includes the padding: a centred 1000 px frame with maximum 800 and gutter 16
    // puts the child at x 116, 768 wide.
    const qreal outer = std::isinf(_maxWidth) ? frameSize.width() : qMin<qreal>(frameSize.width(), _maxWidth);
    qreal left = 0;
    if (_alignment & Qt::AlignHCenter) left = (frameSize.width() - outer) / 2;
    else if (_alignment & Qt::AlignRight) left = frameSize.width() - outer;
    const QRectF box(left, 0, outer, frameSize.height());
    return box.marginsRemoved(effectivePadding()).toRect();
}

QSize VlPageFrame::sizeHint() const {
    const QMarginsF m = effectivePadding();
    return _child->sizeHint().grownBy(m.toMargins());
}

QSize VlPageFrame::minimumSizeHint() const {
    const QMarginsF m = effectivePadding();
    return _child->minimumSizeHint().grownBy(m.toMargins());
}

bool VlPageFrame::hasHeightForWidth() const { return _child->hasHeightForWidth(); }

int VlPageFrame::heightForWidth(int width) const {
    const QMarginsF m = effectivePadding();
    // Height 0 will do: only the width is read, and it does not depend on the height.
    const QRect inner = childRect(QSize(width, 0));
    return _child->heightForWidth(inner.width()) + qRound(m.top() + m.bottom());
}

void VlPageFrame::resizeEvent(QResizeEvent*) { place(); }

bool VlPageFrame::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void VlPageFrame::place() { _child->setGeometry(childRect(size())); }

}  // namespace vl
