#pragma once
// The strategy writes behind the pages: create, edit and archive. Each tells what it came to
// through `say`, in the words of every write (core/network/write_outcome.h): a failure with a retry
// that sends the same draft again, a lost answer only once the book has been read back. After a
// write the book is refetched and awaited, so the pages go on with the new list and a failed
// refetch is said (the written strategy stays remembered locally).

#include "core/network/write_outcome.h"
#include "core/state/providers.h"
#include "features/strategy/model/strategy_records.h"
#include "features/strategy/model/strategy_rules.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// Tells a write's outcome where the trainee is; `retry`, when given, sends the write again.
using StrategySay = std::function<void(const QString& text, std::function<void()> retry)>;

// The new strategy's id, or none when the create call or the book's refetch failed; says nothing
// when it succeeds (the caller opens the strategy or says so).
QCoro::Task<std::optional<QString>> saveNewStrategy(ProviderContainer* container, StrategyDraft draft, StrategySay say);
// True when the strategy was changed on the server and the book came back.
QCoro::Task<bool> saveStrategyEdit(ProviderContainer* container, QString id, StrategyDraft draft, StrategySay say);
// True when the server archived it; says "「name」归档了" once the new book is in, followed by the
// refetch's failure when the new book failed.
QCoro::Task<bool> archiveStrategy(ProviderContainer* container, TrainStrategy strategy, StrategySay say);

}  // namespace vl
