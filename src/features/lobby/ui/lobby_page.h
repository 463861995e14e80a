#pragma once
// The practice lobby ("/practice"): today's suggestion, the week's theme, the strategy entry, the
// mode grid, the pattern and goal rows and the custom training entry.

#include "core/state/provider_container.h"

#include <QWidget>
#include <vector>

class QGridLayout;
class QScrollArea;

namespace vl {

class VlPullToRefresh;

// The placeholder of the mode grid and the pattern row while the modes load.
class LobbySkeleton : public QWidget {
    Q_OBJECT
public:
    explicit LobbySkeleton(QWidget* parent = nullptr);
    // Columns: 1 on a narrow window, else 5, or 4 above a text scale of 1.01.
    static int columnsFor(qreal windowWidth, qreal textScale);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTiles();

    QGridLayout* _tiles = nullptr;
    int _columns = 0;
};

class LobbyPage : public QWidget {
    Q_OBJECT
public:
    explicit LobbyPage(QWidget* parent = nullptr);
    ~LobbyPage() override;

private:
    void scheduleRebuild();
    void rebuild();
    void rebuildTopBar();
    QWidget* buildContent();
    void openCustom();

    QWidget* _topBar = nullptr;
    QWidget* _actions = nullptr;
    QScrollArea* _scroll = nullptr;
    VlPullToRefresh* _refresh = nullptr;
    std::vector<Subscription> _subscriptions;
    bool _rebuildQueued = false;
    bool _pickerHandled = false;
    bool _wide = false;
};

}  // namespace vl
