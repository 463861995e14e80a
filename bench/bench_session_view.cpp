// Reading a long session view: 5,000 revealed bars, 250 warm-up bars and a fill every 50 bars.

#include <benchmark/benchmark.h>

#include <cmath>

#include "features/training/model/session_view.h"

using namespace vl;

namespace {

Json bar(int index) {
    const double close = 10 + std::sin(index * 0.05) * 2 + index * 0.001;
    Json b = Json::object();
    b["i"] = index;
    b["o"] = close - 0.05;
    b["h"] = close + 0.2;
    b["l"] = close - 0.2;
    b["c"] = close;
    b["v"] = 120000.0 + index;
    b["a"] = 1.5e6 + index;
    b["d"] = "2020-01-02";
    b["x"] = 1.0 + index * 1e-4;
    b["g"] = index % 5 == 0 ? 1 : 0;
    b["e"] = nullptr;
    return b;
}

QByteArray sessionViewText(int bars) {
    Json view = Json::object();
    view["session_id"] = "bench";
    view["mode"] = "blind_a";
    view["cursor"] = bars;
    view["total_bars"] = bars;
    view["initial_cash"] = 100000.0;
    view["cash"] = 50000.0;
    view["equity"] = 104000.0;
    view["qty"] = 300;
    Json revealed = Json::array();
    for (int i = 0; i < bars; ++i) revealed.push_back(bar(i));
    view["bars"] = revealed;
    Json warmup = Json::array();
    for (int i = -250; i < 0; ++i) warmup.push_back(bar(i));
    view["warmup"] = warmup;
    Json fills = Json::array();
    for (int i = 0; i < bars; i += 50)
        fills.push_back(Json{{"bar_index", i}, {"side", i % 100 == 0 ? "buy" : "sell"}, {"qty", 100}, {"price", 10.5}});
    view["fills"] = fills;
    Json days = Json::array();
    for (int i = 0; i < bars; ++i) days.push_back(i % 3 != 0);
    view["minute_days"] = days;
    return dumpJson(view);
}

void BM_SessionViewFromText(benchmark::State& state) {
    const QByteArray text = sessionViewText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const SessionView view = SessionView::fromJson(parseJson(text));
        benchmark::DoNotOptimize(view.bars.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_SessionViewFromJson(benchmark::State& state) {
    const Json json = parseJson(sessionViewText(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const SessionView view = SessionView::fromJson(json);
        benchmark::DoNotOptimize(view.bars.size());
    }
}

}  // namespace

BENCHMARK(BM_SessionViewFromText)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionViewFromJson)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
