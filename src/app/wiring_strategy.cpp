#include "app/feature_wiring.h"

#include "core/state/provider_container.h"
#include "features/strategy/model/strategy_hooks.h"
#include "features/strategy/ui/rule_controls.h"
#include "features/strategy/ui/strategy_picker_sheet.h"

namespace vl {

void wireStrategy(ProviderContainer& container) {
    container.overrideWithValue(strategyPickerProvider, StrategyPickerOpen(showStrategyPickerSheet));
    container.overrideWithValue(ruleFormControlsProvider, ruleFormControls());
}

}  // namespace vl
