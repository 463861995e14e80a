#pragma once
// What the strategy pages read from the server. The training state holds these providers (the
// session and the pages of other features share them); the application hands their handles over
// through this hook, so each exists once.

#include "core/state/providers.h"
#include "features/strategy/model/strategy_blocks.h"
#include "features/strategy/model/strategy_examples.h"
#include "features/strategy/model/strategy_records.h"
#include "features/training/model/train_mode.h"
#include "features/training/model/train_pattern.h"

#include <QList>
#include <QString>

namespace vl {

struct StrategyCatalogue {
    // The account's strategies; the empty book while signed out.
    FutureProvider<StrategyBook> book;
    // Examples and ruler of one strategy id.
    FutureProviderFamily<StrategyExamples, QString> examples;
    FutureProvider<StrategyBlocks> blocks;
    // The training modes and patterns the editor offers.
    FutureProvider<QList<TrainMode>> modes;
    FutureProvider<QList<TrainPattern>> patterns;
};

inline const auto strategyCatalogueProvider =
    Provider<StrategyCatalogue>::mustOverride(QStringLiteral("strategyCatalogueProvider"));

inline StrategyCatalogue strategyCatalogue(ProviderContainer& container) {
    return container.read(strategyCatalogueProvider);
}

}  // namespace vl
