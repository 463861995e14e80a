/*
 * Creates, edits and archives strategies on the server and tells the user how it went. After a
 * successful call the local strategies are updated first and the book is fetched again second. A
 * thrown error is stored and dealt with after the handler, because co_await is not allowed inside
 * a catch block. Unless the session went stale, settleFailedWrite then gets a check that reads the
 * book again to see whether the write took effect after all, and a retry is offered only for an
 * outcome of kind `failed`.
 */
#include "features/strategy/state/strategy_actions.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/identity_world.h"
#include "core/network/api_exception.h"
#include "features/strategy/state/local_strategies.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/state/strategy_server.h"

#include <QSet>

namespace vl {
namespace {

// Fetches the book again and waits for it, so a failed refetch reaches the caller.
QCoro::Task<StrategyBook> refetchBook(ProviderContainer* container) {
    const auto& book = strategyCatalogue(*container).book;
    // Invalidating comes first, so that the future taken next belongs to the new fetch. The
    // container is a raw pointer used across suspensions and must outlive the task.
    container->invalidate(book);
    QCoro::Task<StrategyBook> next = container->future(book);
    co_return co_await next;
}

// Joins the ids of the loaded book with the local ones; a book that has no value yet adds nothing.
QSet<QString> knownIds(ProviderContainer* container) {
    QSet<QString> ids;
    if (const StrategyBook* book = container->read(strategyCatalogue(*container).book).valueOrNull())
        for (const TrainStrategy& s : book->items) ids.insert(s.id);
    for (const TrainStrategy& s : container->read(localStrategiesProvider)) ids.insert(s.id);
    return ids;
}

// Whether the book, read again, holds what `holds` asks; nothing when it cannot be read.
QCoro::Task<std::optional<bool>> bookHolds(ProviderContainer* container, std::function<bool(const StrategyBook&)> holds) {
    // Every exception ends here, one from `holds` included. The empty result means "cannot tell"
    // and must stay distinct from false, which says the book was read and the write is not in it.
    try {
        QCoro::Task<StrategyBook> read = refetchBook(container);
        const StrategyBook book = co_await std::move(read);
        co_return holds(book);
    } catch (...) {
    }
    co_return std::nullopt;
}

// Fetches the book after a write that was made; when that fails, says that the write was made and
// the list was not refreshed, in one text (a second bar would take the first one's place at once),
// and gives the cause.
QCoro::Task<QString> refetchSaying(ProviderContainer* container, WriteAct act, StrategySay say) {
    // Stays empty when the refetch works; the callers take an empty result as the sign that the
    // list is fresh.
    QString cause;
    try {
        QCoro::Task<StrategyBook> book = refetchBook(container);
        co_await std::move(book);
    } catch (...) {
        cause = writeCause(std::current_exception());
    }
    if (!cause.isEmpty()) say(act.done + QStringLiteral(" —— 列表没刷新成功：") + cause, {});
    co_return cause;
}

// A write whose sign-in changed while it was out fails for that alone: its words are not for the
// identity signed in now, over whose pages the window's host would show them. Where the write came
// from (the editor keeps its draft) says what became of it.
bool failedForStaleSession(const std::exception_ptr& error) {
    // Rethrowing is the way to learn the type behind an exception_ptr. The pointer must not be
    // null, since rethrowing a null one is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const StaleSessionException&) {
        return true;
    } catch (...) {
    }
    return false;
}

WriteReadBack readBook(ProviderContainer* container, std::function<bool(const StrategyBook&)> holds) {
    // This lambda is not a coroutine itself: it hands `holds` by value to bookHolds, whose frame
    // keeps the copy, so the running task does not depend on the closure staying alive.
    return [container, holds]() -> QCoro::Task<std::optional<bool>> { return bookHolds(container, holds); };
}

}  // namespace

QCoro::Task<std::optional<QString>> saveNewStrategy(ProviderContainer* container, StrategyDraft draft, StrategySay say) {
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    const WriteAct act = writes::createStrategy(draft.name);
    // Must be taken before the request, while the new id cannot be among them. If the user already
    // has a strategy of the same name with id 1 and the book later shows ids 1 and 2, only 2
    // counts as the new one.
    const QSet<QString> before = knownIds(container);
    std::exception_ptr failure;
    try {
        QCoro::Task<TrainStrategy> create = server->createStrategy(draft);
        const TrainStrategy created = co_await std::move(create);
        // Done before the refetch, so the strategy can be shown even when the list fails to load.
        container->notifier(localStrategiesProvider).remember(created);
        QCoro::Task<QString> listed = refetchSaying(container, act, say);
        // An id is returned only when the list was refreshed too. Otherwise the caller gets
        // nothing although the strategy exists, and refetchSaying has already told the user so.
        if ((co_await std::move(listed)).isEmpty()) co_return created.id;
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failedForStaleSession(failure)) co_return std::nullopt;
    // A lost answer: the strategy is the server's when a new one of its name is in the book.
    std::optional<QString> madeId;
    // madeId is captured by reference so that the check can hand the id out. It lives in this
    // coroutine's frame, which stays alive while the settling below is awaited; the check must not
    // be kept beyond that.
    const auto holds = [before, name = draft.name, &madeId](const StrategyBook& book) {
        for (const TrainStrategy& s : book.mine())
            if (s.name == name && !before.contains(s.id)) madeId = s.id;
        return madeId.has_value();
    };
    QCoro::Task<WriteOutcome> settled = settleFailedWrite(act, failure, readBook(container, holds));
    const WriteOutcome outcome = co_await std::move(settled);
    // Without an id there is nothing to return, so even an outcome that is done goes on to its
    // text.
    if (outcome.done() && madeId) co_return madeId;
    std::function<void()> retry;
    if (outcome.kind == WriteOutcome::Kind::failed)
        retry = [container, draft, say] {
            // The inner lambda is a coroutine and captures nothing on purpose: parameters are
            // copied into its frame, whereas captures would stay in a closure that is gone once
            // this call returns.
            fireAndForget(
                [](ProviderContainer* c, StrategyDraft d, StrategySay s) -> QCoro::Task<void> {
                    QCoro::Task<std::optional<QString>> saved = saveNewStrategy(c, d, s);
                    const std::optional<QString> id = co_await std::move(saved);
                    // No caller waits for the id on a retry, so success is announced here; a
                    // failure has already been told by saveNewStrategy.
                    if (id) s(writes::createStrategy(d.name).done, {});
                }(container, draft, say),
                QStringLiteral("write a strategy again"));
        };
    say(outcome.text, std::move(retry));
    co_return std::nullopt;
}

QCoro::Task<bool> saveStrategyEdit(ProviderContainer* container, QString id, StrategyDraft draft, StrategySay say) {
    // While the account's sign-in is gone its strategy is not written as a guest's.
    if (identityHeld(*container)) {
        say(QStringLiteral("登录已失效 —— 战法没有保存，重新登录后再保存"), {});
        co_return false;
    }
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    std::exception_ptr failure;
    try {
        QCoro::Task<TrainStrategy> update = server->updateStrategy(id, draft);
        const TrainStrategy changed = co_await std::move(update);
        // Replaces any local copy of this id with the server's answer, so pages do not fall back
        // to the text before the edit.
        container->notifier(localStrategiesProvider).remember(changed);
        QCoro::Task<QString> listed = refetchSaying(container, writes::editStrategy(draft.name), say);
        // False here can also mean that the edit was made but the list was not refreshed, which
        // refetchSaying has reported.
        co_return (co_await std::move(listed)).isEmpty();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failedForStaleSession(failure)) co_return false;
    const auto holds = [id, name = draft.name, memo = draft.memo](const StrategyBook& book) {
        const TrainStrategy* s = book.findById(id);
        return s && s->name == name && s->memo == memo;
    };
    QCoro::Task<WriteOutcome> settled = settleFailedWrite(writes::editStrategy(draft.name), failure, readBook(container, holds));
    const WriteOutcome outcome = co_await std::move(settled);
    if (outcome.done()) co_return true;
    std::function<void()> retry;
    if (outcome.kind == WriteOutcome::Kind::failed)
        retry = [container, id, draft, say] {
            // As in saveNewStrategy, everything goes in as parameters so that the coroutine
            // outlives the retry closure.
            fireAndForget(
                [](ProviderContainer* c, QString i, StrategyDraft d, StrategySay s) -> QCoro::Task<void> {
                    QCoro::Task<bool> saved = saveStrategyEdit(c, i, d, s);
                    if (co_await std::move(saved)) s(writes::editStrategy(d.name).done, {});
                }(container, id, draft, say),
                QStringLiteral("edit a strategy again"));
        };
    say(outcome.text, std::move(retry));
    co_return false;
}

QCoro::Task<bool> archiveStrategy(ProviderContainer* container, TrainStrategy strategy, StrategySay say) {
    std::shared_ptr<StrategyServer> server = container->read(strategyServerProvider);
    const WriteAct act = writes::archiveStrategy(strategy.name);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> archive = server->archiveStrategy(strategy.id);
        co_await std::move(archive);
    } catch (...) {
        failure = std::current_exception();
    }
    // The null test must come first: failedForStaleSession rethrows what it is given.
    if (failure && failedForStaleSession(failure)) co_return false;
    if (failure) {
        // For an archive the proof is absence: it took effect when the book, read again, no longer
        // has the id.
        const auto gone = [id = strategy.id](const StrategyBook& book) { return !book.findById(id); };
        QCoro::Task<WriteOutcome> settled = settleFailedWrite(act, failure, readBook(container, gone));
        const WriteOutcome outcome = co_await std::move(settled);
        // An outcome that is done falls through to the steps below, just as if the call had
        // succeeded at once.
        if (!outcome.done()) {
            std::function<void()> retry;
            if (outcome.kind == WriteOutcome::Kind::failed)
                retry = [container, strategy, say] {
                    fireAndForget(
                        [](ProviderContainer* c, TrainStrategy t, StrategySay s) -> QCoro::Task<void> {
                            // The result is dropped because archiveStrategy announces its own
                            // success, unlike the two saves, whose retries must do it.
                            QCoro::Task<bool> archived = archiveStrategy(c, t, s);
                            co_await std::move(archived);
                        }(container, strategy, say),
                        QStringLiteral("archive a strategy again"));
                };
            say(outcome.text, std::move(retry));
            co_return false;
        }
    }
    // Needed before the book comes back without the strategy: bookWithLocalStrategies appends
    // local entries the book lacks, so a remembered copy would reappear in the list.
    container->notifier(localStrategiesProvider).forget(strategy.id);
    QCoro::Task<QString> listed = refetchSaying(container, act, say);
    // Exactly one message is given: this one, or the one from refetchSaying about the list.
    if ((co_await std::move(listed)).isEmpty()) say(act.done, {});
    // Unlike the saves, this reports success even when the refetch failed, since the strategy is
    // archived either way.
    co_return true;
}

}  // namespace vl
