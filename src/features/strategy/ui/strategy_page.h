#pragma once
// "/strategy": the built-in strategies and the trainee's own as tiles with their record, and the
// strategy actions: open, train, write a new one, copy a built-in one, edit and archive one's own.

#include "core/async/task_slot.h"
#include "core/state/async_value.h"
#include "core/state/provider_container.h"
#include "features/strategy/model/strategy_records.h"
#include "features/strategy/state/strategy_actions.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QScrollArea;

namespace vl {

class VlAsyncView;
class VlButton;
class VlPageHeader;

// Opens the editor on `strategy` and saves what it returns; true when the server changed it.
QCoro::Task<bool> editStrategy(QWidget* context, TrainStrategy strategy, StrategySay say);
// Goes to the strategy's detail page, in place of the current location.
void openStrategyDetail(const QString& id);
// A `say` that shows the text in the window of `context`, also once `context` has gone.
StrategySay strategySayFor(QWidget* context);
// Lays `page` out as a strategy page: `appBar` over `view`, which sits in a page frame that
// scrolls and calls `refetch` when pulled. Answers the scroll area.
QScrollArea* layOutStrategyPage(QWidget* page, VlPageHeader* appBar, VlAsyncView* view, std::function<QCoro::Task<void>()> refetch);

// Loads `provider` again; the page shows a failure itself.
template <class Provider>
QCoro::Task<void> refetchStrategyData(Provider provider) {
    appContainer().invalidate(provider);
    try {
        co_await appContainer().future(provider);
    } catch (...) {
        // the page shows the failure itself
    }
}

// The app bar's "写一个战法": its own busy flag, which the tiles' flag does not block.
class StrategyNewAction : public QWidget {
public:
    explicit StrategyNewAction(QWidget* parent = nullptr);

private:
    QCoro::Task<void> create();

    VlButton* _button;
    bool _busy = false;
    TaskSlot _flows;  // the flows this view started; they stop with it
};

class StrategyPage : public QWidget {
public:
    explicit StrategyPage(QWidget* parent = nullptr);

    bool isBusy() const { return _busy; }

    // A strategy's tile and the row of its action buttons (none while the page is busy).
    struct Tile {
        QWidget* box;
        QWidget* actions;
    };

private:
    void show();
    QWidget* buildBody(const StrategyBook& book);
    Tile tileFor(const TrainStrategy& strategy, std::optional<int> minimum, bool mine, const std::optional<QString>& sameAs);
    void setBusy(bool busy);
    QCoro::Task<void> newFromTemplate(TrainStrategy strategy);
    QCoro::Task<void> edit(TrainStrategy strategy);
    QCoro::Task<void> archive(TrainStrategy strategy);

    VlAsyncView* _view;
    AsyncValue<StrategyBook> _book = AsyncValue<StrategyBook>::loading();
    Subscription _bookWatch;
    Subscription _localWatch;
    bool _busy = false;
    TaskSlot _flows;  // the flows this view started; they stop with it
};

}  // namespace vl
