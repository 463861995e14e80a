/*
 * Fetches a game, its review and its data recipe by session id through the training repository,
 * and sets up two hooks that start out empty. The three fetches share one shape: watch the
 * sign-in, watch the repository, then await a single call.
 */
#include "features/training/state/review_providers.h"

#include "core/auth/auth_controller.h"
#include "features/training/data/train_repository.h"

namespace vl {

const FutureProviderFamily<SessionView, QString> reviewSessionProvider =
    FutureProviderFamily<SessionView, QString>(
        QStringLiteral("reviewSessionProvider"),
        [](Ref& ref, const QString& id) -> QCoro::Task<SessionView> {
            watchSignedIn(ref);  // another account's game is not this one's to show
            // Both watches run before the first co_await, so the dependencies are registered while
            // the fetch is still pending.
            auto repository = ref.watch(trainRepositoryProvider);
            QCoro::Task<SessionView> fetch = repository->getSession(id);
            co_return co_await fetch;
        })
        .autoDispose();

const FutureProviderFamily<SessionReview, QString> reviewProvider =
    FutureProviderFamily<SessionReview, QString>(
        QStringLiteral("reviewProvider"),
        [](Ref& ref, const QString& id) -> QCoro::Task<SessionReview> {
            watchSignedIn(ref);
            auto repository = ref.watch(trainRepositoryProvider);
            QCoro::Task<SessionReview> fetch = repository->review(id);
            // Nothing is caught here: a failed call leaves this task as its exception.
            co_return co_await fetch;
        })
        .autoDispose();

const FutureProviderFamily<DataRecipeView, QString> dataRecipeProvider =
    FutureProviderFamily<DataRecipeView, QString>(
        QStringLiteral("dataRecipeProvider"),
        [](Ref& ref, const QString& id) -> QCoro::Task<DataRecipeView> {
            watchSignedIn(ref);
            auto repository = ref.watch(trainRepositoryProvider);
            QCoro::Task<DataRecipeView> fetch = repository->dataRecipe(id);
            co_return co_await fetch;
        })
        .autoDispose();

// The default is an empty std::function, which throws std::bad_function_call when called, so a
// reader must test it first.
const Provider<ReviewLessonLinks> reviewLessonLinksProvider(
    QStringLiteral("reviewLessonLinksProvider"), [](Ref&) { return ReviewLessonLinks(); });

const Provider<StrategyRecordLine> strategyRecordLineProvider(
    QStringLiteral("strategyRecordLineProvider"), [](Ref&) { return StrategyRecordLine(); });

}  // namespace vl
