// One step of a long session through the real controller: the answer (250 warm-up + 5,000 revealed
// bars, then one more) comes back at once from a scripted transport, is read into a SessionView,
// published as the controller's state and revealed on the chart.
// Target, Release build: BM_StepToChart/5000 under 8 ms.

#include <benchmark/benchmark.h>

#include "qt_bench_main.h"


#include "features/training/state/train_providers.h"
#include "session_view_json.h"
#include "training_bench_setup.h"
#include "support/fake_scheduler.h"
#include "support/task_probe.h"

using namespace vl;
using namespace vl::test;

namespace {

void BM_StepToChart(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    ScopedFakeScheduler clock;
    TempPrefs prefsFile;
    auto transport = std::make_shared<FakeTransport>();
    ProviderContainer container;
    bench::setUpTraining(container, transport, prefsFile);
    const Json opened = bench::sessionViewJson(bars);
    transport->on("POST", "/api/train/sessions", FakeAnswer::data(opened));
    transport->on("POST", "/api/train/sessions/bench/step", FakeAnswer::data(bench::sessionViewJson(bars + 1)));
    const Subscription keep = container.listen(sessionControllerProvider(1), [](const SessionUiState&) {});
    SessionController& controller = container.notifier(sessionControllerProvider(1));
    VlChartController& chart = *container.read(chartControllerProvider(1));
    const QList<KlineBar> shown = SessionView::fromJson(opened).bars;

    probe(controller.start(SessionStart{.mode = QStringLiteral("blind_a")}));
    clock.advance(0);
    for (auto _ : state) {
        state.PauseTiming();
        chart.reset(shown);
        state.ResumeTiming();
        auto stepped = probe(controller.step());
        clock.advance(0);
        if (!stepped->done || chart.revealedCount() != bars + 1) {
            state.SkipWithError("the step did not reach the chart");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_StepToChart)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return vl::bench::runQtBenchmarks(argc, argv); }
