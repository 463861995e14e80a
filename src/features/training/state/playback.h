#pragma once
// Autoplay: while it plays, a periodic timer steps the session through a tick the training screen
// supplies. The speed is kept in the preferences, so every game starts at the last speed chosen;
// play state belongs to one game (one per training page, keyed by its game scope). A tick belongs
// to an owner (the session controller): once the owner is gone, a firing stops autoplay instead of
// calling the tick.

#include "core/async/cancel_token.h"
#include "core/async/scheduler.h"
#include "core/state/providers.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

enum class PlaySpeed { x025, x05, x1, x15, x2 };

int playSpeedIntervalMs(PlaySpeed speed);
// "0.25s", "0.5s", "1s", "1.5s", "2s"
QString playSpeedLabel(PlaySpeed speed);
// The stored name: "x025" …
QString playSpeedName(PlaySpeed speed);
std::optional<PlaySpeed> playSpeedNamed(const QString& name);
const QList<PlaySpeed>& allPlaySpeeds();

struct PlaybackState {
    bool playing = false;
    PlaySpeed speed = PlaySpeed::x05;

    bool operator==(const PlaybackState&) const = default;
};

class PlaybackController : public Notifier<PlaybackState> {
public:
    using Tick = std::function<QCoro::Task<void>()>;

    // One per game scope; the scope only tells the games apart.
    explicit PlaybackController(int /*gameScope*/) {}
    ~PlaybackController() override;

    PlaybackState build(Ref& ref) override;
    // Plays from now on at the current speed, replacing a running timer. `owner` fires when the
    // tick's target is gone.
    void start(Tick tick, CancelToken owner);
    void stop();
    // A running timer restarts at the new interval; the speed is stored (a failed write is logged).
    QCoro::Task<void> setSpeed(PlaySpeed speed);

private:
    void restartTimer();
    void cancelTimer();
    void fire();

    std::optional<Scheduler::TimerId> _timer;
    Tick _tick;
    CancelToken _owner;
};

// One per game scope (see session_controller.h), gone with the page that plays.
extern const NotifierProviderFamily<PlaybackController, int> playbackProvider;

}  // namespace vl
