#pragma once
// One lesson with its content, quiz, practice action and neighbours; and the answer to a quiz.

#include "core/json/json_reader.h"
#include "features/learn/model/learn_block.h"
#include "features/learn/model/learn_progress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vl {

struct LearnQuestion {
    QString q;
    QStringList options;
    int answer = 0;  // index of the right option
    QString why;

    // Valid only with a question text, at least 2 options and an answer among them.
    static std::optional<LearnQuestion> tryFrom(const Json& value);
    friend bool operator==(const LearnQuestion&, const LearnQuestion&) = default;
};

struct LearnRef {
    QString key;
    QString title;
    static std::optional<LearnRef> tryFrom(const Json& value);
    friend bool operator==(const LearnRef&, const LearnRef&) = default;
};

struct LearnStageRef {
    QString key;
    int n = 0;
    QString title;
    static std::optional<LearnStageRef> tryFrom(const Json& value);
    friend bool operator==(const LearnStageRef&, const LearnStageRef&) = default;
};

struct LearnPractice {
    Json action = Json::object();  // launch keys of the training route, plus "route", "year_from", "year_to"
    QString label;
    QString doneWhen;

    // Whether the action names a page: a "route" entry that is present and not null, whatever its type.
    bool hasRoute() const;
    // Valid only when "action" is a non-empty object.
    static std::optional<LearnPractice> tryFrom(const Json& value);
    friend bool operator==(const LearnPractice&, const LearnPractice&) = default;
};

struct LearnLesson {
    QString key;
    std::optional<LearnStageRef> stage;
    QString title;
    QString gist;
    std::optional<int> minutes;
    QList<LearnBlock> blocks;
    QList<LearnQuestion> quiz;
    std::optional<LearnPractice> practice;
    std::optional<LearnRef> prev;
    std::optional<LearnRef> next;
    LearnProgress progress;

    static LearnLesson fromJson(const Json& json);
};

struct LearnQuizResult {
    int correct = 0;
    int total = 0;
    std::optional<int> best;

    static LearnQuizResult fromJson(const Json& json);
};

}  // namespace vl
