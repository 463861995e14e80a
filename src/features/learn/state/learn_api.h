#pragma once
// The server calls the learning pages need. They belong to the training repository; the
// application fills this hook from it (app/feature_wiring), so learning does not reach into the
// training feature, and tests can answer the calls themselves.

#include "core/state/providers.h"
#include "features/learn/model/learn_course.h"
#include "features/learn/model/learn_lesson.h"
#include "features/learn/model/learn_links.h"
#include "features/learn/model/learn_review.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

struct LearnApi {
    std::function<QCoro::Task<LearnCourse>()> course;
    std::function<QCoro::Task<LearnLesson>(QString key)> lesson;
    std::function<QCoro::Task<LearnProgress>(QString key)> markRead;
    std::function<QCoro::Task<LearnQuizResult>(QString key, QList<int> answers)> submitQuiz;
    std::function<QCoro::Task<LearnReviewBatch>()> review;
    std::function<QCoro::Task<LearnReviewResult>(QString lesson, int index, int answer)> submitReview;
    std::function<QCoro::Task<LearnLinks>()> links;
};

// Rebuilt whenever the training repository is.
extern const Provider<std::shared_ptr<const LearnApi>> learnApiProvider;

// The counter of started, finished and replayed sessions, as far as learning needs it: the course
// and lessons refetch when it moves. The application wires it to the training core's counter.
extern const Provider<int> learnSessionsRevisionProvider;

}  // namespace vl
