// Resident memory after start-up: the program started as a user starts it (its window on screen,
// the home page filled from the stub server on loopback) beside a bare Qt window showing one
// Chinese label (bench_bare_window, built next to this bench). Each runs in a process of its own,
// three times in turn, and is measured once its page has settled. Printed: each run, the medians,
// their ratio and the target (at most 1.5).
// Runs on the platform the environment names (offscreen when there is no display).
// Then the program once more against a server whose every answer has a body that never ends: its
// peak resident memory once every read of the start-up has been cut at its answer's limit, against
// the target (at most 150 MiB; a normal start stays near 60).
// `bench_startup_memory --app --shot home.png` runs the program once and saves its settled window,
// after measuring, to compare the page before and after a change; `--app --where` (and
// `bench_bare_window 1500 --where`) prints where the resident memory lies (see printWhere()).

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include "app/platform/platform_adapter.h"
#include "e2e/app_start.h"
#include "resident_memory.h"
#include "core/network/api_providers.h"
#include "core/storage/settings_prefs_backend.h"
#include "support/endless_server.h"
#include "support/fake_secure_store.h"
#include "support/stub_server.h"
#include "support/temp_prefs.h"

using namespace vl;
using namespace vl::bench;

namespace {

constexpr double kTargetRatio = 1.5;
constexpr int kRuns = 3;
constexpr int kSettleMs = 1500;  // after the page is on screen: images, fades and late answers
constexpr int kBoundMs = 60'000;
const QString kHomeLoaded = QStringLiteral("home-mode-limit_up");  // the modes came from the server

bool homeShown(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>(kHomeLoaded))
        if (w->isVisible()) return true;
    return false;
}

// The child that is the program: prints its resident line once the home page has settled.
int runApp(const QString& shotPath, bool where) {
    test::StubServer stub;
    if (!stub.isRunning()) {
        std::fprintf(stderr, "stub server: %s\n", qPrintable(stub.errorString()));
        return 1;
    }
    QTemporaryDir settings;
    const std::unique_ptr<PlatformAdapter> adapter = createAdapter();
    std::unique_ptr<VlRunningApp> app =
        test::startAppAgainstStub(stub, adapter.get(), settings.filePath(QStringLiteral("prefs.ini")));
    if (!app || !QTest::qWaitFor([&] { return homeShown(app->window.get()); }, kBoundMs)) {
        std::fprintf(stderr, "the home page did not load\n");
        return 1;
    }
    QTest::qWait(kSettleMs);
    std::printf("%s\n", residentLine(residentKiB()).constData());
    if (where) printWhere(QCoreApplication::applicationFilePath());
    std::fflush(stdout);
    if (!shotPath.isEmpty() && !app->window->grab().save(shotPath)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(shotPath));
        return 1;
    }
    return 0;
}

constexpr double kEndlessTargetMiB = 150;
constexpr int kQuietMs = 3000;  // no read ended for this long: the start-up has made all of its reads

// The child that starts against the endless server: prints its peak resident memory once the reads
// of the start-up have all been cut off.
int runEndless() {
    test::EndlessServer server;
    QTemporaryDir settings;
    const QString prefsFile = settings.filePath(QStringLiteral("prefs.ini"));
    test::markReleaseCheckedNow(prefsFile);
    const std::unique_ptr<PlatformAdapter> adapter = createAdapter();
    VlStartupSeams seams;
    seams.adapter = adapter.get();
    seams.secureStore = std::make_shared<test::FakeSecureStore>();
    seams.prefsBackend = std::make_shared<SettingsPrefsBackend>(prefsFile);
    const QString base = server.url(QStringLiteral("/vl")).toString();
    seams.overrides = [base](ProviderContainer& container) { container.overrideWithValue(apiConfigProvider, ApiConfig{base}); };
    std::unique_ptr<VlRunningApp> app = QCoro::waitFor(vlStartApp(std::move(seams)));
    if (!app) return 1;
    int ended = -1;
    QElapsedTimer quiet;
    while (ended != server.ended() || quiet.elapsed() < kQuietMs) {
        if (ended != server.ended()) {
            ended = server.ended();
            quiet.start();
        }
        QTest::qWait(100);
    }
    std::printf("%lld %d\n", peakResidentKiB(), ended);
    std::fflush(stdout);
    app.reset();
    server.close();
    return 0;
}

std::optional<ResidentKiB> measure(const QString& program, const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    if (!child.waitForFinished(kBoundMs) || child.exitCode() != 0) return std::nullopt;
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (parts.size() != 3) return std::nullopt;
    return ResidentKiB{parts[0].toLongLong(), parts[1].toLongLong(), parts[2].toLongLong()};
}

ResidentKiB median(QList<ResidentKiB> runs) {
    std::sort(runs.begin(), runs.end(), [](const ResidentKiB& a, const ResidentKiB& b) { return a.total < b.total; });
    return runs[runs.size() / 2];
}

void printRow(const char* what, const ResidentKiB& kib) {
    std::printf("%-22s %8.1f %10.1f %8.1f\n", what, kib.total / 1024.0, kib.anonymous / 1024.0, kib.files / 1024.0);
}

int compare(const QString& self) {
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");
    QList<ResidentKiB> apps, bares;
    std::printf("%-22s %8s %10s %8s   (MiB)\n", "run", "resident", "anonymous", "files");
    for (int run = 1; run <= kRuns; ++run) {
        const std::optional<ResidentKiB> app = measure(self, {QStringLiteral("--app")});
        const std::optional<ResidentKiB> window = measure(bare, {QString::number(kSettleMs)});
        if (!app || !window) {
            std::fprintf(stderr, "run %d failed (%s)\n", run, app ? "bare window" : "program");
            return 1;
        }
        apps.append(*app);
        bares.append(*window);
        printRow(qPrintable(QStringLiteral("program, run %1").arg(run)), *app);
        printRow(qPrintable(QStringLiteral("bare window, run %1").arg(run)), *window);
    }
    const ResidentKiB app = median(apps), window = median(bares);
    printRow("program, median", app);
    printRow("bare window, median", window);
    const double ratio = double(app.total) / double(window.total);
    std::printf("\nresident after the home page settles: %.1f MiB against %.1f MiB, ratio %.2f, target at most %.1f  %s\n",
                app.total / 1024.0, window.total / 1024.0, ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED");

    QProcess endless;
    endless.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endless.start(self, {QStringLiteral("--endless")});
    if (!endless.waitForFinished(kBoundMs) || endless.exitCode() != 0) {
        std::fprintf(stderr, "the start against endless answers failed\n");
        return 1;
    }
    const QList<QByteArray> parts = endless.readAllStandardOutput().trimmed().split(' ');
    const double peak = parts.value(0).toLongLong() / 1024.0;
    std::printf("peak resident with every answer endless: %.1f MiB over %d reads, target at most %.0f  %s\n", peak,
                parts.value(1).toInt(), kEndlessTargetMiB, peak <= kEndlessTargetMiB ? "met" : "MISSED");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool isApp = argc > 1 && qstrcmp(argv[1], "--app") == 0;
    if (argc > 1 && qstrcmp(argv[1], "--endless") == 0) {
        QApplication app(argc, argv);
        return runEndless();
    }
    if (isApp) {
        QApplication app(argc, argv);
        const QStringList arguments = QCoreApplication::arguments();
        const qsizetype shot = arguments.indexOf(QStringLiteral("--shot"));
        return runApp(shot > 0 && shot + 1 < arguments.size() ? arguments[shot + 1] : QString(),
                      arguments.contains(QStringLiteral("--where")));
    }
    QCoreApplication app(argc, argv);
    return compare(QCoreApplication::applicationFilePath());
}
