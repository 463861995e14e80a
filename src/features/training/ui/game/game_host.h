#pragma once
// The session core of one training page: its session controller, its chart and autoplay. Each page
// makes its own host, so a page pushed over a game (the daily question) has a game of its own and
// "back" finds the covered game as it was. Tests put a fake in its place through the factory.

#include "core/state/providers.h"
#include "features/training/state/session_controller.h"
#include "features/training/ui/game/game_commands.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vl {

class GameHost : public SessionDesk {
public:
    using Listener = std::function<void(const std::optional<SessionUiState>& previous, const SessionUiState& next)>;

    virtual const SessionUiState& state() const = 0;
    // One listener: the page. Called after every change of the state.
    virtual void setListener(Listener listener) = 0;
    // Called on every change of autoplay (playing or speed).
    virtual void setPlaybackListener(std::function<void()> listener) = 0;
    virtual VlChartController& chart() = 0;

    virtual QCoro::Task<void> start(SessionStart request) = 0;
    virtual QCoro::Task<void> resume(QString sessionId, std::optional<QString> lesson) = 0;
    virtual void setNoHint(bool noHint) = 0;
    virtual void clearHint() = 0;
    // While the session is being confirmed: reads it now.
    virtual void confirm() = 0;
    // Sends again the action that failed without being carried out.
    virtual void retry() = 0;
};

using GameHostFactory = std::function<std::unique_ptr<GameHost>()>;
// By default a host over the session controller of a new game scope (session_game_host.h).
extern const Provider<GameHostFactory> gameHostFactoryProvider;

// A game opened away from a training page (the review's replay and new game), handed to the
// training page shown next, which plays it as its own and shows its state: the game opened, or
// what became of the press.
class GameHandOver {
public:
    void put(std::unique_ptr<GameHost> host) { _host = std::move(host); }
    std::unique_ptr<GameHost> take() { return std::exchange(_host, nullptr); }

private:
    std::unique_ptr<GameHost> _host;
};
extern const Provider<std::shared_ptr<GameHandOver>> gameHandOverProvider;

// A game opened away from a training page, with the training location that shows it: "/training"
// with "session" (a replay; "" when none opened) or with "mode" (a new game).
struct GameOpenedAway {
    std::unique_ptr<GameHost> host;
    QString location;
    // Hands the game over; the training page built next for `location` takes it.
    QString handOver();
};

// Opens a replay of `replayOf`, or else a new game of `mode`, on a game of its own.
QCoro::Task<GameOpenedAway> openGameAway(std::optional<QString> replayOf, QString mode);

// Where the trainee asked for a game opened away: the router's entry then, and the window's
// snack-bar host, taken before the call.
struct AskedFrom {
    quint64 entry = 0;
    QPointer<QWidget> host;
};
AskedFrom askedFrom(QWidget* context);

// Shows the game on its training page while the trainee is still where they asked for it (`go`:
// in place of the stack, else over it). Once they have left, the game is not shown over where they
// went: they are told of it there, with the way to it ("重打的这一局开好了 · 去打").
void showGameOpenedAway(GameOpenedAway game, const AskedFrom& asked, bool go);

}  // namespace vl
