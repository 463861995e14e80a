/*
 * Maps a rate and its interval to x offsets and draws them in layers: track, interval band, middle
 * line, then the rate line on top. geometry needs no painter and gives offsets from the box's left
 * edge, which paint adds back.
 */
#include "design/controls/vl_win_rate_bar.h"

#include "design/theme/vl_style.h"

#include <QPainter>

namespace vl {

VlWinRateBarStyle VlWinRateBarStyle::build(const VlStyleContext&) {
    VlWinRateBarStyle s;
    s.middleStroke = 1;
    s.pointStroke = 2;
    return s;
}

VlWinRateBarGeometry VlWinRateBarPainter::geometry(qreal rate, qreal low, qreal high, qreal width) {
    // At a width of 200, a rate of 0.55 between 0.48 and 1.2 gives 110, 96 and 200.
    auto at = [width](qreal v) { return qBound<qreal>(0, v, 1) * width; };
    return {at(low), at(high), at(rate)};
}

void VlWinRateBarPainter::paint(QPainter& painter, const QRectF& box) const {
    const VlWinRateBarGeometry g = geometry(rate, low, high, box.width());
    const VlWinRateBarStyle& st = vlStyle<VlWinRateBarStyle>();
    // In a box 16 high the track runs from 4 to 12; the corner radius of 8 exceeds half its
    // height, and Qt caps it to round ends.
    const qreal h = box.height(), top = box.top() + h / 4, bottom = box.top() + 3 * h / 4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(box.left(), top, box.width(), bottom - top), h / 2, h / 2);
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(box.left() + g.bandLeft, top, g.bandRight - g.bandLeft, bottom - top), h / 2, h / 2);
    const qreal middleX = box.left() + box.width() / 2;
    painter.setPen(QPen(middle, st.middleStroke));
    painter.drawLine(QPointF(middleX, top), QPointF(middleX, bottom));
    painter.setPen(QPen(point, st.pointStroke));
    painter.drawLine(QPointF(box.left() + g.point, box.top()), QPointF(box.left() + g.point, box.bottom()));
    painter.restore();
}

}  // namespace vl
