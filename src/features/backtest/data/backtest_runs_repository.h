#pragma once
// The saved backtest reports of the trainee's account: list, save, open and delete. It calls the
// shared API client directly. Offsets, job ids and report ids that cannot be valid are refused
// before any request with ApiException status 422.

#include "core/state/providers.h"
#include "features/backtest/model/saved_backtest_run.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

class ApiClient;

class BacktestRunsRepository {
public:
    static constexpr int kPageSize = 20;

    explicit BacktestRunsRepository(std::shared_ptr<ApiClient> client);

    QCoro::Task<SavedBacktestRunPage> list(int offset);
    QCoro::Task<SavedBacktestRunSummary> save(QString jobId);
    QCoro::Task<SavedBacktestRunDetail> detail(QString id);
    QCoro::Task<void> remove(QString id);

private:
    std::shared_ptr<ApiClient> _client;
};

// Rebuilt with the shared API client; callers read it at the moment of each call.
extern const Provider<std::shared_ptr<BacktestRunsRepository>> backtestRunsRepositoryProvider;

}  // namespace vl
