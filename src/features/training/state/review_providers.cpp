#include "features/training/state/review_providers.h"

#include "features/training/data/train_repository.h"

namespace vl {

const FutureProviderFamily<SessionView, QString> reviewSessionProvider =
    FutureProviderFamily<SessionView, QString>(
        QStringLiteral("reviewSessionProvider"),
        [](Ref& ref, const QString& id) -> QCoro::Task<SessionView> {
            auto repository = ref.watch(trainRepositoryProvider);
            co_return co_await repository->getSession(id);
        })
        .autoDispose();

const FutureProviderFamily<SessionReview, QString> reviewProvider =
    FutureProviderFamily<SessionReview, QString>(
        QStringLiteral("reviewProvider"),
        [](Ref& ref, const QString& id) -> QCoro::Task<SessionReview> {
            auto repository = ref.watch(trainRepositoryProvider);
            co_return co_await repository->review(id);
        })
        .autoDispose();

const FutureProviderFamily<DataRecipeView, QString> dataRecipeProvider =
    FutureProviderFamily<DataRecipeView, QString>(
        QStringLiteral("dataRecipeProvider"),
        [](Ref& ref, const QString& id) -> QCoro::Task<DataRecipeView> {
            auto repository = ref.watch(trainRepositoryProvider);
            co_return co_await repository->dataRecipe(id);
        })
        .autoDispose();

const Provider<ReviewLessonLinks> reviewLessonLinksProvider(
    QStringLiteral("reviewLessonLinksProvider"), [](Ref&) { return ReviewLessonLinks(); });

namespace {

QCoro::Task<QString> replayThrough(std::shared_ptr<TrainRepository> repository, QString sessionId) {
    const SessionView view = co_await repository->replay(std::move(sessionId));
    co_return view.sessionId;
}

QCoro::Task<QString> openThrough(std::shared_ptr<TrainRepository> repository, QString mode) {
    const SessionView view = co_await repository->createSession(std::move(mode), false, true);
    co_return view.sessionId;
}

}  // namespace

const Provider<std::shared_ptr<const ReviewGameStarter>> reviewGameStarterProvider(
    QStringLiteral("reviewGameStarterProvider"), [](Ref& ref) {
        std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
        return std::make_shared<const ReviewGameStarter>(ReviewGameStarter{
            .replay = [repository](QString id) { return replayThrough(repository, std::move(id)); },
            .newGame = [repository](QString mode) { return openThrough(repository, std::move(mode)); },
        });
    });

}  // namespace vl
