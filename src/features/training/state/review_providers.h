#pragma once
// What the reveal sheet, the review sheet, the review page and the review chart read: the session,
// its review and its data recipe, one fetch per session id for every view that listens; the trip
// the chart is cut back to and the gap it marks; and the hooks through which the review reaches the
// strategy book, the pattern list, the lesson links and the start of a new game, filled by the app.

#include "core/state/providers.h"
#include "features/strategy/model/strategy_records.h"
#include "features/training/model/data_recipe.h"
#include "features/training/model/session_review.h"
#include "features/training/model/session_view.h"
#include "features/training/model/train_pattern.h"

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

// The bar the review chart is cut back to: a trip's opening bar, or none for the whole stretch.
class Hindsight : public Notifier<std::optional<int>> {
public:
    explicit Hindsight(const QString&) {}
    std::optional<int> build(Ref&) override { return std::nullopt; }
    // Cuts at `bar`, or shows everything again when it is already cut there.
    void toggle(int bar);
    void clear() { setState(std::nullopt); }
};
extern const NotifierProviderFamily<Hindsight, QString> hindsightProvider;

// The gap marked on the review chart.
class FocusedGap : public Notifier<std::optional<ReviewGap>> {
public:
    explicit FocusedGap(const QString&) {}
    std::optional<ReviewGap> build(Ref&) override { return std::nullopt; }
    void toggle(const ReviewGap& gap);
    void clear() { setState(std::nullopt); }
};
extern const NotifierProviderFamily<FocusedGap, QString> focusedGapProvider;

// Hooks. Unfilled, the book and the patterns are none (nothing shows that needs them), no lesson
// link is offered, and a new game is opened straight through the training repository.
extern const Provider<std::optional<StrategyBook>> reviewStrategyBookProvider;
extern const Provider<std::optional<QList<TrainPattern>>> reviewPatternsProvider;

// Which lesson link to offer: the lesson key given with the route, else the one remembered for the
// session; with `fallback`, the lesson the lesson links pick for the session when neither is found.
struct ReviewLessonAsk {
    QString sessionId;
    std::optional<QString> lesson;
    bool remembered = false;
    std::optional<SessionView> fallback;
    std::function<void()> beforeNavigate;
};
// Makes the link view (which follows the learning data itself), or nullptr when links are not wired.
using ReviewLessonLinks = std::function<QWidget*(const ReviewLessonAsk&)>;
extern const Provider<ReviewLessonLinks> reviewLessonLinksProvider;

// Opens a replay of a session or a new game of a mode and completes with the new session's id;
// raises when the game could not be opened.
struct ReviewGameStarter {
    std::function<QCoro::Task<QString>(QString sessionId)> replay;
    std::function<QCoro::Task<QString>(QString mode)> newGame;
};
extern const Provider<std::shared_ptr<const ReviewGameStarter>> reviewGameStarterProvider;

}  // namespace vl
