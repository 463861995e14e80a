#pragma once
// The lobby's chip rows: patterns to open a game on, goals to carry through one.

#include "features/learn/model/learn_links.h"
#include "features/training/model/catalogue.h"
#include "features/training/model/train_pattern.h"

#include <QWidget>
#include <functional>

namespace vl {

// Entry patterns first, then exit patterns, each in the server's order.
QList<TrainPattern> patternsEntryFirst(const QList<TrainPattern>& patterns);

// Makes the lesson icon of a chip; none, or a factory giving none, leaves chips without icons.
using LessonIconMaker = std::function<QWidget*(const QString& phrase, const LearnLessonRef& lesson)>;

class PatternRow : public QWidget {
    Q_OBJECT
public:
    PatternRow(const QList<TrainPattern>& patterns, std::function<void(const QString&)> onTap,
               std::function<void(const QString&)> onBacktest, const LearnLinkTable& lessons = {},
               const LessonIconMaker& lessonIcon = nullptr, QWidget* parent = nullptr);
};

class GoalRow : public QWidget {
    Q_OBJECT
public:
    GoalRow(const QList<TrainGoal>& goals, const std::optional<QString>& standingGoal, std::function<void(const QString&)> onTap,
            const LearnLinkTable& lessons = {}, const LessonIconMaker& lessonIcon = nullptr, QWidget* parent = nullptr);
};

}  // namespace vl
