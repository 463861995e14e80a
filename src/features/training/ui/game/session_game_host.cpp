#include "features/training/ui/game/session_game_host.h"

#include "core/async/fire_and_forget.h"
#include "core/router/vl_location.h"

namespace vl {

const Provider<GameHostFactory> gameHostFactoryProvider(QStringLiteral("gameHostFactoryProvider"), [](Ref& ref) {
    ProviderContainer* container = &ref.container();
    return GameHostFactory([container] { return std::make_unique<SessionGameHost>(*container); });
});

const Provider<std::shared_ptr<GameHandOver>> gameHandOverProvider(QStringLiteral("gameHandOverProvider"),
                                                                  [](Ref&) { return std::make_shared<GameHandOver>(); });

QString GameOpenedAway::handOver() {
    appContainer().read(gameHandOverProvider)->put(std::move(host));
    return location;
}

QCoro::Task<GameOpenedAway> openGameAway(std::optional<QString> replayOf, QString mode) {
    GameOpenedAway game{appContainer().read(gameHostFactoryProvider)(), QString()};
    QCoro::Task<void> open = replayOf ? game.host->replay(*replayOf) : game.host->newGame(mode);
    co_await std::move(open);
    const std::optional<SessionView>& held = game.host->state().view;
    game.location = replayOf ? locationOf(QStringLiteral("/training"), {{QStringLiteral("session"), held ? held->sessionId : QString()}})
                             : locationOf(QStringLiteral("/training"), {{QStringLiteral("mode"), mode}});
    co_return game;
}

SessionGameHost::SessionGameHost(ProviderContainer& container) : _container(container), _scope(newGameScope()) {
    _chartWatch = container.listen(chartControllerProvider(_scope), [](const std::shared_ptr<VlChartController>&) {});
    _chart = container.read(chartControllerProvider(_scope));
    _sessionWatch = container.listen(sessionControllerProvider(_scope), [this](const SessionUiState& next) { publish(next); });
    _playbackWatch = container.listen(playbackProvider(_scope), [this](const PlaybackState&) {
        if (_playbackListener) _playbackListener();
    });
    _state = container.read(sessionControllerProvider(_scope));
}

SessionGameHost::~SessionGameHost() {
    // Synchronously, before anything else goes: no tick may fire into a page being torn down.
    _listener = {};
    _playbackListener = {};
    playback().stop();
}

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

void SessionGameHost::setSpeed(const QString& id) {
    if (const std::optional<PlaySpeed> speed = playSpeedNamed(id)) fireAndForget(playback().setSpeed(*speed), QStringLiteral("播放速度"));
}

}  // namespace vl
