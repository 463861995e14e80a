/*
 * Answers how many base bars a period takes, which family it belongs to and what to use when only
 * some periods are allowed. The two family lists are built on first use and then shared.
 */
#include "kline/model/vl_period.h"

#include <cassert>

namespace vl {

int vlBarsPer(VlPeriod period) {
    switch (period) {
    case VlPeriod::day: return 1;
    case VlPeriod::week: return 5;
    case VlPeriod::month: return 20;
    case VlPeriod::min1: return 1;
    case VlPeriod::min5: return 5;
    case VlPeriod::min15: return 15;
    case VlPeriod::min30: return 30;
    }
    return 1;
}

bool vlIsIntraday(VlPeriod period) { return static_cast<int>(period) > static_cast<int>(VlPeriod::month); }

VlPeriod vlWithin(VlPeriod period, const QList<VlPeriod>& allowed) {
    assert(!allowed.isEmpty());
    // Where NDEBUG removes the assert, the second test returns `period` for an empty list, so
    // first() is not called on it.
    if (allowed.contains(period) || allowed.isEmpty()) return period;
    return allowed.first();
}

const QList<VlPeriod>& vlDailyPeriods() {
    static const QList<VlPeriod> periods{VlPeriod::day, VlPeriod::week, VlPeriod::month};
    return periods;
}

const QList<VlPeriod>& vlIntradayPeriods() {
    static const QList<VlPeriod> periods{VlPeriod::min1, VlPeriod::min5, VlPeriod::min15, VlPeriod::min30};
    return periods;
}

}  // namespace vl
