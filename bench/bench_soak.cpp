// Long play on the real training page (header, chart frame, order panel) in a 1360×860 window:
// games one after another, each autoplayed at the fastest speed to its last bar, settled by the
// page, its reveal answered with "再来一局", against a server of its own that answers at once. Ten
// short games (100 to 1,100 bars), then three 5,000-bar games (4,000 to 5,000 bars).
// Printed: resident memory, resident memory once the allocator has handed back its free pages
// (malloc_trim), the heap in use and the window's objects at the end of each game, and how much each
// grew per 1,000 steps between game ends of the same shape after the first game, beside the target
// (at most 0.1 MiB per 1,000 steps, judged on resident memory as it is). The heap figure counts what
// is still held; growth of resident memory that trimming takes back is the allocator's keeping, not
// the program's.
// Deferred deletes are processed after every turn, as the event loop does.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <malloc.h>

#include "core/router/router_provider.h"
#include "features/training/ui/game/game_body.h"
#include "features/training/ui/game/game_commands.h"
#include "features/training/ui/training_page.h"
#include "kline/chart/chart_controller.h"
#include "resident_memory.h"
#include "session_view_json.h"
#include "support/fake_scheduler.h"
#include "training_bench_setup.h"

using namespace vl;
using namespace vl::test;

namespace {

constexpr double kTargetMiBPer1000 = 0.1;
constexpr int kStepMs = 250;  // the fastest autoplay

struct GameShape {
    int firstBars;  // revealed when the game opens
    int steps;      // autoplayed to the last bar
};

// The first game of each shape warms up and is not counted: the later ones find the memory of a
// session of that size already taken.
const QList<GameShape> kGames = {{100, 1000}, {100, 1000}, {100, 1000}, {100, 1000}, {100, 1000}, {100, 1000},
                                  {100, 1000}, {100, 1000}, {100, 1000}, {100, 1000}, {4000, 1000}, {4000, 1000},
                                  {4000, 1000}};
constexpr qsizetype kShortGames = 10;

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

double residentBytes() { return double(bench::residentKiB().total) * 1024.0; }

double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The server's side of the games, and the transport to it: one session at a time, stepped one bar
// per call, each answer delivered on the next turn. Nothing is recorded, so the bench itself keeps
// nothing per step.
class SoakServer : public HttpTransport {
public:
    void planNext(GameShape shape) { _next = shape; }
    int games() const { return _game; }

    QCoro::Task<HttpResponse> send(HttpRequest request, CancelToken cancel) override {
        HttpResponse response = answer(request);
        const bool cancelled = co_await Scheduler::current().delay(0, cancel);
        if (cancelled) throw TransportError(TransportFailure::cancelled, QStringLiteral("cancelled"));
        co_return response;
    }

    QCoro::Task<void> stream(HttpRequest request, ResponseSink& sink, CancelToken cancel) override {
        const HttpResponse response = co_await send(std::move(request), std::move(cancel));
        if (sink.begin(response.status, response.headers)) sink.write(response.body);
    }

private:
    static inline const QString kSessions = QStringLiteral("/vl/api/train/sessions");

    QString sessionPath() const { return kSessions + QStringLiteral("/soak-") + QString::number(_game); }

    HttpResponse answer(const HttpRequest& request) {
        const QString path = request.url.path();
        if (request.method == "GET" && path.endsWith(QStringLiteral("/api/train/strategies")))
            return reply(FakeAnswer::data(Json{{"items", Json::array()}}));
        if (request.method == "POST" && path == kSessions) {
            ++_game;
            _bars = _next.firstBars;
            _total = _next.firstBars + _next.steps;
            _finished = false;
        } else if (path == sessionPath() + QStringLiteral("/step")) {
            _bars = std::min(_total, _bars + 1);
        } else if (path == sessionPath() + QStringLiteral("/finish")) {
            _finished = true;
        } else {
            return reply(FakeAnswer::json(404, Json{{"detail", "not here"}}));
        }
        return reply(FakeAnswer::data(view()));
    }

    static HttpResponse reply(const FakeAnswer& answer) {
        return HttpResponse{answer.statusCode, answer.body, {{"Content-Type", "application/json"}}};
    }

    Json view() const {
        Json v = bench::sessionViewJson(_bars);
        v["session_id"] = toStd(QStringLiteral("soak-") + QString::number(_game));
        v["total_bars"] = _total;
        v["fills"] = Json::array();
        if (_finished) {
            v["status"] = "finished";
            v["ts_code"] = "600000.SH";
            v["display_name"] = "浦发银行";
        }
        return v;
    }

    GameShape _next{100, 1000};
    int _game = 0;
    int _bars = 0, _total = 0;
    bool _finished = false;
};

// One turn of the program: due timers, posted events and the deletes they left.
void turn(ScopedFakeScheduler& clock, qint64 ms = 0) {
    clock.advance(ms);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock.advance(0);
    }
}

QWidget* findKey(QWidget& window, const QString& key) {
    for (QWidget* w : window.findChildren<QWidget*>(key))
        if (w->isVisible()) return w;
    return nullptr;
}

struct Sample {
    double resident = 0, trimmed = 0, heap = 0;
    int objects = 0;
    int steps = 0;  // played before the sample
};

void printSample(qsizetype game, const Sample& sample, qint64 elapsedMs) {
    const GameShape shape = kGames[game];
    std::printf("%-5lld %6d %6d %13.1f %8.1f %9.1f %8d %9.2f\n", static_cast<long long>(game + 1),
                shape.firstBars + shape.steps, shape.steps, mib(sample.resident), mib(sample.trimmed), mib(sample.heap),
                sample.objects, double(elapsedMs) / shape.steps);
    std::fflush(stdout);
}

int soak() {
    ScopedFakeScheduler clock;
    TempPrefs prefsFile;
    auto server = std::make_shared<SoakServer>();
    ProviderContainer container;
    bench::setUpTrainingOver(container, server, prefsFile);
    AppContainerScope scope(container);
    server->planNext(kGames.first());

    const QString location = QStringLiteral("/training?new=1");
    QWidget window;
    auto* page = bench::openTrainingPage(window, location);
    turn(clock);
    page->host().setSpeed(QStringLiteral("x025"));

    std::printf("%-5s %6s %6s %13s %8s %9s %8s %9s\n", "game", "bars", "steps", "resident MiB", "trimmed",
                "heap MiB", "objects", "ms/step");
    QList<Sample> samples;
    int played = 0;
    QElapsedTimer watch;
    watch.start();
    for (qsizetype g = 0; g < kGames.size(); ++g) {
        const GameShape shape = kGames[g];
        if (server->games() != g + 1 || !page->findChild<GameBody*>()) {
            std::fprintf(stderr, "game %lld did not open\n", static_cast<long long>(g + 1));
            return 1;
        }
        if (!page->commands().toggleAutoplay()) {
            std::fprintf(stderr, "autoplay did not start in game %lld\n", static_cast<long long>(g + 1));
            return 1;
        }
        for (int s = 0; s < shape.steps; ++s) {
            turn(clock, kStepMs);
            window.repaint();
        }
        played += shape.steps;
        // The page settles the game at its last bar and shows the reveal.
        QWidget* again = nullptr;
        for (int i = 0; i < 20 && !again; ++i) {
            turn(clock, kStepMs);
            again = findKey(window, QStringLiteral("reveal-new-game"));
        }
        if (!again) {
            std::fprintf(stderr, "game %lld showed no reveal\n", static_cast<long long>(g + 1));
            return 1;
        }
        window.repaint();
        turn(clock);
        Sample sample{.resident = residentBytes()};
        malloc_trim(0);
        sample.trimmed = residentBytes();
        sample.heap = heapInUse();
        sample.objects = int(window.findChildren<QObject*>().size());
        sample.steps = played;
        samples.append(sample);
        printSample(g, samples.last(), watch.restart());
        if (g + 1 < kGames.size()) server->planNext(kGames[g + 1]);
        // A real click: its press ends what is left of the gesture that closed the last sheet.
        QTest::mouseClick(again, Qt::LeftButton, {}, again->rect().center());
        for (int i = 0; i < 5; ++i) turn(clock);
    }

    // Growth per 1,000 steps between two game ends.
    const auto report = [&](const char* what, qsizetype from, qsizetype to) {
        const Sample& a = samples[from];
        const Sample& b = samples[to];
        const double thousands = (b.steps - a.steps) / 1000.0;
        const double resident = mib(b.resident - a.resident) / thousands;
        const double trimmed = mib(b.trimmed - a.trimmed) / thousands;
        const double heap = mib(b.heap - a.heap) / thousands;
        std::printf("%-28s resident %+6.3f  trimmed %+6.3f  heap %+6.3f MiB / 1000 steps  target at most %.1f  %s\n",
                    what, resident, trimmed, heap, kTargetMiBPer1000, resident <= kTargetMiBPer1000 ? "met" : "MISSED");
    };
    std::printf("\ngrowth after the first game of each shape:\n");
    report("short games (1 to 10)", 0, kShortGames - 1);
    report("5,000-bar games (11 to 13)", kShortGames, samples.size() - 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return soak();
}
