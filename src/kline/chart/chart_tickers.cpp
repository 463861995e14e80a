/*
 * Chooses where the axes put their ticks, leaving out labels that would cross the edge of the
 * panel. Each call reads the viewport's range, turns candidate ticks into pixels and compares them
 * with a measured label size. The measured sizes sit in mutable caches that the const tick methods
 * fill, so one ticker must not be used from two threads at once. A new font size empties the
 * cache, and the next call measures again.
 */
#include "kline/chart/chart_tickers.h"

#include <QFontMetricsF>
#include <cmath>

#include "design/theme/chart_style.h"
#include "kline/chart/kit/point_viewport.h"
#include "kline/chart/kit/value_viewport.h"

namespace vl {

namespace {

// Room added to a measured label: 2 px each side.
constexpr double kLabelRoom = 4;

// Only the font is taken from the text style, so the empty colour has no effect on measuring.
QFont labelFont(double size) { return vlCanvasText(size, QColor()).font; }

}  // namespace

VlEdgePointTicker::VlEdgePointTicker(LabelFunction label, double fontSize, double minDistance)
    : _label(std::move(label)), _minDistance(minDistance), _fontSize(fontSize) {}

// The cache is keyed by text alone, so widths of the old font must go whenever the size changes.
void VlEdgePointTicker::setFontSize(double size) {
    if (size == _fontSize) return;
    _fontSize = size;
    _widths.clear();
}

double VlEdgePointTicker::labelWidth(const QString& text) const {
    const auto it = _widths.constFind(text);
    if (it != _widths.cend()) return *it;
    const double width = QFontMetricsF(labelFont(_fontSize)).horizontalAdvance(text) + kLabelRoom;
    _widths.insert(text, width);
    return width;
}

QList<double> VlEdgePointTicker::pointTicks(const VlPointViewport& viewport, double width) const {
    if (width <= 0 || !viewport.hasRange() || !viewport.range().valid()) return {};
    const VlRange& range = viewport.range();
    const double pw = viewport.pointWidth(width);
    // At 8 px per point and a distance of 100 the step is ceil(12.5) = 13 points. The floor of 1
    // keeps ticks on whole points when a single point is wider than the distance.
    const double step = std::max(1.0, std::ceil(_minDistance / pw));
    // Both ends are cut to whole points and the end is exclusive: a range of 10.5 to 50.2 with
    // step 13 gives 13, 26 and 39.
    const double from = std::trunc(range.start);
    const double to = std::trunc(range.end);
    QList<double> ticks;
    // The multiples of the step from the range start on (labels sit at absolute multiples).
    for (double i = std::ceil(from / step) * step; i < to; i += step) {
        const QString label = _label ? _label(i) : QString();
        // A point without label text skips the edge test and stays a tick.
        if (!label.isEmpty()) {
            const double x = (i - range.start) * pw;
            const double half = labelWidth(label) / 2;
            if (x - half < 0 || x + half > width) continue;
        }
        ticks.append(i);
    }
    return ticks;
}

VlEdgeSafeTicker::VlEdgeSafeTicker(double fontSize, double spacing) : _spacing(spacing), _fontSize(fontSize) {}

void VlEdgeSafeTicker::setFontSize(double size) {
    if (size == _fontSize) return;
    _fontSize = size;
    _halfHeight.reset();
}

double VlEdgeSafeTicker::halfLabelHeight() const {
    if (!_halfHeight) {
        const QFontMetricsF metrics(labelFont(_fontSize));
        // The room is added before halving, so the result includes 2 px beyond the text on its
        // side.
        _halfHeight = (metrics.size(0, QStringLiteral("0")).height() + kLabelRoom) / 2;
    }
    return *_halfHeight;
}

QList<double> VlEdgeSafeTicker::valueTicks(const VlValueViewport& viewport, double height) const {
    if (height <= 0 || !viewport.hasRange()) return {};
    const VlRange& range = viewport.range();
    // An invalid range goes out unfiltered, because the filter below divides by the span.
    if (!range.valid()) return vlDefaultValueTicks(range, height, _spacing);
    const double half = halfLabelHeight();
    const auto filtered = [&](double spacing) {
        QList<double> kept;
        for (const double v : vlDefaultValueTicks(range, height, spacing)) {
            const double fromBottom = (v - range.start) / range.span() * height;
            const double fromTop = (range.end - v) / range.span() * height;
            // The label is centred on its tick, so it needs half its height free on both sides.
            if (fromBottom >= half && fromTop >= half) kept.append(v);
        }
        return kept;
    };
    double spacing = _spacing;
    QList<double> ticks = filtered(spacing);
    // A short panel: halve the spacing while a label still fits.
    while (ticks.isEmpty() && height >= 2 * half && spacing > 2 * half) {
        spacing /= 2;
        ticks = filtered(spacing);
    }
    return ticks;
}

QList<double> VlFixedTicker::valueTicks(const VlValueViewport& viewport, double) const {
    if (!viewport.hasRange()) return {};
    const VlRange& range = viewport.range();
    QList<double> ticks;
    for (const double level : _levels)
        if (level >= range.start && level <= range.end) ticks.append(level);
    return ticks;
}

}  // namespace vl
