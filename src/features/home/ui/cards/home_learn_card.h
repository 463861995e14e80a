#pragma once
// The learn card of the home page: the next lesson of the course, or that the course is read.

#include "core/state/async_value.h"
#include "features/learn/model/learn_course.h"

#include <QWidget>

namespace vl {

struct HomeLearnCopy {
    QString title;
    QString detail;
    QString location;
    bool lesson = false;  // pushed over the home page; else the tab location replaces it
};
HomeLearnCopy homeLearnCopy(const LearnCourse& course);

// Nothing (nullptr) when the course failed without a value; a skeleton while it loads.
QWidget* homeLearnCard(const AsyncValue<LearnCourse>& course);

}  // namespace vl
