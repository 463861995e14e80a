#include "features/learn/model/learn_review.h"

#include "features/learn/model/learn_json.h"

namespace vl {

using learnjson::valueOf;

std::optional<LearnReviewItem> LearnReviewItem::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    LearnReviewItem item;
    item.lesson = jr::str(value, "lesson");
    const std::optional<qint64> index = jr::optInt64(value, "index");
    Json asked = Json::object();
    asked["q"] = valueOf(value, "question");
    asked["options"] = valueOf(value, "options");
    asked["answer"] = valueOf(value, "answer");
    asked["why"] = valueOf(value, "why");
    std::optional<LearnQuestion> question = LearnQuestion::tryFrom(asked);
    if (item.lesson.isEmpty() || !index || *index < 0 || *index > INT_MAX || !question) return std::nullopt;
    item.index = int(*index);
    item.question = std::move(*question);
    item.lessonTitle = jr::str(value, "lesson_title");
    jr::optNum(value, "wrong_n");  // checked for its type, not kept
    return item;
}

LearnReviewBatch LearnReviewBatch::fromJson(const Json& json) {
    LearnReviewBatch batch;
    batch.items = learnjson::keepValid(learnjson::arrayOrEmpty(json, "items"), LearnReviewItem::tryFrom);
    batch.total = jr::integer(json, "total");
    return batch;
}

LearnReviewResult LearnReviewResult::fromJson(const Json& json) {
    LearnReviewResult result;
    result.left = jr::integer(json, "left");
    jr::optNum(json, "answer");  // read and dropped; a mistyped value still fails
    jr::optStr(json, "why");
    return result;
}

}  // namespace vl
