/*
 * Builds a chart from made-up or given bars, and separately paints a fixed set of candles into an
 * image. Bars are loaded into the preview's data source, a chart is set over its data, and one
 * helper per panel then adds viewports, axes and graphs. The helpers take series colours from the
 * chart's style, so the style must be set before they run. Axis and crosshair renders are given
 * the preview's shared label list, which is emptied before each paint. The candle image needs no
 * chart: it calls the candle painter directly.
 */
#include "kline/chart/chart_preview.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "design/theme/vl_theme.h"
#include "kline/chart/chart_theme.h"
#include "kline/chart/chart_tickers.h"
#include "kline/chart/kit/chart_data.h"
#include "kline/chart/kit/painters.h"

namespace vl {

namespace {

// The look of the made-up session.
constexpr double kStartPrice = 3000;
constexpr double kDailySwing = 0.04;
constexpr double kRangePart = 0.012;
constexpr double kBaseVolume = 8e5;
constexpr int kRightGap = 3;
constexpr double kPriceMarginTop = 44;
constexpr double kPriceMarginBottom = 0.1;
constexpr double kPointLabelFont = 10;
constexpr double kPointLabelDistance = 100;

// A linear congruential generator with a fixed start state, so each run yields the same numbers.
// The unsigned 32-bit product wraps by definition, which serves as the modulus.
struct Lcg {
    quint32 state = 12345;
    double next() {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in such a generator, and scales the other 24
        // to a value from 0 up to but not including 1.
        return double(state >> 8) / double(1u << 24);
    }
};

// A null ticker, as the price panel passes, and an empty formatter go on to the axis unchanged.
VlValueAxis recordingAxis(VlPreviewChart& preview, const QString& viewport, std::shared_ptr<const VlValueTicker> ticker,
                          VlValueFormatter formatter = {}) {
    return {viewport, std::move(ticker), std::move(formatter), std::make_shared<RecordingValueAxisRender>(preview.labels)};
}

std::shared_ptr<const QStringList> keys(QStringList list) { return std::make_shared<const QStringList>(std::move(list)); }

// Graph ids are the prefix plus the series key, such as "ma-ma5", which keeps them apart between
// groups. Colours repeat when there are more series than colours, so the colour list must not be
// empty.
void addLines(VlPanel& panel, const QString& viewport, const QString& prefix, const QStringList& series,
              const QList<QColor>& colors, const VlTheme& theme, qreal scale) {
    for (qsizetype i = 0; i < series.size(); ++i) {
        auto& line = panel.addGraph(std::make_unique<VlLineGraph>(prefix + series[i], viewport, series[i]));
        line.setStyle(indicatorLineTheme(theme, colors[i % colors.size()], scale));
    }
}

void addPricePanel(VlPreviewChart& p, const VlTheme& theme, const VlPreviewOptions& o) {
    VlPanel& panel = p.chart->addPanel(QStringLiteral("p-price"), 3);
    VlValueViewport& price = panel.addValueViewport(QStringLiteral("price"), 2);
    // The averages are scale keys along with high and low, so the range takes in the lines as well
    // as the candles.
    price.setScaleKeys(keys({"h", "l", "ma5", "ma10", "ma20"}));
    price.setMargins({kPriceMarginTop, false}, {kPriceMarginBottom, true});
    panel.addValueAxis(recordingAxis(p, QStringLiteral("price"), nullptr));
    struct Group {
        const char* id;
        const char* prefix;
        VlBarTrend trend;
    };
    // One graph per trend, each with its own style and its own four columns: prefix "cu" reads
    // "cuo", "cuh", "cul" and "cuc".
    const std::array<Group, 3> groups{
        {{"candle", "cu", VlBarTrend::up}, {"candle-down", "cd", VlBarTrend::down}, {"candle-flat", "cf", VlBarTrend::flat}}};
    for (const Group& g : groups) {
        const QString k = QLatin1String(g.prefix);
        auto& candles = panel.addGraph(std::make_unique<VlOhlcGraph>(
            QLatin1String(g.id), QStringLiteral("price"), QStringList{k + "o", k + "h", k + "l", k + "c"}));
        candles.setStyle(candleTheme(theme, o.hollow, g.trend));
        // Highlights use the plain high and low columns, not those of a single trend, so the three
        // graphs share the same keys.
        candles.setHighlightKeys({QStringLiteral("h"), QStringLiteral("l")});
    }
    addLines(panel, QStringLiteral("price"), QStringLiteral("ma-"), {"ma5", "ma10", "ma20"},
             p.chart->style().series.ma, theme, o.scale);
}

void addMacdPanel(VlPreviewChart& p, const VlTheme& theme, const VlPreviewOptions& o) {
    VlPanel& panel = p.chart->addPanel(QStringLiteral("p-macd"), 1.5);
    const QString id = QStringLiteral("macd");
    panel.addValueViewport(id, 3).setScaleKeys(keys({"mdif", "mdea", "mhu", "mhd"}));
    // One ticker serves both the axis and the grid, so the label and the zero line cannot drift
    // apart.
    const auto zero = std::make_shared<VlFixedTicker>(QList<double>{0});
    panel.addValueAxis(recordingAxis(p, id, zero));
    panel.addGraph(std::make_unique<VlGridGraph>(QStringLiteral("macd-zero"), id, zero)).setStyle(referenceGridTheme(theme));
    addLines(panel, id, QStringLiteral("macd-"), {"mdif", "mdea"}, p.chart->style().series.osc, theme, o.scale);
    // The histogram is split into two columns, because each bar graph has a single style.
    panel.addGraph(std::make_unique<VlBarGraph>(QStringLiteral("macd-hist-up"), id, QStringLiteral("mhu")))
        .setStyle(macdBarTheme(theme, true));
    panel.addGraph(std::make_unique<VlBarGraph>(QStringLiteral("macd-hist-down"), id, QStringLiteral("mhd")))
        .setStyle(macdBarTheme(theme, false));
}

void addKdjPanel(VlPreviewChart& p, const VlTheme& theme, const VlPreviewOptions& o) {
    VlPanel& panel = p.chart->addPanel(QStringLiteral("p-kdj"), 1.5);
    const QString id = QStringLiteral("osc-kdj");
    panel.addValueViewport(id, 1).setScaleKeys(keys({"k", "d", "j"}));
    // Shared by axis and grid, so each reference line has its label at the same level.
    const auto levels = std::make_shared<VlFixedTicker>(QList<double>{20, 50, 80});
    panel.addValueAxis(recordingAxis(p, id, levels));
    panel.addGraph(std::make_unique<VlGridGraph>(QStringLiteral("kdj-ref"), id, levels)).setStyle(referenceGridTheme(theme));
    addLines(panel, id, QStringLiteral("kdj-"), {"k", "d", "j"}, p.chart->style().series.osc, theme, o.scale);
}

void addVolumePanel(VlPreviewChart& p, const VlTheme& theme, const VlPreviewOptions& o) {
    VlPanel& panel = p.chart->addPanel(QStringLiteral("p-vol"), 0.75);
    const QString id = QStringLiteral("volume");
    VlValueViewport& volume = panel.addValueViewport(id, 0);
    volume.setScaleKeys(keys({"v"}));
    // Starting at zero keeps bar heights in proportion to the volumes.
    volume.setFixedStart(0);
    panel.addValueAxis(recordingAxis(p, id, std::make_shared<VlEdgeSafeTicker>(kPointLabelFont * o.scale),
                                     [](double v, int) { return vlVolumeText(v); }));
    const VlPalette& palette = theme.palette();
    struct Bars {
        const char* id;
        const char* key;
        QColor color;
    };
    const std::array<Bars, 3> bars{
        {{"vol-up", "vu", palette.up}, {"vol-down", "vd", palette.down}, {"vol-flat", "vf", palette.muted}}};
    for (const Bars& b : bars)
        panel.addGraph(std::make_unique<VlBarGraph>(QLatin1String(b.id), id, QLatin1String(b.key)))
            .setStyle(volumeBarTheme(theme, b.color));
    // The label callback keeps this raw pointer, so the source must outlive the chart's use of it;
    // both live in the same VlPreviewChart.
    const RevealDataSource* source = &p.source;
    panel.addPointAxis(std::make_shared<VlPointAxis>(VlPointAxis{std::make_shared<VlEdgePointTicker>(
        [source](double point) { return source->pointLabelAt(int(point)); }, kPointLabelFont * o.scale,
        kPointLabelDistance)}));
}

}  // namespace

// Each bar opens within 1% of the previous close and closes within 2% of its open, so the first
// open lies between 2970 and 3030. Every bar takes five draws in a fixed order; adding or moving
// one changes all later values. A longer list begins with the same bars as a shorter one, and a
// count of 0 gives an empty list.
QList<KlineBar> vlPreviewBars(int count) {
    QList<KlineBar> bars;
    Lcg random;
    // In whole cents, as an instrument's prices move.
    const auto cents = [](double price) { return std::round(price * 100) / 100; };
    double close = kStartPrice;
    for (int i = 0; i < count; ++i) {
        const double open = cents(close * (1 + (random.next() - 0.5) * kDailySwing / 2));
        // The floor of 1 keeps a long fall from reaching zero.
        close = cents(std::max(1.0, open * (1 + (random.next() - 0.5) * kDailySwing)));
        // The factor is at least 1, and open and close are already whole cents, so rounding cannot
        // push the high below either. The low mirrors this.
        const double high = cents(std::max(open, close) * (1 + random.next() * kRangePart));
        const double low = cents(std::min(open, close) * (1 - random.next() * kRangePart));
        // Volume runs from 0.3 to just under 1.3 times the base, so no bar is empty.
        bars.append(KlineBar(i, open, high, low, close, kBaseVolume * (0.3 + random.next())));
    }
    return bars;
}

// The preview lives on the heap, so the pointers to its labels and source that callbacks hold stay
// valid when the unique_ptr is moved to the caller.
std::unique_ptr<VlPreviewChart> vlPreviewChart(const QList<KlineBar>& bars, const VlTheme& theme,
                                               const VlPreviewOptions& options) {
    auto p = std::make_unique<VlPreviewChart>();
    p->source.reset(bars);
    p->chart = std::make_unique<VlChart>(p->data);
    p->chart->setStyle(buildChartTheme(theme, options.scale));
    p->chart->setCrosshairRender(std::make_shared<PanelInsetCrosshairRender>(p->labels));
    VlLabelRects* labels = &p->labels;
    // Without this, labels recorded in earlier paints would pile up in the list.
    p->chart->setPrePaint([labels] { labels->clear(); });
    addPricePanel(*p, theme, options);
    addMacdPanel(*p, theme, options);
    addKdjPanel(*p, theme, options);
    addVolumePanel(*p, theme, options);
    // Leaves room for three points after the last row. With 120 rows and 60 visible, end is 122
    // and the range is 62 to 122.
    const double end = p->source.rowCount() - 1 + kRightGap;
    p->chart->pointViewport().setRange({end - options.visibleRows, end});
    return p;
}

}  // namespace vl

namespace vl {

namespace {

// Open, high, low, close of the golden candles.
constexpr std::array<std::array<double, 4>, 10> kGoldenCandles{{
    {10, 14, 9, 13},   // rising
    {13, 13.5, 8, 9},  // falling
    {9, 11, 7, 9},     // doji
    {9, 10, 8.5, 9.6}, // small rising
    {9.6, 15, 9.4, 10},
    {10, 10.5, 5, 6},  // long fall
    {6, 6, 6, 6},      // flat
    {6, 9, 5.5, 8.8},
    {8.8, 12, 8.7, 11.9},
    {12, 12.2, 10, 10.2},
}};
constexpr QSize kGoldenSize(200, 120);

// The rows of one trend group, NaN elsewhere, as the data source gives them.
std::array<std::vector<double>, 4> groupColumns(bool rising) {
    std::array<std::vector<double>, 4> columns;
    for (const auto& candle : kGoldenCandles) {
        // A close equal to the open counts as rising, so the doji and the flat candle land in that
        // group.
        const bool mine = (candle[3] >= candle[0]) == rising;
        for (std::size_t i = 0; i < 4; ++i) columns[i].push_back(mine ? candle[i] : steps::kNaN);
    }
    return columns;
}

void paintCandleRow(QPainter& painter, const VlViewport& viewport, const VlTheme& theme, bool hollow) {
    for (const bool rising : {true, false}) {
        // Must stay alive through the paint call, as the column set is built from it.
        const auto columns = groupColumns(rising);
        const VlOhlcColumns spans{columns[0], columns[1], columns[2], columns[3]};
        vlPaintCandles(painter, viewport, candleTheme(theme, hollow, rising ? VlBarTrend::up : VlBarTrend::down), spans,
                       {0, int(kGoldenCandles.size()) - 1});
    }
}

}  // namespace

// Two rows of the same candles, the upper one painted with hollow off and the lower one with it
// on.
QImage vlPreviewCandles(const VlTheme& theme) {
    QImage image(kGoldenSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the fill comes before any painting.
    image.fill(theme.palette().surface);
    QPainter painter(&image);
    // Half a point of margin on each side gives the ten candles equal slots: 200 pixels over 10
    // points is 20 each.
    const VlRange points{-0.5, double(kGoldenCandles.size()) - 0.5};
    // Encloses the candles' extremes, 5 and 15, with one unit to spare; at 60 pixels per row a
    // unit is 5 pixels high.
    const VlRange values{4, 16};
    const double half = kGoldenSize.height() / 2.0;
    paintCandleRow(painter, VlViewport(QRectF(0, 0, kGoldenSize.width(), half), points, values), theme, false);
    paintCandleRow(painter, VlViewport(QRectF(0, half, kGoldenSize.width(), half), points, values), theme, true);
    return image;
}

}  // namespace vl
