// Cost of revealing one bar as a session grows, and of a full rebuild. After the run the cost of a step
// at each length is printed against the step at 1,000 rows: every reveal costs the same however long the
// session (target: 50,000 rows within 1.3 times 1,000 rows).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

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
// long carries its fair share of the one reallocation, as a real session does.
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
            next = 0;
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

// Prints the usual table, then each reveal's cost against its cost at 1,000 rows.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                _seconds[run.run_name.function_name][run.run_name.args] =
                    run.cpu_accumulated_time / double(run.iterations);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        constexpr double kTarget = 1.3;
        std::printf("\nstep cost against the step at 1,000 rows (target at most %.1f):\n", kTarget);
        for (const auto& [name, byRows] : _seconds) {
            const auto base = byRows.find("1000");
            if (name.find("revealOneBar") == std::string::npos || base == byRows.end()) continue;
            for (const auto& [rows, seconds] : byRows) {
                const double ratio = seconds / base->second;
                std::printf("  %-24s %6s rows %9.2f us  %.2f  %s\n", name.c_str(), rows.c_str(), seconds * 1e6, ratio,
                            ratio <= kTarget ? "met" : "MISSED");
            }
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> _seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
