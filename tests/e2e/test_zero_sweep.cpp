// Every figure that prints as zero reads as zero (see zero_sweep.h) on every page of the route
// table, and in a game in play and settled with its reveal and review. The pages come from the
// router's own table, so a new page is swept as soon as it is routed.

#include <QtTest>

#include "core/router/locations.h"
#include "e2e/zero_sweep.h"
#include "features/training/ui/game/game_host.h"

using namespace vl;

class ZeroSweepEndToEnd : public test::ZeroSweepDriver {
    Q_OBJECT

    TrainingPage* trainingPage() const {
        for (auto* p : window()->findChildren<TrainingPage*>())
            if (p->isVisible()) return p;
        return nullptr;
    }
    bool gameIdle() {
        return settle([&] {
            TrainingPage* p = trainingPage();
            return p && p->host().state().view && !p->host().state().busy;
        });
    }

private slots:
    void initTestCase() { startSweep(); }
    void cleanupTestCase() { stopApp(); }
    void init() { startRow(); }

    void everyZeroReadsAsZero_data() {
        QTest::addColumn<QString>("side");
        QTest::newRow("a hair above") << "above";
        QTest::newRow("a hair below") << "below";
    }
    void everyZeroReadsAsZero() {
        QFETCH(QString, side);
        startSide(side);
        if (QTest::currentTestFailed()) return;
        const QString job(32, u'a');
        QVERIFY(_stub.command(QStringLiteral("backtest/add-job"), Json{{"id", job.toStdString()}}));

        for (const VlRouteEntry& route : vlRoutes()) {
            const test::RouteSample sample = test::routeSample(route.id, _world);
            if (sample.signedOut) awaitVoid(appContainer().notifier(authControllerProvider).signOut());
            QVERIFY2(showRoute(sample), qPrintable(sample.location));
            look(sample.location);
            if (sample.signedOut) signIn();
        }
        // A running job's page as well as the empty form.
        router().go(backtestJobLocation(job));
        turn();
        look(backtestJobLocation(job));

        // A game in play with a position and its brackets, then settled: the reveal and the review.
        router().go(QStringLiteral("/training?mode=blind_a&new=1"));
        turn();
        QVERIFY(gameIdle());
        for (int bar = 0; bar < 3; ++bar) {
            click(QStringLiteral("btn-next-bar"));
            QVERIFY(gameIdle());
        }
        click(QStringLiteral("order-buy"));
        QVERIFY(gameIdle());
        for (int bar = 0; bar < 3; ++bar) {
            click(QStringLiteral("btn-next-bar"));
            QVERIFY(gameIdle());
        }
        turn();
        look(QStringLiteral("a game in play"));
        click(QStringLiteral("bracket-row"));
        QVERIFY(settle([&] { return !sheets().isEmpty(); }));
        look(QStringLiteral("a game in play › brackets"));
        closeSheets();
        click(QStringLiteral("btn-settle-early"));
        click(QStringLiteral("settle-early-confirm"));
        QVERIFY(shown(QStringLiteral("reveal-sheet")));
        turn();
        look(QStringLiteral("the reveal"));
        click(QStringLiteral("reveal-review"));
        QVERIFY(shown(QStringLiteral("review-sheet")));
        turn();
        look(QStringLiteral("the reveal › review"));
        closeSheets();
        look(QStringLiteral("a settled game"));

        QVERIFY2(_findings.isEmpty(), qPrintable(_findings.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(ZeroSweepEndToEnd)
#include "test_zero_sweep.moc"
