#pragma once
// The styles of the candle chart's graphs and markers, built from the palette, and the chart's
// price and volume texts. The kit theme itself is buildChartTheme (design/theme/chart_style.h).

#include <QColor>
#include <QString>

#include "design/theme/chart_style.h"
#include "kline/model/kline_bar.h"
#include "kline/model/price_digits.h"

namespace vl {

class VlTheme;

// Candles of one trend group: up, down or flat (muted). Rising bodies are hollow when asked.
ChartOhlcStyle candleTheme(const VlTheme& theme, bool hollow, VlBarTrend trend);
ChartBarStyle volumeBarTheme(const VlTheme& theme, const QColor& color);
ChartBarStyle macdBarTheme(const VlTheme& theme, bool rising);
ChartGridStyle referenceGridTheme(const VlTheme& theme);
ChartSeriesStyle indicatorLineTheme(const VlTheme& theme, const QColor& color, qreal scale, qreal width = 1.2,
                                    bool dashed = false);

// Marker styles; each carries the same control handle.
ChartMarkerStyle startLineTheme(const VlTheme& theme);
ChartMarkerStyle costLineTheme(const VlTheme& theme);
ChartMarkerStyle refLineTheme(const VlTheme& theme);
ChartMarkerStyle strategyLevelLineTheme(const VlTheme& theme, qreal scale);
ChartMarkerStyle fibTheme(const VlTheme& theme, qreal scale);
ChartMarkerStyle waveLabelTheme(const VlTheme& theme, const QColor& color, qreal scale);
ChartMarkerStyle fillMarkTheme(const VlTheme& theme, bool forced, bool buy, qreal scale);
ChartMarkerStyle extremeLabelTheme(const VlTheme& theme, const QColor& color, qreal scale, qreal dodgeX = 0);
ChartMarkerStyle panelTitleTheme(const VlTheme& theme, qreal scale);
ChartMarkerStyle minuteDayDotTheme(const VlTheme& theme);
// Bands: the selected row, the dashed frame of a review's tail.
ChartMarkerStyle selectedRowTheme(const VlTheme& theme);
ChartMarkerStyle tailFrameTheme(const VlTheme& theme);

// Decimals of a price: 2 from a magnitude of 1, else 3 (also for 0 and NaN); 3 in a session written
// in thousandths.
int vlPriceDigits(double x, VlPriceDigits session = {});
// "—" for NaN, else the price with vlPriceDigits decimals.
QString vlPrice(double x, VlPriceDigits session = {});
// "—" for NaN; from 100,000,000 in 亿 with 2 decimals, from 10,000 in 万 with 1, else whole.
QString vlVolumeText(double x);

}  // namespace vl
