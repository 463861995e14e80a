// Long play on the real training page (header, chart frame, order panel) in a 1360×860 window:
// games one after another, each autoplayed at the fastest speed to its last bar, settled by the
// page, its reveal answered with "再来一局", against a server of its own behind a transport that
// answers at once. Short games and 5,000-bar games, 10,000 steps in all.
// Printed: resident memory and the heap in use at the end of each game, and how much they grew per
// 1,000 steps after the first game, beside the target (at most 0.1 MiB per 1,000 steps). The heap
// figure counts what is still held; resident memory also counts what the allocator keeps for reuse.
// Deferred deletes are processed after every turn, as the event loop does.

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

#include "core/router/router_provider.h"
#include "features/training/ui/game/game_body.h"
#include "features/training/ui/game/game_commands.h"
#include "features/training/ui/training_page.h"
#include "kline/chart/chart_controller.h"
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

// The first game warms up and is not counted; the long games come twice, so that the second finds
// the memory of a long session already taken.
const QList<GameShape> kGames = {{100, 1000}, {100, 1000}, {100, 1000}, {100, 1000}, {4000, 1000},
                                  {4000, 1000}, {100, 1000}, {100, 1000}, {100, 1000}, {100, 1000}};

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The server's side of the games: one session at a time, stepped one bar per call.
class SoakServer {
public:
    explicit SoakServer(FakeTransport& transport) : _transport(transport) {
        transport.onRequest = [this](const RecordedRequest& request) { answer(request); };
        transport.on("POST", kSessions, FakeAnswer::data(view()));
    }

    void planNext(GameShape shape) { _next = shape; }
    int games() const { return _game; }

private:
    static inline const QString kSessions = QStringLiteral("/api/train/sessions");

    QString sessionPath() const { return kSessions + QStringLiteral("/soak-") + QString::number(_game); }

    void answer(const RecordedRequest& request) {
        if (request.method == "POST" && request.path == kSessions) {
            ++_game;
            _bars = _next.firstBars;
            _total = _next.firstBars + _next.steps;
            _finished = false;
            _transport.replace("POST", kSessions, FakeAnswer::data(view()));
        } else if (request.path == sessionPath() + QStringLiteral("/step")) {
            _bars = std::min(_total, _bars + 1);
            _transport.replace("POST", request.path, FakeAnswer::data(view()));
        } else if (request.path == sessionPath() + QStringLiteral("/finish")) {
            _finished = true;
            _transport.replace("POST", request.path, FakeAnswer::data(view()));
        }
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

    FakeTransport& _transport;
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
    double resident = 0, heap = 0;
    int objects = 0;
    int steps = 0;  // played before the sample
};

int soak() {
    ScopedFakeScheduler clock;
    TempPrefs prefsFile;
    auto transport = std::make_shared<FakeTransport>();
    ProviderContainer container;
    bench::setUpTraining(container, transport, prefsFile);
    AppContainerScope scope(container);
    SoakServer server(*transport);
    server.planNext(kGames.first());

    const QString location = QStringLiteral("/training?new=1");
    QWidget window;
    auto* page = bench::openTrainingPage(window, location);
    turn(clock);
    page->host().setSpeed(QStringLiteral("x025"));

    QList<Sample> samples;
    int played = 0;
    for (qsizetype g = 0; g < kGames.size(); ++g) {
        const GameShape shape = kGames[g];
        if (server.games() != g + 1 || !page->findChild<GameBody*>()) {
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
        samples.append({residentBytes(), heapInUse(), int(window.findChildren<QObject*>().size()), played});
        if (g + 1 < kGames.size()) server.planNext(kGames[g + 1]);
        QMetaObject::invokeMethod(again, "click");
        for (int i = 0; i < 5; ++i) turn(clock);
    }

    std::printf("%-5s %6s %6s %13s %11s %8s\n", "game", "bars", "steps", "resident MiB", "heap MiB", "objects");
    for (qsizetype g = 0; g < samples.size(); ++g)
        std::printf("%-5lld %6d %6d %13.1f %11.1f %8d\n", static_cast<long long>(g + 1), kGames[g].firstBars,
                    kGames[g].steps, mib(samples[g].resident), mib(samples[g].heap), samples[g].objects);

    // Growth per 1,000 steps between two game ends.
    const auto report = [&](const char* what, qsizetype from, qsizetype to) {
        const Sample& a = samples[from];
        const Sample& b = samples[to];
        const double thousands = (b.steps - a.steps) / 1000.0;
        const double resident = mib(b.resident - a.resident) / thousands;
        const double heap = mib(b.heap - a.heap) / thousands;
        std::printf("%-34s resident %+7.3f  heap %+7.3f MiB / 1000 steps  target at most %.1f  %s\n", what, resident,
                    heap, kTargetMiBPer1000, resident <= kTargetMiBPer1000 ? "met" : "MISSED");
    };
    std::printf("\ngrowth after the first game:\n");
    report("short games (games 1 to 4)", 0, 3);
    report("second 5,000-bar game (5 to 6)", 4, 5);
    report("short games after long ones (4 to 10)", 3, samples.size() - 1);
    report("all games (1 to 10)", 0, samples.size() - 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return soak();
}
