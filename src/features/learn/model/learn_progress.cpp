#include "features/learn/model/learn_progress.h"

#include "features/learn/model/learn_json.h"

#include <QHashFunctions>
#include <QStringList>

namespace vl {

namespace {

QString orNull(const std::optional<QString>& s) { return s ? *s : QStringLiteral("null"); }
QString orNull(const std::optional<int>& n) { return n ? QString::number(*n) : QStringLiteral("null"); }
QString yesNo(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

std::optional<LearnAttempt> LearnAttempt::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& picks = learnjson::valueOf(value, "picks");
    if (!picks.is_array() || picks.empty()) return std::nullopt;
    LearnAttempt attempt;
    for (const Json& pick : picks) {
        if (!pick.is_number_integer()) return std::nullopt;
        attempt.picks.push_back(int(jr::toInt64(pick, "picks")));
    }
    attempt.correct = jr::integer(value, "correct");
    attempt.total = jr::integer(value, "total");
    attempt.at = jr::optStr(value, "at");
    return attempt;
}

QString LearnAttempt::debugText() const {
    QStringList items;
    for (int pick : picks) items.push_back(QString::number(pick));
    return QStringLiteral("LearnAttempt(picks: [%1], correct: %2/%3, at: %4)")
        .arg(items.join(QStringLiteral(", ")))
        .arg(correct)
        .arg(total)
        .arg(orNull(at));
}

size_t qHash(const LearnAttempt& attempt, size_t seed) {
    return qHashMulti(seed, qHashRange(attempt.picks.begin(), attempt.picks.end()), attempt.correct,
                      attempt.total, attempt.at.value_or(QString()), attempt.at.has_value());
}

LearnProgress LearnProgress::fromJson(const Json& value) {
    if (!value.is_object()) return {};
    LearnProgress p;
    p.read = learnjson::flag(value, "read");
    p.quizBest = jr::optInt(value, "quiz_best");
    p.quizTotal = jr::integer(value, "quiz_total");
    p.practiced = learnjson::flag(value, "practiced");
    p.lastAttempt = LearnAttempt::tryFrom(learnjson::valueOf(value, "last_attempt"));
    return p;
}

QString LearnProgress::debugText() const {
    return QStringLiteral("LearnProgress(read: %1, quiz: %2/%3, practiced: %4, lastAttempt: %5)")
        .arg(yesNo(read), orNull(quizBest))
        .arg(quizTotal)
        .arg(yesNo(practiced), lastAttempt ? lastAttempt->debugText() : QStringLiteral("null"));
}

}  // namespace vl
