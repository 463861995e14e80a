#pragma once
// The one horizontal range of a chart, shared by every panel. While its automatic scaling is on, a
// rule the program supplies picks the range; the user's own panning or zooming switches it off.
// A resize keeps the end of the range in view and the width of a row unchanged.

#include <QObject>
#include <functional>

#include "kline/chart/kit/chart_range.h"

namespace vl {

class VlChart;
class VlPanel;
class VlPointViewport;

// The automatic range, given the chart, the panel it is measured against and the viewport.
using VlPointScaleRule = std::function<VlRange(const VlChart&, const VlPanel&, const VlPointViewport&)>;

class VlPointViewport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False until a range is set.
    bool hasRange() const { return _hasRange; }
    const VlRange& range() const { return _range; }
    // Sets the range as the program asks; the automatic scaling state is left as it is.
    void setRange(const VlRange& range);

    bool autoScale() const { return _autoScale; }
    void setAutoScale(bool on) { _autoScale = on; }
    void setScaleRule(VlPointScaleRule rule) { _rule = std::move(rule); }
    // Runs the rule (when there is one), whatever the automatic state.
    void rescale(const VlChart& chart, const VlPanel& panel);

    // The graph width in pixels a row takes, for an area `width` pixels wide.
    double pointWidth(double width) const;

    // The user's gestures; each turns automatic scaling off. `dx` in pixels of an area `width` wide;
    // `factor` > 1 zooms in about `anchor` (0 left … 1 right), keeping rows within the width limits.
    void pan(double dx, double width);
    void zoom(double factor, double anchor, double width, double minRowWidth, double maxRowWidth);
    // The graph width changed: the end stays, the row width stays.
    void resize(double oldWidth, double newWidth);

signals:
    void changed();

private:
    VlRange _range{0, 1};
    bool _hasRange = false;
    bool _autoScale = true;
    VlPointScaleRule _rule;
};

}  // namespace vl
