#include "features/strategy/state/strategy_actions.h"

#include "core/auth/identity_world.h"
#include "core/network/api_exception.h"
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

// A write whose sign-in changed while it was out fails for that alone: its words are not for the
// identity signed in now, over whose pages the window's host would show them. Where the write came
// from (the editor keeps its draft) says what became of it.
void sayFailure(const StrategySay& say, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const StaleSessionException&) {
        return;
    } catch (...) {
    }
    say(failureMessage(error));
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
        sayFailure(say, std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<bool> saveStrategyEdit(ProviderContainer* container, QString id, StrategyDraft draft, StrategySay say) {
    // While the account's sign-in is gone its strategy is not written as a guest's.
    if (identityHeld(*container)) {
        say(QStringLiteral("登录已失效 —— 战法没有保存，重新登录后再保存"));
        co_return false;
    }
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    try {
        const TrainStrategy changed = co_await server->updateStrategy(std::move(id), std::move(draft));
        container->notifier(localStrategiesProvider).remember(changed);
        co_await refetchBook(container);
        co_return true;
    } catch (...) {
        sayFailure(say, std::current_exception());
    }
    co_return false;
}

QCoro::Task<bool> archiveStrategy(ProviderContainer* container, TrainStrategy strategy, StrategySay say) {
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    try {
        co_await server->archiveStrategy(strategy.id);
    } catch (...) {
        sayFailure(say, std::current_exception());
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
