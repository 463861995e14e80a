#pragma once
// Phrases that a wrapping line must not split, such as a figure's label with its value.

#include <QString>

namespace vl {

// `phrase` as one unit for line breaking: its spaces no-break spaces and a word joiner between its
// other characters, both unseen, so a wrapping line moves the phrase to the next line whole.
QString unbrokenText(const QString& phrase);

// `text`, items joined by `separator`, with each item one unit: a wrapping line breaks only at the
// separators.
QString unbrokenItems(const QString& text, const QString& separator = QStringLiteral(" · "));

// `text` as it is read out: the joiners of unbrokenText dropped, its no-break spaces plain ones.
QString spokenText(const QString& text);

}  // namespace vl
