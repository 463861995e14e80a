#pragma once
// What the reveal sheet, the review sheet, the review page and the review chart read: the session,
// its review and its data recipe, one fetch per session id for every view that listens; and the
// hooks through which the review reaches the lesson links and the start of a new game, filled by
// the app.

#include "core/state/providers.h"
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

// Hooks. Unfilled, no lesson link is offered, and a new game is opened straight through the
// training repository.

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
