#pragma once
// One lesson at "/learn/:key": a reading bar, the header, the blocks, the quiz, the practice card
// and the neighbours; on a wide window a rail with the stage's lessons. Reading to within a short
// distance of the end marks the lesson read, once per page.

#include "core/async/task_slot.h"
#include "core/state/provider_container.h"
#include "features/learn/model/learn_course.h"
#include "features/learn/model/learn_lesson.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QVBoxLayout;

namespace vl {

class LearnAppBar;
class LearnQuiz;
class VlAsyncView;

// The thin bar on top that shows how far the lesson has been read.
class LearnReadingBar : public QWidget {
    Q_OBJECT
public:
    explicit LearnReadingBar(QWidget* parent = nullptr);
    void setProgress(qreal progress);
    qreal progress() const { return _progress; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFill();

    qreal _progress = 0;
    QWidget* _fill;
};

// The stage's lessons and jumps to the other stages, beside a wide lesson.
class LearnStageRail : public QWidget {
    Q_OBJECT
public:
    explicit LearnStageRail(const LearnLesson& lesson, QWidget* parent = nullptr);

private:
    // Nothing once the course's read failed: the rail shows no progress the server may no longer hold.
    void showCourse(const LearnCourse* course);
    LearnLesson _lesson;
    QWidget* _list = nullptr;
    Subscription _course;
};

class LessonBody : public QWidget {
    Q_OBJECT
public:
    explicit LessonBody(const LearnLesson& lesson, QWidget* parent = nullptr);
    const QString& lessonKey() const { return _lesson.key; }
    // A refetch of the same lesson shows it as it now is; the scroll position, reading progress,
    // read flag and quiz state stay.
    void setLesson(const LearnLesson& lesson);
    qreal readingProgress() const;
    bool readMarkSent() const { return _readMarkSent; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void fillContent();
    // Puts `fresh` where `old` stands in the content column; the old part goes.
    QWidget* replacePart(QWidget* old, QWidget* fresh);
    void followLayout();
    QWidget* header() const;
    QWidget* practice() const;
    void onScroll();
    void afterFirstFrame();
    void requestReadMark();
    QCoro::Task<void> markRead();

    LearnLesson _lesson;
    bool _wide = false;
    bool _readMarkSent = false;
    bool _firstFrameChecked = false;
    LearnReadingBar* _bar;
    QWidget* _main = nullptr;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _content = nullptr;
    LearnQuiz* _quiz = nullptr;
    QWidget* _header = nullptr;
    QWidget* _practice = nullptr;
    QVBoxLayout* _layout;
    TaskSlot _firstFrame;
};

class LessonPage : public QWidget {
    Q_OBJECT
public:
    explicit LessonPage(const QString& lessonKey, QWidget* parent = nullptr);
    const QString& lessonKey() const { return _lessonKey; }

private:
    QString _lessonKey;
    LearnAppBar* _appBar;
    VlAsyncView* _view;
    Subscription _lesson;
};

}  // namespace vl
