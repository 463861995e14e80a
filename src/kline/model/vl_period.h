#pragma once
// The chart periods: three of the daily family and four of the intraday family.

#include <QList>

#include "kline/model/vl_enum.h"

namespace vl {

// The order matters: the values after `month` form the intraday family.
enum class VlPeriod { day, week, month, min1, min5, min15, min30 };

template <>
struct VlEnumTraits<VlPeriod> {
    static constexpr const char* typeName = "VlPeriod";
    static constexpr std::array<const char*, 7> names{"day", "week", "month", "min1", "min5", "min15", "min30"};
    static constexpr std::array<const char*, 7> labels{"日", "周", "月", "1分", "5分", "15分", "30分"};
};

// Base bars per period. For week and month it is only the group size used when the bars carry no
// week or month start bits.
int vlBarsPer(VlPeriod period);

bool vlIsIntraday(VlPeriod period);

// `period` when `allowed` holds it, else the first of `allowed` (which must not be empty).
VlPeriod vlWithin(VlPeriod period, const QList<VlPeriod>& allowed);

const QList<VlPeriod>& vlDailyPeriods();     // day, week, month
const QList<VlPeriod>& vlIntradayPeriods();  // min1, min5, min15, min30

}  // namespace vl
