#pragma once
// "/strategy/:id": one strategy's condition, ruler, historical examples, the trainee's record with
// it, its sections and backtest numbers, with the actions to train with it and to edit it.

#include "core/async/task_slot.h"
#include "core/state/async_value.h"
#include "core/state/provider_container.h"
#include "features/strategy/model/strategy_examples.h"
#include "features/strategy/model/strategy_records.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class VlAsyncView;
class VlPageHeader;
class VlButton;
class VlTextLabel;

class StrategyDetailPage : public QWidget {
public:
    explicit StrategyDetailPage(const QString& strategyId, QWidget* parent = nullptr);
    const QString& strategyId() const { return _strategyId; }

private:
    // The strategy of this id in the server's book merged with this run's own; none while the
    // book is loading or lacks it.
    std::optional<TrainStrategy> strategyOf(const QString& id) const;
    void show();
    void showActions();
    void pressEdit();
    void pressTrain();
    QWidget* buildBody(const StrategyExamples& examples);
    QCoro::Task<void> edit(TrainStrategy strategy);

    QString _strategyId;
    VlPageHeader* _header;
    VlButton* _edit;
    VlButton* _train;
    std::optional<TrainStrategy> _editable;  // the own strategy the edit action opens
    VlAsyncView* _view;
    AsyncValue<StrategyExamples> _examples = AsyncValue<StrategyExamples>::loading();
    AsyncValue<StrategyBook> _book = AsyncValue<StrategyBook>::loading();
    Subscription _examplesWatch, _bookWatch, _localWatch;
    bool _busy = false;
    TaskSlot _flows;  // the flows this view started; they stop with it
};

}  // namespace vl
