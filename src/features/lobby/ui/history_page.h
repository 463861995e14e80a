#pragma once
// The history of past sessions ("/history"): twelve at a time, with the scoring and mode filters,
// the fold of never-played sessions and, in manage mode, archive, put back and delete.

#include "core/state/provider_container.h"

#include <QHash>
#include <QWidget>
#include <optional>

class QScrollArea;

namespace vl {

class HistoryLoader;
class VlAsyncView;
class VlIconButton;

class HistorySkeleton : public QWidget {
    Q_OBJECT
public:
    explicit HistorySkeleton(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The wide or the narrow form, by the width it has now.
    void place();

    QWidget* _column = nullptr;
    bool _wide = false;
};

class HistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPage(QWidget* parent = nullptr);
    ~HistoryPage() override;
    HistoryLoader& loader() const { return *_loader; }

private:
    void show();
    QWidget* buildList();
    QWidget* buildFilters();
    QWidget* rowActions(const QString& sessionId, bool archived);
    void confirmAndRun(const QString& sessionId, bool archive, bool archived);
    // Once the rows asked for with 加载更多 are in, the first of them takes the focus the button had.
    void focusFirstNewRow(const QList<QWidget*>& tiles, const QList<qsizetype>& rowOf);

    HistoryLoader* _loader;
    VlAsyncView* _view = nullptr;
    VlIconButton* _manage = nullptr;
    QScrollArea* _scroll = nullptr;
    QHash<QString, bool> _expanded;
    std::optional<qsizetype> _focusNewFrom;  // the rows loaded before 加载更多 took the focus
    bool _newByKeyboard = false;
    Subscription _revisionSub;
    Subscription _apiSub;
    Subscription _identitySub;
};

}  // namespace vl
