// Cost of every indicator list function over 1,000,000 bars, each printed after the run as its speed
// against the memory floor measured in the same run: the time to copy the closes into a fresh
// std::vector<double>. Each function's target (a part of the floor's speed) is printed beside it.
// Bollinger bands, the stop and reverse and the true range are also set against a plain reference
// kernel each (the textbook recurrence in plain loops, running sums where it has them), printed as our
// speed over the reference's beside its target.
// On a busy machine run it pinned with repetitions (--benchmark_repetitions=5): the ratios take each
// benchmark's best repetition in processor time, the one least disturbed by other work.
//
// The heap is held steady (freed blocks are kept for reuse, as in a program that has been running),
// so that every function and the floor alike write into memory the process already has: otherwise
// a function returning three lists of 8 MB pays fresh page faults on each call while the floor's one
// list is served from a block just freed, and the ratios would measure the allocator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

#include "best_times.h"
#include "kline/engine/indicators.h"

using namespace vl;

namespace {

constexpr std::int64_t kBars = 1'000'000;

struct Rows {
    Series highs, lows, closes, volumes;
};

const Rows& rows() {
    static const Rows r = [] {
        Rows made;
        std::uint32_t seed = 12345;
        double close = 3000;
        for (std::int64_t i = 0; i < kBars; ++i) {
            seed = seed * 1664525u + 1013904223u;
            close = std::max(1.0, close * (1 + (double(seed >> 8 & 0xFFFF) / 65535.0 - 0.5) * 0.04));
            made.closes.push_back(close);
            made.highs.push_back(close * 1.01);
            made.lows.push_back(close * 0.99);
            made.volumes.push_back(double(seed >> 12 & 0xFFFF));
        }
        return made;
    }();
    return r;
}

// Plain reference kernels: the textbook recurrences in straight loops, results in fresh lists.
namespace reference {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Bands {
    Series lower, middle, upper;
};

// Running sums of the values and of their squares; variance = E[x²] − E[x]².
Bands boll(const Series& x, int n, double k) {
    const std::size_t rows = x.size();
    Bands b{Series(rows, kNaN), Series(rows, kNaN), Series(rows, kNaN)};
    double sum = 0, squares = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        sum += x[i];
        squares += x[i] * x[i];
        if (i + 1 < std::size_t(n)) continue;
        const double mean = sum / n;
        const double variance = squares / n - mean * mean;
        const double sd = variance > 0 ? std::sqrt(variance) : 0;
        b.middle[i] = mean;
        b.upper[i] = mean + k * sd;
        b.lower[i] = mean - k * sd;
        const double out = x[i + 1 - std::size_t(n)];
        sum -= out;
        squares -= out * out;
    }
    return b;
}

// Wilder's stop and reverse, started as ours at row 4; only the stop's value is kept.
Series parabolicSar(const Series& h, const Series& l) {
    const std::size_t rows = h.size();
    Series out(rows, kNaN);
    if (rows < 5) return out;
    bool rising = l[4] > l[0];
    double sar = rising ? l[0] : h[0];
    for (std::size_t i = 1; i <= 4; ++i) sar = rising ? std::min(sar, l[i]) : std::max(sar, h[i]);
    double extreme = rising ? h[4] : l[4];
    double acceleration = 0.02;
    out[4] = sar;
    for (std::size_t i = 5; i < rows; ++i) {
        sar = sar + acceleration * (extreme - sar);
        if (rising) {
            if (l[i - 1] < sar) sar = l[i - 1];
            if (l[i - 2] < sar) sar = l[i - 2];
            if (l[i] < sar) {
                rising = false;
                sar = extreme;
                extreme = l[i];
                acceleration = 0.02;
            } else if (h[i] > extreme) {
                extreme = h[i];
                acceleration = std::min(acceleration + 0.02, 0.2);
            }
        } else {
            if (h[i - 1] > sar) sar = h[i - 1];
            if (h[i - 2] > sar) sar = h[i - 2];
            if (h[i] > sar) {
                rising = true;
                sar = extreme;
                extreme = h[i];
                acceleration = 0.02;
            } else if (l[i] < extreme) {
                extreme = l[i];
                acceleration = std::min(acceleration + 0.02, 0.2);
            }
        }
        out[i] = sar;
    }
    return out;
}

// The largest of high − low, |high − close′| and |low − close′|.
Series trueRange(const Series& h, const Series& l, const Series& c) {
    Series out(h.size());
    if (out.empty()) return out;
    out[0] = h[0] - l[0];
    for (std::size_t i = 1; i < out.size(); ++i) {
        double range = h[i] - l[i];
        const double up = std::fabs(h[i] - c[i - 1]);
        if (up > range) range = up;
        const double down = std::fabs(l[i] - c[i - 1]);
        if (down > range) range = down;
        out[i] = range;
    }
    return out;
}

}  // namespace reference

template <class Compute>
void run(benchmark::State& state, Compute compute) {
    const Rows& r = rows();
    for (auto _ : state) benchmark::DoNotOptimize(compute(r));
    state.SetItemsProcessed(state.iterations() * kBars);
}

// The speed each function should reach, as a part of the floor's; absent: no slower than before.
const std::map<std::string, double>& targets() {
    static const std::map<std::string, double> t{
        {"BM_movingAverage", 0.40}, {"BM_trueRange", 0.40},
        {"BM_bias", 0.40},          {"BM_exponentialMovingAverage", 0.22},
        {"BM_boll", 0.09},          {"BM_rsi", 0.08},
        {"BM_atr", 0.08},           {"BM_parabolicSar", 0.08},
        {"BM_williamsR", 0.05},     {"BM_cci", 0.03},
    };
    return t;
}

struct ReferencePair {
    const char* ours;
    const char* reference;
    double target;  // our speed over the reference's
};

const std::vector<ReferencePair>& referencePairs() {
    static const std::vector<ReferencePair> pairs{
        {"BM_boll", "BM_reference_boll", 1.0},
        {"BM_parabolicSar", "BM_reference_parabolicSar", 1.0},
        {"BM_trueRange", "BM_reference_trueRange", 1.2},
    };
    return pairs;
}

// Each function's speed as a part of the floor's, then ours against the reference kernels.
void printSpeeds(const bench::BestTimes& best) {
    const double* floor = bench::bestOf(best, "BM_floor");
    if (!floor) return;
    std::printf("\nspeed as a part of the floor's, best repetition (floor %.3f ms):\n", *floor * 1e3);
    for (const auto& [name, seconds] : best) {
        if (const auto target = targets().find(name); target != targets().end())
            bench::printAgainstTarget(name, seconds, *floor / seconds, "of the floor", target->second, true);
        else std::printf("  %-32s %9.3f ms  %6.2f of the floor\n", name.c_str(), seconds * 1e3, *floor / seconds);
    }
    std::printf("\nspeed against the plain reference kernel, best repetition:\n");
    for (const auto& [ours, reference, target] : referencePairs()) {
        const double* o = bench::bestOf(best, ours);
        const double* r = bench::bestOf(best, reference);
        if (o && r) bench::printAgainstTarget(ours, *o, *r / *o, "x the reference", target, true);
    }
}

}  // namespace

static void BM_floor(benchmark::State& s) { run(s, [](const Rows& r) { return Series(r.closes.begin(), r.closes.end()); }); }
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

static void BM_reference_boll(benchmark::State& s) {
    run(s, [](const Rows& r) { return reference::boll(r.closes, 20, 2); });
}
static void BM_reference_parabolicSar(benchmark::State& s) {
    run(s, [](const Rows& r) { return reference::parabolicSar(r.highs, r.lows); });
}
static void BM_reference_trueRange(benchmark::State& s) {
    run(s, [](const Rows& r) { return reference::trueRange(r.highs, r.lows, r.closes); });
}

BENCHMARK(BM_floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_movingAverage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_exponentialMovingAverage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_boll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_macd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kdj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rsi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parabolicSar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_trueRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_atr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cci)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bias)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_williamsR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_averagePrice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_boll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_parabolicSar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_trueRange)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return bench::runWithBestTimes(argc, argv, printSpeeds);
}
