// Autoplay on the fake scheduler: the stored speed, one timer at a time, a speed change that
// restarts the interval, and a tick whose owner is gone.

#include <QtTest>

#include "core/storage/storage_providers.h"
#include "features/training/state/playback.h"
#include "support/fake_scheduler.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"

using namespace vl;
using namespace vl::test;

namespace {
constexpr int kScope = 1;
}

class TrainingPlayback : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakeScheduler> _clock;
    std::unique_ptr<TempPrefs> _prefsFile;
    std::unique_ptr<ProviderContainer> _container;
    std::optional<Subscription> _keep;  // a game's autoplay lives while its page listens
    QList<qint64> _ticks;

    // Looked up on each call because open() replaces the container, which would leave a stored
    // reference dangling.
    PlaybackController& playback() { return _container->notifier(playbackProvider(kScope)); }
    // Records the fake time elapsed since the clock's start, so _ticks holds the moments of firing
    // in milliseconds. The step it returns completes at once, so it never delays the next one.
    PlaybackController::Tick tick() {
        return [this]() -> QCoro::Task<void> {
            _ticks << _clock->nowMs() - FakeScheduler::kDefaultStartMs;
            return ready();
        };
    }
    static QCoro::Task<void> ready() { co_return; }
    // Can be called again within a test to start over from the stored preferences. The old
    // subscription is released before the container it listens to is replaced, and the new one is
    // taken last so that the provider stays alive.
    void open() {
        _keep.reset();
        _container = std::make_unique<ProviderContainer>();
        _container->overrideWithValue(prefsProvider, _prefsFile->open());
        _keep.emplace(_container->listen(playbackProvider(kScope), [](const PlaybackState&) {}));
    }

private slots:
    // Runs before each test and each data row. The clock and the preferences file must exist
    // before open(), which builds the provider on top of them.
    void init() {
        _clock = std::make_unique<ScopedFakeScheduler>();
        _prefsFile = std::make_unique<TempPrefs>();
        _ticks.clear();
        open();
    }
    // Tears down in the reverse order of init(): listener, container, preferences, then the clock.
    void cleanup() {
        _keep.reset();
        _container.reset();
        _prefsFile.reset();
        _clock.reset();
    }

    void storedSpeed_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("intervalMs");
        QTest::newRow("absent") << QString() << 500;
        QTest::newRow("unknown") << "fast" << 500;
        QTest::newRow("quarter") << "x025" << 250;
        QTest::newRow("two seconds") << "x2" << 2000;
    }
    void storedSpeed() {
        QFETCH(QString, stored);
        QFETCH(int, intervalMs);
        if (!stored.isEmpty()) QCoro::waitFor(_prefsFile->open()->setString(QStringLiteral("vl.play_speed"), stored));
        // init() has already opened a container with nothing stored, so a fresh one is needed to
        // pick up the value just written.
        open();
        const PlaybackState state = _container->read(playbackProvider(kScope));
        QVERIFY(!state.playing);
        QCOMPARE(playSpeedIntervalMs(state.speed), intervalMs);
    }

    void playsOneTimerAtATime() {
        playback().start(tick(), nullptr);
        _clock->advance(300);
        // Starting again replaces the running timer. From 300 the default 500 ms interval gives
        // ticks at 800 and 1300; a surviving first timer would have added one at 500.
        playback().start(tick(), nullptr);
        QCOMPARE(_clock->pendingCount(), 1);
        _clock->advance(1000);
        QCOMPARE(_ticks, (QList<qint64>{800, 1300}));
        playback().stop();
        QVERIFY(!_container->read(playbackProvider(kScope)).playing);
        QCOMPARE(_clock->pendingCount(), 0);
        int changes = 0;
        auto sub = _container->listen(playbackProvider(kScope), [&](const PlaybackState&) { ++changes; });
        // Stopping what is already stopped must not notify listeners.
        playback().stop();
        QCOMPARE(changes, 0);
    }

    // The next tick comes one new interval after the change; the speed is stored by name.
    void speedChangeRestartsTheTimer() {
        playback().start(tick(), nullptr);
        _clock->advance(300);
        // The change comes at 300 and x1 means 1000 ms, so the first tick lands at 1300 and the
        // one due at 500 under the old speed never comes.
        auto written = probe(playback().setSpeed(PlaySpeed::x1));
        _clock->advance(1000);
        QVERIFY(written->done);
        QCOMPARE(_ticks, QList<qint64>{1300});
        QCOMPARE(_prefsFile->open()->getString(QStringLiteral("vl.play_speed")), std::optional<QString>("x1"));

        _clock->advance(200);
        // Choosing the current speed again must not restart the interval. This happens at 1500,
        // and the tick still comes at 2300 rather than 2500.
        probe(playback().setSpeed(PlaySpeed::x1));
        _clock->advance(800);
        QCOMPARE(_ticks, (QList<qint64>{1300, 2300}));
    }

    // Setting a speed while stopped updates the state but must not schedule a timer or begin
    // playing.
    void speedChangeWhileStopped() {
        probe(playback().setSpeed(PlaySpeed::x2));
        QCOMPARE(_clock->pendingCount(), 0);
        QCOMPARE(_container->read(playbackProvider(kScope)), (PlaybackState{false, PlaySpeed::x2}));
    }

    // The controller the tick steps went with its page: the next firing stops instead of stepping.
    void ownerGoneStopsPlayback() {
        auto owner = std::make_shared<CancelSignal>();
        playback().start(tick(), owner);
        _clock->advance(500);
        // Cancelled right after the tick at 500. The timer still pending fires at 1000, finds its
        // owner cancelled, and ends playback without stepping or scheduling again.
        owner->cancel();
        _clock->advance(5000);
        QCOMPARE(_ticks, QList<qint64>{500});
        QVERIFY(!_container->read(playbackProvider(kScope)).playing);
        QCOMPARE(_clock->pendingCount(), 0);
    }

    void nothingFiresAfterDisposal() {
        playback().start(tick(), nullptr);
        // Disposes of the container while a timer is pending and without calling stop(), so
        // disposal itself has to cancel the timer.
        _container.reset();
        _clock->advance(5000);
        QVERIFY(_ticks.isEmpty());
        QCOMPARE(_clock->pendingCount(), 0);
    }

    void labels() {
        QStringList all;
        // Also fixes the order of allPlaySpeeds(), from the shortest interval to the longest.
        for (PlaySpeed s : allPlaySpeeds()) all << playSpeedLabel(s);
        QCOMPARE(all, (QStringList{"0.25s", "0.5s", "1s", "1.5s", "2s"}));
    }
};

QTEST_GUILESS_MAIN(TrainingPlayback)
#include "test_training_playback.moc"
