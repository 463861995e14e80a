#pragma once
// The tier status, the season leaderboard and the achievements: each asked of the server also for
// a signed-out user, and fetched again after every started, finished or replayed session and when
// the user signs in or out.

#include "core/state/providers.h"
#include "features/home/model/achievements.h"
#include "features/home/model/leaderboard.h"
#include "features/home/model/tier_status.h"
#include "features/home/model/wallet.h"

namespace vl {

// Each disposed with its last listener. The wallet follows only the signed-in identity.
extern const FutureProvider<TierStatus> tierProvider;
extern const FutureProvider<Leaderboard> leaderboardProvider;
extern const FutureProvider<AchievementBook> achievementsProvider;
extern const FutureProvider<WalletSummary> walletProvider;

}  // namespace vl
