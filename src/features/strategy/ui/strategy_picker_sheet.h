#pragma once
// Choosing one strategy of the book for the next training session; the practice lobby and the
// training screen open it. Only the server's book is offered, not strategies known from this run.

#include "core/state/async_value.h"
#include "core/state/provider_container.h"
#include "features/strategy/model/strategy_records.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class VlAsyncView;
class VlSheetRoute;

// The tapped strategy, or none when the sheet is dismissed without a choice.
QCoro::Task<std::optional<TrainStrategy>> showStrategyPickerSheet(QWidget* context);

class StrategyPicker : public QWidget {
public:
    // `note` says that the game is filed under the strategy picked; it shows only while there may
    // be one to pick (not over an empty book).
    StrategyPicker(VlSheetRoute* route, QWidget* note, QWidget* parent = nullptr);

private:
    QWidget* buildRows(const StrategyBook& book);

    VlSheetRoute* _route;
    QWidget* _note;
    VlAsyncView* _view;
    Subscription _bookWatch;
};

}  // namespace vl
