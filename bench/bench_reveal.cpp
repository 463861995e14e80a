// Cost of revealing one bar as a session grows, and of a full rebuild. After the run the cost of a step
// at each length is printed against the step at 1,000 rows: every reveal costs the same however long the
// session (target: 50,000 rows within 1.3 times 1,000 rows).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "best_times.h"
#include "kline/chart/reveal_data_source.h"

using namespace vl;

namespace {

// Daily bars with week and month start bits, volume and a benchmark.
QList<KlineBar> session(int count) {
    QList<KlineBar> bars;
    bars.reserve(count);
    std::uint32_t seed = 4242;
    double close = 3000;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double open = close;
        close = std::max(1.0, close * (1 + (double(seed >> 8 & 0xFFFF) / 65535.0 - 0.5) * 0.04));
        int groups = 0;
        if (i % 5 == 0) groups |= vlWeekStart;
        if (i % 21 == 0) groups |= vlMonthStart;
        bars.append(KlineBar(i, open, std::max(open, close) * 1.005, std::min(open, close) * 0.995, close,
                             double(seed >> 12 & 0xFFFF), 0, std::nullopt, 1.0 + i * 1e-4, groups));
    }
    return bars;
}

// Sessions of state.range(0) bars, then one bar revealed per iteration. After as many steps again the
// session is laid back to its starting length (untimed): the columns grow by doubling, so a cycle that
// long carries its fair share of the one reallocation, as a real session does. The first step after
// a reset is untimed too: it reveals into a source just rebuilt, which a session does once, not once
// per cycle of this loop.
void revealOneBar(benchmark::State& state, VlPeriod period) {
    const int length = int(state.range(0));
    const int kSteps = std::max(512, length);
    const QList<KlineBar> all = session(length + kSteps);
    const QList<KlineBar> start = all.mid(0, length);
    std::unique_ptr<RevealDataSource> source;
    int next = kSteps;
    for (auto _ : state) {
        if (next == kSteps) {
            state.PauseTiming();
            source = std::make_unique<RevealDataSource>();
            source->setPeriod(period);
            source->reset(start);
            source->appendBars({all[length]});
            next = 1;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(source->appendBars({all[length + next]}));
        ++next;
    }
}

}  // namespace

static void BM_revealOneBar_day(benchmark::State& state) { revealOneBar(state, VlPeriod::day); }
static void BM_revealOneBar_week(benchmark::State& state) { revealOneBar(state, VlPeriod::week); }
static void BM_revealOneBar_month(benchmark::State& state) { revealOneBar(state, VlPeriod::month); }

static void BM_fullRebuild(benchmark::State& state) {
    const QList<KlineBar> bars = session(int(state.range(0)));
    RevealDataSource source;
    for (auto _ : state) {
        source.reset(bars);
        benchmark::DoNotOptimize(source.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_revealOneBar_day)->Arg(1000)->Arg(5000)->Arg(50000);
BENCHMARK(BM_revealOneBar_week)->Arg(1000)->Arg(5000)->Arg(50000);
BENCHMARK(BM_revealOneBar_month)->Arg(1000)->Arg(5000)->Arg(50000);
BENCHMARK(BM_fullRebuild)->Arg(5000);

namespace {

// Each reveal's cost against its cost at 1,000 rows.
void printGrowth(const bench::BestTimes& best) {
    constexpr double kTarget = 1.3;
    std::printf("\nstep cost against the step at 1,000 rows, best repetition:\n");
    for (const char* name : {"BM_revealOneBar_day", "BM_revealOneBar_week", "BM_revealOneBar_month"}) {
        const double* base = bench::bestOf(best, std::string(name) + "/1000");
        if (!base) continue;
        for (const char* rows : {"1000", "5000", "50000"})
            if (const double* seconds = bench::bestOf(best, std::string(name) + "/" + rows))
                bench::printAgainstTarget(std::string(name) + "/" + rows, *seconds, *seconds / *base, "x 1,000 rows",
                                          kTarget, false);
    }
}

}  // namespace

int main(int argc, char** argv) { return bench::runWithBestTimes(argc, argv, printGrowth); }
