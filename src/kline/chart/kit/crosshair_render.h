#pragma once
// Draws the crosshair: a line down every shown panel at the row under the pointer, a line across
// the panel under it, a dot on each value the row's candle graphs highlight (their highlight keys),
// the value on each value axis of that panel and the row's label on the point axis. Subclasses may move the value labels (for example to keep them clear of axis labels).

#include <QPointF>
#include <QRectF>
#include <QString>

#include "design/theme/chart_style.h"

class QPainter;

namespace vl {

class VlChart;
struct VlChartLayout;
struct VlPanelLayout;

class VlCrosshairRender {
public:
    virtual ~VlCrosshairRender() = default;
    // Draws nothing while the chart has no rows.
    void paint(QPainter& painter, const VlChart& chart, const VlChartLayout& layout, QPointF pointer);

protected:
    // Around the value labels of one panel.
    virtual void beginPanel(const VlPanelLayout& panel, const ChartStyle& style) {
        Q_UNUSED(panel);
        Q_UNUSED(style);
    }
    virtual void endPanel() {}
    // The vertical centre of a value label for pointer height `y` in `axisArea`.
    virtual double valueLabelCenter(const QRectF& axisArea, const ChartLabelStyle& style, const QString& text,
                                    double y) const;

private:
    void paintValueLabels(QPainter& painter, const VlChart& chart, const VlPanelLayout& panel, double y);
    void paintHighlights(QPainter& painter, const VlChart& chart, const VlPanelLayout& panel, double x, int row);
    void paintPointLabel(QPainter& painter, const VlChart& chart, const VlChartLayout& layout, double x, int row);
};

}  // namespace vl
