#include "features/strategy/state/strategy_actions.h"

#include "design/feedback/vl_async_view.h"
#include "features/strategy/state/local_strategies.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/state/strategy_server.h"

namespace vl {
namespace {

// The written strategy goes into the local list at once; the book follows when it arrives.
void takeWritten(ProviderContainer* container, const TrainStrategy& written) {
    container->notifier(localStrategiesProvider).remember(written);
    container->invalidate(strategyCatalogue(*container).book);
}

}  // namespace

QString strategyFailureText(std::exception_ptr error) { return vlFailureMessage(error); }

QCoro::Task<std::optional<QString>> saveNewStrategy(ProviderContainer* container, StrategyDraft draft, StrategySay say) {
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    try {
        const TrainStrategy created = co_await server->createStrategy(std::move(draft));
        takeWritten(container, created);
        co_return created.id;
    } catch (...) {
        say(strategyFailureText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> saveStrategyEdit(ProviderContainer* container, QString id, StrategyDraft draft, StrategySay say) {
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    try {
        const TrainStrategy changed = co_await server->updateStrategy(std::move(id), std::move(draft));
        takeWritten(container, changed);
        co_return true;
    } catch (...) {
        say(strategyFailureText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> archiveStrategy(ProviderContainer* container, TrainStrategy strategy, StrategySay say) {
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    try {
        co_await server->archiveStrategy(strategy.id);
    } catch (...) {
        say(strategyFailureText(std::current_exception()));
        co_return false;
    }
    container->notifier(localStrategiesProvider).forget(strategy.id);
    container->invalidate(strategyCatalogue(*container).book);
    say(QStringLiteral("已归档 · ") + strategy.name);
    co_return true;
}

}  // namespace vl
