#pragma once
// A complete candle chart over a made-up session: price with candles and three moving averages,
// MACD, KDJ and volume, with the chart's tickers, renders and styles. The render tool draws it to
// PNG files for a look, the paint benchmark measures it, and the golden-image tests compare it.

#include <QImage>
#include <QList>
#include <memory>

#include "kline/chart/axis_renders.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/reveal_chart_data.h"
#include "kline/chart/reveal_data_source.h"
#include "kline/model/kline_bar.h"

namespace vl {

class VlTheme;

// `count` daily bars of a deterministic random walk from 3000 in whole cents, with volume; the same on
// every call.
QList<KlineBar> vlPreviewBars(int count);

struct VlPreviewChart {
    RevealDataSource source;
    RevealChartData data{source};
    VlLabelRects labels;
    std::unique_ptr<VlChart> chart;
};

struct VlPreviewOptions {
    int visibleRows = 120;
    bool hollow = false;
    qreal scale = 1;
};

// The chart over `bars`, showing the last `visibleRows` rows with a small gap on the right.
std::unique_ptr<VlPreviewChart> vlPreviewChart(const QList<KlineBar>& bars, const VlTheme& theme,
                                               const VlPreviewOptions& options);

}  // namespace vl

namespace vl {

// A small picture of candles without text, in the palette's colours: a row of solid candles over a
// row of hollow ones, rising, falling, doji and long-wicked. The golden-image tests compare it.
QImage vlPreviewCandles(const VlTheme& theme);

}  // namespace vl
