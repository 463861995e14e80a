// The skeleton shimmer on the scheduler (one per column, frozen when animations are off, also when
// the desktop turns them off while it runs) and the sizes of the placeholder pieces.

#include "core/platform/motion_watch.h"
#include "core/platform/platform_facts.h"
#include "design/feedback/vl_skeleton.h"
#include "design/theme/vl_motion.h"
#include "design/theme/vl_theme.h"
#include "support/fake_scheduler.h"

#include <QVBoxLayout>
#include <QtTest>

using namespace vl;

namespace {

// A desktop whose motion setting the test changes.
struct FakeFacts final : PlatformFacts {
    // Both overrides below read this one object, so the polled value and the watched one cannot
    // disagree.
    MotionWatch watch{false};
    QString platformKey() const override { return QStringLiteral("test"); }
    bool reduceMotion() const override { return watch.reduce(); }
    const MotionWatch* motionWatch() const override { return &watch; }
    bool canSelfUpdate() const override { return false; }
};

}  // namespace

class SkeletonTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, even one that failed half way. The controller is
    // shared by the whole process, so a test that leaves animations off would otherwise freeze the
    // next one.
    void cleanup() { VlThemeController::instance().setAnimationsEnabled(true); }

    void oneShimmerPerColumnSweepsEvery1200ms() {
        // Declared before the column so that it is destroyed after it: the column's teardown still
        // meets the fake clock.
        vl::test::ScopedFakeScheduler clock;
        VlSkeletonColumn column({new VlSkeletonCard({0.4, 0.9, 0.7}), new VlSkeletonLine(0.5), new VlSkeletonBar(),
                                 new VlSkeletonBlock(40)});
        column.resize(400, 500);
        column.show();
        QVERIFY(column.isAnimating());
        QCOMPARE(clock.pendingCount(), 1);  // one timer for every bar of the column
        clock.advance(600);
        // 600 of 1200 ms is half a sweep. The tolerance of 0.02 equals 24 ms.
        QVERIFY(qAbs(column.phase() - 0.5) < 0.02);
        clock.advance(600);
        QVERIFY(column.phase() < 0.02);  // wrapped to the start
        for (VlSkeletonBar* bar : column.findChildren<VlSkeletonBar*>())
            QCOMPARE(VlSkeletonScope::phaseOf(bar), column.phase());
    }

    void animationsOffFromTheStartLeavesBarsPlain() {
        vl::test::ScopedFakeScheduler clock;
        VlThemeController::instance().setAnimationsEnabled(false);
        VlSkeletonColumn column({new VlSkeletonLine(1.0)});
        column.show();
        // Not a whole number of sweeps: a running shimmer would stand near 0.17 here, so a phase
        // of 0 cannot come from wrapping.
        clock.advance(5000);
        QVERIFY(!column.isAnimating());
        QCOMPARE(column.phase(), 0.0);
        QCOMPARE(clock.pendingCount(), 0);
    }

    void turningAnimationsOffFreezesAndOnResumes() {
        vl::test::ScopedFakeScheduler clock;
        VlSkeletonColumn column({new VlSkeletonLine(1.0)});
        column.show();
        clock.advance(300);
        VlThemeController::instance().setAnimationsEnabled(false);
        // Read after the switch, so the checks below compare against the frozen value; 300 of 1200
        // ms puts it near 0.25.
        const qreal frozen = column.phase();
        QVERIFY(frozen > 0.2);
        clock.advance(2000);
        QCOMPARE(column.phase(), frozen);
        QCOMPARE(clock.pendingCount(), 0);

        VlThemeController::instance().setAnimationsEnabled(true);
        QCOMPARE(clock.pendingCount(), 1);  // the same single shimmer, not a second one
        // 120 ms adds 0.1, giving about 0.35. A shimmer restarted from zero would read 0.1 and
        // fail.
        clock.advance(120);
        QVERIFY(qAbs(column.phase() - (frozen + 0.1)) < 0.02);  // from where it stopped
    }

    // The desktop's motion setting is followed while the program runs: turned off, the shimmer
    // stops at once; turned on again, the same shimmer goes on.
    void theDesktopSettingStopsAndRestartsTheShimmer() {
        vl::test::ScopedFakeScheduler clock;
        FakeFacts facts;
        vlFollowMotionSetting(facts);
        VlSkeletonColumn column({new VlSkeletonLine(1.0)});
        column.show();
        clock.advance(300);
        QVERIFY(column.isAnimating());

        // True means reduced motion, the opposite sense to setAnimationsEnabled. The clock does
        // not advance before the check, so the stop has to happen within this call.
        facts.watch.update(true);
        QVERIFY(!column.isAnimating());
        const qreal frozen = column.phase();
        clock.advance(2000);
        QCOMPARE(column.phase(), frozen);
        QCOMPARE(clock.pendingCount(), 0);

        facts.watch.update(false);
        QVERIFY(column.isAnimating());
        QCOMPARE(clock.pendingCount(), 1);
    }

    void hiddenColumnStopsItsTimer() {
        vl::test::ScopedFakeScheduler clock;
        // On the heap, so that the test can delete the column and still count timers afterwards.
        auto* column = new VlSkeletonColumn({new VlSkeletonLine(1.0)});
        column->show();
        column->hide();
        QCOMPARE(clock.pendingCount(), 0);
        // Shown again so that the deletion meets a visible column, not one that hiding has already
        // stopped.
        column->show();
        delete column;
        QCOMPARE(clock.pendingCount(), 0);
    }

    void barOutsideAScopeHasPhaseZero() {
        VlSkeletonBar bar;
        QCOMPARE(VlSkeletonScope::phaseOf(&bar), 0.0);
    }

    void cardIsAsTallAsItsLinesGapsPaddingAndBorder() {
        VlSkeletonCard card({0.4, 0.9, 0.7});
        // 36 for the lines, 20 for the gaps, 32 for the padding and 2 for the border make 90.
        QCOMPARE(card.sizeHint().height(), 3 * 12 + 2 * 10 + 2 * 16 + 2);
        // Five lines would need 134 by the same sum, so 60 shows that the given height wins.
        VlSkeletonCard fixed({0.4, 0.9, 0.7, 0.3, 0.5}, 60.0);
        QCOMPARE(fixed.maximumHeight(), 60);
    }

    void lineTakesItsFractionFromTheLeft() {
        QWidget box;
        auto* layout = new QVBoxLayout(&box);
        // Default margins would narrow the line, and half of it would no longer be 200.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* line = new VlSkeletonLine(0.5);
        layout->addWidget(line);
        box.resize(400, 12);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(line->barRect(), QRectF(0, 0, 200, 12));
    }

    void columnStacksChildren16Apart() {
        vl::test::ScopedFakeScheduler clock;
        auto* first = new VlSkeletonBlock(40);
        auto* second = new VlSkeletonBlock(30);
        VlSkeletonColumn column({first, second}, QMargins(8, 8, 8, 8));
        column.resize(300, 400);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        // QRect::bottom() is top + height - 1, hence the extra 1: a block from 8 that is 40 tall
        // has bottom 47, and the next starts at 64.
        QCOMPARE(second->geometry().top() - first->geometry().bottom() - 1, 16);
        QCOMPARE(first->geometry().left(), 8);
        QCOMPARE(first->width(), 300 - 16);
    }
};

QTEST_MAIN(SkeletonTest)
#include "test_skeleton.moc"
