#pragma once
// The server calls of the home and wallet pages. They belong to the training repository; the
// application fills this hook from it (app/wiring_home.cpp), so the home feature does not reach
// into the training feature, and tests answer the calls themselves.

#include "core/state/providers.h"
#include "features/home/model/achievements.h"
#include "features/home/model/leaderboard.h"
#include "features/home/model/tier_status.h"
#include "features/home/model/wallet.h"
#include "features/profile/model/train_profile.h"

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

struct HomeApi {
    std::function<QCoro::Task<TrainProfile>()> profile;
    std::function<QCoro::Task<TierStatus>()> tier;
    std::function<QCoro::Task<Leaderboard>()> leaderboard;
    std::function<QCoro::Task<AchievementBook>()> achievements;
    std::function<QCoro::Task<WalletSummary>()> wallet;
};

// Rebuilt whenever the training repository is.
extern const Provider<std::shared_ptr<const HomeApi>> homeApiProvider;

// The counter of started, finished and replayed sessions; the application wires it to the
// training core's counter.
extern const Provider<int> homeSessionsRevisionProvider;

}  // namespace vl
