#pragma once
// What the strategy pages read from the server, as providers. The book, the examples, the modes
// and the patterns follow the sign-in state; the building blocks are fetched once for the run.

#include "core/state/providers.h"
#include "features/strategy/state/strategy_server.h"

namespace vl {

// The account's strategies; the empty book while signed out.
extern const FutureProvider<StrategyBook> strategyBookProvider;
// Examples and ruler of one strategy id; kept for the run.
extern const FutureProviderFamily<StrategyExamples, QString> strategyExamplesProvider;
extern const FutureProvider<StrategyBlocks> strategyBlocksProvider;
// The training modes and patterns the editor offers.
extern const FutureProvider<QList<TrainMode>> trainModesProvider;
extern const FutureProvider<QList<TrainPattern>> trainPatternsProvider;

// True while signed in; builders watch it so they refetch on sign-in and sign-out.
bool watchSignedIn(Ref& ref);

}  // namespace vl
