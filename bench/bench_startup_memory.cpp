// Resident memory after start-up: the program started as a user starts it (its window on screen,
// the home page filled from the stub server on loopback) beside a bare Qt window showing one
// Chinese label (bench_bare_window, built next to this bench). Each runs in a process of its own,
// three times in turn, and is measured once its page has settled. Printed: each run, the medians,
// their ratio and the target (at most 1.5).
// Runs on the platform the environment names (offscreen when there is no display).
// `bench_startup_memory --app --shot home.png` runs the program once and saves its settled window,
// after measuring, to compare the page before and after a change; `--app --where` (and
// `bench_bare_window 1500 --where`) prints where the resident memory lies (see printWhere()).

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include "app/platform/platform_adapter.h"
#include "e2e/app_start.h"
#include "resident_memory.h"
#include "support/stub_server.h"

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
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool isApp = argc > 1 && qstrcmp(argv[1], "--app") == 0;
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
