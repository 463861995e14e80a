/*
 * Folds runs of consecutive bars into longer ones and records which source bars went into each. It
 * first flags where groups start, by the marks in `groups` when those are in use and otherwise by
 * counting a fixed number of bars, then closes a group whenever the next start or the end of the
 * list is reached.
 */
#include "kline/engine/period_agg.h"

#include <algorithm>

namespace vl {

namespace {

bool anyCarries(std::span<const KlineBar> bars, int bit) {
    return std::any_of(bars.begin(), bars.end(), [bit](const KlineBar& bar) { return bar.groups & bit; });
}

// Any period that is neither intraday nor a week gets the month bit, even `day`; that does no
// harm, as `aggregateFrom` returns for `day` before using the answer.
int startBit(VlPeriod period) {
    if (vlIsIntraday(period)) return vlDayStart;
    return period == VlPeriod::week ? vlWeekStart : vlMonthStart;
}

// One flag per bar: true where a new aggregated bar starts.
std::vector<bool> intradayBoundaries(std::span<const KlineBar> bars, VlPeriod period, bool marked) {
    const int per = vlBarsPer(period);
    std::vector<bool> starts(bars.size());
    if (marked) {
        int counter = 0;
        for (size_t i = 0; i < bars.size(); ++i) {
            // Counting restarts at each day start, so no group crosses a day. With 5 bars per
            // group and days starting at bars 0 and 7, groups start at 0, 5, 7 and 12, and bars 5
            // and 6 form a short one.
            counter = (bars[i].groups & vlDayStart) ? 0 : (i == 0 ? 0 : counter + 1);
            starts[i] = counter % per == 0;
        }
    } else {
        for (size_t i = 0; i < bars.size(); ++i) starts[i] = static_cast<int>(i) % per == 0;
    }
    return starts;
}

std::vector<bool> boundaries(std::span<const KlineBar> bars, VlPeriod period, bool marked) {
    if (vlIsIntraday(period)) return intradayBoundaries(bars, period, marked);
    const int bit = startBit(period);
    const int per = vlBarsPer(period);
    std::vector<bool> starts(bars.size());
    // With marks the group length follows the bars, so a week of 3 bars stays one group; `per`
    // matters only without them.
    for (size_t i = 0; i < bars.size(); ++i)
        starts[i] = marked ? (bars[i].groups & bit) != 0 : static_cast<int>(i) % per == 0;
    return starts;
}

}  // namespace

// `from` and `to` are both inclusive and must be valid indexes with `from` <= `to`.
KlineBar aggregateGroup(std::span<const KlineBar> bars, int from, int to, bool additive) {
    const KlineBar& first = bars[static_cast<size_t>(from)];
    const KlineBar& last = bars[static_cast<size_t>(to)];
    // Volume and amount start at 0 because the loop below also visits the first bar.
    KlineBar out(last.index, first.open, first.high, first.low, last.close, 0, 0, last.date, last.benchmark,
                 first.groups);
    for (int i = from; i <= to; ++i) {
        const KlineBar& bar = bars[static_cast<size_t>(i)];
        if (bar.high > out.high) out.high = bar.high;
        if (bar.low < out.low) out.low = bar.low;
        out.volume += bar.volume;
        out.amount += bar.amount;
        // Bars without an extra are skipped. Extras a, none, b give a + b when additive, otherwise
        // b, the latest present.
        if (bar.extra) out.extra = (additive && out.extra) ? *out.extra + *bar.extra : *bar.extra;
    }
    return out;
}

bool marksGroupStarts(std::span<const KlineBar> bars, VlPeriod period) {
    return anyCarries(bars, startBit(period));
}

Aggregation aggregate(std::span<const KlineBar> bars, VlPeriod period, bool additive) {
    return aggregateFrom(bars, period, additive, marksGroupStarts(bars, period));
}

// `marked` is the caller's choice, so part of a list can be grouped by the rule of the whole list
// even if that part holds no mark.
Aggregation aggregateFrom(std::span<const KlineBar> bars, VlPeriod period, bool additive, bool marked) {
    Aggregation result;
    if (period == VlPeriod::day || period == VlPeriod::min1 || bars.empty()) {
        result.bars.assign(bars.begin(), bars.end());
        result.spans.reserve(bars.size());
        for (int i = 0; i < static_cast<int>(bars.size()); ++i) result.spans.push_back({i, i});
        return result;
    }
    const std::vector<bool> starts = boundaries(bars, period, marked);
    const int count = static_cast<int>(bars.size());
    int from = 0;
    // Runs one past the last bar to close the final group: 5 bars with starts at 0 and 3 give
    // spans {0, 2} and {3, 4}. `starts[0]` is never read, so bars before the first mark still form
    // a group.
    for (int i = 1; i <= count; ++i) {
        if (i < count && !starts[static_cast<size_t>(i)]) continue;
        result.bars.push_back(aggregateGroup(bars, from, i - 1, additive));
        result.spans.push_back({from, i - 1});
        from = i;
    }
    return result;
}

}  // namespace vl
