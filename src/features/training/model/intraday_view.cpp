/*
 * Turns the JSON of one day's minute bars into a view and derives the close and average series
 * from it. The view's reader hands the entries of the tick and bar lists to those types' own
 * readers. closes() and avgs() walk the same bar list, so index i in either series means bar i.
 */
#include "features/training/model/intraday_view.h"

#include <algorithm>
#include <limits>

namespace vl {

IntradayBar IntradayBar::fromJson(const Json& json) {
    return {jr::str(json, "t"),          jr::optNum(json, "o"), jr::optNum(json, "h"), jr::optNum(json, "l"),
            jstrict::num(json, "c"),     jr::num(json, "v"),    jr::optNum(json, "avg")};
}

IntradayTick IntradayTick::fromJson(const Json& json) { return {jr::integer(json, "at"), jr::str(json, "label")}; }

QList<double> IntradayView::closes() const {
    QList<double> out;
    out.reserve(bars.size());
    for (const IntradayBar& bar : bars) out.push_back(bar.c);
    return out;
}

QList<double> IntradayView::avgs() const {
    QList<double> out;
    out.reserve(bars.size());
    // Skipping the bar instead would shift the later averages onto the wrong closes.
    for (const IntradayBar& bar : bars) out.push_back(bar.avg.value_or(std::numeric_limits<double>::quiet_NaN()));
    return out;
}

bool IntradayView::hasAvg() const {
    // all_of is true for an empty range, hence the separate check.
    return !bars.isEmpty() && std::all_of(bars.begin(), bars.end(), [](const IntradayBar& b) { return b.avg.has_value(); });
}

IntradayView IntradayView::fromJson(const Json& json) {
    IntradayView view;
    view.available = jr::boolean(json, "available");
    view.reason = jr::optStr(json, "reason");
    view.scaleLabel = jr::str(json, "scale_label");
    view.ticks = jr::list(json, "ticks", IntradayTick::fromJson);
    view.prevClose = jr::optNum(json, "prev_close");
    view.bars = jr::list(json, "bars", IntradayBar::fromJson);
    jr::optNum(json, "bar_index");
    return view;
}

}  // namespace vl
