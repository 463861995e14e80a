// Long play on the real training page (header, chart frame, order panel) in a 1360×860 window:
// games one after another, each autoplayed at the fastest speed to its last bar, settled by the
// page, its reveal answered with "再来一局", against a server of its own that answers at once. Ten
// short games (100 to 1,100 bars), then ten 5,000-bar games (4,000 to 5,000 bars).
// Memory is sampled at each quarter of every game: resident memory and the heap in use, and at the
// end of a game, once the reveal shows, also resident memory once the allocator has handed back its
// free pages (malloc_trim; only there, so that resident memory is otherwise as the program keeps
// it). Printed: the samples at the end of each game with the window's objects, and for each shape of
// game the growth per 1,000 steps over the games after the first: the slope of a straight line
// fitted to all their samples, each quarter of a game with a level of its own, give or take its
// standard error, beside the target (at most 0.1 MiB per 1,000 steps, judged on resident memory as
// it is). One game end alone moves by up to a MiB with what the allocator happens to keep, so a
// slope from two of them is not steady. The heap figure counts what is still held; growth of
// resident memory that trimming takes back is the allocator's keeping, not the program's.
// Deferred deletes are processed after every turn, as the event loop does.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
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
                                  {4000, 1000}, {4000, 1000}, {4000, 1000}, {4000, 1000}, {4000, 1000}, {4000, 1000},
                                  {4000, 1000}, {4000, 1000}};
constexpr qsizetype kShortGames = 10;
constexpr int kQuarters = 4;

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
    double resident = 0, trimmed = qQNaN(), heap = 0;  // trimmed at the end of a game only
    int objects = 0;
    int steps = 0;  // played before the sample
    qsizetype game = 0;
    int quarter = 0;  // of its game, 1 to 4
};

Sample sampleNow(QWidget& window, int steps, qsizetype game, int quarter) {
    Sample sample{.resident = residentBytes()};
    if (quarter == kQuarters) {
        malloc_trim(0);
        sample.trimmed = residentBytes();
    }
    sample.heap = heapInUse();
    sample.objects = int(window.findChildren<QObject*>().size());
    sample.steps = steps;
    sample.game = game;
    sample.quarter = quarter;
    return sample;
}

struct Trend {
    double slope = 0, error = 0;  // MiB per 1,000 steps
};

// Least squares over the samples of games `from` to `to` (indices) that have the measure: one slope
// for all, a level for each quarter, so that what a game holds at one point of its course is compared
// only with the same point of other games.
Trend trend(const QList<Sample>& samples, qsizetype from, qsizetype to, double Sample::*measure) {
    double sxy = 0, sxx = 0;
    int levels = 0;
    QList<std::pair<double, double>> centred;  // (steps, memory) less their quarter's means
    for (int quarter = 1; quarter <= kQuarters; ++quarter) {
        QList<std::pair<double, double>> points;
        for (const Sample& sample : samples)
            if (sample.game >= from && sample.game <= to && sample.quarter == quarter && !qIsNaN(sample.*measure))
                points.append({sample.steps / 1000.0, mib(sample.*measure)});
        if (points.isEmpty()) continue;
        ++levels;
        double meanX = 0, meanY = 0;
        for (const auto& [x, y] : points) {
            meanX += x / double(points.size());
            meanY += y / double(points.size());
        }
        for (const auto& [x, y] : points) {
            centred.append({x - meanX, y - meanY});
            sxy += (x - meanX) * (y - meanY);
            sxx += (x - meanX) * (x - meanX);
        }
    }
    Trend fit{.slope = sxy / sxx};
    double squares = 0;
    for (const auto& [x, y] : centred) squares += (y - fit.slope * x) * (y - fit.slope * x);
    const qsizetype freedom = centred.size() - levels - 1;
    fit.error = std::sqrt(squares / double(freedom) / sxx);
    return fit;
}

QByteArray printed(const Trend& fit) { return QString::asprintf("%+6.3f ± %.3f", fit.slope, fit.error).toUtf8(); }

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
        for (int s = 1; s <= shape.steps; ++s) {
            turn(clock, kStepMs);
            window.repaint();
            const int quarter = s * kQuarters / shape.steps;
            if (s < shape.steps && s * kQuarters % shape.steps == 0)
                samples.append(sampleNow(window, played + s, g, quarter));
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
        samples.append(sampleNow(window, played, g, kQuarters));
        printSample(g, samples.last(), watch.restart());
        if (g + 1 < kGames.size()) server->planNext(kGames[g + 1]);
        // A real click: its press ends what is left of the gesture that closed the last sheet.
        QTest::mouseClick(again, Qt::LeftButton, {}, again->rect().center());
        for (int i = 0; i < 5; ++i) turn(clock);
    }

    const auto report = [&](const char* what, qsizetype from, qsizetype to) {
        const Trend resident = trend(samples, from, to, &Sample::resident);
        std::printf("%-18s resident %s  trimmed %s  heap %s  target at most %.1f  %s\n", what, printed(resident).constData(),
                    printed(trend(samples, from, to, &Sample::trimmed)).constData(),
                    printed(trend(samples, from, to, &Sample::heap)).constData(), kTargetMiBPer1000,
                    resident.slope <= kTargetMiBPer1000 ? "met" : "MISSED");
    };
    std::printf("\ngrowth after the first game of each shape, MiB per 1,000 steps:\n");
    report("short games", 1, kShortGames - 1);
    report("5,000-bar games", kShortGames + 1, kGames.size() - 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return soak();
}
