/*
 * Draws a laid-out candle figure with a painter the caller supplies. paintLearnChart is the entry
 * point, and each helper above it draws one layer, with later layers covering earlier ones.
 * Positions come from the layout while values and signs come from the data, so both must describe
 * the same bars: candle i is coloured and scaled from bar i. The two colour functions are public
 * so that a legend can match the lines drawn here.
 */
#include "features/learn/ui/learn_chart_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>

namespace vl {
namespace {

using PointOf = std::function<QPointF(int i, double value)>;

// Qt pens default to a square cap, which runs half the pen width past each end; the flat cap makes
// wicks and dashes stop exactly at their coordinates.
QPen thinPen(const QColor& color, qreal width = 1) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Draws one path that breaks at missing values instead of bridging them. With values 5, none, 7, 8
// only the segment from 7 to 8 appears, because a point with no neighbour is a bare moveTo and
// leaves no mark.
void polyline(QPainter& p, const LearnValues& values, int bars, const PointOf& pointOf, const QColor& color, qreal width) {
    QPainterPath path;
    bool inRun = false;
    // A series may be shorter or longer than the bars; the surplus of either is ignored.
    for (int i = 0; i < std::min(bars, static_cast<int>(values.size())); ++i) {
        if (!values[i]) {
            inRun = false;
            continue;
        }
        const QPointF point = pointOf(i, *values[i]);
        if (inRun)
            path.lineTo(point);
        else
            path.moveTo(point);
        inRun = true;
    }
    // drawPath also fills with the current brush, so a brush left set would flood the area under
    // the line.
    p.setBrush(Qt::NoBrush);
    p.setPen(thinPen(color, width));
    p.drawPath(path);
}

// Steps from the left edge and clips the last dash at the right one. With a span of 0 to 10,
// period 4 and length 3, the dashes are 0–3, 4–7 and 8–10. The period must be positive for the
// loop to end.
void dashedLine(QPainter& p, qreal left, qreal right, qreal y, const QColor& color, const LearnChartStyle& s) {
    p.setPen(thinPen(color));
    for (qreal x = left; x < right; x += s.dashPeriod) p.drawLine(QPointF(x, y), QPointF(std::min(x + s.dashLength, right), y));
}

void paintZones(QPainter& p, const LearnChartLayout& layout, const LearnChartStyle& s) {
    for (int k = 0; k < layout.zoneBands.size(); ++k) {
        const QRectF& band = layout.zoneBands[k];
        p.fillRect(band, vlAlpha(s.text, k % 2 == 0 ? s.zoneAlphaEven : s.zoneAlphaOdd));
        p.setPen(thinPen(s.border));
        p.drawLine(band.topLeft(), band.bottomLeft());
        p.drawLine(band.topRight(), band.bottomRight());
    }
}

void paintCandles(QPainter& p, const LearnChartData& data, const LearnChartLayout& layout, const LearnChartStyle& s) {
    for (int i = 0; i < layout.candles.size(); ++i) {
        const LearnCandleGeom& c = layout.candles[i];
        const QColor color = learnBarColor(s, data.bars, i);
        p.setPen(thinPen(color));
        p.drawLine(QPointF(c.x, c.highY), QPointF(c.x, c.lowY));
        p.fillRect(c.body, color);
    }
}

// Scales bars to the largest volume in the figure and reuses the candle bodies' left edge and
// width, so each bar stands under its candle.
void paintVolume(QPainter& p, const LearnChartData& data, const QRectF& pane, const LearnChartLayout& layout,
                 const LearnChartStyle& s) {
    double maxVolume = 0;
    for (const KlineBar& bar : data.bars) maxVolume = std::max(maxVolume, bar.volume);
    // Without any positive volume there is nothing to scale by, and the division below needs a
    // non-zero maximum.
    if (maxVolume <= 0) return;
    for (int i = 0; i < layout.candles.size(); ++i) {
        const double volume = data.bars[i].volume;
        if (volume <= 0) continue;
        const QRectF& body = layout.candles[i].body;
        // The tallest bar stops one pixel below the pane's top. In a pane 56 high, a volume of 50
        // against a maximum of 200 gives 0.25 × 55 = 13.75.
        const qreal height = volume / maxVolume * (pane.height() - 1);
        p.fillRect(QRectF(body.left(), pane.bottom() - height, body.width(), height), vlAlpha(learnBarColor(s, data.bars, i), s.volumeAlpha));
    }
}

void paintIndicator(QPainter& p, const LearnChartData& data, const LearnChartSub& sub, const QRectF& pane,
                    const LearnChartLayout& layout, const LearnChartStyle& s) {
    for (double level : sub.levels) dashedLine(p, pane.left(), pane.right(), layout.ySub(level), s.faint, s);
    const int bars = static_cast<int>(data.bars.size());
    if (sub.hist) {
        const qreal zero = layout.ySub(0);
        for (int i = 0; i < std::min(bars, static_cast<int>(sub.hist->size())); ++i) {
            const auto value = (*sub.hist)[i];
            if (!value || *value == 0) continue;
            const qreal body = layout.candles[i].body.width();
            // A share of the body width, at least 1 pixel and no wider than the body unless the
            // body itself is under 1. At a share of 0.5, a body of 10 gives 5 and a body of 1.5
            // gives 1.
            const qreal width = std::min(std::max(s.histogramShare * body, qreal(1)), std::max(body, qreal(1)));
            const qreal x = layout.candles[i].x;
            // The value's end may lie above or below the zero line, so normalized() turns a
            // negative height into a proper rectangle.
            p.fillRect(QRectF(QPointF(x - width / 2, zero), QPointF(x + width / 2, layout.ySub(*value))).normalized(),
                       *value > 0 ? s.up : s.down);
        }
    }
    int k = 0;
    for (const auto& [name, values] : sub.series) {
        polyline(p, values, bars, [&layout](int i, double v) { return QPointF(layout.xOf(i), layout.ySub(v)); },
                 learnLineColor(s, name, k++), s.lineWidth);
    }
}

QColor labelColor(const LearnChartLabel& label, const LearnChartStyle& s) {
    switch (label.kind) {
    case LearnLabelKind::mark:
    case LearnLabelKind::tag: return s.text;
    // The text takes the colour of its line only if it equals the series name and seriesIndex is
    // that series' position in paintIndicator's loop.
    case LearnLabelKind::subLegend: return learnLineColor(s, label.text, label.seriesIndex.value_or(0));
    default: return s.muted;
    }
}

qreal labelInset(LearnLabelKind kind) {
    switch (kind) {
    case LearnLabelKind::axis:
    case LearnLabelKind::subLevel: return 0;
    case LearnLabelKind::mark: return 2;
    default: return 4;
    }
}

// All leaders go first, in their own pass, so that none crosses the text or background of another
// label.
void paintLabels(QPainter& p, const LearnChartLayout& layout, const LearnChartStyle& s) {
    p.setPen(thinPen(s.faint));
    for (const LearnChartLabel& label : layout.labels)
        if (label.leader) p.drawLine(*label.leader);
    for (const LearnChartLabel& label : layout.labels) {
        if (label.kind == LearnLabelKind::tag || label.kind == LearnLabelKind::level) {
            p.setPen(Qt::NoPen);
            p.setBrush(vlAlpha(s.surface, s.labelBackgroundAlpha));
            p.drawRoundedRect(label.rect, s.radius, s.radius);
        }
        const qreal inset = labelInset(label.kind);
        const qreal px = learnLabelFontSize(label.kind, layout.scale);
        // The extra pixel keeps rounding from cutting a text that just fits: a tag 40 wide with
        // inset 4 allows 40 − 8 + 1 = 33. The limit is held at zero for very narrow rectangles.
        const LearnChartText text = learnChartText(label.text, px, std::max(label.rect.width() - 2 * inset + 1, qreal(0)));
        p.setFont(learnChartFont(px));
        p.setPen(labelColor(label, s));
        const QRectF box(label.rect.left() + inset, label.rect.top() + (label.rect.height() - text.height) / 2, text.width + 1, text.height);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.text);
    }
}

}  // namespace

QColor learnLineColor(const LearnChartStyle& s, const QString& label, int index) {
    if (label == QLatin1String("MA5")) return s.ma5;
    if (label == QLatin1String("MA10")) return s.accent;
    if (label == QLatin1String("MA20")) return s.violet;
    const QColor cycle[] = {s.ma5, s.accent, s.violet, s.muted};
    // Wraps any index into the cycle, negative ones too: 6 gives 2, and −1 gives 3.
    return cycle[((index % 4) + 4) % 4];
}

QColor learnBarColor(const LearnChartStyle& s, const QList<KlineBar>& bars, int i) {
    const KlineBar& bar = bars[i];
    int trend = bar.close > bar.open ? 1 : bar.close < bar.open ? -1 : 0;
    // The first bar has no predecessor, so when flat it stays muted. A later bar that opens and
    // closes at 10 after a close of 9 counts as up.
    if (trend == 0 && i > 0) trend = bar.close > bars[i - 1].close ? 1 : bar.close < bars[i - 1].close ? -1 : 0;
    return trend > 0 ? s.up : trend < 0 ? s.down : s.muted;
}

void paintLearnChart(QPainter& p, const LearnChartData& data, const LearnChartLayout& layout, const LearnChartStyle& s) {
    if (data.bars.isEmpty() || layout.candles.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    paintZones(p, layout, s);
    p.setPen(thinPen(s.grid));
    for (qreal y : layout.axisYs) p.drawLine(QPointF(layout.price.left(), y), QPointF(layout.price.right(), y));
    for (const LearnLevel& level : data.levels) dashedLine(p, layout.price.left(), layout.price.right(), layout.yOf(level.price), s.muted, s);
    paintCandles(p, data, layout, s);
    const int bars = static_cast<int>(data.bars.size());
    for (int k = 0; k < data.lines.size(); ++k) {
        polyline(p, data.lines[k].values, bars, [&layout](int i, double v) { return QPointF(layout.xOf(i), layout.yOf(v)); },
                 learnLineColor(s, data.lines[k].label, k), s.lineWidth);
    }
    if (const auto vol = layout.volRect()) paintVolume(p, data, *vol, layout, s);
    // Volume and indicator share the one lower pane rectangle, so a volume sub is excluded here,
    // having been handled by the line above.
    if (data.sub && !data.sub->isVolume() && layout.sub) paintIndicator(p, data, *data.sub, *layout.sub, layout, s);
    paintLabels(p, layout, s);
    p.restore();
}

}  // namespace vl
