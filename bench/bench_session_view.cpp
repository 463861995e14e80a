// Reading a long session view: 5,000 revealed bars, 250 warm-up bars and a fill every 50 bars
// (about a megabyte of text). Every step answer carries the whole view, so this runs once per step.
// Target, Release build: BM_SessionViewFromText/5000 (text to SessionView) under 5 ms.

#include <benchmark/benchmark.h>

#include "session_view_json.h"
#include "features/training/model/session_view.h"

using namespace vl;

namespace {

QByteArray sessionViewText(int bars) { return dumpJson(bench::sessionViewJson(bars)); }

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
