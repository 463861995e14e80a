#pragma once
// The strategies created or edited in this run, so that a page can show one at once while the
// server's list lacks it or failed to load. Held in memory only, in the identity's world: another
// account (or signing out) starts an empty list; an expiry and the same account back keep it.

#include "core/state/providers.h"
#include "features/strategy/model/strategy_records.h"

#include <QList>

namespace vl {

class LocalStrategies : public Notifier<QList<TrainStrategy>> {
public:
    QList<TrainStrategy> build(Ref& ref) override;

    // The server's answer after a create or edit; built-in strategies and empty ids are ignored.
    // A strategy of the same id is replaced and moves to the end.
    void remember(const TrainStrategy& strategy);
    void forget(const QString& id);
};

inline const auto localStrategiesProvider = NotifierProvider<LocalStrategies>(QStringLiteral("localStrategiesProvider"));

// The server's book (none while loading or failed) with the local strategies it lacks appended.
StrategyBook bookWithLocalStrategies(const StrategyBook* book, const QList<TrainStrategy>& local);

// The name of the first strategy in `list` whose rules have the same JSON text as the strategy's.
std::optional<QString> sameAsBuiltin(const TrainStrategy& strategy, const QList<TrainStrategy>& list);

}  // namespace vl
