// Fills the lobby's hooks: the training repository's calls, the catalogue, the strategy book, the
// trainee profile and the sheets of other features.

#include "app/feature_wiring.h"

#include "core/auth/auth_controller.h"
#include "core/state/providers.h"
#include "features/community/ui/community_sheet.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/ui/strategy_picker_sheet.h"
#include "features/training/data/train_repository.h"
#include "features/update/ui/check_for_updates.h"

namespace vl {
namespace {

bool signedIn(Ref& ref) {
    return ref.watch(authControllerProvider.select(
        [](const AuthState& state) { return state.status == AuthStatus::authenticated; }));
}

QCoro::Task<std::optional<TrainProfile>> profileOf(std::shared_ptr<TrainRepository> repository) {
    co_return co_await repository->profile();
}

QCoro::Task<std::optional<QString>> standingGoalOf(std::shared_ptr<TrainRepository> repository) {
    const StandingGoalSettings settings = co_await repository->settings();
    co_return settings.id;
}

QCoro::Task<std::optional<TrainProfile>> noProfile() { co_return std::nullopt; }

}  // namespace

void wireLobby(ProviderContainer& container) {
    container.overrideWith(lobbyApiProvider, [](Ref& ref) -> std::shared_ptr<const LobbyApi> {
        std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
        return std::make_shared<const LobbyApi>(LobbyApi{
            .recent = [repository] { return repository->history(); },
            .historyPage = [repository](QString filter, bool archived, std::optional<QString> mode, int offset) {
                return repository->historyPage(std::move(filter), archived, std::move(mode), offset);
            },
            .archive = [repository](QString id, bool archived) { return repository->archiveSession(std::move(id), archived); },
            .remove = [repository](QString id) { return repository->deleteSession(std::move(id)); },
            .suggestion = [repository] { return repository->suggestion(); },
            .week = [repository] { return repository->fetchWeek(); },
            .refreshCatalogue = nullptr,
        });
    });
    container.overrideWith(lobbySheetsProvider, [](Ref&) -> std::shared_ptr<const LobbySheets> {
        return std::make_shared<const LobbySheets>(LobbySheets{
            .pickStrategy = showStrategyPickerSheet,
            .glossary = nullptr,
            .community = showCommunitySheet,
            .checkForUpdates = checkForUpdatesInteractive,
        });
    });
    container.overrideWith(lobbyModesProvider, [](Ref& ref) -> QCoro::Task<QList<TrainMode>> {
        return ref.watch(trainRepositoryProvider)->listModes();
    });
    container.overrideWith(lobbyPatternsProvider, [](Ref& ref) -> QCoro::Task<QList<TrainPattern>> {
        signedIn(ref);
        return ref.watch(trainRepositoryProvider)->listPatterns();
    });
    container.overrideWith(lobbyGoalsProvider, [](Ref& ref) -> QCoro::Task<QList<TrainGoal>> {
        return ref.watch(trainRepositoryProvider)->listGoals();
    });
    container.overrideWith(lobbyStandingGoalProvider, [](Ref& ref) -> QCoro::Task<std::optional<QString>> {
        signedIn(ref);
        return standingGoalOf(ref.watch(trainRepositoryProvider));
    });
    container.overrideWith(lobbyStrategyBookProvider, [](Ref& ref) -> QCoro::Task<StrategyBook> {
        co_return co_await ref.watchFuture(strategyBookProvider);
    });
    container.overrideWith(lobbyProfileProvider, [](Ref& ref) -> QCoro::Task<std::optional<TrainProfile>> {
        if (!signedIn(ref)) return noProfile();
        return profileOf(ref.watch(trainRepositoryProvider));
    });
}

}  // namespace vl
