// The desktop adapter sets the main window up the same way whatever state it was left in.

#include "app/platform/platform_adapter.h"

#include <QScreen>
#include <QWidget>
#include <QtTest>
#include <qcoro/qcorotask.h>

using namespace vl;

namespace {
// How far the window has got when a brightness is asked for: never handed to the adapter, set up
// by it, or set up and then destroyed while the adapter lives on.
enum class WindowNow { none, setUp, gone };
}
// Gives the enum the metatype that addColumn and QFETCH look it up by. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(WindowNow)

class PlatformAdapterTest : public QObject {
    Q_OBJECT

private slots:
    void initWindowRestores_data() {
        QTest::addColumn<int>("leftIn");
        QTest::newRow("normal") << int(Qt::WindowNoState);
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("minimised") << int(Qt::WindowMinimized);
        QTest::newRow("full screen") << int(Qt::WindowFullScreen);
    }
    void initWindowRestores() {
        QFETCH(int, leftIn);
        QWidget window;
        // Smaller than the minimum and different from the final size, so the size checks below
        // can't pass unless initWindow has resized the window.
        window.resize(400, 300);
        window.setWindowState(Qt::WindowStates(leftIn));
        const std::unique_ptr<PlatformAdapter> adapter = createAdapter();
        QCoro::waitFor(adapter->initWindow(&window));

        QCOMPARE(window.windowState(), Qt::WindowNoState);
        QCOMPARE(window.size(), QSize(1360, 860));
        QCOMPARE(window.minimumSize(), QSize(960, 640));
        QCOMPARE(window.windowTitle(), QStringLiteral("Vorlane"));
        QVERIFY(window.isVisible());
        const QPoint screenCentre = window.screen()->availableGeometry().center();
        // The centres are whole pixels, so one pixel of rounding is allowed: a frame 1361 wide at
        // x 280 has its centre at 960, while a screen 1920 wide has it at 959.
        QVERIFY(qAbs(window.frameGeometry().center().x() - screenCentre.x()) <= 1);
        QVERIFY(qAbs(window.frameGeometry().center().y() - screenCentre.y()) <= 1);
    }

    void brightnessNeverFails_data() {
        QTest::addColumn<WindowNow>("window");
        QTest::newRow("no window yet") << WindowNow::none;
        QTest::newRow("the window set up") << WindowNow::setUp;
        QTest::newRow("the window gone") << WindowNow::gone;
    }
    // Asking for a light or dark title bar completes at once without an exception, whatever the
    // window manager says, and leaves the window as it was set up.
    void brightnessNeverFails() {
        QFETCH(WindowNow, window);
        const std::unique_ptr<PlatformAdapter> adapter = createAdapter();
        auto shown = std::make_unique<QWidget>();
        if (window != WindowNow::none) QCoro::waitFor(adapter->initWindow(shown.get()));
        if (window == WindowNow::gone) shown.reset();
        for (const WindowBrightness brightness : {WindowBrightness::dark, WindowBrightness::light}) {
            QCoro::Task<void> asked = adapter->setWindowBrightness(brightness);
            // Checked before waitFor, which would hide a task that had suspended by running the
            // event loop until it finished.
            QVERIFY(asked.isReady());
            QVERIFY_THROWS_NO_EXCEPTION(QCoro::waitFor(std::move(asked)));
        }
        // In the other two cases there is nothing to compare: the adapter never saw the window, or
        // the pointer is now null.
        if (window != WindowNow::setUp) return;
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->windowState(), Qt::WindowNoState);
        QCOMPARE(shown->size(), QSize(1360, 860));
        QCOMPARE(shown->windowTitle(), QStringLiteral("Vorlane"));
    }

    // The adapter reads the desktop's motion setting as the running system does, and updates itself
    // only on Windows.
    void answersAsTheRunningSystem() {
        const std::unique_ptr<PlatformAdapter> adapter = createAdapter();
        const RunningPlatformFacts running;
        QCOMPARE(adapter->platformKey(), running.platformKey());
        QCOMPARE(adapter->reduceMotion(), running.reduceMotion());
        QCOMPARE(adapter->canSelfUpdate(), running.platformKey() == QLatin1String("windows"));
#ifdef Q_OS_WIN
        // The checks above compare the program's answers with each other; this one ties them to a
        // fixed value, so on Windows canSelfUpdate() has to be true.
        QCOMPARE(running.platformKey(), QStringLiteral("windows"));
#endif
    }
};

QTEST_MAIN(PlatformAdapterTest)
#include "test_platform_adapter.moc"
