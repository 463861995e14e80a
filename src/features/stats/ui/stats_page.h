#pragma once
// The statistics report at "/stats": where the numbers come from, this week's practice, the trend
// by week or month, the category × pattern matrix, costs, same-question against self-picked games,
// the skill table and the method notes. Numbers only where the report has them.

#include "core/async/task_slot.h"
#include "design/theme/vl_tween.h"
#include "core/state/provider_container.h"
#include "design/controls/vl_tap_box.h"
#include "features/stats/model/train_report.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace vl {

class VlAsyncView;

// A span of the trend ("按周", "按月"): filled lightly in the accent and framed in it when selected.
// The fill and frame move to a new selection over a short change, timed by the Scheduler.
class StatsSpanChip : public VlTapBox {
    Q_OBJECT
public:
    StatsSpanChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    // How far the fill and frame stand from the plain look (0) to the selected one (1).
    qreal selection() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A tap asks for the span; the trend decides, so the tap itself checks nothing.
    void nextCheckState() override {}
    // The window decides the height, known only once the chip is in it.
    void showEvent(QShowEvent* event) override;

private:
    bool _selected;
    qreal _changeFrom = 0;  // the selection the change started from
    VlTween _change;
};

// The trend card's body: chips for week and month, the line of the buckets with numbers, and one
// line per bucket. The span is chosen once and then only by the chips; a trend built anew for a
// refreshed report takes the span of the one it replaces.
class StatsTrend : public QWidget {
    Q_OBJECT
public:
    explicit StatsTrend(ReportTrend trend, std::optional<bool> weekly = std::nullopt, QWidget* parent = nullptr);
    bool weekly() const { return _weekly; }
    void setWeekly(bool weekly);

private:
    void rebuild();

    ReportTrend _trend;
    bool _weekly;
    QVBoxLayout* _column;
    StatsSpanChip* _week;
    StatsSpanChip* _month;
    QWidget* _content = nullptr;
};

// This week's theme with its button; takes no room without one.
class StatsNextStep : public QWidget {
    Q_OBJECT
public:
    explicit StatsNextStep(QWidget* parent = nullptr);

private:
    Subscription _week;
};

// The matrix card's body: the cells grouped by category, or a sentence when there are none (the
// page then leaves the card out).
QWidget* statsMatrix(const ReportMatrix& matrix);

// The report's cards; `existing` is the body shown before, whose trend span carries over.
QWidget* statsBody(const TrainReport& report, QWidget* existing = nullptr);

class StatsPage : public QWidget {
    Q_OBJECT
public:
    explicit StatsPage(QWidget* parent = nullptr);
    static QCoro::Task<void> refresh();

private:
    VlAsyncView* _view;
    Subscription _report;
};

}  // namespace vl
