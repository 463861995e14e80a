#include "features/learn/state/learn_providers.h"

#include "core/auth/auth_controller.h"
#include "features/learn/state/learn_api.h"

namespace vl {
const Provider<std::shared_ptr<const LearnApi>> learnApiProvider =
    Provider<std::shared_ptr<const LearnApi>>::mustOverride(QStringLiteral("learnApiProvider"));

const Provider<int> learnSessionsRevisionProvider(QStringLiteral("learnSessionsRevisionProvider"),
                                                  [](Ref&) { return 0; });

const FutureProvider<LearnCourse> learnCourseProvider =
    FutureProvider<LearnCourse>(QStringLiteral("learnCourseProvider"),
                                [](Ref& ref) -> QCoro::Task<LearnCourse> {
                                    ref.watch(learnSessionsRevisionProvider);
                                    watchSignedIn(ref);
                                    const auto api = ref.watch(learnApiProvider);
                                    co_return co_await api->course();
                                })
        .autoDispose();

const FutureProviderFamily<LearnLesson, QString> learnLessonProvider =
    FutureProviderFamily<LearnLesson, QString>(QStringLiteral("learnLessonProvider"),
                                               [](Ref& ref, const QString& key) -> QCoro::Task<LearnLesson> {
                                                   ref.watch(learnSessionsRevisionProvider);
                                                   watchSignedIn(ref);
                                                   const auto api = ref.watch(learnApiProvider);
                                                   co_return co_await api->lesson(key);
                                               })
        .autoDispose();

const FutureProvider<LearnReviewBatch> learnReviewProvider =
    FutureProvider<LearnReviewBatch>(QStringLiteral("learnReviewProvider"),
                                     [](Ref& ref) -> QCoro::Task<LearnReviewBatch> {
                                         watchSignedIn(ref);
                                         const auto api = ref.watch(learnApiProvider);
                                         co_return co_await api->review();
                                     })
        .autoDispose();

const FutureProvider<LearnLinks> learnLinksProvider(QStringLiteral("learnLinksProvider"),
                                                    [](Ref& ref) -> QCoro::Task<LearnLinks> {
                                                        watchSignedIn(ref);
                                                        const auto api = ref.watch(learnApiProvider);
                                                        co_return co_await api->links();
                                                    });

}  // namespace vl
