#pragma once
// The chart's two renders that keep crosshair value labels clear of the axis labels. Up to ten
// panels stack with their value axes on one side; a label near a panel's edge is centred on its tick
// and reaches into the neighbouring panel's axis, where the crosshair's label would cover it.
// RecordingValueAxisRender notes where every value-axis label of a frame is drawn;
// PanelInsetCrosshairRender places each crosshair value label inside its own panel's axis, clear of
// the labels noted for the panels above and below.

#include <QList>
#include <QRectF>
#include <optional>

#include "kline/chart/kit/axes.h"
#include "kline/chart/kit/crosshair_render.h"

namespace vl {

// One drawn value-axis label: the axis it belongs to and where it was drawn.
struct VlLabelRect {
    QRectF axisArea;
    QRectF label;
};

// The labels of the frame being painted; the chart's pre-paint hook clears it.
using VlLabelRects = QList<VlLabelRect>;

class RecordingValueAxisRender : public VlValueAxisRender {
public:
    explicit RecordingValueAxisRender(VlLabelRects& store) : _store(store) {}

protected:
    void labelDrawn(const QRectF& axisArea, const QRectF& label) override { _store.append({axisArea, label}); }

private:
    VlLabelRects& _store;
};

// How far up and down a panel's crosshair label may go; none where nothing is recorded.
struct VlLabelBounds {
    std::optional<double> top;
    std::optional<double> bottom;
};

// The bounds for a panel with graph area `graphArea`: below the nearest labels of the panel above
// and above the nearest labels of the panel below, `inset` pixels clear of them.
VlLabelBounds vlLabelBoundsFor(const VlLabelRects& records, const QRectF& graphArea, double inset);

// The centre y of a crosshair label of `height` for pointer height `y`, kept `inset` pixels inside
// `area` and within the bounds; centred in the area when it does not fit.
double vlInsetToPanel(const QRectF& area, const VlLabelBounds& bounds, double height, double y, double inset);

class PanelInsetCrosshairRender : public VlCrosshairRender {
public:
    explicit PanelInsetCrosshairRender(const VlLabelRects& store) : _store(store) {}

protected:
    void beginPanel(const VlPanelLayout& panel, const ChartStyle& style) override;
    void endPanel() override { _bounds = {}; }
    double valueLabelCenter(const QRectF& axisArea, const ChartLabelStyle& style, const QString& text,
                            double y) const override;

private:
    const VlLabelRects& _store;
    VlLabelBounds _bounds;
    double _inset = 0;
};

}  // namespace vl
