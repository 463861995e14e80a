#include "features/learn/model/learn_lesson.h"

#include "core/json/json_text_form.h"
#include "features/learn/model/learn_json.h"

namespace vl {

using learnjson::arrayOrEmpty;
using learnjson::valueOf;

std::optional<LearnQuestion> LearnQuestion::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    LearnQuestion question;
    question.q = jr::str(value, "q");
    for (const Json& option : arrayOrEmpty(value, "options"))
        question.options.push_back(option.is_null() ? QString() : jsonTextForm(option));
    const std::optional<qint64> answer = jr::optInt64(value, "answer");
    if (question.q.isEmpty() || question.options.size() < 2 || !answer || *answer < 0 ||
        *answer >= question.options.size())
        return std::nullopt;
    question.answer = int(*answer);
    question.why = jr::str(value, "why");
    return question;
}

std::optional<LearnRef> LearnRef::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    LearnRef ref{jr::str(value, "key"), jr::str(value, "title")};
    if (ref.key.isEmpty() || ref.title.isEmpty()) return std::nullopt;
    return ref;
}

std::optional<LearnStageRef> LearnStageRef::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    LearnStageRef ref;
    ref.title = jr::str(value, "title");
    if (ref.title.isEmpty()) return std::nullopt;
    ref.key = jr::str(value, "key");
    ref.n = jr::integer(value, "n");
    return ref;
}

bool LearnPractice::hasRoute() const {
    const auto it = action.find("route");
    return it != action.end() && !it->is_null();
}

std::optional<LearnPractice> LearnPractice::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& action = valueOf(value, "action");
    if (!action.is_object() || action.empty()) return std::nullopt;
    return LearnPractice{action, jr::str(value, "label"), jr::str(value, "done_when")};
}

LearnLesson LearnLesson::fromJson(const Json& json) {
    LearnLesson lesson;
    lesson.key = jr::str(json, "key");
    learnjson::lenientInt(json, "num");  // the number and the web address are not kept
    jr::optStr(json, "web_url");
    lesson.stage = LearnStageRef::tryFrom(valueOf(json, "stage"));
    lesson.title = jr::str(json, "title");
    lesson.gist = jr::str(json, "gist");
    lesson.minutes = learnjson::lenientInt(json, "minutes");
    lesson.blocks = learnBlocksFrom(valueOf(json, "blocks"));
    lesson.quiz = learnjson::keepValid(arrayOrEmpty(json, "quiz"), LearnQuestion::tryFrom);
    lesson.practice = LearnPractice::tryFrom(valueOf(json, "practice"));
    lesson.prev = LearnRef::tryFrom(valueOf(json, "prev"));
    lesson.next = LearnRef::tryFrom(valueOf(json, "next"));
    lesson.progress = LearnProgress::fromJson(valueOf(json, "progress"));
    return lesson;
}

LearnQuizResult LearnQuizResult::fromJson(const Json& json) {
    LearnQuizResult result;
    result.correct = jr::integer(json, "correct");
    result.total = jr::integer(json, "total");
    result.best = jr::optInt(json, "best");
    if (!result.best) result.best = LearnProgress::fromJson(valueOf(json, "progress")).quizBest;
    return result;
}

}  // namespace vl
