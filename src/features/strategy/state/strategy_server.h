#pragma once
// The strategy writes of the strategies feature. The training repository makes them; the application
// fills this hook from it (the feature may not reach into the training feature's insides), and
// tests fill it with a fake.

#include "core/state/providers.h"
#include "features/strategy/model/strategy_records.h"
#include "features/strategy/model/strategy_rules.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

class StrategyServer {
public:
    virtual ~StrategyServer() = default;

    virtual QCoro::Task<TrainStrategy> createStrategy(StrategyDraft draft) = 0;
    virtual QCoro::Task<TrainStrategy> updateStrategy(QString id, StrategyDraft draft) = 0;
    virtual QCoro::Task<void> archiveStrategy(QString id) = 0;
};

inline const auto strategyServerProvider =
    Provider<std::shared_ptr<StrategyServer>>::mustOverride(QStringLiteral("strategyServerProvider"));

}  // namespace vl
