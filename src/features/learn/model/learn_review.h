#pragma once
// The spaced review: the batch of due quiz questions and the answer to one review answer.

#include "core/json/json_reader.h"
#include "features/learn/model/learn_lesson.h"

#include <QList>
#include <QString>
#include <optional>

namespace vl {

struct LearnReviewItem {
    QString lesson;  // the lesson key
    QString lessonTitle;
    int index = 0;  // the question's position in that lesson's quiz
    LearnQuestion question;

    static std::optional<LearnReviewItem> tryFrom(const Json& value);
};

struct LearnReviewBatch {
    QList<LearnReviewItem> items;
    int total = 0;  // due on the server; may exceed the items sent

    static LearnReviewBatch fromJson(const Json& json);
};

struct LearnReviewResult {
    int left = 0;  // due questions still left

    static LearnReviewResult fromJson(const Json& json);
};

}  // namespace vl
