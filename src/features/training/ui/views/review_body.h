#pragma once
// The post-session review, section by section, as the review sheet and the review page show it. It
// follows the session and the review of its id: the blocks that need the session join when it
// arrives; a failed review shows the failure card with a retry of the review only.

#include "core/state/async_value.h"
#include "core/state/provider_container.h"
#include "features/strategy/model/strategy_records.h"
#include "features/training/model/session_review.h"
#include "features/training/model/session_view.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace vl {

class MiniLineChart;
class VlAsyncView;

class ReviewBody : public QWidget {
public:
    struct Options {
        QMargins padding;
        QWidget* chart = nullptr;  // shown in the curves card; owned by the body from then on
        bool tapToSeek = false;
        bool noteRecall = false;
    };
    ReviewBody(const QString& sessionId, const Options& options, QWidget* parent = nullptr);

    // The sheet's form: 24 px around, no chart, rows not tappable, no note recall.
    static Options sheetForm();

private:
    void show();
    QWidget* blocks(const SessionReview& review, const std::optional<SessionView>& view);
    QWidget* curvesCard(const SessionReview& review, const std::optional<SessionView>& view);

    QString _sessionId;
    Options _options;
    QPointer<QWidget> _chart;
    QPointer<MiniLineChart> _curves;  // kept across rebuilds: it repaints only when its data changes
    QVBoxLayout* _layout;
    QPointer<QWidget> _current;
    AsyncValue<SessionView> _session = AsyncValue<SessionView>::loading();
    AsyncValue<SessionReview> _review = AsyncValue<SessionReview>::loading();
    std::optional<StrategyBook> _book;
    Subscription _sessionWatch, _reviewWatch, _bookWatch;
};

// The review in a sheet over the current page; completes when the sheet closes.
QCoro::Task<void> showReviewSheet(QWidget* context, QString sessionId);

}  // namespace vl
