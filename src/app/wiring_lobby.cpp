// Fills the lobby's hooks: the training repository's calls, the training catalogue and state, the
// strategy book, the trainee profile and the sheets of other features.

#include "app/feature_wiring.h"

#include "core/async/fire_and_forget.h"
#include "core/state/providers.h"
#include "features/community/ui/community_sheet.h"
#include "features/home/state/home_profile.h"
#include "features/learn/state/learn_providers.h"
#include "features/learn/ui/learn_link_views.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/help_sheets.h"
#include "features/update/ui/check_for_updates.h"

namespace vl {
namespace {

// The anonymous namespace keeps short names such as `modes` and `profile` local, so another wiring
// source can reuse them without a link clash.
QCoro::Task<QList<TrainMode>> modes(Ref& ref) { co_return co_await ref.watchFuture(trainModesProvider); }
QCoro::Task<QList<TrainPattern>> patterns(Ref& ref) { co_return co_await ref.watchFuture(trainPatternsProvider); }
QCoro::Task<QList<TrainGoal>> goals(Ref& ref) { co_return co_await ref.watchFuture(trainGoalsProvider); }
QCoro::Task<StrategyBook> strategyBook(Ref& ref) { co_return co_await ref.watchFuture(strategyBookProvider); }

QCoro::Task<LearnLinks> learnLinks(Ref& ref) { co_return co_await ref.watchFuture(learnLinksProvider); }

// Narrows the settings to the goal's id, so the lobby hook carries no settings type. The value is
// held in a local because it arrives only after the suspension.
QCoro::Task<std::optional<QString>> standingGoal(Ref& ref) {
    const StandingGoalSettings settings = co_await ref.watchFuture(standingGoalProvider);
    co_return settings.id;
}

// Goes through the home feature's profile provider rather than the training one, which is why the
// result is optional.
QCoro::Task<std::optional<TrainProfile>> profile(Ref& ref) { co_return co_await ref.watchFuture(homeProfileProvider); }

}  // namespace

void wireLobby(ProviderContainer& container) {
    container.overrideWith(lobbyApiProvider, [](Ref& ref) -> std::shared_ptr<const LobbyApi> {
        std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
        // The refresh lambdas run long after this builder has returned, so they capture the
        // container's address and not `ref`. The pointer owns nothing: the container must outlive
        // every copy of these lambdas. Refreshes therefore act on the container that built the
        // API, whichever one that is.
        ProviderContainer* owner = &ref.container();
        return std::make_shared<const LobbyApi>(LobbyApi{
            .recent = [repository] { return repository->history(); },
            .historyPage = [repository](QString filter, bool archived, std::optional<QString> mode, int offset) {
                // `filter` and `mode` are by-value parameters, so they can be moved on without a
                // further copy; a missing mode is passed through as an empty optional.
                return repository->historyPage(std::move(filter), archived, std::move(mode), offset);
            },
            .archive = [repository](QString id, bool archived) { return repository->archiveSession(std::move(id), archived); },
            .remove = [repository](QString id) { return repository->deleteSession(std::move(id)); },
            .suggestion = [repository] { return repository->suggestion(); },
            .week = [repository] { return repository->fetchWeek(); },
            .refreshCatalogue =
                [owner] {
                    // Renews modes, goals and the standing goal in one go. Patterns are not part
                    // of it and have their own refresh, while the standing goal has no other
                    // refresh among these hooks.
                    owner->invalidate(trainModesProvider);
                    owner->invalidate(trainGoalsProvider);
                    owner->invalidate(standingGoalProvider);
                },
            .refreshModes = [owner] { owner->invalidate(trainModesProvider); },
            .refreshPatterns = [owner] { owner->invalidate(trainPatternsProvider); },
            .refreshGoals = [owner] { owner->invalidate(trainGoalsProvider); },
        });
    });
    container.overrideWith(lobbySheetsProvider, [](Ref&) -> std::shared_ptr<const LobbySheets> {
        // The glossary's task is handed to fireAndForget, so its caller gets nothing to await and
        // a failure is only logged under the given label. The community and update functions are
        // stored directly, with their own signatures.
        return std::make_shared<const LobbySheets>(LobbySheets{
            .glossary = [](QWidget* context) { fireAndForget(showGlossarySheet(context), QStringLiteral("名词解释")); },
            .community = showCommunitySheet,
            .checkForUpdates = checkForUpdatesInteractive,
            .lessonIcon = [](const QString& phrase, const LearnLessonRef& lesson) -> QWidget* {
                // Created without a parent, so whoever asks for the icon must give it one or
                // delete it.
                return new LearnRefIcon(phrase, lesson);
            },
        });
    });
    // Forwards the training side's session revision as it is, so the lobby and the home hook
    // follow the same counter.
    container.overrideWith(lobbySessionsRevisionProvider, [](Ref& ref) { return ref.watch(sessionsRevisionProvider); });
    container.overrideWith(lobbyModesProvider, modes);
    container.overrideWith(lobbyPatternsProvider, patterns);
    container.overrideWith(lobbyGoalsProvider, goals);
    container.overrideWith(lobbyStandingGoalProvider, standingGoal);
    container.overrideWith(lobbyStrategyBookProvider, strategyBook);
    container.overrideWith(lobbyProfileProvider, profile);
    container.overrideWith(lobbyLearnLinksProvider, learnLinks);
}

}  // namespace vl
