#pragma once
// The trainee's progress on one lesson and the last quiz attempt.

#include "core/json/json_reader.h"

#include <QList>
#include <QString>
#include <optional>

namespace vl {

struct LearnAttempt {
    QList<int> picks;  // option index chosen for each question
    int correct = 0;
    int total = 0;
    std::optional<QString> at;

    // Valid only when "picks" is a non-empty list of JSON integers.
    static std::optional<LearnAttempt> tryFrom(const Json& value);
    QString debugText() const;
    friend bool operator==(const LearnAttempt&, const LearnAttempt&) = default;
};

size_t qHash(const LearnAttempt& attempt, size_t seed = 0);

struct LearnProgress {
    bool read = false;
    std::optional<int> quizBest;
    int quizTotal = 0;
    bool practiced = false;
    std::optional<LearnAttempt> lastAttempt;

    // Any value; a non-object gives the empty progress.
    static LearnProgress fromJson(const Json& value);
    QString debugText() const;
    friend bool operator==(const LearnProgress&, const LearnProgress&) = default;
};

}  // namespace vl
