#include "features/learn/ui/lesson_page.h"

namespace vl {

LessonPage::LessonPage(const QString& lessonKey, QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/learn/:key"), {{QStringLiteral("key"), vlArgText(lessonKey)}}, parent), _lessonKey(lessonKey) {}

}  // namespace vl
