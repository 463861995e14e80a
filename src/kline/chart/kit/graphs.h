#pragma once
// The graphs of a panel: candles, series lines and dots, bars and grids. A graph holds what to
// draw (series keys, its style when not the chart's default, visibility) and the overlay markers
// it carries; the drawing itself is done by the stateless painters.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "design/theme/chart_style.h"
#include "kline/chart/kit/chart_range.h"
#include "kline/chart/kit/marker.h"
#include "kline/chart/kit/viewport.h"

class QPainter;

namespace vl {

class VlChartData;
class VlPointTicker;
class VlPointViewport;
class VlValueTicker;
class VlValueViewport;

// What a painter needs of one panel: the data, the mapping, the rows to draw and the chart style.
struct VlPaintContext {
    const VlChartData& data;
    const VlViewport& viewport;
    VlRowRange rows;
    const ChartStyle& style;
    const VlValueViewport* values = nullptr;
    const VlPointViewport* points = nullptr;
};

// Markers drawn one after the other.
struct VlMarkerLayer {
    QList<std::shared_ptr<VlMarker>> markers;
    // Labels and dots anchored at their first coordinate, in the order of its point (one per row, say):
    // the painter looks only at those that can reach into the panel.
    bool byPoint = false;
};

class VlGraph {
public:
    VlGraph(QString id, QString valueViewportId) : _id(std::move(id)), _valueViewportId(std::move(valueViewportId)) {}
    virtual ~VlGraph() = default;

    const QString& id() const { return _id; }
    // The value viewport of the panel the graph maps through.
    const QString& valueViewportId() const { return _valueViewportId; }
    bool visible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

    virtual void paint(QPainter& painter, const VlPaintContext& context) const = 0;

    // Overlay markers, drawn after the graph in layers from the lowest depth up, each layer in the
    // order added. The calls below without a depth work on the whole drawing order, and add to depth 0.
    // All of them in the drawing order.
    QList<std::shared_ptr<VlMarker>> markers() const;
    const std::map<int, VlMarkerLayer>& layers() const { return _layers; }
    // The layer at a depth, made empty when there was none: a layer of a few markers that change often
    // is replaced whole without a walk over thousands in another.
    VlMarkerLayer& layer(int depth) { return _layers[depth]; }
    void addMarker(std::shared_ptr<VlMarker> marker) { _layers[0].markers.append(std::move(marker)); }
    // Removes every marker with this id; true when one was removed.
    bool removeMarker(const QString& id);
    bool removeMarker(const VlMarker* marker);
    // Removes every marker whose id passes the test, in one pass; true when any went.
    bool removeMarkersWhere(const std::function<bool(const QString& id)>& test);
    std::shared_ptr<VlMarker> marker(const QString& id) const;
    // Removes the markers with these ids (each there once at most), looking from the newest, so
    // that markers added last go without a walk over thousands added before them. Returns the
    // position the first of them held, or −1 when none was there.
    qsizetype removeMarkers(const QSet<QString>& ids);
    // Where the marker with this id is in the drawing order, looking from the oldest; −1 without one.
    qsizetype markerIndex(const QString& id) const;
    // Puts markers in the drawing order at `at` (clamped), before the ones there.
    void insertMarkers(qsizetype at, const QList<std::shared_ptr<VlMarker>>& markers);

private:
    QString _id;
    QString _valueViewportId;
    bool _visible = true;
    std::map<int, VlMarkerLayer> _layers{{0, {}}};
};

// Candles over four series (open, high, low, close); rows where any is NaN are skipped.
class VlOhlcGraph : public VlGraph {
public:
    VlOhlcGraph(QString id, QString valueViewportId, QStringList keys);
    void paint(QPainter& painter, const VlPaintContext& context) const override;

    void setStyle(std::optional<ChartOhlcStyle> style) { _style = std::move(style); }
    const std::optional<ChartOhlcStyle>& style() const { return _style; }
    // The series the crosshair highlights on this graph (for example the high and the low), on rows
    // where the graph draws a candle.
    void setHighlightKeys(QStringList keys) { _highlightKeys = std::move(keys); }
    const QStringList& highlightKeys() const { return _highlightKeys; }
    // Whether all four series have a value at the row.
    bool hasCandleAt(const VlChartData& data, int row) const;

private:
    QStringList _keys;
    std::optional<ChartOhlcStyle> _style;
    QStringList _highlightKeys;
};

// One series as a line, as dots (a style that does not connect), or both.
class VlLineGraph : public VlGraph {
public:
    VlLineGraph(QString id, QString valueViewportId, QString key);
    void paint(QPainter& painter, const VlPaintContext& context) const override;

    void setStyle(std::optional<ChartSeriesStyle> style) { _style = std::move(style); }
    const QString& key() const { return _key; }

private:
    QString _key;
    std::optional<ChartSeriesStyle> _style;
};

// One series as bars from 0.
class VlBarGraph : public VlGraph {
public:
    VlBarGraph(QString id, QString valueViewportId, QString key);
    void paint(QPainter& painter, const VlPaintContext& context) const override;

    void setStyle(std::optional<ChartBarStyle> style) { _style = std::move(style); }

private:
    QString _key;
    std::optional<ChartBarStyle> _style;
};

// Horizontal lines at the value ticks and vertical lines at the point ticks (none without a point
// ticker).
class VlGridGraph : public VlGraph {
public:
    VlGridGraph(QString id, QString valueViewportId, std::shared_ptr<const VlValueTicker> valueTicker,
                std::shared_ptr<const VlPointTicker> pointTicker = nullptr);
    void paint(QPainter& painter, const VlPaintContext& context) const override;

    void setStyle(std::optional<ChartGridStyle> style) { _style = std::move(style); }

private:
    std::shared_ptr<const VlValueTicker> _valueTicker;
    std::shared_ptr<const VlPointTicker> _pointTicker;
    std::optional<ChartGridStyle> _style;
};

}  // namespace vl
