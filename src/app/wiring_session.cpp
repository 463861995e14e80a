#include "app/feature_wiring.h"

#include "core/state/providers.h"
#include "features/learn/state/learn_api.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/training/state/train_providers.h"

namespace vl {

void wireSession(ProviderContainer& container) {
    container.overrideWithValue(strategyCatalogueProvider, StrategyCatalogue{
                                                               .book = strategyBookProvider,
                                                               .examples = strategyExamplesProvider,
                                                               .blocks = strategyBlocksProvider,
                                                               .modes = trainModesProvider,
                                                               .patterns = trainPatternsProvider,
                                                           });
    container.overrideWith(learnSessionsRevisionProvider, [](Ref& ref) { return ref.watch(sessionsRevisionProvider); });
}

}  // namespace vl
