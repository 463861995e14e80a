// From a key press to the revealed bar on screen: the real training page in a 1360×860 window
// (header, chart frame with legend, tools and indicator bar, order panel), its own session core
// over a transport that answers at once. Each iteration presses "N", lets the step's answer land
// (read, published, revealed on the chart) and the event loop paint the window, deleting what was
// left for deletion as the real loop does.
// Targets, Release build: BM_KeyToPaint/5000 under 8 ms CPU, the step at 50,000 bars at most 1.3
// times the step at 1,000, and one paint of the window per step.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cstdint>
#include <cstdio>
#include <map>

#include "core/router/router_provider.h"
#include "features/training/ui/game/game_body.h"
#include "features/training/ui/training_page.h"
#include "kline/chart/chart_controller.h"
#include "session_view_json.h"
#include "training_bench_setup.h"
#include "support/fake_scheduler.h"
#include "support/paint_counter.h"

using namespace vl;
using namespace vl::test;

namespace {

const QString kStep = QStringLiteral("/api/train/sessions/bench/step");

// A session long enough for every step of a run: its length, as a server keeps it, stays the same.
int sessionLength(int bars) { return bars + 100000; }

void settle(ScopedFakeScheduler& clock) {
    for (int i = 0; i < 3; ++i) {
        clock.advance(0);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_KeyToPaint(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    ScopedFakeScheduler clock;
    TempPrefs prefsFile;
    auto transport = std::make_shared<FakeTransport>();
    ProviderContainer container;
    bench::setUpTraining(container, transport, prefsFile);
    AppContainerScope scope(container);
    transport->on("GET", "/api/train/sessions/bench", FakeAnswer::data(bench::sessionViewJson(bars, sessionLength(bars))));

    const QString location = QStringLiteral("/training?session=bench");
    QWidget window;
    auto* page = bench::openTrainingPage(window, location);
    settle(clock);
    if (!page->findChild<GameBody*>()) {
        state.SkipWithError("the game did not open");
        return;
    }
    auto* counter = new PaintCounter(&window);
    VlChartController& chart = page->host().chart();
    int played = bars;
    std::int64_t paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        transport->replace("POST", kStep, FakeAnswer::data(bench::sessionViewJson(played + 1, sessionLength(bars))));
        const int revealed = chart.revealedCount();
        counter->paints = 0;
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
        QApplication::sendEvent(page, &press);
        settle(clock);
        if (chart.revealedCount() != revealed + 1) {
            state.SkipWithError("the step did not reach the chart");
            break;
        }
        paints += counter->paints;
        ++played;
    }
    state.counters["paints"] = benchmark::Counter(double(paints), benchmark::Counter::kAvgIterations);
}

// Prints the usual table, then each figure beside its target. With repetitions the medians count.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((!median && !single) || run.iterations <= 0 || run.error_occurred) continue;
            Figures& f = _byBars[std::stoi(run.run_name.args)];
            f.cpuMs = run.GetAdjustedCPUTime();  // the table's unit is the millisecond
            const auto paints = run.counters.find("paints");
            f.paints = paints == run.counters.end() ? 0 : paints->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nkey to painted bar, against the targets:\n");
        for (const auto& [bars, f] : _byBars)
            std::printf("  %6d bars  %8.2f ms CPU  %s   paints per step %.2f (target 1) %s\n", bars, f.cpuMs,
                        bars == 5000 ? (f.cpuMs < 8 ? "(target < 8 ms) met" : "(target < 8 ms) MISSED") : "",
                        f.paints, f.paints <= 1.0 ? "met" : "MISSED");
        const auto small = _byBars.find(1000), large = _byBars.find(50000);
        if (small != _byBars.end() && large != _byBars.end() && small->second.cpuMs > 0) {
            const double ratio = large->second.cpuMs / small->second.cpuMs;
            std::printf("  50,000 / 1,000 bars  %.2f (target at most 1.3) %s\n", ratio, ratio <= 1.3 ? "met" : "MISSED");
        }
    }

private:
    struct Figures {
        double cpuMs = 0;
        double paints = 0;
    };
    std::map<int, Figures> _byBars;
};

}  // namespace

BENCHMARK(BM_KeyToPaint)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
