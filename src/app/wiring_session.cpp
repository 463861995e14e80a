/*
 * Supplies the strategy catalogue, the learning feature's session revision and the call that
 * remembers which lesson a session came from. wireSession includes wireStrategyCatalogue, which
 * can also be called alone where only the catalogue is needed.
 */
#include "app/feature_wiring.h"

#include "core/state/providers.h"
#include "features/learn/state/learn_api.h"
#include "features/learn/state/session_lesson_memory.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/training/state/session_controller.h"
#include "features/training/state/train_providers.h"

namespace vl {

void wireStrategyCatalogue(ProviderContainer& container) {
    // The struct holds the providers themselves, not their values, so nothing is loaded while
    // wiring.
    container.overrideWithValue(strategyCatalogueProvider, StrategyCatalogue{
                                                               .book = strategyBookProvider,
                                                               .examples = strategyExamplesProvider,
                                                               .blocks = strategyBlocksProvider,
                                                               .modes = trainModesProvider,
                                                               .patterns = trainPatternsProvider,
                                                           });
}

void wireSession(ProviderContainer& container) {
    wireStrategyCatalogue(container);
    container.overrideWith(learnSessionsRevisionProvider, [](Ref& ref) { return ref.watch(sessionsRevisionProvider); });
    container.overrideWith(rememberSessionLessonProvider, [](Ref& ref) -> RememberSessionLesson {
        std::shared_ptr<SessionLessonMemory> memory = ref.watch(sessionLessonMemoryProvider);
        // The lambda shares ownership of the memory, so it stays usable after this builder
        // returns. ReviewLessonLink reads the lesson back with lessonOf from the same provider.
        return [memory](QString sessionId, std::optional<QString> lesson) {
            return memory->remember(std::move(sessionId), std::move(lesson));
        };
    });
}

}  // namespace vl
