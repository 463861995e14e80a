#pragma once
// The history page's paging state: loads the trainee's sessions twelve at a time with the page's
// filters, keeps each session once, and archives, puts back or deletes sessions. A fresh load
// supersedes any load still running, so an older answer is never applied over a newer one.

#include "core/async/task_slot.h"
#include "core/network/write_outcome.h"
#include "features/lobby/model/history_rows.h"
#include "features/lobby/state/lobby_hooks.h"

#include <QObject>
#include <exception>

namespace vl {

class HistoryLoader : public QObject {
    Q_OBJECT
public:
    explicit HistoryLoader(ProviderContainer& container, QObject* parent = nullptr);

    HistoryFilter filter() const { return _filter; }
    const std::optional<QString>& mode() const { return _mode; }
    bool managing() const { return _managing; }
    bool foldOpen() const { return _foldOpen; }
    const QList<SessionRecord>& rows() const { return _rows; }
    int total() const { return _total; }
    const HistoryModes& modes() const { return _modes; }
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    // More rows to ask for: fewer loaded than the total. The trainee asks for each page, so a server
    // that repeats rows and never lets the count reach its total costs a press, not a loop.
    bool hasMore() const { return _rows.size() < _total; }
    std::exception_ptr failure() const { return _failure; }

    // A fresh load from the first row; completes when it has ended or was superseded.
    QCoro::Task<void> reload();
    QCoro::Task<void> loadMore();
    void setFilter(HistoryFilter filter);
    // None clears the mode filter.
    void setMode(const std::optional<QString>& mode);
    void toggleManaging();
    void flipFold();

    // Runs an archive or delete call; none on success (a lost answer read back as made included),
    // else the message to show.
    QCoro::Task<std::optional<QString>> setArchived(QString sessionId, bool archived);
    QCoro::Task<std::optional<QString>> remove(QString sessionId);

signals:
    void changed();

private:
    QCoro::Task<void> load(bool more);
    QCoro::Task<std::optional<QString>> act(std::function<QCoro::Task<void>()> call, WriteAct what, WriteReadBack readBack);

    ProviderContainer& _container;
    TaskSlot _loads;
    TaskSlot _acts;
    HistoryFilter _filter = HistoryFilter::all;
    std::optional<QString> _mode;
    bool _managing = false;
    bool _foldOpen = false;
    QList<SessionRecord> _rows;
    int _total = 0;
    HistoryModes _modes;
    bool _loading = true;
    bool _loadingMore = false;
    std::exception_ptr _failure;
};

}  // namespace vl
