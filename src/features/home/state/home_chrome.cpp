/*
 * Supplies the defaults of the two lobby hooks: an empty chrome, and a suggestion that throws
 * until it is overridden.
 */
#include "features/home/state/home_chrome.h"

namespace vl {

// Both functions in this default are empty, and calling an empty std::function throws, so test
// each before the call.
const Provider<std::shared_ptr<const HomeChrome>> homeChromeProvider(QStringLiteral("homeChromeProvider"), [](Ref&) {
    return std::make_shared<const HomeChrome>();
});

const FutureProvider<std::optional<TrainSuggestion>> homeSuggestionProvider(
    QStringLiteral("homeSuggestionProvider"),
    [](Ref&) -> QCoro::Task<std::optional<TrainSuggestion>> { throw MissingOverrideError(QStringLiteral("homeSuggestionProvider")); });

}  // namespace vl
