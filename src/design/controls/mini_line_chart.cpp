/*
 * Draws several series and a baseline on one vertical scale taken from all of their values. The
 * widget holds the data and decides on size and repainting, while paintMiniLines does the drawing
 * and can be called without a widget. Both rest on the same test of the data: when it fails,
 * nothing is painted and the widget asks for no space.
 */
#include "design/controls/mini_line_chart.h"

#include "design/feedback/vl_snackbar.h"
#include "design/theme/vl_theme.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vl {
namespace {

// A spread smaller than this counts as flat.
constexpr double kFlatSpan = 1e-9;

bool sameList(const QList<double>& a, const QList<double>& b) {
    // Copies of a QList share one buffer until one of them is changed, so comparing pointers
    // recognises an unchanged list without walking its values.
    return a.constData() == b.constData() && a.size() == b.size();
}

bool sameSeries(const MiniSeries& a, const MiniSeries& b) {
    return a.color == b.color && a.dash.has_value() == b.dash.has_value() && sameList(a.values, b.values);
}

QPainterPath pathOf(const QList<double>& values, qsizetype points, qreal width, const auto& y) {
    QPainterPath path;
    for (qsizetype j = 0; j < values.size(); ++j) {
        // Five points over a width of 100 land at 0, 25, 50, 75 and 100. `points` must be at least
        // 2, or this divides by zero; ok() ensures it.
        const QPointF p(j * width / (points - 1), y(values[j]));
        j == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    return path;
}

}  // namespace

QColor MiniInk::resolve(const VlPalette& palette) const {
    // A fixed colour keeps its own transparency: alpha 0.5 at opacity 0.4 gives 0.2.
    return vlAlpha(fixed ? *fixed : palette.*role, fixed ? fixed->alphaF() * opacity : opacity);
}

bool MiniLineData::differsFrom(const MiniLineData& other) const {
    if (baseline != other.baseline || !(baselineColor == other.baselineColor) || series.size() != other.series.size())
        return true;
    for (qsizetype i = 0; i < series.size(); ++i)
        if (!sameSeries(series[i], other.series[i])) return true;
    return false;
}

bool MiniLineChart::ok(const QList<MiniSeries>& series) {
    if (series.isEmpty() || series.first().values.size() < 2) return false;
    const qsizetype n = series.first().values.size();
    return std::all_of(series.begin(), series.end(), [n](const MiniSeries& s) {
        return s.values.size() == n && std::all_of(s.values.begin(), s.values.end(), [](double v) { return std::isfinite(v); });
    });
}

MiniLineChart::MiniLineChart(MiniLineData data, qreal height, QWidget* parent)
    : QWidget(parent), _data(std::move(data)), _height(height) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The figure a page is about: a lasting notice keeps off it as it keeps off text.
    VlSnackbarHost::keepClearOf(this);
    applySize();
}

bool MiniLineChart::drawable() const { return ok(_data.series) && std::isfinite(_data.baseline); }

void MiniLineChart::setData(MiniLineData data) {
    // Both comparisons need the old data, so they come before the move.
    const bool changed = data.differsFrom(_data);
    const bool wasDrawable = drawable();
    _data = std::move(data);
    // The size depends on the data only through drawable(), so the layout is disturbed only when
    // that flips.
    if (drawable() != wasDrawable) applySize();
    if (changed) update();
}

void MiniLineChart::applySize() {
    setSizePolicy(drawable() ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)
                             : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    updateGeometry();
}

// The width hint is 0 because the Expanding policy takes whatever width the layout offers.
QSize MiniLineChart::sizeHint() const { return drawable() ? QSize(0, qRound(_height)) : QSize(0, 0); }
QSize MiniLineChart::minimumSizeHint() const { return sizeHint(); }

void MiniLineChart::paintEvent(QPaintEvent*) {
    if (!drawable()) return;
    QPainter painter(this);
    paintMiniLines(painter, size(), _data, VlTheme::of(this).palette(), *_st);
}

void paintMiniLines(QPainter& painter, const QSizeF& size, const MiniLineData& data, const VlPalette& palette,
                    const MiniLineChartStyle& st) {
    if (!MiniLineChart::ok(data.series) || !std::isfinite(data.baseline)) return;
    // Starting the range at the baseline keeps its line inside the box even when all the values
    // lie on one side of it.
    double lo = data.baseline;
    double hi = data.baseline;
    for (const MiniSeries& s : data.series) {
        const auto [min, max] = std::minmax_element(s.values.begin(), s.values.end());
        lo = std::min(lo, *min);
        hi = std::max(hi, *max);
    }
    // Flat data would divide by zero below; with a span of 1, values equal to the baseline fall on
    // the bottom edge.
    const double span = std::abs(hi - lo) < kFlatSpan ? 1 : hi - lo;
    const qreal h = size.height();
    // Painter y grows downwards, so the scale is flipped: for a range of 0 to 10 and a height of
    // 40, 10 maps to 0, 2.5 to 30 and 0 to 40.
    const auto y = [lo, span, h](double v) { return (1 - (v - lo) / span) * h; };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // drawPath would fill the area under a line with any brush the caller had set.
    painter.setBrush(Qt::NoBrush);
    // The baseline is drawn first, so the series lie over it.
    painter.setPen(QPen(data.baselineColor.resolve(palette), st.baselineWidth));
    painter.drawLine(QPointF(0, y(data.baseline)), QPointF(size.width(), y(data.baseline)));
    const qsizetype points = data.series.first().values.size();
    for (const MiniSeries& s : data.series) {
        QPen pen(s.color.resolve(palette), s.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (s.dash) {
            // Qt measures dashes in pen widths; flat caps keep each dash exactly its length.
            pen.setCapStyle(Qt::FlatCap);
            // A dash of 3 at stroke width 1.6 becomes 1.875 pen widths.
            pen.setDashPattern({st.dashLength / s.strokeWidth, st.dashLength / s.strokeWidth});
        }
        painter.setPen(pen);
        painter.drawPath(pathOf(s.values, points, size.width(), y));
    }
    painter.restore();
}

}  // namespace vl
