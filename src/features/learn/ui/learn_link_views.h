#pragma once
// Links from other pages to the lesson that explains what they show: a text link with a subject
// phrase, a link back to the lesson a session came from, and a small icon for cards. A lesson key
// that is no lesson key gives an inert link.

#include "design/controls/vl_button.h"
#include "design/controls/vl_tap_box.h"
#include "features/learn/model/learn_course.h"
#include "features/learn/model/learn_links.h"

#include <functional>

namespace vl {

// "<phrase>在学习路线第 <num> 课讲过"
QString learnRefFact(const QString& phrase, const LearnLessonRef& lesson);

// "<phrase>在学习路线第 <num> 课讲过 ·「<title>」"; runs `beforeNavigate` (closing a sheet), then
// pushes the lesson.
class LearnRefLink : public VlButton {
    Q_OBJECT
public:
    LearnRefLink(const QString& phrase, const LearnLessonRef& lesson, std::function<void()> beforeNavigate = nullptr,
                 QWidget* parent = nullptr);
};

// "回到第 <num> 课「<title>」", or "回到第 <num> 课" whenever the full label does not fit.
class LearnBackLink : public VlButton {
    Q_OBJECT
public:
    LearnBackLink(const LearnLessonItem& lesson, std::function<void()> beforeNavigate = nullptr, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int widthFor(const QString& label) const;
    void fit(int width);
    QString _full;
    QString _short;
};

// A small lesson icon with the fact as its tooltip; 44 px tall on narrow windows, 14 otherwise.
class LearnRefIcon : public VlTapBox {
    Q_OBJECT
public:
    LearnRefIcon(const QString& phrase, const LearnLessonRef& lesson, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vl
