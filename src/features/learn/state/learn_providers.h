#pragma once
// The learning data the pages show: the course, one lesson, the spaced-review batch and the
// lesson links. All of them refetch when the user signs in or out.

#include "core/state/providers.h"
#include "features/learn/model/learn_course.h"
#include "features/learn/model/learn_lesson.h"
#include "features/learn/model/learn_links.h"
#include "features/learn/model/learn_review.h"

namespace vl {

// Disposed with its last listener; also refetched when the sessions revision moves.
extern const FutureProvider<LearnCourse> learnCourseProvider;
// Keyed by lesson key; each member disposed with its last listener; refetched as the course.
extern const FutureProviderFamily<LearnLesson, QString> learnLessonProvider;
// Disposed with its last listener; not refetched by the sessions revision.
extern const FutureProvider<LearnReviewBatch> learnReviewProvider;
// Lives as long as the program.
extern const FutureProvider<LearnLinks> learnLinksProvider;

}  // namespace vl
