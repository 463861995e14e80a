#pragma once
// The three learning commands. Each lets a failure through to its caller unchanged and, only after
// a success, invalidates what the answer made stale.

#include "core/state/providers.h"
#include "features/learn/model/learn_lesson.h"
#include "features/learn/model/learn_review.h"

#include <QList>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

class LearnActions {
public:
    explicit LearnActions(ProviderContainer& container) : _container(&container) {}

    // Course and that lesson refetch afterwards.
    QCoro::Task<LearnProgress> markRead(QString key);
    // `answers`: the picked option of each question, in quiz order. Course and lesson refetch.
    QCoro::Task<LearnQuizResult> submitQuiz(QString key, QList<int> answers);
    // Only the course refetches: the review page keeps the batch it shows.
    QCoro::Task<LearnReviewResult> submitReview(QString lesson, int index, int answer);

    // After a lost answer, whether the server holds the write; nothing while it cannot be read.
    // The quiz is held when the lesson's last attempt is these answers and not the attempt `before`.
    QCoro::Task<std::optional<bool>> quizHeld(QString key, QList<int> answers, std::optional<LearnAttempt> before);
    // A review answer is held when its question is no longer due today.
    QCoro::Task<std::optional<bool>> reviewHeld(QString lesson, int index);

private:
    ProviderContainer* _container;
};

extern const Provider<std::shared_ptr<LearnActions>> learnActionsProvider;

}  // namespace vl
