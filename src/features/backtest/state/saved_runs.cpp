/*
 * Loads the saved reports page by page and joins the pages into one list, and fetches a single
 * report by its id. build() hands out a loading state and schedules refresh(); refresh() and
 * loadMore() both go through load(), which publishes the flags, waits for the repository and then
 * merges the page or keeps the error. _inFlight keeps a second load from starting beside the
 * first, and the _loading slot drops the answer of a superseded one.
 */
#include "features/backtest/state/saved_runs.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/auth_controller.h"
#include "features/backtest/data/backtest_runs_repository.h"

#include <QSet>

namespace vl {

const NotifierProvider<SavedRunsController> savedRunsControllerProvider =
    NotifierProvider<SavedRunsController>(QStringLiteral("savedRunsControllerProvider")).autoDispose();

const FutureProviderFamily<SavedBacktestRunDetail, QString> savedRunDetailProvider =
    FutureProviderFamily<SavedBacktestRunDetail, QString>(
        QStringLiteral("savedRunDetailProvider"),
        [](Ref& ref, const QString& id) -> QCoro::Task<SavedBacktestRunDetail> {
            watchSignedIn(ref);
            std::shared_ptr<BacktestRunsRepository> repository = ref.watch(backtestRunsRepositoryProvider);
            co_return co_await repository->detail(id);
        })
        .autoDispose();

SavedRunsState SavedRunsController::build(Ref& ref) {
    watchSignedIn(ref);
    // A new sign-in starts over: the load of the old one is dropped, not waited for.
    _loading.cancel();
    _inFlight = false;
    // load() reads and sets the state, which exists only once build() has returned, so the first
    // load waits for the next turn.
    _kick.startAfter(0, [this] { refresh(); });
    return SavedRunsState{};
}

void SavedRunsController::refresh() {
    if (_inFlight) return;  // the load under way brings the first page or keeps its own
    fireAndForget(load(true), QStringLiteral("读取已保存的回测报告"));
}

void SavedRunsController::loadMore() {
    if (_inFlight || !state().canLoadMore()) return;
    fireAndForget(load(false), QStringLiteral("读取更多已保存的回测报告"));
}

QCoro::Task<void> SavedRunsController::load(bool reset) {
    const CancelToken task = _loading.start();
    _kick.cancel();
    _inFlight = true;
    // Remembered before the wait, so that a page asked for under one sign-in is not put into the
    // list of another.
    const int revision = ref().read(authControllerProvider).revision;
    SavedRunsState asking = state();
    asking.loading = reset;
    asking.loadingMore = !reset;
    if (reset) {
        asking.hasMore = false;
        asking.error = nullptr;
    } else {
        asking.moreError = nullptr;
    }
    setState(asking);
    std::shared_ptr<BacktestRunsRepository> repository = ref().read(backtestRunsRepositoryProvider);
    std::optional<SavedBacktestRunPage> page;
    std::exception_ptr error;
    try {
        // The number of rows already held says where the next page begins: 0 for a reset, 20 with
        // 20 rows shown.
        page = co_await repository->list(reset ? 0 : static_cast<int>(state().items.size()));
    } catch (...) {
        error = std::current_exception();
    }
    // Checked before _inFlight is cleared, because by now the flag may belong to the load that
    // replaced this one.
    if (task->isCancelled()) co_return;
    _inFlight = false;
    if (page && ref().read(authControllerProvider).revision == revision) {
        SavedRunsState next;
        // Rows held plus a page that overlaps them: a, b followed by b, c gives a, b, c, each id
        // at its first place.
        QSet<QString> seen;
        for (const SavedBacktestRunSummary& row : reset ? QList<SavedBacktestRunSummary>{} : state().items) {
            seen.insert(row.id);
            next.items << row;
        }
        for (const SavedBacktestRunSummary& row : page->items)
            if (!seen.contains(row.id)) {
                seen.insert(row.id);
                next.items << row;
            }
        next.loading = false;
        next.hasMore = page->hasMore;
        setState(std::move(next));
    } else if (error) {
        SavedRunsState next = state();
        next.loadingMore = false;
        if (reset) {
            // A failed first page empties the list and shows its error in place of rows; a failed
            // further page keeps the rows and sets only moreError.
            next = SavedRunsState{};
            next.loading = false;
            next.error = error;
        } else {
            next.moreError = error;
        }
        setState(std::move(next));
    }
}

}  // namespace vl
