#include "features/lobby/state/history_loader.h"

#include "core/async/fire_and_forget.h"
#include "core/network/api_exception.h"

namespace vl {

HistoryLoader::HistoryLoader(ProviderContainer& container, QObject* parent) : QObject(parent), _container(container) {}

// Named locals throughout: a task held by a temporary inside a co_await expression can be destroyed
// twice by this compiler, freeing what its frame holds (the api) once too often.
QCoro::Task<void> HistoryLoader::reload() {
    QCoro::Task<void> loading = load(false);
    co_await std::move(loading);
}

QCoro::Task<void> HistoryLoader::loadMore() {
    if (_loading || _loadingMore || !hasMore()) co_return;
    QCoro::Task<void> loading = load(true);
    co_await std::move(loading);
}

QCoro::Task<void> HistoryLoader::load(bool more) {
    const CancelToken task = _loads.start();
    if (more) {
        _loadingMore = true;
    } else {
        _loading = true;
        _loadingMore = false;
        _failure = nullptr;
    }
    emit changed();
    const auto api = _container.read(lobbyApiProvider);
    const int offset = more ? static_cast<int>(_rows.size()) : 0;
    std::optional<HistoryFeed> feed;
    std::exception_ptr error;
    try {
        QCoro::Task<HistoryFeed> page = api->historyPage(historyFilterWord(_filter), _managing, _mode, offset);
        feed = co_await std::move(page);
    } catch (...) {
        error = std::current_exception();
    }
    if (task->isCancelled()) co_return;
    _loading = false;
    _loadingMore = false;
    if (!feed) {
        if (!more) _failure = error;
        emit changed();
        co_return;
    }
    if (!more) _rows.clear();
    appendDistinct(_rows, feed->items);
    _total = feed->total;
    _modes = feed->modes.isEmpty() ? modesOfRows(_rows) : feed->modes;
    emit changed();
}

void HistoryLoader::setFilter(HistoryFilter filter) {
    _filter = filter;
    fireAndForget(reload(), QStringLiteral("history filter"));
}

void HistoryLoader::setMode(const std::optional<QString>& mode) {
    _mode = mode;
    fireAndForget(reload(), QStringLiteral("history mode"));
}

void HistoryLoader::toggleManaging() {
    _managing = !_managing;
    fireAndForget(reload(), QStringLiteral("history manage mode"));
}

void HistoryLoader::flipFold() {
    _foldOpen = !_foldOpen;
    emit changed();
}

QCoro::Task<std::optional<QString>> HistoryLoader::setArchived(QString sessionId, bool archived) {
    const auto api = _container.read(lobbyApiProvider);
    std::function<QCoro::Task<void>()> call = [api, sessionId, archived] { return api->archive(sessionId, archived); };
    QCoro::Task<std::optional<QString>> running = act(std::move(call), writes::archiveGame(archived));
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<QString>> HistoryLoader::remove(QString sessionId) {
    const auto api = _container.read(lobbyApiProvider);
    std::function<QCoro::Task<void>()> call = [api, sessionId] { return api->remove(sessionId); };
    QCoro::Task<std::optional<QString>> running = act(std::move(call), writes::deleteGame());
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<QString>> HistoryLoader::act(std::function<QCoro::Task<void>()> call, WriteAct what) {
    const CancelToken task = _acts.token();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> pending = call();
        co_await std::move(pending);
    } catch (...) {
        // A lost answer may hide a change the server made: the list read again shows which.
        const std::exception_ptr error = std::current_exception();
        failure = writeAnswerMayBeLost(error) ? writeUnknownText(what, writeCause(error)) : writeFailedText(what, writeCause(error));
        if (writeAnswerMayBeLost(error) && !task->isCancelled()) fireAndForget(reload(), QStringLiteral("history after a lost answer"));
    }
    // The outcome is the caller's to tell even when this list has gone; only the reload is its own.
    if (!failure && !task->isCancelled()) fireAndForget(reload(), QStringLiteral("history after an action"));
    co_return failure;
}

}  // namespace vl
