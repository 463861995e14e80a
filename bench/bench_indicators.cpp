// Cost of every indicator over 5,000 and 50,000 rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "kline/engine/indicators.h"

using namespace vl;

namespace {

struct Rows {
    Series highs, lows, closes, volumes;
};

const Rows& rows(std::size_t count) {
    static std::map<std::size_t, Rows> cache;
    auto it = cache.find(count);
    if (it != cache.end()) return it->second;
    Rows r;
    std::uint32_t seed = 12345;
    double close = 3000;
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        close = std::max(1.0, close * (1 + (double(seed >> 8 & 0xFFFF) / 65535.0 - 0.5) * 0.04));
        r.closes.push_back(close);
        r.highs.push_back(close * 1.01);
        r.lows.push_back(close * 0.99);
        r.volumes.push_back(double(seed >> 12 & 0xFFFF));
    }
    return cache.emplace(count, std::move(r)).first->second;
}

template <class Compute>
void run(benchmark::State& state, Compute compute) {
    const Rows& r = rows(std::size_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(compute(r));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

static void BM_movingAverage(benchmark::State& s) { run(s, [](const Rows& r) { return movingAverage(r.closes, 20); }); }
static void BM_exponentialMovingAverage(benchmark::State& s) {
    run(s, [](const Rows& r) { return exponentialMovingAverage(r.closes, 20); });
}
static void BM_boll(benchmark::State& s) { run(s, [](const Rows& r) { return boll(r.closes, 20); }); }
static void BM_macd(benchmark::State& s) { run(s, [](const Rows& r) { return macd(r.closes, 12, 26, 9); }); }
static void BM_kdj(benchmark::State& s) { run(s, [](const Rows& r) { return kdj(r.highs, r.lows, r.closes, 9); }); }
static void BM_rsi(benchmark::State& s) { run(s, [](const Rows& r) { return rsi(r.closes, 14); }); }
static void BM_parabolicSar(benchmark::State& s) { run(s, [](const Rows& r) { return parabolicSar(r.highs, r.lows); }); }
static void BM_trueRange(benchmark::State& s) {
    run(s, [](const Rows& r) { return trueRange(r.highs, r.lows, r.closes); });
}
static void BM_atr(benchmark::State& s) { run(s, [](const Rows& r) { return atr(r.highs, r.lows, r.closes, 14); }); }
static void BM_cci(benchmark::State& s) { run(s, [](const Rows& r) { return cci(r.highs, r.lows, r.closes, 14); }); }
static void BM_bias(benchmark::State& s) { run(s, [](const Rows& r) { return bias(r.closes, 24); }); }
static void BM_williamsR(benchmark::State& s) {
    run(s, [](const Rows& r) { return williamsR(r.highs, r.lows, r.closes, 14); });
}
static void BM_averagePrice(benchmark::State& s) {
    run(s, [](const Rows& r) { return averagePrice(r.closes, r.volumes, 100); });
}

BENCHMARK(BM_movingAverage)->Arg(5000)->Arg(50000);
BENCHMARK(BM_exponentialMovingAverage)->Arg(5000)->Arg(50000);
BENCHMARK(BM_boll)->Arg(5000)->Arg(50000);
BENCHMARK(BM_macd)->Arg(5000)->Arg(50000);
BENCHMARK(BM_kdj)->Arg(5000)->Arg(50000);
BENCHMARK(BM_rsi)->Arg(5000)->Arg(50000);
BENCHMARK(BM_parabolicSar)->Arg(5000)->Arg(50000);
BENCHMARK(BM_trueRange)->Arg(5000)->Arg(50000);
BENCHMARK(BM_atr)->Arg(5000)->Arg(50000);
BENCHMARK(BM_cci)->Arg(5000)->Arg(50000);
BENCHMARK(BM_bias)->Arg(5000)->Arg(50000);
BENCHMARK(BM_williamsR)->Arg(5000)->Arg(50000);
BENCHMARK(BM_averagePrice)->Arg(5000)->Arg(50000);

BENCHMARK_MAIN();
