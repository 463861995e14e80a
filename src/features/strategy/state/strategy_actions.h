#pragma once
// The strategy writes behind the pages: create, edit and archive. Each reports a failure through
// `say` and, once the server has taken the write, counts as done: the book is then refetched in
// the background, so a failed refetch never turns a saved strategy into a reported failure.

#include "core/state/providers.h"
#include "features/strategy/model/strategy_records.h"
#include "features/strategy/model/strategy_rules.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

using StrategySay = std::function<void(const QString&)>;

// The text a failed strategy action shows: the server's message, else a generic one.
QString strategyFailureText(std::exception_ptr error);

// The new strategy's id, or none when the create call failed.
QCoro::Task<std::optional<QString>> saveNewStrategy(ProviderContainer* container, StrategyDraft draft, StrategySay say);
// True when the strategy was changed on the server.
QCoro::Task<bool> saveStrategyEdit(ProviderContainer* container, QString id, StrategyDraft draft, StrategySay say);
// True when the server archived it; says "已归档 · " + name then.
QCoro::Task<bool> archiveStrategy(ProviderContainer* container, TrainStrategy strategy, StrategySay say);

}  // namespace vl
