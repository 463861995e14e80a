#pragma once
// Pull past the top of a scroll area (mouse wheel or drag) to refresh: a ring with a 2.5 px
// stroke fills while pulling and turns while the refresh runs.

#include "core/async/task_slot.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QAbstractScrollArea;

namespace vl {

class VlPullToRefresh : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kTrigger = 64;  // pull distance that starts a refresh
    static constexpr int kWheelIdleMs = 400;

    // Takes ownership of `area`.
    VlPullToRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<void>()> onRefresh,
                    QWidget* parent = nullptr);

    QAbstractScrollArea* area() const { return _area; }
    qreal pullDistance() const { return _pull; }
    bool isRefreshing() const { return _refreshing; }

signals:
    void refreshStarted();
    void refreshFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool atTop() const;
    void setPull(qreal pull);
    void release();
    QCoro::Task<void> refresh();

    QAbstractScrollArea* _area;
    QWidget* _indicator;
    std::function<QCoro::Task<void>()> _onRefresh;
    qreal _pull = 0;
    bool _refreshing = false;
    std::optional<qreal> _dragStartY;
    TaskSlot _wheelIdle;
    TaskSlot _spin;
    TaskSlot _refreshTask;  // ends with the widget: the refresh touches nothing of it after that
};

}  // namespace vl
