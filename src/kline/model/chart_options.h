#pragma once
// The option sets that describe how a session's chart looks, and the drawing tools.

#include "kline/model/vl_enum.h"

namespace vl {

// Price overlays; a chart shows any subset, {ma} by default.
enum class VlOverlay { ma, ema, boll, benchmark, sar };

// Oscillator panels below the price panel. `none` stands for "no panel" in choices and is never held
// in a chosen set; `extra` counts only when the session has an extra metric.
enum class VlSubIndicator { none, macd, kdj, rsi, atr, cci, bias, wr, extra };

enum class VlChartMode { candle, timeshare };

enum class VlCandleStyle { solid, hollow, line };

// `percent` labels the price axis with the change against the data source's base close.
enum class VlPriceAxis { normal, percent };

enum class VlDrawTool { hLine, trend, fib };

template <>
struct VlEnumTraits<VlOverlay> {
    static constexpr const char* typeName = "VlOverlay";
    static constexpr std::array<const char*, 5> names{"ma", "ema", "boll", "benchmark", "sar"};
};

template <>
struct VlEnumTraits<VlSubIndicator> {
    static constexpr const char* typeName = "VlSubIndicator";
    static constexpr std::array<const char*, 9> names{"none", "macd", "kdj", "rsi", "atr",
                                                      "cci",  "bias", "wr",  "extra"};
};

template <>
struct VlEnumTraits<VlChartMode> {
    static constexpr const char* typeName = "VlChartMode";
    static constexpr std::array<const char*, 2> names{"candle", "timeshare"};
    static constexpr std::array<const char*, 2> labels{"K线", "分时"};
};

template <>
struct VlEnumTraits<VlCandleStyle> {
    static constexpr const char* typeName = "VlCandleStyle";
    static constexpr std::array<const char*, 3> names{"solid", "hollow", "line"};
    static constexpr std::array<const char*, 3> labels{"实心", "空心", "折线"};
};

template <>
struct VlEnumTraits<VlPriceAxis> {
    static constexpr const char* typeName = "VlPriceAxis";
    static constexpr std::array<const char*, 2> names{"normal", "percent"};
    static constexpr std::array<const char*, 2> labels{"价格", "百分比"};
};

template <>
struct VlEnumTraits<VlDrawTool> {
    static constexpr const char* typeName = "VlDrawTool";
    static constexpr std::array<const char*, 3> names{"hLine", "trend", "fib"};
    static constexpr std::array<const char*, 3> labels{"横线", "趋势线", "黄金分割"};
    static constexpr std::array<const char*, 3> instructions{"点一下定这条线的价位", "点两下：先起点，再终点",
                                                             "点两下：这一波的起点和终点"};
    static constexpr std::array<int, 3> points{1, 2, 2};
};

// The number of chart points a drawing tool needs.
inline int vlPointsNeeded(VlDrawTool tool) { return VlEnumTraits<VlDrawTool>::points[static_cast<size_t>(tool)]; }

// The one-line instruction shown while a drawing tool is being placed.
inline QString vlInstruction(VlDrawTool tool) {
    return QString::fromUtf8(VlEnumTraits<VlDrawTool>::instructions[static_cast<size_t>(tool)]);
}

}  // namespace vl
