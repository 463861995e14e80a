#pragma once
// Measures for layouts computed by hand. Fonts made by vlFont already carry the text scale.

#include <QFont>
#include <QStringList>

class QWidget;

namespace vl {

// The widest single-line width among `texts` in `font`; 0 for none.
qreal vlWidestText(const QWidget* context, const QStringList& texts, const QFont& font);
// How many lines `text` wraps to at `width` in `font`.
int vlLineCount(const QString& text, const QFont& font, qreal width);
// The height of `count` lines of text in `font`, line spacing included.
qreal vlLinesHeight(const QWidget* context, const QFont& font, int count);

}  // namespace vl
