#include "features/home/state/home_boards.h"

#include "core/auth/auth_controller.h"
#include "core/network/failure_policy.h"
#include "features/home/state/home_api.h"

namespace vl {
namespace {

std::shared_ptr<const HomeApi> watchApi(Ref& ref) {
    ref.watch(homeSessionsRevisionProvider);
    watchSignedIn(ref);
    return ref.watch(homeApiProvider);
}

QCoro::Task<TierStatus> buildTier(Ref& ref) {
    const auto api = watchApi(ref);
    co_return co_await api->tier();
}

QCoro::Task<Leaderboard> buildLeaderboard(Ref& ref) {
    const auto api = watchApi(ref);
    co_return co_await api->leaderboard();
}

QCoro::Task<AchievementBook> buildAchievements(Ref& ref) {
    const auto api = watchApi(ref);
    co_return co_await api->achievements();
}

// A settled game pays into the wallet: read again after every game, like the other boards.
QCoro::Task<WalletSummary> buildWallet(Ref& ref) {
    ref.watch(homeSessionsRevisionProvider);
    watchSignedIn(ref);
    const auto api = ref.watch(homeApiProvider);
    co_return co_await api->wallet();
}

// A wallet that could not be read is tried again like a failed call before its error card shows;
// every other failure follows the program's policy.
std::optional<std::chrono::milliseconds> walletRetry(int retryCount, std::exception_ptr error,
                                                     std::chrono::milliseconds elapsed) {
    try {
        std::rethrow_exception(error);
    } catch (const WalletParseException&) {
        return vlRetryDelay(retryCount, elapsed);
    } catch (...) {
    }
    return vlRetryPolicy(retryCount, error, elapsed);
}

}  // namespace

const FutureProvider<TierStatus> tierProvider = FutureProvider<TierStatus>(QStringLiteral("tierProvider"), buildTier).autoDispose();
const FutureProvider<Leaderboard> leaderboardProvider =
    FutureProvider<Leaderboard>(QStringLiteral("leaderboardProvider"), buildLeaderboard).autoDispose();
const FutureProvider<AchievementBook> achievementsProvider =
    FutureProvider<AchievementBook>(QStringLiteral("achievementsProvider"), buildAchievements).autoDispose();
const FutureProvider<WalletSummary> walletProvider =
    FutureProvider<WalletSummary>(QStringLiteral("walletProvider"), buildWallet).autoDispose().retry(walletRetry);

}  // namespace vl
