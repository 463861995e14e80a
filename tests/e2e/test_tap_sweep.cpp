// Everything that takes a click is one tap control (see tap_sweep.h), on every page of the route
// table at a wide and a narrower window. The whole program against the stub server.

#include <QtTest>

#include "e2e/tap_sweep.h"

using namespace vl;

Q_DECLARE_METATYPE(std::optional<vl::VlRouteId>)

class TapSweepEndToEnd : public test::TapSweepDriver {
    Q_OBJECT

private slots:
    void initTestCase() { startSweep(); }

    void cleanupTestCase() {
        if (_app) stopApp();
    }

    void cleanup() {
        closeOverlays();
        snackbars()->clear();
    }

    void everyPage_data() {
        QTest::addColumn<std::optional<VlRouteId>>("route");
        QTest::addColumn<int>("width");
        for (const int width : {1360, 1000}) {
            for (const VlRouteEntry& route : vlRoutes())
                QTest::addRow("%s at %d", qPrintable(route.pattern), width) << std::optional<VlRouteId>(route.id) << width;
            QTest::addRow("a finished game at %d", width) << std::optional<VlRouteId>() << width;
        }
    }
    void everyPage() {
        QFETCH(std::optional<VlRouteId>, route);
        QFETCH(int, width);
        atWidth(width);
        const test::RouteSample sample = route ? test::routeSample(*route, _world)
                                               : test::RouteSample{VlRouteId::training, QStringLiteral("/training?session=") + _world.finishedGame,
                                                                   QStringLiteral("btn-finished-replay"), false};
        if (sample.signedOut) signOut();
        QVERIFY(showRoute(sample));
        // A finished game shows its reveal, which takes no keys for a moment: a person walks it
        // once it stands, as in every other sheet.
        waitTillItTakesInput(scope());
        // That sheet holds the keyboard and covers the page: it is swept as every sheet is.
        const bool modal = scope() != page();
        QStringList faults = sweep(modal);
        faults += underALastingNotice(modal);
        if (sample.signedOut) signIn();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // A mode the server is still preparing is a disabled card: it reads so and takes no press.
    void aModeNotReadyIsDisabled() {
        atWidth(1360);
        QVERIFY(showRoute(test::RouteSample{VlRouteId::practice, QStringLiteral("/practice"), QStringLiteral("mode-card-minute"), false}));
        QWidget* card = find(QStringLiteral("mode-card-minute"));
        QVERIFY(card);
        QVERIFY(!card->isEnabled());
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(card);
        QVERIFY(node && node->state().disabled);
    }
};

QTEST_MAIN(TapSweepEndToEnd)
#include "test_tap_sweep.moc"
