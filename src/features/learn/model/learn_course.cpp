/*
 * Builds the course from the server's JSON and answers lookups on it. LearnCourse::fromJson reads
 * the stages, and each stage reads its own lessons; an entry without a key or title is dropped
 * alone. Progress is kept in a separate hash by lesson key, and nothing here checks that its keys
 * belong to a listed lesson. The lookups scan the stages in order and return copies.
 */
#include "features/learn/model/learn_course.h"

#include "features/learn/model/learn_json.h"

#include <QRegularExpression>

namespace vl {

bool isLearnLessonKey(const QString& key) {
    static const QRegularExpression pattern(QString::fromLatin1(kLearnLessonKey));
    // "$" also matches before a trailing newline, so the whole key must be the match.
    const QRegularExpressionMatch match = pattern.match(key);
    // For "abc" followed by a newline the match covers 3 characters and the key has 4, so the key
    // is refused.
    return match.hasMatch() && match.capturedLength() == key.size();
}

std::optional<LearnLessonItem> LearnLessonItem::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    LearnLessonItem item;
    item.key = jr::str(value, "key");
    item.title = jr::str(value, "title");
    if (item.key.isEmpty() || item.title.isEmpty()) return std::nullopt;
    // The number is lenient: a missing or non-numeric one becomes 0 and the lesson stays. The
    // minutes below remain optional, so "not given" can be told from 0.
    item.num = learnjson::lenientInt(value, "num").value_or(0);
    item.gist = jr::str(value, "gist");
    item.ready = learnjson::flag(value, "ready");
    item.minutes = learnjson::lenientInt(value, "minutes");
    item.hasQuiz = learnjson::flag(value, "has_quiz");
    item.hasPractice = learnjson::flag(value, "has_practice");
    return item;
}

std::optional<LearnStage> LearnStage::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    LearnStage stage;
    stage.key = jr::str(value, "key");
    stage.title = jr::str(value, "title");
    if (stage.key.isEmpty() || stage.title.isEmpty()) return std::nullopt;
    // A stage whose lessons are all missing or dropped is still kept, with an empty list.
    stage.lessons = learnjson::keepValid(learnjson::arrayOrEmpty(value, "lessons"), LearnLessonItem::tryFrom);
    stage.n = jr::integer(value, "n");
    stage.level = jr::str(value, "level");
    stage.intro = jr::str(value, "intro");
    return stage;
}

LearnCourse LearnCourse::fromJson(const Json& json) {
    LearnCourse course;
    course.stages = learnjson::keepValid(learnjson::arrayOrEmpty(json, "stages"), LearnStage::tryFrom);
    if (const Json& progress = learnjson::valueOf(json, "progress"); progress.is_object())
        for (auto it = progress.begin(); it != progress.end(); ++it)
            course.progress.insert(QString::fromStdString(it.key()), LearnProgress::fromJson(it.value()));
    // An empty string is treated like a missing member, so next never holds an empty key.
    if (QString next = jr::str(json, "next"); !next.isEmpty()) course.next = next;
    // These counts are taken from the server as sent and not worked out from the stages, so they
    // need not agree with readyCount().
    course.done = jr::integer(json, "done");
    course.total = jr::integer(json, "total");
    course.reviewDue = jr::integer(json, "review_due");
    return course;
}

QList<LearnLessonItem> LearnCourse::lessons() const {
    QList<LearnLessonItem> out;
    for (const LearnStage& stage : stages) out += stage.lessons;
    return out;
}

int LearnCourse::readyCount() const {
    int n = 0;
    for (const LearnStage& stage : stages)
        for (const LearnLessonItem& lesson : stage.lessons) n += lesson.ready ? 1 : 0;
    return n;
}

// The first match in course order wins if a key occurs twice. The result holds copies of the
// lesson and its whole stage, so it stays valid after the course is gone.
std::optional<LearnCourse::Located> LearnCourse::locate(const std::optional<QString>& key) const {
    if (!key) return std::nullopt;
    for (const LearnStage& stage : stages)
        for (const LearnLessonItem& lesson : stage.lessons)
            if (lesson.key == *key) return Located{lesson, stage};
    return std::nullopt;
}

std::optional<LearnLessonItem> LearnCourse::lessonByKey(const std::optional<QString>& key) const {
    // A missing key needs no test here, since locate() already answers it with none.
    if (auto found = locate(key)) return found->lesson;
    return std::nullopt;
}

// An unknown key gives a default-constructed LearnProgress, so the caller can't tell it from an
// entry that holds the defaults.
LearnProgress LearnCourse::progressOf(const QString& key) const { return progress.value(key); }

}  // namespace vl
