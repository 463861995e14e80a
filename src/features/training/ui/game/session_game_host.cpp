/*
 * Ties one game's session, autoplay and chart, all looked up by a scope number taken at
 * construction, to the page that shows them. A session change goes through publish, which renews
 * the host's own copy before telling the listener; a playback change carries no data, so the page
 * reads the values back. The free functions open a game with no page around it: openGameAway
 * builds a host and awaits the opening, then showGameOpenedAway either puts that host in the
 * hand-over slot and navigates, or leaves it owned by a snackbar's action until that is tapped.
 */
#include "features/training/ui/game/session_game_host.h"

#include "core/async/fire_and_forget.h"
#include "core/router/router_provider.h"
#include "core/router/vl_location.h"
#include "design/feedback/vl_snackbar.h"

namespace vl {

const Provider<GameHostFactory> gameHostFactoryProvider(QStringLiteral("gameHostFactoryProvider"), [](Ref& ref) {
    // The factory outlives this call, so it keeps the container's address and not the Ref. Each
    // host made by it holds a reference to the same container, which must therefore outlive them.
    ProviderContainer* container = &ref.container();
    return GameHostFactory([container] { return std::make_unique<SessionGameHost>(*container); });
});

const Provider<std::shared_ptr<GameHandOver>> gameHandOverProvider(QStringLiteral("gameHandOverProvider"),
                                                                  [](Ref&) { return std::make_shared<GameHandOver>(); });

// Moves the host out, so this object is spent afterwards and the call is good for one use. The
// host is in the slot before the caller gets the location to navigate to.
QString GameOpenedAway::handOver() {
    appContainer().read(gameHandOverProvider)->put(std::move(host));
    return location;
}

// The arguments are taken by value because they must last across the wait. With `replayOf` set,
// `mode` plays no part.
QCoro::Task<GameOpenedAway> openGameAway(std::optional<QString> replayOf, QString mode) {
    GameOpenedAway game{appContainer().read(gameHostFactoryProvider)(), QString()};
    QCoro::Task<void> open = replayOf ? game.host->replay(*replayOf) : game.host->newGame(mode);
    co_await std::move(open);
    // Read only after the wait, when the host's state tells what came of it. A replay's location
    // carries the id of the session now held, not `replayOf`, and an empty id when no view
    // arrived.
    const std::optional<SessionView>& held = game.host->state().view;
    game.location = replayOf ? locationOf(QStringLiteral("/training"), {{QStringLiteral("session"), held ? held->sessionId : QString()}})
                             : locationOf(QStringLiteral("/training"), {{QStringLiteral("mode"), mode}});
    co_return game;
}

// To be taken when the trainee asks, before the opening is awaited: showGameOpenedAway compares
// this entry id with the current one to tell whether the page was left meanwhile.
AskedFrom askedFrom(QWidget* context) { return {vlRouter().current().id, VlSnackbarHost::of(context)}; }

namespace {

// What the opening came to, for a trainee who has left the page that asked: the lost answer's own
// words when it was lost, else whether the game opened.
QString openedAwayText(const SessionUiState& state, bool replay) {
    const QString game = replay ? QStringLiteral("重打的这一局") : QStringLiteral("新的一局");
    // Comes before the success test: while the outcome is unconfirmed, a view in the state proves
    // neither success nor failure.
    if (state.outcomeAway || state.confirming) return state.error.value_or(game + QStringLiteral("开没开成还在确认"));
    // A view alone is not enough: one that is finished, or that stands beside an error, counts as
    // not opened.
    if (state.view && !state.view->isFinished() && !state.error) return game + QStringLiteral("开好了");
    return (replay ? QStringLiteral("重打这一局") : QStringLiteral("开新的一局")) + QStringLiteral("没成功");
}

}  // namespace

void showGameOpenedAway(GameOpenedAway game, const AskedFrom& asked, bool go) {
    const std::shared_ptr<VlRouter> router = appContainer().read(routerProvider);
    if (router->current().id == asked.entry) {
        const QString location = game.handOver();
        if (go)
            router->go(location);
        else
            router->push(location);
        return;
    }
    // The snackbar host may be gone by now. Then nothing is shown, and `game` ends with this call.
    auto* host = qobject_cast<VlSnackbarHost*>(asked.host.data());
    if (!host) return;
    const bool replay = game.location.contains(QStringLiteral("session="));
    const SessionUiState& state = game.host->state();
    VlSnackBar bar;
    bar.message = openedAwayText(state, replay);
    bar.durationMs = 0;  // it holds the game until the trainee goes to it or dismisses it
    // The training page shows the game, or why it did not open with its retry.
    bar.actionLabel = state.view && !state.error ? QStringLiteral("去打") : QStringLiteral("去看");
    // Moved only after the message and label were worked out from it. Sharing lets copies of the
    // action work on one game: once a tap has handed it over, `held->host` is empty and a further
    // tap does nothing. The router is held weakly, so a waiting snackbar does not keep it alive.
    auto held = std::make_shared<GameOpenedAway>(std::move(game));
    bar.onAction = [held, weak = std::weak_ptr<VlRouter>(router)] {
        const std::shared_ptr<VlRouter> to = weak.lock();
        if (to && held->host) to->push(held->handOver());
    };
    bar.key = QStringLiteral("game-opened-away");
    host->show(bar);
}

SessionGameHost::SessionGameHost(ProviderContainer& container) : _container(container), _scope(newGameScope()) {
    // The callback is empty because only the subscription matters: it keeps this scope's chart in
    // being for as long as the host.
    _chartWatch = container.listen(chartControllerProvider(_scope), [](const std::shared_ptr<VlChartController>&) {});
    _chart = container.read(chartControllerProvider(_scope));
    _sessionWatch = container.listen(sessionControllerProvider(_scope), [this](const SessionUiState& next) { publish(next); });
    _playbackWatch = container.listen(playbackProvider(_scope), [this](const PlaybackState&) {
        if (_playbackListener) _playbackListener();
    });
    // The first state is read directly; no page can have set a listener yet, so nobody needs
    // telling.
    _state = container.read(sessionControllerProvider(_scope));
}

SessionGameHost::~SessionGameHost() {
    // Synchronously, before anything else goes: no tick may fire into a page being torn down.
    _listener = {};
    // Cleared before stop(), whose state change could otherwise reach the page through the
    // playback watch, which is still subscribed here.
    _playbackListener = {};
    playback().stop();
}

// The old state is copied first and the new one stored before the call, so a listener can compare
// the two and already gets the new one from state().
void SessionGameHost::publish(const SessionUiState& next) {
    const SessionUiState previous = _state;
    _state = next;
    if (_listener) _listener(previous, _state);
}

SessionController& SessionGameHost::session() const { return _container.notifier(sessionControllerProvider(_scope)); }
PlaybackController& SessionGameHost::playback() const { return _container.notifier(playbackProvider(_scope)); }

// The actions hand back the controller's own tasks: the controller guards its waits, so nothing of
// the host is touched after the page that owns it is gone.
QCoro::Task<void> SessionGameHost::start(SessionStart request) { return session().start(std::move(request)); }

QCoro::Task<void> SessionGameHost::resume(QString sessionId, std::optional<QString> lesson) {
    return session().resume(std::move(sessionId), std::move(lesson));
}

QCoro::Task<void> SessionGameHost::step(int bars) { return session().step(bars); }

QCoro::Task<void> SessionGameHost::order(std::optional<double> pct, QString side, std::optional<qint64> qty,
                                         std::optional<QString> reason) {
    // The controller takes an int, so `qty` must fit in one. An absent quantity stays absent and
    // does not become zero.
    const std::optional<int> units = qty ? std::optional<int>(int(*qty)) : std::nullopt;
    return session().order(pct, std::move(side), units, std::move(reason));
}

QCoro::Task<void> SessionGameHost::finish() { return session().finish(); }

QCoro::Task<void> SessionGameHost::setBracket(std::optional<double> stopLoss, std::optional<double> takeProfit) {
    return session().setBracket(stopLoss, takeProfit);
}

QCoro::Task<void> SessionGameHost::newGame(QString mode) { return session().newGame(std::move(mode)); }
QCoro::Task<void> SessionGameHost::replay(QString sessionId) { return session().replay(std::move(sessionId)); }
void SessionGameHost::setNoHint(bool noHint) { session().setNoHint(noHint); }
void SessionGameHost::clearHint() { session().clearHint(); }
void SessionGameHost::confirm() { session().confirm(); }
void SessionGameHost::retry() { session().retry(); }

bool SessionGameHost::playing() const { return _container.read(playbackProvider(_scope)).playing; }

// Each tick steps one bar. The closure holds the controller and not the host, and the controller's
// own dispose token goes with it, tying the run to the object the pointer needs.
void SessionGameHost::play() {
    SessionController* controller = &session();
    playback().start([controller] { return controller->step(1); }, controller->disposeToken());
}

void SessionGameHost::stopPlay() { playback().stop(); }

QList<PlaySpeedChoice> SessionGameHost::speeds() const {
    QList<PlaySpeedChoice> all;
    for (PlaySpeed speed : allPlaySpeeds()) all.append({playSpeedName(speed), playSpeedLabel(speed)});
    return all;
}

PlaySpeedChoice SessionGameHost::speed() const {
    const PlaySpeed current = _container.read(playbackProvider(_scope)).speed;
    return {playSpeedName(current), playSpeedLabel(current)};
}

// Takes the ids that speeds() gives out; an unknown id leaves the speed as it is.
void SessionGameHost::setSpeed(const QString& id) {
    if (const std::optional<PlaySpeed> speed = playSpeedNamed(id)) fireAndForget(playback().setSpeed(*speed), QStringLiteral("播放速度"));
}

}  // namespace vl
