#pragma once
// Axes of a panel: value axes right of the graph area, a point axis under the panel that carries
// it. Each value axis has a ticker, a formatter and a render the program may replace.

#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

#include "design/theme/chart_style.h"

class QPainter;

namespace vl {

class VlChartData;
class VlPointTicker;
class VlPointViewport;
class VlValueTicker;
class VlValueViewport;
class VlViewport;

// The text of a value at a number of decimals.
using VlValueFormatter = std::function<QString(double value, int precision)>;

// The kit's default value text: fixed decimals.
QString vlDefaultValueText(double value, int precision);

class VlValueAxisRender;

struct VlValueAxis {
    QString viewportId;
    std::shared_ptr<const VlValueTicker> ticker;  // none: the kit's default ticker
    VlValueFormatter formatter;                   // none: the kit's default text
    std::shared_ptr<VlValueAxisRender> render;    // none: the kit's default render

    QString text(double value, int precision) const;
};

struct VlPointAxis {
    std::shared_ptr<const VlPointTicker> ticker;
};

// One value axis as its render sees it for one paint.
struct VlValueAxisFrame {
    const VlValueAxis& axis;
    const VlValueViewport& viewport;
    const VlViewport& mapping;  // the panel's graph area
    QRectF axisArea;            // right of the graph area, as tall as it
    QRectF bounds;              // the chart: labels that would leave it are dropped
    const ChartStyle& style;
};

// Draws a value axis: line, ticks, labels and, when the viewport has one, the selection range with
// its two end labels. Subclasses learn of every label it draws.
class VlValueAxisRender {
public:
    virtual ~VlValueAxisRender() = default;
    void paint(QPainter& painter, const VlValueAxisFrame& frame);

protected:
    // Called after a label with non-empty text is drawn, with the rectangle it was drawn in.
    virtual void labelDrawn(const QRectF& axisArea, const QRectF& label) {
        Q_UNUSED(axisArea);
        Q_UNUSED(label);
    }

private:
    void paintLabel(QPainter& painter, const VlValueAxisFrame& frame, const ChartLabelStyle& style, double value);
};

// Draws the point axis along the top of `area`: line, ticks and the data's point labels.
void vlPaintPointAxis(QPainter& painter, const QRectF& area, const VlViewport& mapping, const QList<double>& ticks,
                      const VlChartData& data, const ChartStyle& style);

}  // namespace vl
