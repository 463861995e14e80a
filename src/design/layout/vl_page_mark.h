#pragma once
// Pages of the shell carry a mark, so that parts of pages can line up with the page's edges
// whatever frame or margins the page puts around them.

class QWidget;

namespace vl {

// Marks `page` as a page of the shell.
void vlMarkPage(QWidget* page);
// The marked page that holds `widget`, if any.
const QWidget* vlPageOf(const QWidget* widget);

}  // namespace vl
