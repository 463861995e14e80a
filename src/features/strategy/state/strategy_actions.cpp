#include "features/strategy/state/strategy_actions.h"

#include "core/network/failure_message.h"
#include "features/strategy/state/local_strategies.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/state/strategy_server.h"

namespace vl {
namespace {

// Fetches the book again and waits for it, so a failed refetch reaches the caller.
QCoro::Task<void> refetchBook(ProviderContainer* container) {
    const auto& book = strategyCatalogue(*container).book;
    container->invalidate(book);
    QCoro::Task<StrategyBook> next = container->future(book);
    co_await next;
}

}  // namespace


QCoro::Task<std::optional<QString>> saveNewStrategy(ProviderContainer* container, StrategyDraft draft, StrategySay say) {
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    try {
        const TrainStrategy created = co_await server->createStrategy(std::move(draft));
        container->notifier(localStrategiesProvider).remember(created);
        co_await refetchBook(container);
        co_return created.id;
    } catch (...) {
        say(failureMessage(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> saveStrategyEdit(ProviderContainer* container, QString id, StrategyDraft draft, StrategySay say) {
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    try {
        const TrainStrategy changed = co_await server->updateStrategy(std::move(id), std::move(draft));
        container->notifier(localStrategiesProvider).remember(changed);
        co_await refetchBook(container);
        co_return true;
    } catch (...) {
        say(failureMessage(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> archiveStrategy(ProviderContainer* container, TrainStrategy strategy, StrategySay say) {
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    try {
        co_await server->archiveStrategy(strategy.id);
    } catch (...) {
        say(failureMessage(std::current_exception()));
        co_return false;
    }
    container->notifier(localStrategiesProvider).forget(strategy.id);
    QString refetchFailure;
    try {
        co_await refetchBook(container);
    } catch (...) {
        refetchFailure = failureMessage(std::current_exception());
    }
    // The strategy is archived even when the new list failed; both go in one text, since a second
    // snack bar would take the first one's place at once.
    QString said = QStringLiteral("已归档 · ") + strategy.name;
    if (!refetchFailure.isEmpty()) said += QStringLiteral(" —— 列表没刷新成功：") + refetchFailure;
    say(said);
    co_return true;
}

}  // namespace vl
