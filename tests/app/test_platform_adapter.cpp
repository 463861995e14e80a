// The desktop adapter sets the main window up the same way whatever state it was left in.

#include "app/platform/platform_adapter.h"

#include <QScreen>
#include <QWidget>
#include <QtTest>
#include <qcoro/qcorotask.h>

using namespace vl;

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
        QVERIFY(qAbs(window.frameGeometry().center().x() - screenCentre.x()) <= 1);
        QVERIFY(qAbs(window.frameGeometry().center().y() - screenCentre.y()) <= 1);
    }

    void brightnessNeverFails() {
        const std::unique_ptr<PlatformAdapter> adapter = createAdapter();
        QCoro::waitFor(adapter->setWindowBrightness(WindowBrightness::dark));  // no window yet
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
        QCOMPARE(running.platformKey(), QStringLiteral("windows"));
#endif
    }
};

QTEST_MAIN(PlatformAdapterTest)
#include "test_platform_adapter.moc"
