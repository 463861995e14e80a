#pragma once
// Period aggregation: base bars (days, or one-minute bars) into weeks, months or 5/15/30-minute bars,
// with the positions of the base bars that each aggregated bar covers.

#include <span>
#include <vector>

#include "kline/model/kline_bar.h"
#include "kline/model/vl_period.h"

namespace vl {

// First and last input position (inclusive, 0-based) that one aggregated bar covers.
struct BarSpan {
    int from = 0;
    int to = 0;

    bool operator==(const BarSpan&) const = default;
};

struct Aggregation {
    std::vector<KlineBar> bars;
    std::vector<BarSpan> spans;  // contiguous, in order, covering every input position once
};

// Week and month split at the bars carrying their start bit, or every 5 or 20 bars when no bar
// carries it; 5/15/30 minutes count bars from each trading day's first bar (or from the first bar
// when no bar marks a day start). Day and one minute give the bars themselves. `additive`: whether the
// bars' extra values add up over a period (else the period keeps the last one).
Aggregation aggregate(std::span<const KlineBar> bars, VlPeriod period, bool additive);

// Whether any bar carries the start bit the period splits at (week, month, or day start for the minute
// periods); without any, the bars are counted out in fives or twenties.
bool marksGroupStarts(std::span<const KlineBar> bars, VlPeriod period);

// aggregate() over the bars from one aggregated bar's first bar to the end of a longer sequence, whose
// marking (marksGroupStarts of the whole) is given: the same bars and spans (counted from that first
// bar) as the whole sequence's from there on.
Aggregation aggregateFrom(std::span<const KlineBar> bars, VlPeriod period, bool additive, bool marked);

// One aggregated bar over bars[from … to].
KlineBar aggregateGroup(std::span<const KlineBar> bars, int from, int to, bool additive);

}  // namespace vl
