#pragma once
// The thin widget over a chart: it owns the input (crosshair, wheel zoom, drag to pan, dragging a
// marker through its handler, a vertical drag on a value axis to scale that panel's values and a
// double click there to give the scaling back to the data) and the cached picture of the base
// layer. A pointer move repaints only the overlay, and only where the crosshair was and now is.
// Inside a scrolling page the wheel scrolls the page unless Ctrl is held or the chart was clicked.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "kline/chart/kit/marker.h"

class QAbstractScrollArea;

namespace vl {

class VlChart;
class VlPanel;
class VlPointViewport;

class VlChartView : public QWidget {
    Q_OBJECT
public:
    explicit VlChartView(QWidget* parent = nullptr);

    // The chart is not owned; it must outlive the view or be set to null first.
    void setChart(VlChart* chart);
    VlChart* chart() const { return _chart; }

    // Whether the base picture must be painted again on the next paint (for tests).
    bool baseDirty() const { return _baseDirty; }

signals:
    // The pointer moved over the chart (`mouse`: a mouse, not a pen or a finger; only a mouse moves
    // the crosshair), or left it (no position).
    void hovered(std::optional<QPointF> position, bool mouse);
    // A press that did not start a marker drag, and a release without a drag.
    void pressed(QPointF position);
    void clicked(QPointF position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void baseChanged();
    void overlayChanged();
    void movePointer(std::optional<QPointF> position, bool mouse);
    bool startMarkerDrag(QPointF position);
    void scaleValues(double y);
    void hoverMarker(QPointF position);
    void rebuildBase();
    QAbstractScrollArea* enclosingScrollArea() const;

    QPointer<VlChart> _chart;
    QImage _base;
    bool _baseDirty = true;
    std::optional<QPointF> _shownPointer;  // where the overlay was last painted
    std::optional<VlDragCallbacks> _markerDrag;
    std::optional<QPointF> _pressAt;
    std::optional<QPointF> _panFrom;
    VlPanel* _scaledPanel = nullptr;  // the panel whose value axis is being dragged
    double _scaleFromY = 0;
    bool _engaged = false;  // clicked since the pointer came in: the wheel zooms inside a scrolling page too
};

}  // namespace vl
