/*
 * Works out how far a crosshair value label may move before it meets the axis labels of the
 * neighbouring panels. The bounds are computed once as a panel begins, from the labels recorded so
 * far, and then used for each value label placed in it. Value axes must therefore have drawn
 * before the crosshair does.
 */
#include "kline/chart/axis_renders.h"

#include <algorithm>

#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/painters.h"

namespace vl {

namespace {

// Half a pixel of slack when telling which axis areas lie above or below a panel.
constexpr double kEdgeSlack = 0.5;

}  // namespace

// The first pass finds the nearest axis area on either side, the second the outermost labels
// within those areas. Exact comparison works in the second pass because both sides are the same
// stored value.
VlLabelBounds vlLabelBoundsFor(const VlLabelRects& records, const QRectF& g, double inset) {
    VlLabelBounds bounds;
    std::optional<double> nearestBelow;
    std::optional<double> nearestAbove;
    for (const VlLabelRect& r : records) {
        if (r.axisArea.top() >= g.bottom() - kEdgeSlack)
            nearestBelow = std::min(nearestBelow.value_or(r.axisArea.top()), r.axisArea.top());
        if (r.axisArea.bottom() <= g.top() + kEdgeSlack)
            nearestAbove = std::max(nearestAbove.value_or(r.axisArea.bottom()), r.axisArea.bottom());
    }
    std::optional<double> labelTop;
    std::optional<double> labelBottom;
    for (const VlLabelRect& r : records) {
        if (nearestBelow && r.axisArea.top() == *nearestBelow)
            labelTop = std::min(labelTop.value_or(r.label.top()), r.label.top());
        if (nearestAbove && r.axisArea.bottom() == *nearestAbove)
            labelBottom = std::max(labelBottom.value_or(r.label.bottom()), r.label.bottom());
    }
    if (labelTop) bounds.bottom = *labelTop - inset;
    if (labelBottom) bounds.top = *labelBottom + inset;
    return bounds;
}

double vlInsetToPanel(const QRectF& area, const VlLabelBounds& bounds, double height, double y, double inset) {
    double upper = area.top() + inset;
    double lower = area.bottom() - inset;
    if (bounds.top && *bounds.top > upper) upper = *bounds.top;
    if (bounds.bottom && *bounds.bottom < lower) lower = *bounds.bottom;
    // With an area from 100 to 200, inset 2 and height 14, the label's centre is held between 109
    // and 191, so a pointer at 195 gives 191. This test also keeps the clamp's lower limit from
    // exceeding its upper one.
    if (lower - upper < height) return area.center().y();
    return std::clamp(y, upper + height / 2, lower - height / 2);
}

void PanelInsetCrosshairRender::beginPanel(const VlPanelLayout& panel, const ChartStyle& style) {
    _inset = style.crosshair.labelInset;
    _bounds = vlLabelBoundsFor(_store, panel.graphArea, _inset);
}

double PanelInsetCrosshairRender::valueLabelCenter(const QRectF& axisArea, const ChartLabelStyle& style,
                                                   const QString& text, double y) const {
    return vlInsetToPanel(axisArea, _bounds, vlLabelSize(style, text).height(), y, _inset);
}

}  // namespace vl
