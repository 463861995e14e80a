#pragma once
// Paints a win rate with its interval on a track: the track band through the middle half of the
// box with round ends, the interval band on it, a thin line at one half and a line at the rate over
// the full height. Each value is clamped to 0..1.

#include <QColor>
#include <QRectF>

class QPainter;

namespace vl {

struct VlStyleContext;

struct VlWinRateBarStyle {
    qreal middleStroke = 0;
    qreal pointStroke = 0;
    static VlWinRateBarStyle build(const VlStyleContext& c);
};

struct VlWinRateBarGeometry {
    qreal bandLeft = 0;
    qreal bandRight = 0;
    qreal point = 0;
};

struct VlWinRateBarPainter {
    qreal rate = 0, low = 0, high = 0;
    QColor track, band, point, middle;

    // Each value clamped to 0..1, times the width.
    static VlWinRateBarGeometry geometry(qreal rate, qreal low, qreal high, qreal width);
    void paint(QPainter& painter, const QRectF& box) const;
    bool operator==(const VlWinRateBarPainter&) const = default;
};

}  // namespace vl
