// The review reaches the learning feature through its lesson-link hook: a small view that follows
// the course (and, on the review page, the lesson links) and shows the link back to the lesson the
// session came from, or the lesson that fits the session. It reaches the strategy feature for the
// short view of a strategy's own record.

#include "app/feature_wiring.h"
#include "app/lesson_link_slot.h"

#include "core/state/providers.h"
#include "features/learn/state/learn_providers.h"
#include "features/learn/state/session_lesson_memory.h"
#include "features/learn/ui/learn_link_views.h"
#include "features/strategy/ui/strategy_stat_line.h"
#include "features/training/state/review_providers.h"


namespace vl {
namespace {

class ReviewLessonLink : public LessonLinkSlot {
public:
    explicit ReviewLessonLink(ReviewLessonAsk ask) : _ask(std::move(ask)) {
        setGaps(_ask.gapAbove, _ask.gapBelow);
        if (_ask.remembered && (!_ask.lesson || _ask.lesson->isEmpty()))
            _ask.lesson = appContainer().read(sessionLessonMemoryProvider)->lessonOf(_ask.sessionId);
        if (_ask.lesson)
            _courseWatch = appContainer().listen(learnCourseProvider, [this](const AsyncValue<LearnCourse>&) { refresh(); }, true);
        if (_ask.fallback)
            _linksWatch = appContainer().listen(learnLinksProvider, [this](const AsyncValue<LearnLinks>&) { refresh(); }, true);
        refresh();
    }

private:
    QWidget* build() override {
        if (_ask.lesson) {
            const AsyncValue<LearnCourse> course = appContainer().read(learnCourseProvider);
            if (const LearnCourse* value = course.currentOrNull())
                if (const std::optional<LearnLessonItem> item = value->lessonByKey(_ask.lesson))
                    return new LearnBackLink(*item, _ask.beforeNavigate);
        }
        if (!_ask.fallback) return nullptr;
        const AsyncValue<LearnLinks> links = appContainer().read(learnLinksProvider);
        const LearnLinks* value = links.currentOrNull();
        if (!value) return nullptr;
        const SessionView& view = *_ask.fallback;
        const std::optional<LearnSessionLink> link =
            value->forSession(view.goal, view.mode, view.pattern, view.strategy ? std::optional(view.strategy->id) : std::nullopt);
        return link ? new LearnRefLink(link->phrase, link->lesson, _ask.beforeNavigate) : nullptr;
    }

    ReviewLessonAsk _ask;
    Subscription _courseWatch, _linksWatch;
};

}  // namespace

void wireReview(ProviderContainer& container) {
    container.overrideWith(reviewLessonLinksProvider, [](Ref&) -> ReviewLessonLinks {
        return [](const ReviewLessonAsk& ask) -> QWidget* { return new ReviewLessonLink(ask); };
    });
    container.overrideWithValue(strategyRecordLineProvider, StrategyRecordLine([](const TrainStrategy& strategy, std::optional<int> minimum) -> QWidget* {
                                    return new StrategyStatLine(strategy, minimum, false);
                                }));
}

}  // namespace vl
