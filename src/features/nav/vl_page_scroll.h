#pragma once
// The scroll view of a page: no frame, no fill of its own (the shell's background shows through),
// scrolling vertically only.

#include <QScrollArea>

namespace vl {

QScrollArea* vlPageScroll(QWidget* content, QWidget* parent = nullptr);

}  // namespace vl
