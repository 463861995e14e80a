/*
 * Holds strategies the server has answered with and merges them into its book. Changes go through
 * without(), which returns a fresh list that is then set as the new state.
 */
#include "features/strategy/state/local_strategies.h"

#include "core/auth/identity_world.h"

namespace vl {
namespace {

QList<TrainStrategy> without(const QList<TrainStrategy>& list, const QString& id) {
    QList<TrainStrategy> kept;
    for (const TrainStrategy& s : list)
        if (s.id != id) kept << s;
    return kept;
}

}  // namespace

QList<TrainStrategy> LocalStrategies::build(Ref& ref) {
    joinIdentityWorld(ref);
    return {};
}

void LocalStrategies::remember(const TrainStrategy& strategy) {
    if (strategy.isBuiltin() || strategy.id.isEmpty()) return;
    // Dropping the old entry first keeps ids unique in the list.
    QList<TrainStrategy> next = without(state(), strategy.id);
    next << strategy;
    setState(next);
}

void LocalStrategies::forget(const QString& id) { setState(without(state(), id)); }

StrategyBook bookWithLocalStrategies(const StrategyBook* book, const QList<TrainStrategy>& local) {
    StrategyBook merged;
    if (book) {
        merged.items = book->items;
        merged.strategyMinN = book->strategyMinN;
    }
    for (const TrainStrategy& s : local) {
        // The server's copy wins when both have the id; with no book, only built-in strategies are
        // left out.
        if (s.isBuiltin() || (book && book->findById(s.id))) continue;
        merged.items << s;
    }
    return merged;
}

std::optional<QString> sameAsBuiltin(const TrainStrategy& strategy, const QList<TrainStrategy>& list) {
    // The list is not filtered here, so one that contains the strategy itself can yield its own
    // name.
    if (strategy.isBuiltin() || !strategy.spec) return std::nullopt;
    for (const TrainStrategy& other : list)
        if (other.spec && *other.spec == *strategy.spec) return other.name;
    return std::nullopt;
}

}  // namespace vl
