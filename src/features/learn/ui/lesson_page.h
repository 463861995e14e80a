#pragma once
// One lesson. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class LessonPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit LessonPage(const QString& lessonKey, QWidget* parent = nullptr);
    const QString& lessonKey() const { return _lessonKey; }

private:
    QString _lessonKey;
};

}  // namespace vl
