/*
 * Turns the chosen speed into a repeating timer that calls the tick given to start(). One table
 * ties each speed to its interval, label and stored name, and build() reads that name back.
 * start(), stop() and setSpeed() share the state and a single timer; a firing checks the state
 * again before it calls the tick.
 */
#include "features/training/state/playback.h"

#include "core/async/fire_and_forget.h"
#include "core/network/failure_kind.h"
#include "core/storage/prefs_store.h"
#include "core/storage/storage_providers.h"

#include <QDebug>

namespace vl {

namespace {

const QString kSpeedKey = QStringLiteral("vl.play_speed");

struct SpeedInfo {
    PlaySpeed speed;
    int intervalMs;
    const char* label;
    const char* name;
};

// Rows must keep the order of the enum, since infoOf() uses the enum value as the index: x15 has
// value 3 and so gets row 3, 1500 ms.
constexpr SpeedInfo kSpeeds[] = {
    {PlaySpeed::x025, 250, "0.25s", "x025"}, {PlaySpeed::x05, 500, "0.5s", "x05"}, {PlaySpeed::x1, 1000, "1s", "x1"},
    {PlaySpeed::x15, 1500, "1.5s", "x15"},   {PlaySpeed::x2, 2000, "2s", "x2"},
};

const SpeedInfo& infoOf(PlaySpeed speed) { return kSpeeds[static_cast<int>(speed)]; }

}  // namespace

int playSpeedIntervalMs(PlaySpeed speed) { return infoOf(speed).intervalMs; }
QString playSpeedLabel(PlaySpeed speed) { return QString::fromLatin1(infoOf(speed).label); }
QString playSpeedName(PlaySpeed speed) { return QString::fromLatin1(infoOf(speed).name); }

std::optional<PlaySpeed> playSpeedNamed(const QString& name) {
    for (const SpeedInfo& info : kSpeeds) {
        if (name == QLatin1String(info.name)) return info.speed;
    }
    return std::nullopt;
}

const QList<PlaySpeed>& allPlaySpeeds() {
    static const QList<PlaySpeed> all{PlaySpeed::x025, PlaySpeed::x05, PlaySpeed::x1, PlaySpeed::x15, PlaySpeed::x2};
    return all;
}

PlaybackController::~PlaybackController() { cancelTimer(); }

PlaybackState PlaybackController::build(Ref& ref) {
    const std::optional<QString> stored = ref.watch(prefsProvider)->getString(kSpeedKey);
    ref.onDispose([this] { cancelTimer(); });
    PlaybackState initial;
    // A stored name that no row carries gives x05; with nothing stored, the default of
    // PlaybackState gives the same.
    if (stored) initial.speed = playSpeedNamed(*stored).value_or(PlaySpeed::x05);
    return initial;
}

void PlaybackController::start(Tick tick, CancelToken owner) {
    _tick = std::move(tick);
    _owner = std::move(owner);
    PlaybackState next = state();
    next.playing = true;
    setState(next);
    restartTimer();
}

void PlaybackController::stop() {
    cancelTimer();
    _tick = nullptr;
    _owner.reset();
    // Timer, tick and owner are dropped before this check, so they go even when no state is left
    // to change.
    if (!mounted() || !state().playing) return;
    PlaybackState next = state();
    next.playing = false;
    setState(next);
}

QCoro::Task<void> PlaybackController::setSpeed(PlaySpeed speed) {
    if (speed == state().speed) co_return;
    PlaybackState next = state();
    next.speed = speed;
    setState(next);
    // restartTimer() takes the interval from the state, so the new speed must be set by now. While
    // paused, the next start() picks it up.
    if (next.playing) restartTimer();
    std::shared_ptr<PrefsStore> prefs = ref().read(prefsProvider);
    try {
        // The new speed is already in effect, and a failed write does not take it back. No member
        // is used after this wait.
        co_await prefs->setString(kSpeedKey, playSpeedName(speed));
    } catch (...) {
        qDebug().noquote() << QStringLiteral("保存播放速度失败: ") + failureLabel(std::current_exception());
    }
}

void PlaybackController::restartTimer() {
    cancelTimer();
    _timer = Scheduler::current().periodic(playSpeedIntervalMs(state().speed), [this] { fire(); });
}

void PlaybackController::cancelTimer() {
    if (_timer) Scheduler::current().cancel(*_timer);
    // With the id cleared, a further call does nothing, as when stop() is followed by the
    // destructor.
    _timer.reset();
}

void PlaybackController::fire() {
    if (!mounted() || !state().playing || !_tick) return;
    if (_owner && _owner->isCancelled()) {
        stop();
        return;
    }
    fireAndForget(_tick(), QStringLiteral("autoplay step"));
}

const NotifierProviderFamily<PlaybackController, int> playbackProvider =
    NotifierProviderFamily<PlaybackController, int>(QStringLiteral("playbackProvider")).autoDispose();

}  // namespace vl
