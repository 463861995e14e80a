/*
 * Connects the home and stats hooks to the training, learning and lobby features by overriding the
 * providers they read. The data hooks are small coroutines that await a source provider and hand
 * its value on. The refresh hooks work from the other end: they invalidate those same source
 * providers through appContainer(). Repository calls and widget builders are packed into const
 * structs that their readers share.
 */
#include "app/feature_wiring.h"

#include "core/auth/auth_controller.h"
#include "core/state/providers.h"
#include "features/home/state/home_api.h"
#include "features/home/state/home_chrome.h"
#include "features/home/state/home_sources.h"
#include "features/learn/state/learn_providers.h"
#include "features/lobby/state/lobby_providers.h"
#include "features/lobby/ui/views/lobby_cards.h"
#include "features/lobby/ui/views/top_bar_actions.h"
#include "features/stats/state/stats_sources.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"

#include <memory>

namespace vl {
namespace {

// These forwarders use `ref` only before their first suspension, because a QCoro task starts
// running as soon as it is called. The frame keeps a mere reference, so a line added after the
// co_await can't count on it.
QCoro::Task<std::optional<DailyQuestion>> watchDaily(Ref& ref) { co_return co_await ref.watchFuture(dailyQuestionProvider); }
QCoro::Task<std::optional<ActivePointer>> watchPointer(Ref& ref) { co_return co_await ref.watchFuture(activePointerProvider); }
QCoro::Task<QList<TrainMode>> watchModes(Ref& ref) { co_return co_await ref.watchFuture(trainModesProvider); }
QCoro::Task<LearnCourse> watchCourse(Ref& ref) { co_return co_await ref.watchFuture(learnCourseProvider); }
QCoro::Task<TrainReport> watchReport(Ref& ref) { co_return co_await ref.watchFuture(trainReportProvider); }

QCoro::Task<QList<SessionRecord>> watchHistory(Ref& ref) { co_return co_await ref.watchFuture(historyProvider); }
QCoro::Task<std::optional<TrainSuggestion>> watchSuggestion(Ref& ref) { co_return co_await ref.watchFuture(suggestionProvider); }
QCoro::Task<ModePools> watchPools(Ref& ref) { co_return co_await ref.watchFuture(modePoolsProvider); }

// No theme stands for a week that failed.
QCoro::Task<TrainWeek> watchWeek(Ref& ref) {
    const std::optional<TrainWeek> week = co_await ref.watchFuture(weekProvider);
    // An empty optional becomes a default TrainWeek, so readers of the stats hook have no missing
    // case to handle. An exception thrown by the await is not caught here and still reaches them.
    co_return week.value_or(TrainWeek{});
}

}  // namespace

void wireHome(ProviderContainer& container) {
    container.overrideWith(homeApiProvider, [](Ref& ref) -> std::shared_ptr<const HomeApi> {
        std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
        // Each lambda keeps its own shared_ptr copy, so a call taken out of the struct still has
        // its repository.
        return std::make_shared<const HomeApi>(HomeApi{
            .profile = [repository] { return repository->profile(); },
            .tier = [repository] { return repository->tier(); },
            .leaderboard = [repository] { return repository->leaderboard(); },
            .achievements = [repository] { return repository->achievements(); },
            .wallet = [repository] { return repository->wallet(); },
        });
    });
    // The revision is a plain value rather than a future, so a lambda returns it directly and no
    // coroutine is needed.
    container.overrideWith(homeSessionsRevisionProvider, [](Ref& ref) { return ref.watch(sessionsRevisionProvider); });
    container.overrideWith(homeDailyQuestionProvider, watchDaily);
    container.overrideWith(homeActivePointerProvider, watchPointer);
    container.overrideWith(homeHistoryProvider, watchHistory);
    container.overrideWith(homeModePoolsProvider, watchPools);
    container.overrideWith(homeModesProvider, watchModes);
    container.overrideWith(homeLearnCourseProvider, watchCourse);
    // The lambdas capture nothing and look up appContainer() when they run, not the `container`
    // being wired. They name the source providers, since the home hooks only forward those.
    container.overrideWithValue(homeRefreshProvider, HomeRefresh{
                                                         .daily = [] { appContainer().invalidate(dailyQuestionProvider); },
                                                         .modes = [] { appContainer().invalidate(trainModesProvider); },
                                                         .pull =
                                                             [] {
                                                                 ProviderContainer& app = appContainer();
                                                                 // A pull renews history, active pointer and
                                                                 // suggestion together; the daily question and the
                                                                 // modes are left to their own hooks above.
                                                                 app.invalidate(historyProvider);
                                                                 app.invalidate(activePointerProvider);
                                                                 app.invalidate(suggestionProvider);
                                                             },
                                                         .pointer = [] { appContainer().invalidate(activePointerProvider); },
                                                     });
    // The lambda is converted to std::function here, so the override is handed that type and not a
    // closure type.
    container.overrideWithValue(statsReportRefreshProvider, std::function<void()>([] { appContainer().invalidate(trainReportProvider); }));
    container.overrideWith(homeSuggestionProvider, watchSuggestion);
    container.overrideWithValue(homeChromeProvider, std::make_shared<const HomeChrome>(HomeChrome{
        .topBarActions = [](QWidget* context) { return vlTopBarActions(context, false); },
        .suggestionCard = [](const std::optional<TrainSuggestion>& suggestion) -> QWidget* {
            // No parent is passed, so the caller has to place the card in a layout or parent, or
            // delete it. QMargins() is zero on all four sides.
            return new SuggestionCard(suggestion, QMargins(), true);
        },
    }));
    container.overrideWith(statsReportProvider, watchReport);
    container.overrideWith(statsWeekProvider, watchWeek);
}

}  // namespace vl
