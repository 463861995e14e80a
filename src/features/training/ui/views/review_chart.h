#pragma once
// The review page's chart of a finished session: the played bars after the warm-up, the bars that
// followed the settlement (dashed), the trainee's fills, the rule's points, the largest waves, the
// focused gap and the after-quit move, with the trainee's chart preferences. A tapped trip cuts it
// back to the moment that trip was opened. Notes under it explain the tail and the marks.

#include "core/state/async_value.h"
#include "core/state/provider_container.h"
#include "features/training/model/session_review.h"
#include "features/training/model/session_view.h"
#include "features/strategy/model/strategy_records.h"
#include "kline/model/chart_marks.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vl {

class VlChartController;
class VlCandleChart;
class IndicatorBar;
struct IndicatorBarInputs;
struct IndicatorPrefs;

// Fills `controller` for a review; in hindsight (`hindsight` set) only the bars up to that one, its
// fills, and nothing after.
void loadReviewChart(VlChartController& controller, const SessionView& view, const std::optional<ReviewGap>& gap,
                     const std::optional<SessionReview>& review, const QList<VlStrategyMark>& marks,
                     std::optional<int> hindsight);

// The seven values whose change reloads the chart.
QString reviewChartKey(const QString& sessionId, const std::optional<SessionReview>& review, const std::optional<ReviewGap>& gap,
                       std::optional<int> hindsight, int marks);

class ReviewChart : public QWidget {
public:
    explicit ReviewChart(const QString& sessionId, QWidget* parent = nullptr);
    ~ReviewChart() override;

    VlChartController& controller() const { return *_controller; }
    // How many times the bars were (re)loaded.
    int loads() const { return _loads; }

private:
    void show();
    void buildBox(const SessionView& view);
    IndicatorBarInputs barInputs() const;
    void load(const SessionView& view, const std::optional<SessionReview>& review, const QList<VlStrategyMark>& marks);
    void applyPrefs(const IndicatorPrefs& prefs);
    std::optional<int> frameEndRow() const;
    void pinReadoutRow();
    int boxHeight() const;

    QString _sessionId;
    std::unique_ptr<VlChartController> _controller;
    QVBoxLayout* _layout;
    QPointer<QWidget> _box;
    QPointer<VlCandleChart> _chart;
    QPointer<IndicatorBar> _bar;
    std::pair<int, bool> _barRoom{0, false};  // hidden oscillator panels, volume hidden
    QPointer<QWidget> _banner;
    QPointer<QWidget> _notes;
    std::optional<QString> _key;
    QList<VlStrategyMark> _marks;
    std::optional<SessionView> _view;
    std::optional<int> _hindsight;
    std::optional<int> _pinnedRow;
    int _loads = 0;
    AsyncValue<SessionView> _session = AsyncValue<SessionView>::loading();
    AsyncValue<SessionReview> _review = AsyncValue<SessionReview>::loading();
    std::optional<ReviewGap> _gap;
    std::optional<StrategyBook> _book;
    std::vector<Subscription> _watches;
};

// The notes under the chart: what the dashed tail is, what the marks mean, and whether the rule's
// points exist.
QWidget* reviewChartNotes(const std::optional<SessionReview>& review, const SessionView& view, std::optional<int> hindsight);

}  // namespace vl
