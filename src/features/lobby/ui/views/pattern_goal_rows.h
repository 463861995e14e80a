#pragma once
// The lobby's chip rows: patterns to open a game on, goals to carry through one.

#include "features/training/model/catalogue.h"
#include "features/training/model/train_pattern.h"

#include <QWidget>
#include <functional>

namespace vl {

// Entry patterns first, then exit patterns, each in the server's order.
QList<TrainPattern> patternsEntryFirst(const QList<TrainPattern>& patterns);

class PatternRow : public QWidget {
    Q_OBJECT
public:
    PatternRow(const QList<TrainPattern>& patterns, std::function<void(const QString&)> onTap,
               std::function<void(const QString&)> onBacktest, QWidget* parent = nullptr);
};

class GoalRow : public QWidget {
    Q_OBJECT
public:
    GoalRow(const QList<TrainGoal>& goals, const std::optional<QString>& standingGoal, std::function<void(const QString&)> onTap,
            QWidget* parent = nullptr);
};

}  // namespace vl
