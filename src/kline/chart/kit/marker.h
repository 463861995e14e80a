#pragma once
// Overlay markers: lines, labels, polylines, Fibonacci retracements and dots that a graph carries
// over its series, placed in chart coordinates (point, value) or, for titles, at a part of the panel.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "design/theme/chart_style.h"

namespace vl {

class VlMarker;
class VlPointViewport;
class VlValueViewport;
class VlViewport;

// A point of the chart: a (fractional) row and a value.
struct VlCoord {
    double point = 0;
    double value = 0;

    bool operator==(const VlCoord&) const = default;
};

// A place given as a part of the panel's graph area (0, 0 = top-left) plus a pixel offset.
struct VlPanelPlace {
    QPointF ratio;
    QPointF offset;
};

enum class VlMarkerKind {
    hLine,     // through coords[0], across the panel
    vLine,     // through coords[0], down the panel
    segment,   // coords[0] to coords[1]
    polyline,  // through every coord
    label,     // text at coords[0] (or at the panel place)
    fib,       // retracement levels from coords[0] (start) to coords[1] (end)
    circle,    // dot at coords[0], `size` in value units
    band,      // a column from coords[0].point to coords[1].point (its edges), down the panel, under the graphs
};

// The two calls a drag runs: each pointer move, then the release.
struct VlDragCallbacks {
    std::function<void(QPointF)> update;
    std::function<void()> end;
};

// Takes (or refuses) a drag that starts on its marker.
class VlDragHandler {
public:
    virtual ~VlDragHandler() = default;
    virtual std::optional<VlDragCallbacks> tryScale(const QRectF& area, VlMarker& marker, VlPointViewport& points,
                                                    QPointF position, VlValueViewport& values) = 0;
};

class VlMarker {
public:
    VlMarker(QString id, VlMarkerKind kind, QList<VlCoord> coords) : id(std::move(id)), kind(kind), coords(std::move(coords)) {}

    QString id;
    VlMarkerKind kind;
    QList<VlCoord> coords;
    std::optional<VlPanelPlace> place;  // labels only: overrides coords
    QString text;
    // A label box w × h anchored at (x, y) has left x − w/2 + ax·w/2 and top y − h/2 + ay·h/2.
    QPointF alignment;
    std::optional<ChartMarkerStyle> style;  // none: the chart's default marker style
    bool hitTest = true;
    // Labels only: drawn clear of the earlier labels of its layer that keep clear too, moved away
    // from its anchor (the way its alignment hangs it) as far as that takes.
    bool keepsClear = false;
    double size = 0;  // circles: diameter in value units
    std::shared_ptr<VlDragHandler> dragHandler;
};

// The label box of `size` anchored at `anchor` by `alignment`.
QRectF vlAlignedBox(QPointF anchor, QSizeF size, QPointF alignment);

// The levels of a retracement and the text beside each: "61.8%  10.512".
const QList<double>& vlFibLevels();
QString vlFibText(double level, double price);

// A label or dot anchored so far beside the viewport's area that it cannot reach into it.
bool vlMarkerClearlyOutside(const VlMarker& marker, const VlViewport& viewport);
// How far beside the area a label may be anchored and still reach into it: wider than any mark's label.
inline constexpr double kVlMarkerReach = 240;

// Where the marker's anchors (its chart coordinates) are on screen.
QList<QPointF> vlMarkerAnchors(const VlMarker& marker, const VlViewport& viewport);

}  // namespace vl
