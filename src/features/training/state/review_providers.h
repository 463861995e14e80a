#pragma once
// What the reveal sheet, the review sheet, the review page and the review chart read: the session,
// its review and its data recipe, one fetch per session id for every view that listens; and the
// hooks through which the review reaches the lesson links and the strategy record, filled by the
// app.

#include "core/state/providers.h"
#include "features/strategy/model/strategy_records.h"
#include "features/training/model/data_recipe.h"
#include "features/training/model/session_review.h"
#include "features/training/model/session_view.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// Disposed with their last listener; none of them follows the sign-in state.
extern const FutureProviderFamily<SessionView, QString> reviewSessionProvider;
extern const FutureProviderFamily<SessionReview, QString> reviewProvider;
extern const FutureProviderFamily<DataRecipeView, QString> dataRecipeProvider;

// Hooks. Unfilled, no lesson link and no strategy record is offered.

// Which lesson link to offer: the lesson key given with the route, else the one remembered for the
// session; with `fallback`, the lesson the lesson links pick for the session when neither is found.
struct ReviewLessonAsk {
    QString sessionId;
    std::optional<QString> lesson;
    bool remembered = false;
    std::optional<SessionView> fallback;
    std::function<void()> beforeNavigate;
    int gapAbove = 0;  // room above the link, there only while a link shows
    int gapBelow = 0;  // room below it, likewise
};
// Makes the link view (which follows the learning data itself), or nullptr when links are not wired.
using ReviewLessonLinks = std::function<QWidget*(const ReviewLessonAsk&)>;
extern const Provider<ReviewLessonLinks> reviewLessonLinksProvider;

// Makes the short view of a strategy's own training record, judged against the book's minimum game
// count, or nullptr when the record view is not wired.
using StrategyRecordLine = std::function<QWidget*(const TrainStrategy& strategy, std::optional<int> minimum)>;
extern const Provider<StrategyRecordLine> strategyRecordLineProvider;


}  // namespace vl
