#pragma once
// The two views that close a lesson: the practice card ("练一局") that opens where the lesson is
// practised, and the cards of the previous and next lesson.

#include "features/learn/model/learn_lesson.h"

#include <QWidget>
#include <optional>

class QGridLayout;

namespace vl {

class LearnPracticeCard : public QWidget {
    Q_OBJECT
public:
    LearnPracticeCard(const LearnPractice& practice, bool practised, const QString& lessonKey, QWidget* parent = nullptr);
};

class LearnLessonNav : public QWidget {
    Q_OBJECT
public:
    LearnLessonNav(const std::optional<LearnRef>& prev, const std::optional<LearnRef>& next, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    QList<QWidget*> _cards;
    QGridLayout* _grid;
    bool _stacked = false;
};

}  // namespace vl
