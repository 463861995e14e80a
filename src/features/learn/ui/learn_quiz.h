#pragma once
// A lesson's quiz: one pick per question, each final and explained at once; hand in when all are
// answered. The last attempt handed in comes back with its picks and score while it still fits.
// LearnQuestionCard is shared with the spaced review.

#include "core/async/task_slot.h"
#include "features/learn/model/learn_lesson.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace vl {

class VlHeading;

class LearnQuestionCard : public QWidget {
    Q_OBJECT
public:
    struct Heading {
        QString text;
        std::function<void()> onTap;  // none: a plain line
    };
    LearnQuestionCard(int index, LearnQuestion question, std::optional<int> pick, std::function<void(int)> onPick,
                      std::optional<Heading> heading = std::nullopt, QWidget* parent = nullptr);
    void setPick(std::optional<int> pick);
    std::optional<int> pick() const { return _pick; }

private:
    void rebuild();
    int _index;
    LearnQuestion _question;
    std::optional<int> _pick;
    std::function<void(int)> _onPick;
    std::optional<Heading> _heading;
    QWidget* _content = nullptr;
    QVBoxLayout* _layout;
};

class LearnQuiz : public QWidget {
    Q_OBJECT
public:
    LearnQuiz(QString lessonKey, QList<LearnQuestion> questions, LearnProgress progress, QWidget* parent = nullptr);
    // The lesson was fetched again: the questions show as they now are. The same key and question
    // count keep the picks and the result (while the picks fit the options); otherwise the quiz
    // starts over from the new progress, and a hand-in under way is dropped.
    void setQuiz(const QString& lessonKey, const QList<LearnQuestion>& questions, const LearnProgress& progress);

    void pick(int question, int option);
    QCoro::Task<void> submit();
    void reset();

private:
    void showFooterWhole();
    void clear();
    void restore();
    void rebuildCards();
    bool picksFit(const QList<LearnQuestion>& questions) const;
    bool allPicked() const;
    void rebuildFooter();
    QWidget* resultBar();

    QString _key;
    QList<LearnQuestion> _questions;
    LearnProgress _progress;
    QList<std::optional<int>> _picks;
    std::optional<LearnQuizResult> _result;
    bool _restored = false;
    std::optional<QString> _stamp;
    bool _submitting = false;
    std::optional<QString> _error;

    QList<LearnQuestionCard*> _cards;
    VlHeading* _heading;
    QWidget* _cardsBox;
    QWidget* _footer = nullptr;
    QVBoxLayout* _layout;
    TaskSlot _handIn;  // a hand-in stops with the quiz
};

}  // namespace vl
