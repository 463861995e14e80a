#include "design/theme/vl_drawn_marks.h"

#include <QPainter>
#include <QPainterPath>

namespace vl {
namespace {

// A bubble in the unit square: an ellipse with a small tail below it.
QPainterPath bubble(const QRectF& body, const QPolygonF& tail) {
    QPainterPath path;
    path.addEllipse(body);
    QPainterPath tip;
    tip.addPolygon(tail);
    tip.closeSubpath();
    return path.united(tip);
}

QPainterPath eyes(const QPointF& left, const QPointF& right, qreal radius) {
    QPainterPath path;
    path.addEllipse(left, radius, radius);
    path.addEllipse(right, radius, radius);
    return path;
}

// The two-bubble mark in the unit square.
QPainterPath wechatMark() {
    const QPainterPath back =
        bubble(QRectF(0.02, 0.10, 0.70, 0.60), QPolygonF({QPointF(0.16, 0.60), QPointF(0.10, 0.82), QPointF(0.34, 0.68)}));
    const QRectF frontBody(0.36, 0.40, 0.62, 0.50);
    const QPainterPath front =
        bubble(frontBody, QPolygonF({QPointF(0.80, 0.86), QPointF(0.88, 0.99), QPointF(0.66, 0.89)}));
    constexpr qreal gap = 0.11;  // two pixels at 18 px, so the bubbles never touch
    QPainterPath around;
    around.addEllipse(frontBody.adjusted(-gap, -gap, gap, gap));
    return back.subtracted(around)
        .subtracted(eyes(QPointF(0.22, 0.31), QPointF(0.42, 0.31), 0.055))
        .united(front.subtracted(eyes(QPointF(0.57, 0.60), QPointF(0.77, 0.60), 0.05)));
}

}  // namespace

bool vlPaintDrawnMark(QPainter& painter, const QRectF& box, const QString& name, const QColor& color) {
    if (name != kVlWechatMark) return false;
    static const QPainterPath mark = wechatMark();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width(), box.height());
    painter.fillPath(mark, color);
    painter.restore();
    return true;
}

}  // namespace vl
