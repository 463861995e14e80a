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

namespace {

// Pages of the list with archived games read at most to find one game after a lost answer.
constexpr int kPagesToFind = 10;

// Where a game stands in the list with archived games, after a lost answer: `read` is false while
// that cannot be told (a read failed, or the game may lie beyond the pages read).
struct FoundRow {
    bool read = false;
    std::optional<SessionRecord> row;
};

QCoro::Task<FoundRow> findRow(std::shared_ptr<const LobbyApi> api, QString sessionId) {
    int offset = 0;
    try {
        for (int page = 0; page < kPagesToFind; ++page) {
            QCoro::Task<HistoryFeed> reading = api->historyPage(historyFilterWord(HistoryFilter::all), true, std::nullopt, offset);
            const HistoryFeed feed = co_await std::move(reading);
            for (const SessionRecord& row : feed.items)
                if (row.sessionId == sessionId) co_return FoundRow{true, row};
            offset += static_cast<int>(feed.items.size());
            if (feed.items.isEmpty() || offset >= feed.total) co_return FoundRow{true, std::nullopt};
        }
    } catch (...) {
    }
    co_return FoundRow{};
}

QCoro::Task<std::optional<bool>> archivedAsAsked(std::shared_ptr<const LobbyApi> api, QString sessionId, bool archived) {
    QCoro::Task<FoundRow> finding = findRow(std::move(api), sessionId);
    const FoundRow found = co_await std::move(finding);
    if (!found.read) co_return std::nullopt;
    if (!found.row) co_return false;  // gone altogether: not what was asked
    co_return found.row->archived == archived;
}

QCoro::Task<std::optional<bool>> deleted(std::shared_ptr<const LobbyApi> api, QString sessionId) {
    QCoro::Task<FoundRow> finding = findRow(std::move(api), sessionId);
    const FoundRow found = co_await std::move(finding);
    if (!found.read) co_return std::nullopt;
    co_return !found.row.has_value();
}

}  // namespace

QCoro::Task<std::optional<QString>> HistoryLoader::setArchived(QString sessionId, bool archived) {
    const auto api = _container.read(lobbyApiProvider);
    std::function<QCoro::Task<void>()> call = [api, sessionId, archived] { return api->archive(sessionId, archived); };
    WriteReadBack readBack = [api, sessionId, archived] { return archivedAsAsked(api, sessionId, archived); };
    QCoro::Task<std::optional<QString>> running = act(std::move(call), writes::archiveGame(archived), std::move(readBack));
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<QString>> HistoryLoader::remove(QString sessionId) {
    const auto api = _container.read(lobbyApiProvider);
    std::function<QCoro::Task<void>()> call = [api, sessionId] { return api->remove(sessionId); };
    WriteReadBack readBack = [api, sessionId] { return deleted(api, sessionId); };
    QCoro::Task<std::optional<QString>> running = act(std::move(call), writes::deleteGame(), std::move(readBack));
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<QString>> HistoryLoader::act(std::function<QCoro::Task<void>()> call, WriteAct what, WriteReadBack readBack) {
    const CancelToken task = _acts.token();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> pending = call();
        co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    WriteOutcome outcome{WriteOutcome::Kind::done, what.done};
    if (failure) {
        // A lost answer may hide a change the server made: it is read back before anything is said.
        QCoro::Task<WriteOutcome> settled = settleFailedWrite(what, failure, std::move(readBack));
        outcome = co_await std::move(settled);
    }
    // The outcome is the caller's to tell even when this list has gone; only the reload is its own.
    // The list is read again whenever the change may have been made.
    if (outcome.kind != WriteOutcome::Kind::failed && !task->isCancelled())
        fireAndForget(reload(), QStringLiteral("history after an action"));
    if (outcome.done()) co_return std::nullopt;
    co_return outcome.text;
}

}  // namespace vl
