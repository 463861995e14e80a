#pragma once
// The learning course as the server hands it out: stages of lessons, progress per lesson key and the
// lesson to read next.

#include "core/json/json_reader.h"
#include "features/learn/model/learn_progress.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace vl {

// Every lesson key must match this before it goes to the server.
inline constexpr const char* kLearnLessonKey = "^[a-z0-9-]{1,32}$";
bool isLearnLessonKey(const QString& key);

struct LearnLessonItem {
    QString key;
    int num = 0;  // the lesson's number in the course
    QString title;
    QString gist;
    bool ready = false;  // published; a lesson not ready is listed but cannot be opened
    std::optional<int> minutes;
    bool hasQuiz = false;
    bool hasPractice = false;

    // None unless key and title are both non-empty.
    static std::optional<LearnLessonItem> tryFrom(const Json& value);
};

struct LearnStage {
    QString key;
    int n = 0;  // the stage's ordinal; 0 or less is unnumbered
    QString title;
    QString level;
    QString intro;
    QList<LearnLessonItem> lessons;

    // None unless key and title are both non-empty.
    static std::optional<LearnStage> tryFrom(const Json& value);
};

struct LearnCourse {
    QList<LearnStage> stages;
    QHash<QString, LearnProgress> progress;
    std::optional<QString> next;  // the lesson to read next; none when every ready lesson is done
    int done = 0;
    int total = 0;
    int reviewDue = 0;

    struct Located {
        LearnLessonItem lesson;
        LearnStage stage;
    };

    // Every lesson of every stage, in course order.
    QList<LearnLessonItem> lessons() const;
    int readyCount() const;
    std::optional<Located> locate(const std::optional<QString>& key) const;
    std::optional<LearnLessonItem> lessonByKey(const std::optional<QString>& key) const;
    LearnProgress progressOf(const QString& key) const;

    static LearnCourse fromJson(const Json& json);
};

}  // namespace vl
