/*
 * Draws the ability radar and its legend swatches with QPainter. paint() takes centre and radius
 * from the size it is given and layers rings, spokes, targets, scores, scale digits and axis
 * names, so the plates behind digits and names cover the lines already drawn. Points on an axis
 * come from at(), while nameRects() repeats paint()'s centre and radius formula, so the two have
 * to change together. The item list is only pointed at and must outlive the painter; runs, weakest
 * axes and name places are worked out again on each call.
 */
#include "features/profile/ui/ability_radar.h"

#include "design/controls/vl_figure.h"
#include "design/theme/vl_toolkit_style.h"
#include "features/profile/ui/profile_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vl {
namespace {

constexpr qreal kPi = 3.14159265358979323846;

// Maps the 0..10 scale to a share of the radius: 7.5 gives 0.75 and 12 is held at 1. Callers check
// for finite values first, since clamping does not remove a NaN.
qreal fractionOf(double value) { return std::clamp(value / 10.0, 0.0, 1.0); }

QFont nameFont(bool weak) { return weak ? ProfileStyle::of().axisNameWeak : ProfileStyle::of().axisName; }

// A dashed line from `from` towards `to`, cut at `to`.
void dashedLine(QPainter& p, const QPointF& from, const QPointF& to, qreal dash, qreal gap) {
    const QPointF delta = to - from;
    const qreal length = std::hypot(delta.x(), delta.y());
    // Equal end points have no direction; dividing by this length would give no usable unit
    // vector.
    if (length <= 0) return;
    const QPointF unit = delta / length;
    // With length 10, dash 4 and gap 3 this draws 0 to 4 and 7 to 10, the last dash cut short.
    // dash + gap must be above zero for the loop to advance.
    for (qreal t = 0; t < length; t += dash + gap) p.drawLine(from + unit * t, from + unit * std::min(t + dash, length));
}

// A soft glow under the score line: the line drawn wide and faint, then blurred.
void paintGlow(QPainter& p, const QPolygonF& points, QColor color) {
    const ProfileStyle& s = ProfileStyle::of();
    // The image is made in physical pixels, so the blur radius below is scaled by the same ratio.
    const qreal scale = p.device() ? p.device()->devicePixelRatioF() : 1;
    // Half the pen width plus three blur radii lets the glow fade out inside the image instead of
    // being cut at its edge. Width 6 and blur 4 give 3 + 12 + 1 = 16.
    const qreal room = s.radarGlowWidth / 2 + 3 * s.radarGlowBlur + 1;
    const QRect area = points.boundingRect().adjusted(-room, -room, room, room).toAlignedRect();
    QImage image(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the blur works on the image's pixels.
        QPainter glow(&image);
        glow.setRenderHint(QPainter::Antialiasing);
        glow.scale(scale, scale);
        glow.translate(-area.topLeft());
        color.setAlphaF(s.radarGlowAlpha);
        glow.setPen(QPen(color, s.radarGlowWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        glow.drawPolyline(points);
    }
    vlBlurImage(image, s.radarGlowBlur * scale);
    // Set only after painting. A painter opened on an image that already carries the ratio applies
    // it itself, and the scale above would then count twice.
    image.setDevicePixelRatio(scale);
    p.drawImage(area.topLeft(), image);
}

}  // namespace

// weakestAxes, scoreRuns and paintScores read the score without a check of their own because the
// axis has passed this test.
bool AbilityRadarPainter::scored(const AbilityItem& item) {
    return item.measured && item.counted && item.score && std::isfinite(*item.score);
}

QPointF AbilityRadarPainter::at(int axis, qreal fraction, const QPointF& centre, qreal radius) const {
    // The quarter turn back puts axis 0 at the top. As y grows downwards, rising angles run
    // clockwise: with 4 axes, axis 1 lands at angle 0, on the right.
    const qreal theta = axis * 2 * kPi / _items->size() - kPi / 2;
    return centre + fraction * radius * QPointF(std::cos(theta), std::sin(theta));
}

QList<int> AbilityRadarPainter::weakestAxes() const {
    QList<int> axes;
    for (int i = 0; i < _items->size(); ++i)
        if (scored((*_items)[i])) axes << i;
    // Finite scores keep this comparison a valid ordering, which a NaN would break. Stability is
    // what keeps the lower index first on ties.
    std::stable_sort(axes.begin(), axes.end(), [this](int a, int b) { return *(*_items)[a].score < *(*_items)[b].score; });
    return axes.mid(0, 3);
}

QList<QList<int>> AbilityRadarPainter::scoreRuns() const {
    const int n = int(_items->size());
    QList<QList<int>> runs;
    // No index equals -2 + 1, so the first scored axis always opens a run.
    int previous = -2;
    for (int i = 0; i < n; ++i) {
        if (!scored((*_items)[i])) continue;
        if (i == previous + 1 && !runs.isEmpty()) runs.last() << i;
        else runs.append(QList<int>{i});
        previous = i;
    }
    // With 6 axes and 0, 1, 3 and 5 scored, the runs [0,1], [3], [5] become [5,0,1], [3]. At least
    // two runs are needed, or a full circle would be joined to itself.
    if (runs.size() >= 2 && runs.first().first() == 0 && runs.last().last() == n - 1) {
        QList<int> joined = runs.takeLast();
        joined += runs.first();
        runs.first() = joined;
    }
    return runs;
}

void AbilityRadarPainter::paint(QPainter& p, const QSizeF& size) const {
    const qreal w = size.width(), h = size.height();
    // Fewer than three axes span no area. This also keeps the divisions by the axis count in the
    // helpers away from zero.
    if (_items->size() < 3 || w <= 0 || h <= 0) return;
    const ProfileStyle& s = ProfileStyle::of();
    const QPointF centre(w / 2, h / 2);
    const qreal radius = std::min(w, h) / 2 * s.radarRadius;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // Ring k stands for the value 2k, matching the digits paintTickLabels writes; the fifth is the
    // full scale.
    for (int ring = 1; ring <= 5; ++ring) {
        p.setPen(QPen(ring == 5 ? _colors.outer : _colors.innerRing, s.radarLine));
        p.drawEllipse(centre, radius * ring / 5, radius * ring / 5);
    }
    paintSpokes(p, centre, radius);
    paintTargets(p, centre, radius);
    paintScores(p, centre, radius);
    paintTickLabels(p, centre, radius);
    paintAxisNames(p, size);
    p.restore();
}

void AbilityRadarPainter::paintSpokes(QPainter& p, const QPointF& centre, qreal radius) const {
    const ProfileStyle& s = ProfileStyle::of();
    for (int i = 0; i < _items->size(); ++i) {
        const AbilityItem& item = (*_items)[i];
        const QPointF rim = at(i, 1, centre, radius);
        // The score itself is not asked for here, so a measured and counted axis without one still
        // gets a solid spoke, though no point.
        if (item.measured && item.counted) {
            p.setPen(QPen(_colors.outer, s.radarLine));
            p.drawLine(centre, rim);
        } else {
            // Flat caps keep each dash at its stated length; other caps would reach into the gaps.
            p.setPen(QPen(_colors.unmeasured, s.radarDashWidth, Qt::SolidLine, Qt::FlatCap));
            dashedLine(p, centre, rim, s.radarDash, s.radarDashGap);
        }
    }
}

void AbilityRadarPainter::paintTargets(QPainter& p, const QPointF& centre, qreal radius) const {
    QPolygonF polygon;
    // Axes without a finite target are left out, and the polygon then joins their neighbours
    // directly.
    for (int i = 0; i < _items->size(); ++i)
        if (const auto& target = (*_items)[i].target; target && std::isfinite(*target)) polygon << at(i, fractionOf(*target), centre, radius);
    if (polygon.size() <= 2) return;
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    QColor fill = _colors.target;
    fill.setAlphaF(ProfileStyle::of().radarTargetAlpha);
    p.fillPath(path, fill);
    p.setPen(QPen(_colors.target, ProfileStyle::of().radarLine));
    p.drawPath(path);
}

void AbilityRadarPainter::paintScores(QPainter& p, const QPointF& centre, qreal radius) const {
    const ProfileStyle& s = ProfileStyle::of();
    const int n = int(_items->size());
    for (const QList<int>& run : scoreRuns()) {
        QPolygonF points;
        for (int axis : run) points << at(axis, fractionOf(*(*_items)[axis].score), centre, radius);
        if (points.size() >= 3) {
            QPolygonF shape = points;
            // A partial run is closed through the centre, so its fill covers only the sector
            // between its own axes. A run over all axes closes on itself.
            if (run.size() < n) shape << centre;
            QColor fill = _colors.score;
            fill.setAlphaF(s.radarFillAlpha);
            QPainterPath path;
            path.addPolygon(shape);
            path.closeSubpath();
            p.fillPath(path, fill);
        }
        // A run of two gets a line but no fill, and a lone axis only its dot.
        if (points.size() >= 2) {
            paintGlow(p, points, _colors.score);
            p.setPen(QPen(_colors.score, s.radarScoreWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(points);
        }
        p.setPen(Qt::NoPen);
        for (const QPointF& point : points) {
            p.setBrush(_colors.plate);
            p.drawEllipse(point, s.radarPlateDot, s.radarPlateDot);
            p.setBrush(_colors.score);
            p.drawEllipse(point, s.radarDot, s.radarDot);
        }
        p.setBrush(Qt::NoBrush);
    }
}

void AbilityRadarPainter::paintTickLabels(QPainter& p, const QPointF& centre, qreal radius) const {
    const ProfileStyle& s = ProfileStyle::of();
    // Points halfway between the last axis and axis 0, so the digits do not sit on a spoke. With 6
    // axes that is -90 - 30 = -120 degrees.
    const qreal phi = -kPi / 2 - kPi / _items->size();
    const QPointF u(std::cos(phi), std::sin(phi));
    const QFont font = vlFigureFont({9});
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const auto tick = [&](qreal fraction, const QString& text) {
        const QPointF point = centre + u * radius * fraction;
        const QSizeF box(metrics.horizontalAdvance(text), metrics.height());
        const QRectF rect(point - QPointF(box.width() / 2, box.height() / 2), box);
        p.fillRect(rect.adjusted(-s.radarTickPlate, -s.radarTickPlate, s.radarTickPlate, s.radarTickPlate), _colors.plate);
        p.setPen(_colors.tick);
        p.drawText(rect, Qt::AlignCenter, text);
    };
    for (int k = 1; k <= 5; ++k) tick(k / 5.0, VlFigure(2 * k, VlFigureFormat::count()).text());
    // Zero is written a little way out, because all the spokes meet at the centre itself.
    tick(0.1, QStringLiteral("0"));
}

QList<QRectF> AbilityRadarPainter::nameRects(const QSizeF& size) const {
    const ProfileStyle& s = ProfileStyle::of();
    const qreal w = size.width(), h = size.height();
    const QPointF centre(w / 2, h / 2);
    const qreal radius = std::min(w, h) / 2 * s.radarRadius;
    const QList<int> weakest = weakestAxes();
    QList<QRectF> placed;
    for (int i = 0; i < _items->size(); ++i) {
        // Measured with the same font paintAxisNames draws with, or the text would not fit its
        // rectangle.
        const QFontMetricsF metrics(nameFont(weakest.contains(i)));
        const qreal width = metrics.horizontalAdvance((*_items)[i].name), height = metrics.height();
        const qreal theta = i * 2 * kPi / _items->size() - kPi / 2;
        const QPointF anchor = at(i, s.radarNameAt, centre, radius);
        const qreal c = std::cos(theta);
        // Names on the right grow to the right and names on the left to the left; near the
        // vertical they are centred. With 6 axes the cosines of axes 0, 1 and 4 are 0, 0.87 and
        // -0.87, which takes each branch once.
        qreal x = c > 0.3 ? anchor.x() + s.radarNameShift : c < -0.3 ? anchor.x() - s.radarNameShift - width : anchor.x() - width / 2;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. A name too wide for the box starts at the left margin.
        x = std::clamp(x, s.radarMargin, std::max(s.radarMargin, w - width - s.radarMargin));
        QRectF rect(x, anchor.y() - height / 2, width, height);
        const qreal step = rect.center().y() >= h / 2 ? s.radarNudge : -s.radarNudge;
        const auto overlaps = [&placed](const QRectF& r) {
            return std::any_of(placed.begin(), placed.end(), [&r](const QRectF& o) { return r.intersects(o); });
        };
        // An overlapping name is nudged away from the middle as long as it stays inside the
        // margins, then back the other way from where it got to. When that way is blocked too, the
        // overlap stays. Only names placed earlier are compared, and those no longer move.
        int attempt = 0;
        while (overlaps(rect) && attempt < 2) {
            const QRectF moved = rect.translated(0, attempt == 0 ? step : -step);
            if (moved.top() >= s.radarMargin && moved.bottom() <= h - s.radarMargin) rect = moved;
            else ++attempt;
        }
        placed << rect;
    }
    return placed;
}

void AbilityRadarPainter::paintAxisNames(QPainter& p, const QSizeF& size) const {
    const ProfileStyle& s = ProfileStyle::of();
    const QList<int> weakest = weakestAxes();
    const QList<QRectF> rects = nameRects(size);
    for (int i = 0; i < _items->size(); ++i) {
        const AbilityItem& item = (*_items)[i];
        const bool weak = weakest.contains(i);
        // A weak axis is always a measured one, so the first two cases never compete. A measured
        // axis that is not counted keeps the ordinary name colour.
        const QColor ink = !item.measured ? _colors.unmeasured : weak ? _colors.weakestName : _colors.name;
        const QRectF& rect = rects[i];
        p.fillRect(rect.adjusted(-s.radarNamePlate, -s.radarNamePlate, s.radarNamePlate, s.radarNamePlate), _colors.plate);
        p.setFont(nameFont(weak));
        p.setPen(ink);
        p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, item.name);
    }
}

// Takes its dot radius, line width and dash lengths from the values the radar uses, so the
// swatches match the picture.
void paintAbilityLegendMark(QPainter& p, AbilityLegendKind kind, const QColor& color, const QSizeF& size) {
    const ProfileStyle& s = ProfileStyle::of();
    const qreal w = size.width(), y = size.height() / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case AbilityLegendKind::dot:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(w / 2, y), s.radarDot, s.radarDot);
        break;
    case AbilityLegendKind::line:
        p.setPen(QPen(color, s.radarLine, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(0, y), QPointF(w, y));
        break;
    case AbilityLegendKind::dash:
        p.setPen(QPen(color, s.radarDashWidth, Qt::SolidLine, Qt::FlatCap));
        // The last dash is cut at the edge: width 16, dash 3 and gap 2 give 0 to 3, 5 to 8, 10 to
        // 13 and 15 to 16.
        for (qreal x = 0; x < w; x += s.radarDash + s.radarDashGap) p.drawLine(QPointF(x, y), QPointF(std::min(x + s.radarDash, w), y));
        break;
    }
    p.restore();
}

}  // namespace vl
