#include "kline/chart/kit/graphs.h"

#include <algorithm>
#include <cmath>

#include "kline/chart/kit/chart_data.h"
#include "kline/chart/kit/painters.h"
#include "kline/chart/kit/tickers.h"

namespace vl {

bool VlGraph::removeMarker(const QString& id) {
    return _markers.removeIf([&](const auto& m) { return m->id == id; }) > 0;
}

bool VlGraph::removeMarker(const VlMarker* marker) {
    return _markers.removeIf([&](const auto& m) { return m.get() == marker; }) > 0;
}

bool VlGraph::removeMarkersWhere(const std::function<bool(const QString& id)>& test) {
    return _markers.removeIf([&](const auto& m) { return test(m->id); }) > 0;
}

std::shared_ptr<VlMarker> VlGraph::marker(const QString& id) const {
    for (const auto& m : _markers)
        if (m->id == id) return m;
    return nullptr;
}

qsizetype VlGraph::removeMarkers(const QSet<QString>& ids) {
    qsizetype first = -1;
    qsizetype found = 0;
    for (qsizetype i = _markers.size() - 1; i >= 0 && found < ids.size(); --i)
        if (ids.contains(_markers[i]->id)) {
            first = i;
            ++found;
        }
    if (first < 0) return -1;
    const auto gone = [&ids](const std::shared_ptr<VlMarker>& m) { return ids.contains(m->id); };
    _markers.erase(std::remove_if(_markers.begin() + first, _markers.end(), gone), _markers.end());
    return first;
}

qsizetype VlGraph::markerIndex(const QString& id) const {
    for (qsizetype i = 0; i < _markers.size(); ++i)
        if (_markers[i]->id == id) return i;
    return -1;
}

void VlGraph::insertMarkers(qsizetype at, const QList<std::shared_ptr<VlMarker>>& markers) {
    if (markers.isEmpty()) return;
    at = std::clamp<qsizetype>(at, 0, _markers.size());
    _markers.insert(at, markers.size(), nullptr);
    std::copy(markers.begin(), markers.end(), _markers.begin() + at);
}

VlOhlcGraph::VlOhlcGraph(QString id, QString valueViewportId, QStringList keys)
    : VlGraph(std::move(id), std::move(valueViewportId)), _keys(std::move(keys)) {}

void VlOhlcGraph::paint(QPainter& painter, const VlPaintContext& c) const {
    if (_keys.size() < 4) return;
    const VlOhlcColumns columns{c.data.series(_keys[0]), c.data.series(_keys[1]), c.data.series(_keys[2]),
                                c.data.series(_keys[3])};
    vlPaintCandles(painter, c.viewport, _style ? *_style : c.style.ohlc, columns, c.rows);
}

bool VlOhlcGraph::hasCandleAt(const VlChartData& data, int row) const {
    if (_keys.size() < 4) return false;
    for (const QString& key : _keys)
        if (!std::isfinite(vlValueAt(data.series(key), row))) return false;
    return true;
}

VlLineGraph::VlLineGraph(QString id, QString valueViewportId, QString key)
    : VlGraph(std::move(id), std::move(valueViewportId)), _key(std::move(key)) {}

void VlLineGraph::paint(QPainter& painter, const VlPaintContext& c) const {
    vlPaintSeries(painter, c.viewport, _style ? *_style : c.style.line, c.data.series(_key), c.rows);
}

VlBarGraph::VlBarGraph(QString id, QString valueViewportId, QString key)
    : VlGraph(std::move(id), std::move(valueViewportId)), _key(std::move(key)) {}

void VlBarGraph::paint(QPainter& painter, const VlPaintContext& c) const {
    vlPaintBars(painter, c.viewport, _style ? *_style : c.style.bar, c.data.series(_key), c.rows);
}

VlGridGraph::VlGridGraph(QString id, QString valueViewportId, std::shared_ptr<const VlValueTicker> valueTicker,
                         std::shared_ptr<const VlPointTicker> pointTicker)
    : VlGraph(std::move(id), std::move(valueViewportId)),
      _valueTicker(std::move(valueTicker)),
      _pointTicker(std::move(pointTicker)) {}

void VlGridGraph::paint(QPainter& painter, const VlPaintContext& c) const {
    const QRectF& area = c.viewport.area();
    const QList<double> values =
        _valueTicker && c.values ? _valueTicker->valueTicks(*c.values, area.height()) : QList<double>();
    const QList<double> points =
        _pointTicker && c.points ? _pointTicker->pointTicks(*c.points, area.width()) : QList<double>();
    vlPaintGrid(painter, c.viewport, _style ? *_style : c.style.grid, values, points);
}

}  // namespace vl
