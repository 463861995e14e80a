/*
 * Keeps the mark as a dynamic property and finds it by walking up the parents, starting at the
 * widget itself.
 */
#include "design/layout/vl_page_mark.h"

#include <QVariant>
#include <QWidget>

namespace vl {

namespace {
const char* const kPage = "vlPage";
}

void vlMarkPage(QWidget* page) { page->setProperty(kPage, true); }

const QWidget* vlPageOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(kPage).toBool()) return w;
    return nullptr;
}

}  // namespace vl
