#include "app/feature_wiring.h"

#include "core/auth/auth_controller.h"
#include "core/state/providers.h"
#include "features/home/state/home_api.h"
#include "features/home/state/home_sources.h"
#include "features/learn/state/learn_providers.h"
#include "features/stats/state/stats_sources.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"

#include <memory>

namespace vl {
namespace {

QCoro::Task<std::optional<DailyQuestion>> watchDaily(Ref& ref) { co_return co_await ref.watchFuture(dailyQuestionProvider); }
QCoro::Task<std::optional<ActivePointer>> watchPointer(Ref& ref) { co_return co_await ref.watchFuture(activePointerProvider); }
QCoro::Task<QList<TrainMode>> watchModes(Ref& ref) { co_return co_await ref.watchFuture(trainModesProvider); }
QCoro::Task<LearnCourse> watchCourse(Ref& ref) { co_return co_await ref.watchFuture(learnCourseProvider); }
QCoro::Task<TrainReport> watchReport(Ref& ref) { co_return co_await ref.watchFuture(trainReportProvider); }

// The recent history of a signed-in trainee (empty for a guest), fetched again on a new sign-in
// state and after a session is started, finished or replayed.
QCoro::Task<QList<SessionRecord>> fetchHistory(Ref& ref) {
    ref.watch(sessionsRevisionProvider);
    if (!refetchOnAuthChange(ref)) co_return QList<SessionRecord>{};
    std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
    co_return co_await repository->history();
}

QCoro::Task<TrainWeek> fetchWeek(Ref& ref) {
    refetchOnAuthChange(ref);
    std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
    co_return co_await repository->fetchWeek();
}

}  // namespace

void wireHome(ProviderContainer& container) {
    container.overrideWith(homeApiProvider, [](Ref& ref) -> std::shared_ptr<const HomeApi> {
        std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
        return std::make_shared<const HomeApi>(HomeApi{
            .profile = [repository] { return repository->profile(); },
            .tier = [repository] { return repository->tier(); },
            .leaderboard = [repository] { return repository->leaderboard(); },
            .achievements = [repository] { return repository->achievements(); },
            .wallet = [repository] { return repository->wallet(); },
        });
    });
    container.overrideWith(homeSessionsRevisionProvider, [](Ref& ref) { return ref.watch(sessionsRevisionProvider); });
    container.overrideWith(homeDailyQuestionProvider, watchDaily);
    container.overrideWith(homeActivePointerProvider, watchPointer);
    container.overrideWith(homeHistoryProvider, fetchHistory);
    container.overrideWith(homeModesProvider, watchModes);
    container.overrideWith(homeLearnCourseProvider, watchCourse);
    container.overrideWithValue(homeRefreshOthersProvider, std::function<void()>([] {
        appContainer().invalidate(activePointerProvider);
    }));
    container.overrideWith(statsReportProvider, watchReport);
    container.overrideWith(statsWeekProvider, fetchWeek);
}

}  // namespace vl
