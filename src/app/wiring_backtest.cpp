/*
 * Lets the backtest feature run on the training feature's data without including it: job calls go
 * to the training repository, and the mode and pattern lists are forwarded from the training
 * providers.
 */
#include "app/feature_wiring.h"

#include "core/state/providers.h"
#include "features/backtest/state/backtest_hooks.h"
#include "features/training/state/train_providers.h"
#include "features/training/data/train_repository.h"

namespace vl {

namespace {

// QCoro tasks start eagerly, so `ref` is used before the first suspension and not after it.
QCoro::Task<QList<TrainMode>> trainModes(Ref& ref) { co_return co_await ref.watchFuture(trainModesProvider); }
QCoro::Task<QList<TrainPattern>> trainPatterns(Ref& ref) { co_return co_await ref.watchFuture(trainPatternsProvider); }

}  // namespace

void wireBacktest(ProviderContainer& container) {
    container.overrideWith(backtestJobsProvider, [](Ref& ref) -> std::shared_ptr<const BacktestJobs> {
        std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
        // Both lambdas hold the shared_ptr, so the repository lives as long as either of them
        // does.
        return std::make_shared<const BacktestJobs>(BacktestJobs{
            .start = [repository](Json request, CancelToken cancel) {
                return repository->startBacktest(std::move(request), std::move(cancel));
            },
            .poll = [repository](QString jobId, CancelToken cancel) {
                return repository->pollBacktest(std::move(jobId), std::move(cancel));
            },
        });
    });
    container.overrideWith(backtestModesProvider, trainModes);
    container.overrideWith(backtestPatternsProvider, trainPatterns);
}

}  // namespace vl
