#pragma once
// One candle as the server sends it; also an aggregated bar (a week, a month, a run of minutes).

#include <QHashFunctions>
#include <QString>
#include <optional>

#include "core/json/json_reader.h"
#include "kline/model/vl_enum.h"

namespace vl {

// Group-start bits of KlineBar::groups; a bar may carry several.
enum VlGroupBit : int {
    vlWeekStart = 1,
    vlMonthStart = 2,
    vlDayStart = 4,
};

struct KlineBar {
    // Counts from 0 at the session's first revealed bar; warm-up bars keep the server's index, and an
    // aggregated bar carries the index of the last bar it covers.
    int index = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
    double amount = 0;
    std::optional<QString> date;
    std::optional<double> benchmark;  // ratio the chart multiplies by the first revealed close
    int groups = 0;                   // VlGroupBit flags
    std::optional<double> extra;      // the session's extra metric at this bar

    KlineBar() = default;
    KlineBar(int index, double open, double high, double low, double close, double volume = 0, double amount = 0,
             std::optional<QString> date = std::nullopt, std::optional<double> benchmark = std::nullopt,
             int groups = 0, std::optional<double> extra = std::nullopt);

    // Throws JsonReadError when "i", "o", "h", "l" or "c" is missing, null or not a number, or when
    // an optional member has the wrong kind.
    static KlineBar fromJson(const Json& json);
    // All eleven keys in the order i o h l c v a d x g e; absent d, x and e are written as null.
    Json toJson() const;

    bool startsWeek() const { return groups & vlWeekStart; }
    bool startsMonth() const { return groups & vlMonthStart; }
    bool startsDay() const { return groups & vlDayStart; }

    QString toString() const;  // for logs

    bool operator==(const KlineBar&) const = default;
};

size_t qHash(const KlineBar& bar, size_t seed = 0);

// The trend group of one chart row.
enum class VlBarTrend { up, down, flat };

template <>
struct VlEnumTraits<VlBarTrend> {
    static constexpr const char* typeName = "VlBarTrend";
    static constexpr std::array<const char*, 3> names{"up", "down", "flat"};
};

// A rising or falling candle by its own open and close; a doji (or a row whose open or close does not
// compare) follows its close against the previous row's close, and is flat as the first row.
VlBarTrend vlRowTrend(const KlineBar& bar, const KlineBar* previous);

}  // namespace vl
