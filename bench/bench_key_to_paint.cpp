// From a key press to the revealed bar on screen: the real training page in a 1360×860 window
// (header, chart frame with legend, tools and indicator bar, order panel), its own session core
// over a transport that answers at once. Each iteration presses "N", lets the step's answer land
// (read, published, revealed on the chart) and paints the window.
// Target, Release build: BM_KeyToPaint/5000 under 16 ms, so the fastest autoplay never drops a
// frame.

#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/router/router_provider.h"
#include "features/training/ui/game/game_body.h"
#include "features/training/ui/training_page.h"
#include "kline/chart/chart_controller.h"
#include "session_view_json.h"
#include "training_bench_setup.h"
#include "support/fake_scheduler.h"

using namespace vl;
using namespace vl::test;

namespace {

const QString kStep = QStringLiteral("/api/train/sessions/bench/step");

void settle(ScopedFakeScheduler& clock) {
    for (int i = 0; i < 3; ++i) {
        clock.advance(0);
        QCoreApplication::processEvents();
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
    transport->on("GET", "/api/train/sessions/bench", FakeAnswer::data(bench::sessionViewJson(bars)));

    const QString location = QStringLiteral("/training?session=bench");
    vlRouter().go(location);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new TrainingPage(TrainingArgs::fromQuery(VlLocation::parse(location).query));
    column->addWidget(page);
    window.resize(1360, 860);
    window.show();
    settle(clock);
    if (!page->findChild<GameBody*>()) {
        state.SkipWithError("the game did not open");
        return;
    }
    VlChartController& chart = page->host().chart();
    int played = bars;
    for (auto _ : state) {
        state.PauseTiming();
        transport->replace("POST", kStep, FakeAnswer::data(bench::sessionViewJson(played + 1)));
        const int revealed = chart.revealedCount();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
        QApplication::sendEvent(page, &press);
        settle(clock);
        window.repaint();
        if (chart.revealedCount() != revealed + 1) {
            state.SkipWithError("the step did not reach the chart");
            break;
        }
        ++played;
    }
}

}  // namespace

BENCHMARK(BM_KeyToPaint)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return vl::bench::runQtBenchmarks(argc, argv); }
