// From a key press to the revealed bar on screen: the real training page in a 1360×860 window
// (header, chart frame with legend, tools and indicator bar, order panel), its own session core
// over a transport that answers at once. Each iteration presses "N", lets the step's answer land
// (read, published, revealed on the chart) and the event loop paint the window, deleting what was
// left for deletion as the real loop does.
// Targets, Release build: BM_KeyToPaint/5000 under 8 ms CPU, the step at 50,000 bars at most 1.3
// times the step at 1,000, and one paint of the window per step; the times are each benchmark's best
// repetition, as the other benches print them.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "best_times.h"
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

// Paints of the window per step by bars, of the last run of each.
std::map<int, double>& paintsPerStep() {
    static std::map<int, double> paints;
    return paints;
}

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
    bench::SessionAnswerTexts answers(sessionLength(bars));
    transport->on("GET", "/api/train/sessions/bench", FakeAnswer::raw(200, answers.answer(bars)));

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
        transport->replace("POST", kStep, FakeAnswer::raw(200, answers.answer(played + 1)));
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
    if (state.iterations() > 0) paintsPerStep()[bars] = double(paints) / double(state.iterations());
}

void printAgainstTargets(const bench::BestTimes& best) {
    std::printf("\nkey to painted bar, against the targets:\n");
    for (const int bars : {1000, 5000, 50000}) {
        const std::string name = "BM_KeyToPaint/" + std::to_string(bars);
        const double* seconds = bench::bestOf(best, name);
        const auto paints = paintsPerStep().find(bars);
        if (!seconds || paints == paintsPerStep().end()) continue;
        if (bars == 5000) bench::printAgainstTarget(name, *seconds, *seconds * 1e3, "ms CPU", 8, false);
        bench::printAgainstTarget(name, *seconds, paints->second, "paints a step", 1, false);
    }
    const double* small = bench::bestOf(best, "BM_KeyToPaint/1000");
    const double* large = bench::bestOf(best, "BM_KeyToPaint/50000");
    if (small && large) bench::printAgainstTarget("BM_KeyToPaint/50000", *large, *large / *small, "x 1,000 bars", 1.3, false);
}

}  // namespace

BENCHMARK(BM_KeyToPaint)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithBestTimes(argc, argv, printAgainstTargets);
}
