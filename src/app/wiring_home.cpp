#include "app/feature_wiring.h"

#include "core/auth/auth_controller.h"
#include "core/state/providers.h"
#include "features/home/state/home_api.h"
#include "features/home/state/home_sources.h"
#include "features/training/data/train_repository.h"

#include <memory>

namespace vl {
namespace {

// Until the training core's shared providers are wired here, each value refetches on the same
// causes they do: a new sign-in state and a started, finished or replayed session. True when
// signed in.
bool watchCauses(Ref& ref) {
    ref.watch(homeSessionsRevisionProvider);
    return ref.watch(authControllerProvider.select(
        [](const AuthState& state) { return state.status == AuthStatus::authenticated; }));
}

QCoro::Task<std::optional<DailyQuestion>> fetchDaily(Ref& ref) {
    watchCauses(ref);
    std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
    DailyQuestion question = co_await repository->daily();
    if (!question.hasQuestion()) co_return std::nullopt;
    co_return question;
}

QCoro::Task<std::optional<ActivePointer>> fetchActivePointer(Ref& ref) {
    watchCauses(ref);
    std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
    co_return co_await repository->activePointer();
}

QCoro::Task<QList<SessionRecord>> fetchHistory(Ref& ref) {
    if (!watchCauses(ref)) co_return QList<SessionRecord>{};
    std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
    co_return co_await repository->history();
}

QCoro::Task<QList<TrainMode>> fetchModes(Ref& ref) {
    watchCauses(ref);
    std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
    co_return co_await repository->listModes();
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
    container.overrideWith(homeDailyQuestionProvider, fetchDaily);
    container.overrideWith(homeActivePointerProvider, fetchActivePointer);
    container.overrideWith(homeHistoryProvider, fetchHistory);
    container.overrideWith(homeModesProvider, fetchModes);
}

}  // namespace vl
