/*
 * Fills the strategy feature's hooks with the picker sheet, the rule form's controls and a widget
 * that links a strategy to its lesson. That widget listens to the lesson links and refreshes on
 * each notice; its build step reads the links afresh, so no copy of them is kept.
 */
#include "app/feature_wiring.h"
#include "app/lesson_link_slot.h"

#include "core/state/provider_container.h"
#include "features/learn/state/learn_providers.h"
#include "features/learn/ui/learn_link_views.h"
#include "features/strategy/model/strategy_hooks.h"
#include "features/strategy/state/strategy_lesson_link.h"
#include "features/strategy/ui/rule_controls.h"
#include "features/strategy/ui/strategy_picker_sheet.h"


namespace vl {
namespace {

// Follows the lesson links and shows the lesson about one strategy once they have loaded.
class StrategyLessonView : public LessonLinkSlot {
public:
    explicit StrategyLessonView(StrategyLessonAsk ask) : _ask(std::move(ask)) {
        _linksWatch = appContainer().listen(learnLinksProvider, [this](const AsyncValue<LearnLinks>&) { refresh(); }, true);
    }

private:
    // Null means there is nothing to show, either because the links have no value yet or because
    // none fits this strategy.
    QWidget* build() override {
        const AsyncValue<LearnLinks> links = appContainer().read(learnLinksProvider);
        const LearnLinks* value = links.valueOrNull();
        const std::optional<LearnLessonRef> lesson = value ? value->forStrategy(_ask.strategyId, _ask.sameAsId) : std::nullopt;
        if (!lesson) return nullptr;
        auto* link = new LearnRefLink(_ask.phrase, *lesson);
        // Lets QObject::findChild locate the link by the asker's key.
        link->setObjectName(_ask.key);
        return link;
    }

    StrategyLessonAsk _ask;
    // Declared after `_ask`, so it is destroyed first and the subscription ends while `_ask` still
    // exists.
    Subscription _linksWatch;
};

}  // namespace

void wireStrategy(ProviderContainer& container) {
    container.overrideWithValue(strategyPickerProvider, StrategyPickerOpen(showStrategyPickerSheet));
    // ruleFormControls() runs once, during wiring, and its result is what gets stored.
    container.overrideWithValue(ruleFormControlsProvider, ruleFormControls());
    container.overrideWithValue(strategyLessonLinkProvider, StrategyLessonLink([](const StrategyLessonAsk& ask) -> QWidget* {
                                    return new StrategyLessonView(ask);
                                }));
}

}  // namespace vl
