/*
 * Sets up the Qt application, starts the program asynchronously and runs the event loop until it
 * quits.
 */
#include "app/startup.h"

#include <QApplication>
#include <QDebug>

namespace {

// Start-up failures (no window manager, no preference store) stop the program.
QCoro::Task<void> start(std::unique_ptr<vl::VlRunningApp>& running, bool& failed) {
    try {
        running = co_await vl::vlStartApp();
    } catch (const std::exception& error) {
        qCritical("Vorlane could not start: %s", error.what());
        failed = true;
        QCoreApplication::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vorlane"));
    QApplication::setApplicationName(QStringLiteral("Vorlane"));
    QApplication::setApplicationVersion(QStringLiteral(VL_VERSION));

    std::unique_ptr<vl::VlRunningApp> running;
    bool failed = false;
    QCoro::Task<void> starting = start(running, failed);
    // A failure before the first suspension comes while no event loop runs, and exit() then has no
    // effect, so the flag ends the program. A later failure makes exec() return 1.
    if (failed) return 1;
    const int code = QApplication::exec();
    // Destroys the running app while QApplication still exists.
    running.reset();
    return code;
}
