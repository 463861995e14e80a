#pragma once
// The strategy writes behind the pages: create, edit and archive. Each reports a failure through
// `say`; after a write the book is refetched and awaited, so the pages go on with the new list and
// a failed refetch is said like a failed write (the written strategy stays remembered locally).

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

// The new strategy's id, or none when the create call or the book's refetch failed.
QCoro::Task<std::optional<QString>> saveNewStrategy(ProviderContainer* container, StrategyDraft draft, StrategySay say);
// True when the strategy was changed on the server and the book came back.
QCoro::Task<bool> saveStrategyEdit(ProviderContainer* container, QString id, StrategyDraft draft, StrategySay say);
// True when the server archived it; says "已归档 · " + name once the new book is in, followed by
// the refetch's failure when the new book failed.
QCoro::Task<bool> archiveStrategy(ProviderContainer* container, TrainStrategy strategy, StrategySay say);

}  // namespace vl
