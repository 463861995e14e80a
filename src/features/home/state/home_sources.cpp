/*
 * Defines the home page's data hooks with stand-by behaviour until the application overrides them.
 * The six value hooks throw MissingOverrideError under their own names, so the error tells which
 * one was not wired. The refresh hook differs: it hands out functions that do nothing.
 */
#include "features/home/state/home_sources.h"

namespace vl {

// Hooks: without the application's override a read fails. The builders throw before any await.
const FutureProvider<std::optional<DailyQuestion>> homeDailyQuestionProvider(
    QStringLiteral("homeDailyQuestionProvider"),
    [](Ref&) -> QCoro::Task<std::optional<DailyQuestion>> { throw MissingOverrideError(QStringLiteral("homeDailyQuestionProvider")); });
// The lambda has no co_await or co_return, so it is no coroutine: the exception leaves the call
// itself instead of being stored in a task. The same holds for the other throwing hooks.
const FutureProvider<std::optional<ActivePointer>> homeActivePointerProvider(
    QStringLiteral("homeActivePointerProvider"),
    [](Ref&) -> QCoro::Task<std::optional<ActivePointer>> { throw MissingOverrideError(QStringLiteral("homeActivePointerProvider")); });
const FutureProvider<QList<SessionRecord>> homeHistoryProvider(
    QStringLiteral("homeHistoryProvider"),
    [](Ref&) -> QCoro::Task<QList<SessionRecord>> { throw MissingOverrideError(QStringLiteral("homeHistoryProvider")); });
const FutureProvider<QList<TrainMode>> homeModesProvider(
    QStringLiteral("homeModesProvider"),
    [](Ref&) -> QCoro::Task<QList<TrainMode>> { throw MissingOverrideError(QStringLiteral("homeModesProvider")); });
const FutureProvider<ModePools> homeModePoolsProvider(
    QStringLiteral("homeModePoolsProvider"),
    [](Ref&) -> QCoro::Task<ModePools> { throw MissingOverrideError(QStringLiteral("homeModePoolsProvider")); });
const FutureProvider<LearnCourse> homeLearnCourseProvider(
    QStringLiteral("homeLearnCourseProvider"),
    [](Ref&) -> QCoro::Task<LearnCourse> { throw MissingOverrideError(QStringLiteral("homeLearnCourseProvider")); });
// Each member gets an empty lambda rather than staying an empty std::function, which would throw
// when called.
const Provider<HomeRefresh> homeRefreshProvider(QStringLiteral("homeRefreshProvider"), [](Ref&) {
    return HomeRefresh{.daily = [] {}, .modes = [] {}, .pull = [] {}, .pointer = [] {}};
});

}  // namespace vl
