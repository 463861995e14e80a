#pragma once
// The course map at "/learn": the header with the course size and progress, a search over every
// lesson, the spaced-review card, the card that continues with the next lesson, and one card per
// stage with its lessons.

#include "core/state/provider_container.h"
#include "features/learn/model/learn_course.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace vl {

class LearnProgressBar;
class VlAsyncView;
class VlIconButton;
class VlTextLabel;

// The search field: a search icon, the text and, while there is text, a clear button.
class LearnSearchField : public QWidget {
    Q_OBJECT
public:
    explicit LearnSearchField(QWidget* parent = nullptr);
    QLineEdit* edit() const { return _edit; }

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* _edit;
    VlIconButton* _clear;
};

// The page body over one course; the search text survives a new course.
class LearnCourseBody : public QWidget {
    Q_OBJECT
public:
    explicit LearnCourseBody(QWidget* parent = nullptr);
    void setCourse(const LearnCourse& course);
    QScrollArea* scrollArea() const { return _scroll; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followLayout(bool wide);
    void rebuild();
    QWidget* header();
    QWidget* reviewCard() const;
    QWidget* continueCard() const;
    QWidget* stageCards() const;
    QWidget* searchResults(const QString& query) const;

    std::optional<LearnCourse> _course;
    QScrollArea* _scroll;
    QWidget* _headerBox;
    QVBoxLayout* _headerLayout;
    VlTextLabel* _intro = nullptr;
    VlTextLabel* _progress = nullptr;
    LearnProgressBar* _bar = nullptr;
    LearnSearchField* _search;
    QVBoxLayout* _sectionLayout;
    QWidget* _section = nullptr;
    bool _wide = false;
};

class LearnPage : public QWidget {
    Q_OBJECT
public:
    explicit LearnPage(QWidget* parent = nullptr);

private:
    VlAsyncView* _view;
    Subscription _course;
};

}  // namespace vl
