#pragma once
// One chart: stacked panels sharing one point viewport, the data they read, the style, the
// crosshair and a hook run before the base layer is painted. The chart holds state and answers
// layout and hit-test questions; painting is done by chart_painter, input by VlChartView.
//
// Repaint requests come in two layers: baseChanged (grid, candles, series, axes, markers: the cached
// picture is rebuilt) and overlayChanged (crosshair, handles, a marker being dragged).

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "design/theme/chart_style.h"
#include "kline/chart/kit/panel.h"
#include "kline/chart/kit/point_viewport.h"
#include "kline/chart/kit/viewport.h"

namespace vl {

class VlChartData;
class VlCrosshairRender;

struct VlPanelLayout {
    VlPanel* panel = nullptr;
    QRectF rect;           // graph area, value axes and point axis
    QRectF graphArea;
    QRectF valueAxisArea;  // right of the graph area, as tall as it
    QRectF pointAxisArea;  // empty without a point axis
};

struct VlChartLayout {
    QSizeF size;
    QList<VlPanelLayout> panels;  // shown panels, top to bottom
    QList<double> splitters;      // y of the line between two panels

    // The panel whose graph area holds the position (left and top edges in, right and bottom out).
    const VlPanelLayout* panelAt(QPointF position) const;
    const VlPanelLayout* panelOf(const VlPanel* panel) const;
    // The panel whose value axis area holds the position (edges as for panelAt).
    const VlPanelLayout* valueAxisAt(QPointF position) const;
};

// A marker found under the pointer.
struct VlMarkerHit {
    const VlPanelLayout* panel = nullptr;
    VlGraph* graph = nullptr;
    std::shared_ptr<VlMarker> marker;
};

class VlChart : public QObject {
    Q_OBJECT
public:
    explicit VlChart(const VlChartData& data, QObject* parent = nullptr);
    ~VlChart() override;

    const VlChartData& data() const { return _data; }

    VlPanel& addPanel(const QString& id, double heightWeight);
    VlPanel* panel(QStringView id) const;
    const std::vector<std::unique_ptr<VlPanel>>& panels() const { return _panels; }

    VlPointViewport& pointViewport() { return _points; }
    const VlPointViewport& pointViewport() const { return _points; }

    const ChartStyle& style() const { return _style; }
    void setStyle(const ChartStyle& style);

    // The crosshair: where the pointer is (none: hidden) and how it is drawn.
    const std::optional<QPointF>& pointer() const { return _pointer; }
    void setPointer(std::optional<QPointF> position);
    VlCrosshairRender& crosshairRender() const { return *_crosshair; }
    void setCrosshairRender(std::shared_ptr<VlCrosshairRender> render);
    VlValueAxisRender& defaultAxisRender() const { return *_axisRender; }

    // The marker the pointer rests on or drags: its handles show, and while it is dragged it is
    // drawn over the base layer instead of in it.
    const std::shared_ptr<VlMarker>& activeMarker() const { return _active; }
    bool dragging() const { return _dragging; }
    void setActiveMarker(std::shared_ptr<VlMarker> marker, bool dragging);

    void setPrePaint(std::function<void()> hook) { _prePaint = std::move(hook); }
    void runPrePaint() const;

    // Room kept free at the top of the first panel (for widgets laid over the chart there): its
    // graph and value axis start that much lower.
    double topInset() const { return _topInset; }
    void setTopInset(double inset);

    QSizeF size() const { return _size; }
    // A new size keeps the end of the point range and the row width (or reruns automatic scaling).
    void setSize(QSizeF size);
    const VlChartLayout& layout() const;
    // The mapping of a panel's graph area through one of its value viewports (its first by default).
    VlViewport viewportOf(const VlPanelLayout& panel, QStringView valueViewportId = {}) const;
    // Rows whose centre lies in the point range; every row while there is no range.
    VlRowRange rowsInRange() const;

    // Automatic value scaling of every shown panel over the rows in range, without waiting.
    void rescaleValues();

    std::optional<VlMarkerHit> markerAt(QPointF position) const;

    // The base layer must be repainted; with `relayout` the panels are placed again first.
    void repaint(bool relayout = false);
    void invalidateLayout();
    void repaintOverlay() { emit overlayChanged(); }

signals:
    void baseChanged();
    void overlayChanged();

private:
    const VlChartData& _data;
    std::vector<std::unique_ptr<VlPanel>> _panels;
    VlPointViewport _points;
    ChartStyle _style;
    std::optional<QPointF> _pointer;
    std::shared_ptr<VlCrosshairRender> _crosshair;
    std::shared_ptr<VlValueAxisRender> _axisRender;
    std::shared_ptr<VlMarker> _active;
    bool _dragging = false;
    std::function<void()> _prePaint;
    QSizeF _size;
    double _topInset = 0;
    mutable std::optional<VlChartLayout> _layout;
};

// Lays the shown panels out top to bottom by weight in `size`, on whole pixels.
VlChartLayout vlLayoutChart(const VlChart& chart, QSizeF size);

}  // namespace vl
