/*
 * Keeps a panel's parts and tells the chart what a change requires. A new weight, visibility or
 * point axis asks for a new layout, while a change in a value viewport only asks for a repaint.
 */
#include "kline/chart/kit/panel.h"

#include "kline/chart/kit/chart.h"

namespace vl {

VlPanel::VlPanel(VlChart& chart, QString id, double heightWeight) : _chart(chart), _id(std::move(id)), _weight(heightWeight) {}

void VlPanel::setHeightWeight(double weight) {
    // Setting the same weight again costs no layout.
    if (weight == _weight) return;
    _weight = weight;
    _chart.invalidateLayout();
}

void VlPanel::setVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    _chart.invalidateLayout();
}

VlValueViewport& VlPanel::addValueViewport(const QString& id, int precision) {
    // Held by pointer, so the returned reference stays valid as more viewports are added.
    _viewports.push_back(std::make_unique<VlValueViewport>(id, precision));
    VlValueViewport& viewport = *_viewports.back();
    QObject::connect(&viewport, &VlValueViewport::changed, &_chart, [this] { _chart.repaint(); });
    return viewport;
}

// Ids are not checked for duplicates; the first match wins.
VlValueViewport* VlPanel::valueViewport(QStringView id) const {
    for (const auto& viewport : _viewports)
        if (viewport->id() == id) return viewport.get();
    return nullptr;
}

VlGraph* VlPanel::graph(QStringView id) const {
    for (const auto& graph : _graphs)
        if (graph->id() == id) return graph.get();
    return nullptr;
}

// The pointer leads into the list itself, so adding an axis may invalidate it.
VlValueAxis* VlPanel::valueAxis(QStringView viewportId) {
    for (VlValueAxis& axis : _valueAxes)
        if (axis.viewportId == viewportId) return &axis;
    return nullptr;
}

void VlPanel::addPointAxis(std::shared_ptr<VlPointAxis> axis) {
    if (_pointAxes.contains(axis)) return;
    _pointAxes.append(std::move(axis));
    _chart.invalidateLayout();
}

void VlPanel::removePointAxis(const VlPointAxis* axis) {
    const qsizetype removed = _pointAxes.removeIf([axis](const auto& a) { return a.get() == axis; });
    if (removed > 0) _chart.invalidateLayout();
}

}  // namespace vl
