/*
 * Wraps a page's content, which must not be null, in a scroll area that takes ownership of it and
 * resizes it to fit.
 */
#include "features/nav/vl_page_scroll.h"

namespace vl {

QScrollArea* vlPageScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace vl
