/*
 * Reads the annotated candlestick figure of a lesson. LearnChartData::tryFrom takes the bars
 * first, because their count decides which marks, tags and zones fit on the chart. Bars are
 * strict, since the other parts address them by position and leaving one out would shift all that
 * follow. The overlays are forgiving: an unusable one is dropped alone, and a lower pane that
 * can't be read leaves the chart without one.
 */
#include "features/learn/model/learn_chart_data.h"

#include "features/learn/model/learn_json.h"

#include <algorithm>
#include <cmath>

namespace vl {

using learnjson::arrayOrEmpty;
using learnjson::valueOf;

namespace {

// A finite JSON number, else none; never fails.
std::optional<double> number(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double x = value.get<double>();
    return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}

LearnValues values(const Json& items) {
    LearnValues out;
    // An unusable item is stored as a gap and not skipped, so later values keep their bar
    // positions: [1, null, 3] gives 1, a gap and 3.
    for (const Json& item : items) out.push_back(number(item));
    return out;
}

// The array order is open, high, low, close and then an optional volume; k is the bar's position,
// supplied by the caller.
std::optional<KlineBar> bar(int k, const Json& value) {
    if (!value.is_array() || value.size() < 4) return std::nullopt;
    const auto open = number(value[0]), high = number(value[1]), low = number(value[2]), close = number(value[3]);
    if (!open || !high || !low || !close) return std::nullopt;
    // Volume is less strict than the prices: a missing or unreadable one counts as 0 and the bar
    // is kept.
    const double volume = value.size() >= 5 ? number(value[4]).value_or(0) : 0;
    return KlineBar(k, *open, *high, *low, *close, volume);
}

std::optional<LearnLine> line(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& items = valueOf(value, "values");
    if (!items.is_array()) return std::nullopt;
    return LearnLine{jr::str(value, "label"), values(items)};
}

std::optional<LearnMark> mark(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<qint64> i = jr::optInt64(value, "i");
    const QString text = jr::str(value, "text");
    const Json& pos = valueOf(value, "pos");
    // Only the exact string "below" puts the text under the bar. A missing, misspelt or non-string
    // "pos" leaves it above.
    const bool below = pos.is_string() && toQString(pos) == u"below";
    if (!i || text.isEmpty()) return std::nullopt;
    return LearnMark{*i, text, !below};
}

std::optional<LearnTag> tag(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<qint64> i = jr::optInt64(value, "i");
    // The price goes through number(), so a bad one drops this tag alone, whereas a wrong type in
    // "i" or "text" throws.
    const std::optional<double> price = number(valueOf(value, "price"));
    const QString text = jr::str(value, "text");
    if (!i || !price || text.isEmpty()) return std::nullopt;
    return LearnTag{*i, *price, text};
}

std::optional<LearnLevel> level(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<double> price = number(valueOf(value, "price"));
    if (!price) return std::nullopt;
    return LearnLevel{*price, jr::str(value, "text")};
}

std::optional<LearnZone> zone(const Json& value, qint64 n) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<qint64> from = jr::optInt64(value, "from");
    const std::optional<qint64> to = jr::optInt64(value, "to");
    if (!from || !to) return std::nullopt;
    // The ends may come in either order. With n = 10, from 12 and to 7 become lo 7 and hi 12, and
    // the clamp below makes the zone 7 to 9.
    const qint64 lo = std::min(*from, *to), hi = std::max(*from, *to);
    // A zone wholly off the chart is dropped before clamping; otherwise, with n = 10, a zone from
    // 10 to 12 would end up with its start after its end.
    if (hi < 0 || lo >= n) return std::nullopt;
    return LearnZone{std::max<qint64>(lo, 0), std::min<qint64>(hi, n - 1), jr::str(value, "text")};
}

// Valid positions run from 0 to n - 1. Marks and tags outside are dropped and not clamped, because
// moving them would label a different bar.
bool onBar(qint64 i, qint64 n) { return i >= 0 && i < n; }

}  // namespace

std::optional<LearnChartSub> LearnChartSub::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& kind = valueOf(value, "kind");
    if (!kind.is_string() || kind.get_ref<const std::string&>().empty()) return std::nullopt;
    LearnChartSub sub;
    sub.kind = toQString(kind);
    // A volume pane needs only its kind, so any "series", "hist" or "levels" sent with it are not
    // read.
    if (sub.isVolume()) return sub;
    if (const Json& series = valueOf(value, "series"); series.is_object())
        for (auto it = series.begin(); it != series.end(); ++it)
            if (it.value().is_array()) sub.series.push_back({QString::fromStdString(it.key()), values(it.value())});
    if (const Json& hist = valueOf(value, "hist"); hist.is_array()) sub.hist = values(hist);
    // A pane needs at least one series or a histogram. An empty "hist" array still counts as
    // present, because the test asks whether the optional is set and not whether it holds values.
    if (sub.series.isEmpty() && !sub.hist) return std::nullopt;
    for (const Json& item : arrayOrEmpty(value, "levels"))
        if (auto x = number(item)) sub.levels.push_back(*x);
    return sub;
}

std::optional<LearnChartData> LearnChartData::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& bars = valueOf(value, "bars");
    if (!bars.is_array() || bars.empty()) return std::nullopt;
    LearnChartData chart;
    int k = 0;
    for (const Json& item : bars) {
        std::optional<KlineBar> b = bar(k++, item);
        // One malformed bar rejects the whole chart. This also keeps k equal to the bar's index in
        // the list.
        if (!b) return std::nullopt;
        chart.bars.push_back(*b);
    }
    // At least 1 here, as an empty array was turned away above, so the n - 1 used for clamping
    // zones is never negative.
    const qint64 n = chart.bars.size();
    chart.lines = learnjson::keepValid(arrayOrEmpty(value, "lines"), line);
    for (const Json& item : arrayOrEmpty(value, "marks"))
        if (auto m = mark(item); m && onBar(m->i, n)) chart.marks.push_back(*m);
    for (const Json& item : arrayOrEmpty(value, "tags"))
        if (auto t = tag(item); t && onBar(t->i, n)) chart.tags.push_back(*t);
    chart.levels = learnjson::keepValid(arrayOrEmpty(value, "levels"), level);
    for (const Json& item : arrayOrEmpty(value, "zones"))
        if (auto z = zone(item, n)) chart.zones.push_back(*z);
    chart.sub = LearnChartSub::tryFrom(valueOf(value, "sub"));
    return chart;
}

}  // namespace vl
