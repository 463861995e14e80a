/*
 * Defines the providers through which the lobby reaches other features. The data hooks have no
 * source here: until the application overrides them, reading one ends in an error instead of data.
 * The sheets and the session revision have defaults, so they can be read without an override.
 */
#include "features/lobby/state/lobby_hooks.h"

namespace vl {
namespace {

template <class T>
FutureProvider<T> hook(const QString& name) {
    // The lambda holds no co_await or co_return, so it is a plain function that throws when called
    // instead of handing back a task; the name is copied in for the error.
    return FutureProvider<T>(name, [name](Ref&) -> QCoro::Task<T> { throw MissingOverrideError(name); });
}

}  // namespace

const Provider<std::shared_ptr<const LobbyApi>> lobbyApiProvider =
    Provider<std::shared_ptr<const LobbyApi>>::mustOverride(QStringLiteral("lobbyApiProvider"));
const Provider<std::shared_ptr<const LobbySheets>> lobbySheetsProvider(
    QStringLiteral("lobbySheetsProvider"), [](Ref&) { return std::make_shared<const LobbySheets>(); });
// Without an override the revision stays 0, so nothing that watches it is prompted to read again.
const Provider<int> lobbySessionsRevisionProvider(QStringLiteral("lobbySessionsRevisionProvider"), [](Ref&) { return 0; });

const FutureProvider<QList<TrainMode>> lobbyModesProvider = hook<QList<TrainMode>>(QStringLiteral("lobbyModesProvider"));
const FutureProvider<QList<TrainPattern>> lobbyPatternsProvider =
    hook<QList<TrainPattern>>(QStringLiteral("lobbyPatternsProvider"));
const FutureProvider<QList<TrainGoal>> lobbyGoalsProvider = hook<QList<TrainGoal>>(QStringLiteral("lobbyGoalsProvider"));
const FutureProvider<std::optional<QString>> lobbyStandingGoalProvider =
    hook<std::optional<QString>>(QStringLiteral("lobbyStandingGoalProvider"));
const FutureProvider<StrategyBook> lobbyStrategyBookProvider = hook<StrategyBook>(QStringLiteral("lobbyStrategyBookProvider"));
const FutureProvider<LearnLinks> lobbyLearnLinksProvider = hook<LearnLinks>(QStringLiteral("lobbyLearnLinksProvider"));
const FutureProvider<std::optional<TrainProfile>> lobbyProfileProvider =
    hook<std::optional<TrainProfile>>(QStringLiteral("lobbyProfileProvider"));

}  // namespace vl
