/*
 * Checks timer order, cancelling and coroutine delays on a scheduler whose timers run when
 * advance() is called, then runs the real scheduler on a Qt event loop. The table test arms a list
 * of timers, advances step by step and compares the recorded firings with the expected list. The
 * coroutine tests install a fake as the current scheduler instead, because the coroutines find
 * theirs through Scheduler::current(), so the fake must be in place before a task starts.
 */
#include "core/async/scheduler.h"
#include "support/fake_scheduler.h"

#include <QEventLoop>
#include <QTest>
#include <qcoro/qcorotask.h>

using vl::Scheduler;
using vl::test::FakeScheduler;
using vl::test::ScopedFakeScheduler;

namespace {

// One timer a scenario arms at the start. When it fires it may arm another (`then`, after `thenMs`)
// and cancel one by name.
struct Arm {
    QString name;
    int ms = 0;
    bool periodic = false;
    QString then = {};
    // Counted from the moment this timer fires, not from the start: ms 10 with thenMs 20 fires at
    // 30.
    int thenMs = 0;
    QString cancels = {};
};

// Runs a scenario on `clock` and records "name@elapsed" for every firing.
class Scenario {
public:
    explicit Scenario(FakeScheduler& clock) : _clock(clock), _startMs(clock.nowMs()) {}

    void arm(const Arm& arm) {
        // The copy of arm is needed because the callback outlives the caller's object, which for a
        // chained timer is a temporary. The scenario itself is held by pointer and must still
        // exist whenever the clock advances.
        auto fire = [this, arm] {
            _log << QStringLiteral("%1@%2").arg(arm.name).arg(_clock.nowMs() - _startMs);
            // The chained timer is a single shot with no follow-up of its own, so a chain ends
            // after one link.
            if (!arm.then.isEmpty()) this->arm(Arm{arm.then, arm.thenMs});
            // The id is looked up at firing time, so a timer can cancel one armed after it, or
            // itself.
            if (!arm.cancels.isEmpty()) _clock.cancel(_ids.value(arm.cancels));
        };
        _ids[arm.name] = arm.periodic ? _clock.periodic(arm.ms, fire) : _clock.singleShot(arm.ms, fire);
    }
    QStringList takeLog() { return std::exchange(_log, {}); }

private:
    FakeScheduler& _clock;
    // Firings are logged relative to this, which keeps the expected strings free of the clock's
    // absolute start time.
    qint64 _startMs;
    QHash<QString, Scheduler::TimerId> _ids;
    QStringList _log;
};

// Runs up to the first delay as soon as it is called. The second delay starts when the first ends,
// so the entries read 300 and 500. The log is held by reference and must outlive the task.
QCoro::Task<void> waitTwice(QStringList& log) {
    Scheduler& scheduler = Scheduler::current();
    const qint64 start = scheduler.nowMs();
    co_await scheduler.delay(300);
    log << QStringLiteral("first@%1").arg(scheduler.nowMs() - start);
    co_await scheduler.delay(200);
    log << QStringLiteral("second@%1").arg(scheduler.nowMs() - start);
}

QCoro::Task<int> delayedValue(int ms, int value) {
    co_await Scheduler::current().delay(ms);
    co_return value;
}

// The two waits run one after the other, 100 + 50 = 150 ms, and out is written only after both.
QCoro::Task<void> sumOfDelayed(int& out) {
    const int a = co_await delayedValue(100, 2);
    const int b = co_await delayedValue(50, 3);
    out = a + b;
}

}  // namespace

// Lets the list serve as a column type in the test table. The macro specializes a Qt template, so
// it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Arm>)

class TestScheduler : public QObject {
    Q_OBJECT

private slots:
    void firesInTimeOrder_data() {
        QTest::addColumn<QList<Arm>>("arms");
        QTest::addColumn<QList<qint64>>("steps");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("time order, ties in creation order")
            << QList<Arm>{{"a", 100}, {"b", 50}, {"c", 100}} << QList<qint64>{100}
            << QStringList{"b@50", "a@100", "c@100"};
        QTest::newRow("nothing before it is due")
            << QList<Arm>{{"a", 100}} << QList<qint64>{99, 1} << QStringList{"a@100"};
        QTest::newRow("zero delay fires on advance(0)")
            << QList<Arm>{{"a", 0}} << QList<qint64>{0} << QStringList{"a@0"};
        // The 10 ms left over after the firing at 90 count towards the next period, so a further
        // 20 ms reach 120.
        QTest::newRow("periodic fires several times in one advance")
            << QList<Arm>{{"p", 30, true}} << QList<qint64>{100, 20} << QStringList{"p@30", "p@60", "p@90", "p@120"};
        // The repeat due at 100 is set after s was created, yet p goes first: a periodic timer
        // keeps its original place in ties.
        QTest::newRow("periodic ties with a later created timer")
            << QList<Arm>{{"p", 50, true}, {"s", 100}} << QList<qint64>{100}
            << QStringList{"p@50", "p@100", "s@100"};
        QTest::newRow("timer armed by a fired one fires in the same advance")
            << QList<Arm>{{"a", 10, false, "x", 20}, {"b", 40}} << QList<qint64>{100}
            << QStringList{"a@10", "x@30", "b@40"};
        // x is due at 10 + 100 = 110. The steps stop at 50, 109 and 110, so only the last one
        // fires it.
        QTest::newRow("armed timer past the target waits for the next advance")
            << QList<Arm>{{"a", 10, false, "x", 100}} << QList<qint64>{50, 59, 1}
            << QStringList{"a@10", "x@110"};
        QTest::newRow("zero delay armed by a fired one runs after those already due")
            << QList<Arm>{{"a", 10, false, "y", 0}, {"b", 10}} << QList<qint64>{10}
            << QStringList{"a@10", "b@10", "y@10"};
        QTest::newRow("a fired timer cancels a pending one")
            << QList<Arm>{{"a", 10, false, {}, 0, "b"}, {"b", 20}, {"c", 30}} << QList<qint64>{100}
            << QStringList{"a@10", "c@30"};
        // Cancelling from inside the callback must also stop the next repeat, otherwise this
        // advance would log ten firings.
        QTest::newRow("a periodic timer cancels itself")
            << QList<Arm>{{"p", 10, true, {}, 0, "p"}} << QList<qint64>{100} << QStringList{"p@10"};
    }

    void firesInTimeOrder() {
        QFETCH(QList<Arm>, arms);
        QFETCH(QList<qint64>, steps);
        QFETCH(QStringList, expected);

        FakeScheduler clock;
        Scenario scenario(clock);
        for (const Arm& arm : arms) scenario.arm(arm);
        for (qint64 step : steps) clock.advance(step);
        QCOMPARE(scenario.takeLog(), expected);
    }

    void clockMovesWithAdvanceAndSetNow() {
        FakeScheduler clock;
        QCOMPARE(clock.nowMs(), FakeScheduler::kDefaultStartMs);
        QCOMPARE(clock.now(), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));

        int fired = 0;
        clock.singleShot(100, [&] { ++fired; });
        clock.advance(40);
        QCOMPARE(clock.nowMs(), FakeScheduler::kDefaultStartMs + 40);

        // Moving the wall clock neither fires nor delays pending timers.
        clock.setNow(5'000'000);
        QCOMPARE(clock.nowMs(), 5'000'000);
        QCOMPARE(fired, 0);
        // 40 of the 100 ms had passed before the jump, so 60 remain whatever the wall clock says.
        QCOMPARE(clock.msUntilNext(), 60);
        clock.advance(60);
        QCOMPARE(fired, 1);
        QCOMPARE(clock.nowMs(), 5'000'060);
        // -1 stands for no pending timer.
        QCOMPARE(clock.msUntilNext(), -1);
    }

    void pendingCountFollowsArmFireAndCancel() {
        FakeScheduler clock;
        const auto single = clock.singleShot(10, [] {});
        const auto repeat = clock.periodic(10, [] {});
        const auto cancelled = clock.singleShot(10, [] {});
        QCOMPARE(clock.pendingCount(), 3);

        clock.cancel(cancelled);
        clock.cancel(cancelled);  // twice is harmless
        clock.cancel(9999);       // unknown too
        QCOMPARE(clock.pendingCount(), 2);

        // The single shot fires at 10 and leaves the count, while the periodic one fires at 10 and
        // 20 and stays armed.
        clock.advance(25);
        QCOMPARE(clock.pendingCount(), 1);  // the periodic one stays
        clock.cancel(single);               // already fired: nothing happens
        clock.cancel(repeat);
        QCOMPARE(clock.pendingCount(), 0);
    }

    void negativeDelaysAreClamped() {
        FakeScheduler clock;
        QStringList log;
        // Treated as a delay of 0, so advance(0) is enough to fire it.
        clock.singleShot(-5, [&] { log << "single"; });
        clock.periodic(0, [&] { log << "periodic"; });  // at least 1 ms, or it would never end
        clock.advance(0);
        QCOMPARE(log, QStringList{"single"});
        clock.advance(2);
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // commas inside the braces.
        QCOMPARE(log, (QStringList{"single", "periodic", "periodic"}));
    }

    void coAwaitDelayResumesOnAdvance() {
        ScopedFakeScheduler clock;
        QStringList log;
        auto task = waitTwice(log);
        QVERIFY(!task.isReady());

        clock.advance(299);
        QVERIFY(log.isEmpty());
        clock.advance(1);
        QCOMPARE(log, QStringList{"first@300"});
        clock.advance(1000);
        QCOMPARE(log, (QStringList{"first@300", "second@500"}));
        QVERIFY(task.isReady());
    }

    void nestedTasksWithDelaysCompose() {
        ScopedFakeScheduler clock;
        int sum = 0;
        auto task = sumOfDelayed(sum);
        // This ends the first delay and arms the second within the same call, so the remaining 50
        // ms count from here.
        clock.advance(100);
        QCOMPARE(sum, 0);
        clock.advance(50);
        QCOMPARE(sum, 5);
        QVERIFY(task.isReady());
    }

    // Each scope must put back the scheduler it found, not simply the real one, or the outer fake
    // would be lost when the inner one ends.
    void scopedFakeInstallsAndRestores() {
        Scheduler* real = &Scheduler::current();
        QVERIFY(dynamic_cast<vl::RealScheduler*>(real));
        {
            ScopedFakeScheduler outer;
            QCOMPARE(&Scheduler::current(), static_cast<Scheduler*>(&outer));
            {
                ScopedFakeScheduler inner;
                QCOMPARE(&Scheduler::current(), static_cast<Scheduler*>(&inner));
            }
            QCOMPARE(&Scheduler::current(), static_cast<Scheduler*>(&outer));
        }
        QCOMPARE(&Scheduler::current(), real);
    }

    void realSchedulerRunsOnTheEventLoop() {
        vl::RealScheduler real;
        // Reading the system clock on both sides gives a range to check, since an exact match
        // could fail when a millisecond passes between calls.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(real.nowMs() >= before);
        QVERIFY(real.nowMs() <= QDateTime::currentMSecsSinceEpoch());

        QStringList log;
        QEventLoop loop;
        const auto cancelled = real.singleShot(0, [&] { log << "cancelled"; });
        real.singleShot(0, [&] { log << "single"; });
        int ticks = 0;
        // Declared before the callback, which captures it by reference and reads the id on a later
        // tick, once the assignment is done.
        Scheduler::TimerId periodicId = 0;
        periodicId = real.periodic(1, [&] {
            log << "tick";
            if (++ticks == 3) {
                real.cancel(periodicId);
                real.singleShot(0, [&] { loop.quit(); });
            }
        });
        // Cancelled before the loop has run, so even a zero delay must not get its callback
        // through.
        real.cancel(cancelled);
        loop.exec();
        QCOMPARE(log, (QStringList{"single", "tick", "tick", "tick"}));
    }
};

QTEST_GUILESS_MAIN(TestScheduler)
#include "test_scheduler.moc"
