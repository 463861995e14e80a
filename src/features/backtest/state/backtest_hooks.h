#pragma once
// What the backtests need of the training feature: starting and polling a job, and the training
// modes and patterns the form offers. The application fills these hooks from the training
// providers; tests fill them with fakes.

#include "core/async/cancel_token.h"
#include "core/state/providers.h"
#include "features/backtest/model/backtest_job.h"
#include "features/training/model/train_mode.h"
#include "features/training/model/train_pattern.h"

#include <QList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

struct BacktestJobs {
    // POST the request map as it is; the job the server answers with. A cancelled token aborts the
    // request, so a controller that goes away leaves nothing waiting.
    std::function<QCoro::Task<BacktestJob>(Json request, CancelToken cancel)> start;
    std::function<QCoro::Task<BacktestJob>(QString jobId, CancelToken cancel)> poll;
};

inline const auto backtestJobsProvider =
    Provider<std::shared_ptr<const BacktestJobs>>::mustOverride(QStringLiteral("backtestJobsProvider"));

// The training modes and the pattern catalogue, as the training feature provides them.
extern const FutureProvider<QList<TrainMode>> backtestModesProvider;
extern const FutureProvider<QList<TrainPattern>> backtestPatternsProvider;

}  // namespace vl
