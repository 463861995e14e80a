// Cost of painting a 1360×860 candle chart (price with candles and three moving averages, MACD, KDJ,
// volume; 250 rows in view) into an image, for sessions of 1,000, 5,000 and 50,000 rows: the full
// paint of the base layer and a pointer move, which repaints only where the crosshair was and is.
// Targets: full paint under 4 ms, pointer move under 0.5 ms, 50,000 rows at most 1.2 times 1,000.
// A session step through the chart controller (reveal one bar, then repaint the same panels) stays
// under 5 ms and flat across the session lengths, also on a price that does not move or moves by one
// tick only (a quiet fund's minutes), where the price axis must cost what it costs on any path.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "design/theme/vl_theme.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_preview.h"
#include "kline/chart/kit/chart_painter.h"

using namespace vl;

namespace {

const QSize kSize(1360, 860);
constexpr int kVisibleRows = 250;

std::unique_ptr<VlPreviewChart> makeChart(int rows) {
    auto preview = vlPreviewChart(vlPreviewBars(rows), VlTheme::dark(), {kVisibleRows, false, 1});
    preview->chart->setSize(kSize);
    preview->chart->rescaleValues();
    return preview;
}

QImage blank() {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A pointer x that moves across the price panel, one row a step.
double pointerX(const VlChart& chart, int step) {
    const QRectF area = chart.layout().panels.front().graphArea;
    const double x = area.left() + 3 + (step * 5) % int(area.width() - 6);
    return x;
}

}  // namespace

static void BM_fullPaint(benchmark::State& state) {
    const auto preview = makeChart(int(state.range(0)));
    QImage image = blank();
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        vlPaintChartBase(painter, *preview->chart);
        vlPaintChartOverlay(painter, *preview->chart);
    }
    benchmark::DoNotOptimize(image.constBits());
}

// What a data change costs: rescaling the value viewports over the rows in view, then the full paint.
static void BM_rescaleAndPaint(benchmark::State& state) {
    const auto preview = makeChart(int(state.range(0)));
    QImage image = blank();
    for (auto _ : state) {
        preview->chart->rescaleValues();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        vlPaintChartBase(painter, *preview->chart);
    }
    benchmark::DoNotOptimize(image.constBits());
}

static void BM_pointerMove(benchmark::State& state) {
    const auto preview = makeChart(int(state.range(0)));
    VlChart& chart = *preview->chart;
    QImage base = blank();
    {
        QPainter painter(&base);
        vlPaintChartBase(painter, chart);
    }
    QImage screen = base.copy();
    const double y = chart.layout().panels.front().graphArea.center().y();
    chart.setPointer(QPointF(pointerX(chart, 0), y));
    int step = 0;
    for (auto _ : state) {
        const QPointF from = *chart.pointer();
        const QPointF to(pointerX(chart, ++step), y);
        chart.setPointer(to);
        // What the view does: repaint the union of the old and the new crosshair from the cache.
        const QRegion dirty = vlCrosshairRegion(chart, from) + vlCrosshairRegion(chart, to);
        QPainter painter(&screen);
        vlPaintBaseFromCache(painter, base, dirty);
        painter.setClipRegion(dirty);
        vlPaintChartOverlay(painter, chart);
    }
    benchmark::DoNotOptimize(screen.constBits());
}

namespace {

// `count` bars whose low is `low` and whose high and close are `high`.
QList<KlineBar> levelBars(int count, double low, double high) {
    QList<KlineBar> bars;
    for (int i = 0; i < count; ++i) bars.append(KlineBar(i, low, high, low, high, 1000));
    return bars;
}

void revealAndPaint(benchmark::State& state, const QList<KlineBar>& bars) {
    VlChartController controller(bars);
    controller.setSubIndicators({VlSubIndicator::macd, VlSubIndicator::kdj});
    VlChart& chart = controller.buildChart(VlTheme::dark());
    chart.setSize(kSize);
    chart.rescaleValues();
    QImage image = blank();
    KlineBar next = controller.source().revealedBars().back();
    for (auto _ : state) {
        ++next.index;
        controller.reveal({next});
        image.fill(Qt::transparent);
        QPainter painter(&image);
        vlPaintChartBase(painter, chart);
    }
    benchmark::DoNotOptimize(image.constBits());
}

}  // namespace

static void BM_revealAndPaint(benchmark::State& state) { revealAndPaint(state, vlPreviewBars(int(state.range(0)))); }
static void BM_revealAndPaintFlat(benchmark::State& state) { revealAndPaint(state, levelBars(int(state.range(0)), 1.53, 1.53)); }
static void BM_revealAndPaintOneTick(benchmark::State& state) {
    revealAndPaint(state, levelBars(int(state.range(0)), 1.53, 1.54));
}

BENCHMARK(BM_fullPaint)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rescaleAndPaint)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pointerMove)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_revealAndPaint)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_revealAndPaintFlat)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_revealAndPaintOneTick)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return vl::bench::runQtBenchmarks(argc, argv); }
