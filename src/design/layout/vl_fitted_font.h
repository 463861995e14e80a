#pragma once
// A font made small enough for a text to fit on one line.

#include <QFont>

namespace vl {

// `font` made smaller until `text` fits in `width` on one line, or `font` itself when it fits;
// sized in pixels or in points as `font` is.
QFont vlFittedFont(QFont font, const QString& text, qreal width);

}  // namespace vl
