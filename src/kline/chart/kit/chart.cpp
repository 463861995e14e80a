/*
 * Holds the chart's state and works out its geometry on demand. A setter stores its value, drops
 * the layout where panels may move, and emits a repaint signal; the next layout() call places the
 * panels again through vlLayoutChart. The data flows one way: the size gives panel areas, the
 * point range gives the rows in range, and rows and panel heights together give the value ranges.
 * setSize walks this chain itself, and a change of the point viewport reruns its last step before
 * the repaint.
 */
#include "kline/chart/kit/chart.h"

#include <algorithm>
#include <cmath>

#include "kline/chart/kit/chart_data.h"
#include "kline/chart/kit/crosshair_render.h"
#include "kline/chart/kit/hit_test.h"

namespace vl {

namespace {

int pixel(double v) { return int(std::lround(v)); }

// Half-open, unlike QRectF::contains, so a position on the edge two areas share belongs to one of
// them: with the graph ending at 700, x = 700 is on the value axis and not in the graph.
bool holds(const QRectF& a, QPointF p) {
    return a.left() <= p.x() && p.x() < a.right() && a.top() <= p.y() && p.y() < a.bottom();
}

}  // namespace

// The result points into this layout and is good only while it lives; VlChart drops its layout on
// a new size, style, inset or panel.
const VlPanelLayout* VlChartLayout::panelAt(QPointF p) const {
    for (const VlPanelLayout& panel : panels)
        if (holds(panel.graphArea, p)) return &panel;
    return nullptr;
}

const VlPanelLayout* VlChartLayout::valueAxisAt(QPointF p) const {
    for (const VlPanelLayout& panel : panels)
        if (holds(panel.valueAxisArea, p)) return &panel;
    return nullptr;
}

const VlPanelLayout* VlChartLayout::panelOf(const VlPanel* panel) const {
    for (const VlPanelLayout& layout : panels)
        if (layout.panel == panel) return &layout;
    return nullptr;
}

VlChart::VlChart(const VlChartData& data, QObject* parent)
    : QObject(parent),
      _data(data),
      _crosshair(std::make_shared<VlCrosshairRender>()),
      _axisRender(std::make_shared<VlValueAxisRender>()) {
    connect(&_points, &VlPointViewport::changed, this, [this] {
        // Values are rescaled before the repaint is requested, so the picture of the new rows has
        // value ranges worked out for them.
        rescaleValues();
        repaint();
    });
}

VlChart::~VlChart() = default;

VlPanel& VlChart::addPanel(const QString& id, double heightWeight) {
    // Each panel is a heap object of its own, so the returned reference survives growth of the
    // vector.
    _panels.push_back(std::make_unique<VlPanel>(*this, id, heightWeight));
    invalidateLayout();
    return *_panels.back();
}

VlPanel* VlChart::panel(QStringView id) const {
    for (const auto& panel : _panels)
        if (panel->id() == id) return panel.get();
    return nullptr;
}

void VlChart::setStyle(const ChartStyle& style) {
    _style = style;
    invalidateLayout();
}

void VlChart::setPointer(std::optional<QPointF> position) {
    if (position == _pointer) return;
    _pointer = position;
    emit overlayChanged();
}

void VlChart::setCrosshairRender(std::shared_ptr<VlCrosshairRender> render) {
    // Null brings the default back, because crosshairRender() hands out a reference and needs an
    // object behind it.
    _crosshair = render ? std::move(render) : std::make_shared<VlCrosshairRender>();
    emit overlayChanged();
}

void VlChart::setActiveMarker(std::shared_ptr<VlMarker> marker, bool dragging) {
    if (marker == _active && dragging == _dragging) return;
    // A marker that starts or stops being dragged moves between the layers.
    const bool layersMove = dragging != _dragging || (_dragging && marker != _active);
    // layersMove compares with the old state, so it is worked out before these assignments.
    // Hovering from one marker to another repaints the overlay alone. Without a marker the drag
    // flag stays off.
    _active = std::move(marker);
    _dragging = dragging && _active;
    if (layersMove) emit baseChanged();
    emit overlayChanged();
}

void VlChart::runPrePaint() const {
    if (_prePaint) _prePaint();
}

void VlChart::setSize(QSizeF size) {
    if (size == _size) return;
    // The old width is read before the layout is dropped, because resize() needs both widths. The
    // new size must be stored before layout() is called, which lays out with _size.
    const double oldWidth = _layout && !_layout->panels.isEmpty() ? _layout->panels.front().graphArea.width() : 0;
    _size = size;
    _layout.reset();
    const VlChartLayout& fresh = layout();
    if (!fresh.panels.isEmpty()) {
        const double newWidth = fresh.panels.front().graphArea.width();
        if (_points.autoScale() || !_points.hasRange()) _points.rescale(*this, *fresh.panels.front().panel);
        else _points.resize(oldWidth, newWidth);
    }
    // Value margins are kept in pixels, so new panel heights need new value ranges even when the
    // rows in view stay the same.
    rescaleValues();
    emit baseChanged();
}

// The reference is valid until a call drops the layout; code that changes the chart in between
// must ask again.
const VlChartLayout& VlChart::layout() const {
    if (!_layout) _layout = vlLayoutChart(*this, _size);
    return *_layout;
}

// An empty or unknown id falls back to the panel's first value viewport. A range not set yet goes
// out as 0 … 0, which VlRange does not count as valid.
VlViewport VlChart::viewportOf(const VlPanelLayout& panel, QStringView valueViewportId) const {
    const VlValueViewport* values = valueViewportId.isEmpty() ? nullptr : panel.panel->valueViewport(valueViewportId);
    if (!values && !panel.panel->valueViewports().empty()) values = panel.panel->valueViewports().front().get();
    const VlRange valueRange = values && values->hasRange() ? values->range() : VlRange{};
    return {panel.graphArea, _points.hasRange() ? _points.range() : VlRange{}, valueRange};
}

VlRowRange VlChart::rowsInRange() const {
    const int rows = _data.rowCount();
    if (!_points.hasRange() || !_points.range().valid()) return {0, rows - 1};
    // A range of 2.3 … 7.8 gives rows 3 … 7. One without a row centre, such as 3.2 … 3.8 (first 4,
    // last 3), falls back to every row. With no rows at all the result is 0 … -1, which is empty.
    const int first = std::max(0, int(std::ceil(_points.range().start)));
    const int last = std::min(rows - 1, int(std::floor(_points.range().end)));
    return last >= first ? VlRowRange{first, last} : VlRowRange{0, rows - 1};
}

// Sends no repaint signal of its own; the callers do that afterwards.
void VlChart::rescaleValues() {
    const VlRowRange rows = rowsInRange();
    for (const VlPanelLayout& panel : layout().panels)
        for (const auto& viewport : panel.panel->valueViewports())
            viewport->rescale(_data, rows.first, rows.last, panel.graphArea.height());
}

std::optional<VlMarkerHit> VlChart::markerAt(QPointF position) const {
    const VlPanelLayout* panel = layout().panelAt(position);
    if (!panel) return std::nullopt;
    const double tolerance = _style.input.markerHitTolerance;
    // Goes backwards through graphs, layers and markers, where the marker pass of paintGraphs goes
    // forwards, so of two overlapping markers the one drawn later is found. The first within
    // tolerance wins, even if another lies nearer. Each graph is tested through its own value
    // viewport, as it is painted.
    for (auto graph = panel->panel->graphs().rbegin(); graph != panel->panel->graphs().rend(); ++graph) {
        if (!(*graph)->visible()) continue;
        const VlViewport viewport = viewportOf(*panel, (*graph)->valueViewportId());
        for (auto layer = (*graph)->layers().rbegin(); layer != (*graph)->layers().rend(); ++layer) {
            const auto& markers = layer->second.markers;
            for (auto m = markers.rbegin(); m != markers.rend(); ++m) {
                if (!(*m)->hitTest) continue;
                if (vlMarkerDistance(**m, viewport, _style.marker, position) <= tolerance)
                    return VlMarkerHit{panel, graph->get(), *m};
            }
        }
    }
    return std::nullopt;
}

void VlChart::repaint(bool relayout) {
    if (relayout) _layout.reset();
    emit baseChanged();
}

void VlChart::setTopInset(double inset) {
    inset = std::max(0.0, inset);
    if (inset == _topInset) return;
    _topInset = inset;
    invalidateLayout();
}

void VlChart::invalidateLayout() {
    _layout.reset();
    emit baseChanged();
}

VlChartLayout vlLayoutChart(const VlChart& chart, QSizeF size) {
    VlChartLayout layout;
    layout.size = size;
    const ChartStyle& style = chart.style();
    QList<VlPanel*> shown;
    double weights = 0;
    double fixed = 0;
    for (const auto& panel : chart.panels()) {
        if (!panel->shown()) continue;
        shown.append(panel.get());
        weights += panel->heightWeight();
        if (!panel->pointAxes().isEmpty()) fixed += style.axis.pointAxisHeight;
    }
    // Callers test for an empty panel list before they read its front, so this result must stay
    // without panels.
    if (shown.isEmpty() || size.isEmpty()) return layout;
    const double splitter = style.splitter.line.width;
    // Point axes and splitters take fixed heights first; the weights share what is left.
    fixed += splitter * double(shown.size() - 1);
    const double free = std::max(0.0, size.height() - fixed);
    const double graphRight = std::max(0.0, size.width() - style.axis.valueAxisWidth);
    double top = 0;
    double weightSoFar = 0;
    int freeUsed = 0;
    for (VlPanel* panel : shown) {
        weightSoFar += panel->heightWeight();
        // Heights from rounded running shares, so the panels fill the height on whole pixels.
        const int freeEdge = pixel(free * weightSoFar / weights);
        const double height = freeEdge - freeUsed;
        freeUsed = freeEdge;
        const double axis = panel->pointAxes().isEmpty() ? 0 : style.axis.pointAxisHeight;
        // The inset is taken from the first panel's graph and value axis but stays in its rect, so
        // the panel fill covers it. Capped at the height, it cannot make the areas negative.
        const double inset = panel == shown.front() ? std::min(chart.topInset(), height) : 0;
        VlPanelLayout place;
        place.panel = panel;
        place.graphArea = QRectF(0, top + inset, graphRight, height - inset);
        place.valueAxisArea = QRectF(graphRight, top + inset, size.width() - graphRight, height - inset);
        if (axis > 0) place.pointAxisArea = QRectF(0, top + height, graphRight, axis);
        place.rect = QRectF(0, top, size.width(), height + axis);
        layout.panels.append(place);
        top = place.rect.bottom();
        if (panel != shown.back()) {
            // The stored y is the middle of the gap: after a panel ending at 427, a splitter of 1
            // gets 427.5 and the next panel starts at 428.
            layout.splitters.append(top + splitter / 2);
            top += splitter;
        }
    }
    return layout;
}

}  // namespace vl
