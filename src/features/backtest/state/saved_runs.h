#pragma once
// The saved reports list, page by page, and one saved report. The list restarts whenever the
// sign-in changes; the detail follows the signed-in identity too.

#include "core/async/task_slot.h"
#include "core/state/providers.h"
#include "features/backtest/model/saved_backtest_run.h"

#include <QList>
#include <exception>

namespace vl {

struct SavedRunsState {
    QList<SavedBacktestRunSummary> items;
    bool loading = true;
    bool loadingMore = false;
    bool hasMore = false;
    std::exception_ptr error;
    std::exception_ptr moreError;

    bool canLoadMore() const { return hasMore && !loadingMore && !loading; }
};

class SavedRunsController : public Notifier<SavedRunsState> {
public:
    SavedRunsState build(Ref& ref) override;

    // Loads the first page again; asked while a load runs, it does nothing.
    void refresh();
    void loadMore();

private:
    QCoro::Task<void> load(bool reset);

    TaskSlot _kick;
    TaskSlot _loading;
    bool _inFlight = false;
};

extern const NotifierProvider<SavedRunsController> savedRunsControllerProvider;
// One saved report by its id.
extern const FutureProviderFamily<SavedBacktestRunDetail, QString> savedRunDetailProvider;

}  // namespace vl
