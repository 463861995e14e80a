#include "features/learn/state/learn_actions.h"

#include "features/learn/state/learn_api.h"
#include "features/learn/state/learn_providers.h"

#include <algorithm>

namespace vl {

// The container outlives every command (one per program, one per test), so the coroutines may
// use it after their awaits.
QCoro::Task<LearnProgress> LearnActions::markRead(QString key) {
    ProviderContainer* container = _container;
    const auto api = container->read(learnApiProvider);
    LearnProgress progress = co_await api->markRead(key);
    container->invalidate(learnCourseProvider);
    container->invalidate(learnLessonProvider(key));
    co_return progress;
}

QCoro::Task<LearnQuizResult> LearnActions::submitQuiz(QString key, QList<int> answers) {
    ProviderContainer* container = _container;
    const auto api = container->read(learnApiProvider);
    LearnQuizResult result = co_await api->submitQuiz(key, answers);
    container->invalidate(learnCourseProvider);
    container->invalidate(learnLessonProvider(key));
    co_return result;
}

QCoro::Task<LearnReviewResult> LearnActions::submitReview(QString lesson, int index, int answer) {
    ProviderContainer* container = _container;
    const auto api = container->read(learnApiProvider);
    LearnReviewResult result = co_await api->submitReview(lesson, index, answer);
    container->invalidate(learnCourseProvider);
    co_return result;
}

QCoro::Task<std::optional<bool>> LearnActions::quizHeld(QString key, QList<int> answers, std::optional<LearnAttempt> before) {
    ProviderContainer* container = _container;
    const auto api = container->read(learnApiProvider);
    try {
        QCoro::Task<LearnLesson> read = api->lesson(key);
        const LearnLesson lesson = co_await std::move(read);
        const std::optional<LearnAttempt>& last = lesson.progress.lastAttempt;
        const bool held = last && last->picks == answers && last != before;
        if (held) {
            container->invalidate(learnCourseProvider);
            container->invalidate(learnLessonProvider(key));
        }
        co_return held;
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> LearnActions::reviewHeld(QString lesson, int index) {
    ProviderContainer* container = _container;
    const auto api = container->read(learnApiProvider);
    try {
        QCoro::Task<LearnReviewBatch> read = api->review();
        const LearnReviewBatch due = co_await std::move(read);
        const bool held = std::none_of(due.items.begin(), due.items.end(),
                                       [&](const LearnReviewItem& item) { return item.lesson == lesson && item.index == index; });
        if (held) container->invalidate(learnCourseProvider);
        co_return held;
    } catch (...) {
    }
    co_return std::nullopt;
}

const Provider<std::shared_ptr<LearnActions>> learnActionsProvider(
    QStringLiteral("learnActionsProvider"),
    [](Ref& ref) { return std::make_shared<LearnActions>(ref.container()); });

}  // namespace vl
