/*
 * Keeps each graph's overlay markers in layers sorted by depth, and passes the graph's series to
 * the painters. Positions in removeMarkers, markerIndex and insertMarkers count through all layers
 * from the lowest depth up, so a position got from one is meaningful to another only while the
 * layers stay unchanged. The graph subclasses look their series up by key on each paint and use
 * their own style when set, otherwise the chart's.
 */
#include "kline/chart/kit/graphs.h"

#include <algorithm>
#include <cmath>

#include "kline/chart/kit/chart_data.h"
#include "kline/chart/kit/painters.h"
#include "kline/chart/kit/tickers.h"

namespace vl {

// The list is new but its markers are shared with the graph, so a change made to one through it
// changes what is drawn.
QList<std::shared_ptr<VlMarker>> VlGraph::markers() const {
    QList<std::shared_ptr<VlMarker>> all;
    for (const auto& [depth, layer] : _layers) all.append(layer.markers);
    return all;
}

bool VlGraph::removeMarker(const QString& id) {
    return removeMarkersWhere([&id](const QString& other) { return other == id; });
}

// Compares addresses, not ids, so another marker with the same id stays.
bool VlGraph::removeMarker(const VlMarker* marker) {
    qsizetype gone = 0;
    for (auto& [depth, layer] : _layers) gone += layer.markers.removeIf([&](const auto& m) { return m.get() == marker; });
    return gone > 0;
}

bool VlGraph::removeMarkersWhere(const std::function<bool(const QString& id)>& test) {
    qsizetype gone = 0;
    for (auto& [depth, layer] : _layers) gone += layer.markers.removeIf([&](const auto& m) { return test(m->id); });
    return gone > 0;
}

// Looks from the lowest depth up, so among markers sharing an id the one drawn first is returned.
std::shared_ptr<VlMarker> VlGraph::marker(const QString& id) const {
    for (const auto& [depth, layer] : _layers)
        for (const auto& m : layer.markers)
            if (m->id == id) return m;
    return nullptr;
}

qsizetype VlGraph::removeMarkers(const QSet<QString>& ids) {
    qsizetype found = 0;
    qsizetype first = -1;
    qsizetype below = 0;  // markers in the layers under the one looked at
    // Starts at the total and loses each layer's size as that layer is entered. With layers of 3
    // and 2 markers it goes from 5 to 3 for the upper one, so a match at index 1 there has
    // position 4.
    for (const auto& [depth, layer] : _layers) below += layer.markers.size();
    for (auto it = _layers.rbegin(); it != _layers.rend() && found < ids.size(); ++it) {
        QList<std::shared_ptr<VlMarker>>& markers = it->second.markers;
        below -= markers.size();
        qsizetype at = -1;
        for (qsizetype i = markers.size() - 1; i >= 0 && found < ids.size(); --i)
            if (ids.contains(markers[i]->id)) {
                // The scan runs downwards, so this ends as the lowest match in the layer.
                at = i;
                ++found;
            }
        if (at < 0) continue;
        // Lower layers overwrite this, which leaves the lowest position of all. Nothing is removed
        // below it, so it still holds once the markers are gone.
        first = below + at;
        const auto gone = [&ids](const std::shared_ptr<VlMarker>& m) { return ids.contains(m->id); };
        // Nothing before `at` needs a look: it was either scanned without a match or left
        // unscanned because every id had been found.
        markers.erase(std::remove_if(markers.begin() + at, markers.end(), gone), markers.end());
    }
    return first;
}

qsizetype VlGraph::markerIndex(const QString& id) const {
    qsizetype at = 0;
    for (const auto& [depth, layer] : _layers)
        for (const auto& m : layer.markers) {
            if (m->id == id) return at;
            ++at;
        }
    return -1;
}

void VlGraph::insertMarkers(qsizetype at, const QList<std::shared_ptr<VlMarker>>& markers) {
    if (markers.isEmpty()) return;
    at = std::max<qsizetype>(at, 0);
    for (auto& [depth, layer] : _layers) {
        // A position equal to the layer's size falls through to the next layer. With layers of 3
        // and 2 markers, 3 becomes index 0 of the upper layer and 4 becomes index 1.
        if (at < layer.markers.size()) {
            // Opens the gap in one move instead of shifting the tail for each marker. The nulls
            // must be filled at once, because the lookups read ids without a null check.
            layer.markers.insert(at, markers.size(), nullptr);
            std::copy(markers.begin(), markers.end(), layer.markers.begin() + at);
            return;
        }
        at -= layer.markers.size();
    }
    // Past the end, the markers join the highest layer, whatever its depth. There is always one,
    // as the map starts with depth 0 and no method here removes a layer.
    _layers.rbegin()->second.markers.append(markers);
}

VlOhlcGraph::VlOhlcGraph(QString id, QString valueViewportId, QStringList keys)
    : VlGraph(std::move(id), std::move(valueViewportId)), _keys(std::move(keys)) {}

void VlOhlcGraph::paint(QPainter& painter, const VlPaintContext& c) const {
    // With fewer than four keys nothing is drawn, as the lookups below index the first four.
    if (_keys.size() < 4) return;
    const VlOhlcColumns columns{c.data.series(_keys[0]), c.data.series(_keys[1]), c.data.series(_keys[2]),
                                c.data.series(_keys[3])};
    vlPaintCandles(painter, c.viewport, _style ? *_style : c.style.ohlc, columns, c.rows);
}

// Uses the same four-key minimum as paint. NaN and infinity both count as no value, and one such
// series is enough to rule the row out.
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

// The tickers get the area's pixel size along with the range, so the ticks can depend on the room
// there is. A missing ticker or viewport gives an empty list, and so no lines in that direction.
void VlGridGraph::paint(QPainter& painter, const VlPaintContext& c) const {
    const QRectF& area = c.viewport.area();
    const QList<double> values =
        _valueTicker && c.values ? _valueTicker->valueTicks(*c.values, area.height()) : QList<double>();
    const QList<double> points =
        _pointTicker && c.points ? _pointTicker->pointTicks(*c.points, area.width()) : QList<double>();
    vlPaintGrid(painter, c.viewport, _style ? *_style : c.style.grid, values, points);
}

}  // namespace vl
