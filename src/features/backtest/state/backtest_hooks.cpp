#include "features/backtest/state/backtest_hooks.h"

namespace vl {

namespace {

template <class T>
QCoro::Task<T> missing(QString name) {
    throw MissingOverrideError(name);
    // Never reached, but a co_return makes this a coroutine, so the throw ends up in the task.
    co_return T{};
}

}  // namespace

const FutureProvider<QList<TrainMode>> backtestModesProvider(
    QStringLiteral("backtestModesProvider"),
    [](Ref&) { return missing<QList<TrainMode>>(QStringLiteral("backtestModesProvider")); });

const FutureProvider<QList<TrainPattern>> backtestPatternsProvider(
    QStringLiteral("backtestPatternsProvider"),
    [](Ref&) { return missing<QList<TrainPattern>>(QStringLiteral("backtestPatternsProvider")); });

}  // namespace vl
