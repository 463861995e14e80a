#pragma once
// The saved backtest reports, page by page: refresh, load more, open one, delete one after asking.

#include "core/async/task_slot.h"
#include "core/state/provider_container.h"

#include <QWidget>

namespace vl {

class VlAsyncView;
struct SavedBacktestRunSummary;
struct SavedRunsState;

class SavedRunsPage : public QWidget {
    Q_OBJECT
public:
    explicit SavedRunsPage(QWidget* parent = nullptr);

private:
    void show(const SavedRunsState& state);
    QWidget* rows(const SavedRunsState& state);
    QWidget* row(const SavedBacktestRunSummary& run);
    QCoro::Task<void> confirmDelete(QString id, QString title);

    VlAsyncView* _view;
    TaskSlot _deleting;
    Subscription _watch;
};

// The second line of a row: saved time, market, trade count and requested range.
QString savedRunMeta(const SavedBacktestRunSummary& run);

}  // namespace vl
