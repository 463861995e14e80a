#pragma once
// One panel of a chart: a share of the chart's height (its weight; 0 gives it no room), its value
// viewports, graphs and axes. The chart owns its panels; a panel tells its chart when its layout or
// look changes.

#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

#include "kline/chart/kit/axes.h"
#include "kline/chart/kit/graphs.h"
#include "kline/chart/kit/value_viewport.h"

namespace vl {

class VlChart;

class VlPanel {
public:
    VlPanel(VlChart& chart, QString id, double heightWeight);

    const QString& id() const { return _id; }
    double heightWeight() const { return _weight; }
    void setHeightWeight(double weight);
    bool visible() const { return _visible; }
    void setVisible(bool visible);
    // Visible with a weight above 0.
    bool shown() const { return _visible && _weight > 0; }

    VlValueViewport& addValueViewport(const QString& id, int precision);
    VlValueViewport* valueViewport(QStringView id) const;
    const std::vector<std::unique_ptr<VlValueViewport>>& valueViewports() const { return _viewports; }

    // Adds a graph; it draws in the order added.
    template <class Graph>
    Graph& addGraph(std::unique_ptr<Graph> graph) {
        Graph& added = *graph;
        _graphs.push_back(std::move(graph));
        return added;
    }
    VlGraph* graph(QStringView id) const;
    const std::vector<std::unique_ptr<VlGraph>>& graphs() const { return _graphs; }

    void addValueAxis(VlValueAxis axis) { _valueAxes.append(std::move(axis)); }
    const QList<VlValueAxis>& valueAxes() const { return _valueAxes; }
    // The first value axis on a viewport, to change its ticker, formatter or render; none without.
    VlValueAxis* valueAxis(QStringView viewportId);

    // At most one point axis makes sense per chart; the program moves it to the lowest shown panel.
    void addPointAxis(std::shared_ptr<VlPointAxis> axis);
    void removePointAxis(const VlPointAxis* axis);
    const QList<std::shared_ptr<VlPointAxis>>& pointAxes() const { return _pointAxes; }

private:
    VlChart& _chart;
    QString _id;
    double _weight;
    bool _visible = true;
    std::vector<std::unique_ptr<VlValueViewport>> _viewports;
    std::vector<std::unique_ptr<VlGraph>> _graphs;
    QList<VlValueAxis> _valueAxes;
    QList<std::shared_ptr<VlPointAxis>> _pointAxes;
};

}  // namespace vl
