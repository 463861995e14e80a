/*
 * Fetches the trainee profile through the HomeApi hook and defines the defaults of the hooks it
 * depends on.
 */
#include "features/home/state/home_profile.h"

#include "core/auth/auth_controller.h"
#include "features/home/state/home_api.h"

namespace vl {
namespace {

QCoro::Task<std::optional<TrainProfile>> buildHomeProfile(Ref& ref) {
    // Watched before the early return, so a guest's result depends on the counter too.
    ref.watch(homeSessionsRevisionProvider);
    // A guest gets none without the api being read.
    if (!watchSignedIn(ref)) co_return std::nullopt;
    const auto api = ref.watch(homeApiProvider);
    co_return co_await api->profile();
}

}  // namespace

const Provider<std::shared_ptr<const HomeApi>> homeApiProvider =
    Provider<std::shared_ptr<const HomeApi>>::mustOverride(QStringLiteral("homeApiProvider"));

// A constant 0: unless overridden, the counter never causes a new fetch.
const Provider<int> homeSessionsRevisionProvider(QStringLiteral("homeSessionsRevisionProvider"), [](Ref&) { return 0; });

const FutureProvider<std::optional<TrainProfile>> homeProfileProvider =
    FutureProvider<std::optional<TrainProfile>>(QStringLiteral("homeProfileProvider"), buildHomeProfile).autoDispose();

}  // namespace vl
