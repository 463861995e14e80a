#pragma once
// The server's pointers from patterns, goals, strategies and modes to the lesson that explains them.

#include "core/json/json_reader.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace vl {

struct LearnLessonRef {
    QString key;
    int num = 0;  // the lesson's number in the course
    QString title;

    // Valid only with a key, a number above 0 and a title.
    static std::optional<LearnLessonRef> tryFrom(const Json& value);
};

// Id → lesson, in the server's order; looked up by exact key.
struct LearnLinkTable {
    QList<QPair<QString, LearnLessonRef>> entries;
    std::optional<LearnLessonRef> find(const QString& id) const;
};

// A lesson and the phrase that names what it explains ("这个形态", "这个任务", …).
struct LearnSessionLink {
    LearnLessonRef lesson;
    QString phrase;
};

struct LearnLinks {
    LearnLinkTable patterns;
    LearnLinkTable goals;
    LearnLinkTable strategies;
    LearnLinkTable modes;
    std::optional<LearnLessonRef> userStrategy;  // the lesson about the trainee's own strategies

    // The strategy's entry, else the entry of the built-in it copies, else the user-strategy lesson.
    std::optional<LearnLessonRef> forStrategy(const QString& id,
                                              const std::optional<QString>& sameAsId = std::nullopt) const;
    // The one lesson that fits a finished session: pattern, goal, strategy, then mode.
    std::optional<LearnSessionLink> forSession(const std::optional<QString>& goalId,
                                               const std::optional<QString>& modeId,
                                               const std::optional<QString>& patternId,
                                               const std::optional<QString>& strategyId) const;

    static LearnLinks fromJson(const Json& json);
};

}  // namespace vl
