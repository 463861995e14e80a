/*
 * Puts a lesson figure on screen as a legend stacked over a canvas. Both children keep their own
 * copy of what they draw and cache no geometry: the height they report and the picture they paint
 * come from the same calculation, so the space reserved fits the content at a given width. A
 * change to that calculation therefore affects sizing and painting together.
 */
#include "features/learn/ui/learn_chart_view.h"

#include "design/controls/vl_accessible_leaf.h"
#include "design/theme/vl_theme.h"
#include "features/learn/ui/learn_chart_painter.h"
#include "features/learn/ui/learn_style.h"
#include "features/learn/ui/learn_widgets.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vl {

LearnChartLegend::LearnChartLegend(QList<LearnLine> lines, QWidget* parent) : QWidget(parent), _lines(std::move(lines)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Flows entries left to right and wraps when the next one would pass the width. At width 100 with
// entries of 45 and a gap of 10, the second starts at 55 and ends exactly at 100, so it stays; the
// third wraps.
QList<LearnChartLegend::Entry> LearnChartLegend::entries(int width) const {
    const LearnChartStyle& c = LearnStyle::of(this).chart;
    const QFontMetricsF metrics(c.legendFont);
    const qreal lineHeight = metrics.height();
    QList<Entry> out;
    qreal x = 0, y = 0;
    for (int k = 0; k < _lines.size(); ++k) {
        const QString& label = _lines[k].label;
        if (label.isEmpty()) continue;
        const qreal w = c.legendSwatchWidth + c.legendSwatchGap + metrics.horizontalAdvance(label);
        // The x > 0 test keeps an entry wider than the whole row at the start of its row instead
        // of leaving an empty row above it.
        if (x > 0 && x + w > width) {
            x = 0;
            y += lineHeight + c.legendRowGap;
        }
        const QRectF swatch(x, y + (lineHeight - c.legendSwatchHeight) / 2, c.legendSwatchWidth, c.legendSwatchHeight);
        const QRectF text(x + c.legendSwatchWidth + c.legendSwatchGap, y, metrics.horizontalAdvance(label) + 1, lineHeight);
        // Stores the position in the full list, not among the labelled entries, so the swatch
        // colour agrees with the line in the chart.
        out.append({swatch, text, label, k});
        x += w + c.legendGap;
    }
    return out;
}

int LearnChartLegend::heightForWidth(int width) const {
    const QList<Entry> all = entries(width);
    if (all.isEmpty()) return 0;
    // Entries are placed row by row, so the last one is on the lowest row and its bottom is the
    // total height, rounded up to avoid clipping.
    return qCeil(all.last().text.bottom());
}

// The zero width leaves the horizontal size to the parent's layout; only the height carries
// information.
QSize LearnChartLegend::sizeHint() const { return QSize(0, heightForWidth(width() > 0 ? width() : qRound(LearnStyle::of(this).chart.unboundedWidth))); }

void LearnChartLegend::paintEvent(QPaintEvent*) {
    const LearnChartStyle& c = LearnStyle::of(this).chart;
    QPainter p(this);
    p.setFont(c.legendFont);
    for (const Entry& e : entries(width())) {
        p.fillRect(e.swatch, learnLineColor(c, e.label, e.index));
        p.setPen(c.muted);
        p.drawText(e.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, e.label);
    }
}

// The vertical policy is Fixed, so the canvas is not stretched beyond the height its figure needs.
LearnChartCanvas::LearnChartCanvas(LearnChartData data, QWidget* parent) : QWidget(parent), _data(std::move(data)) {
    setObjectName(QStringLiteral("learn-chart-canvas"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Runs the complete chart layout just to read its height, with the same data and text scale as
// currentLayout, so the two agree for equal widths.
int LearnChartCanvas::heightForWidth(int width) const {
    return qCeil(LearnChartLayout::compute(_data, VlThemeController::instance().textScale(), width).size.height());
}

QSize LearnChartCanvas::sizeHint() const {
    const int w = qRound(LearnStyle::of(this).chart.unboundedWidth);
    return QSize(w, heightForWidth(w));
}

LearnChartLayout LearnChartCanvas::currentLayout() const {
    const qreal w = width() > 0 ? width() : LearnStyle::of(this).chart.unboundedWidth;
    return LearnChartLayout::compute(_data, VlThemeController::instance().textScale(), w);
}

void LearnChartCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintLearnChart(p, _data, currentLayout(), LearnStyle::of(this).chart);
}

LearnChart::LearnChart(const LearnChartData& data, const std::optional<QString>& label, QWidget* parent) : QWidget(parent) {
    const LearnChartStyle& c = LearnStyle::of(this).chart;
    auto* column = learnColumn(this);
    if (!data.lines.isEmpty()) {
        column->addWidget(new LearnChartLegend(data.lines));
        learnGap(column, c.legendBelow);
    }
    _canvas = new LearnChartCanvas(data);
    column->addWidget(_canvas);
    // One image for assistive technology: the caption names it, the legend and canvas are its parts.
    vlAccessibleLeaf(this, QAccessible::Graphic);
    // A missing caption and an empty one both fall back to a generic name, so the image always has
    // one to announce.
    setAccessibleName(label && !label->isEmpty() ? *label : QStringLiteral("K 线示意图"));
}

}  // namespace vl
