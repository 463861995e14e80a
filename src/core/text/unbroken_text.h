#pragma once
// Phrases that a wrapping line must not split, such as a figure's label with its value.

#include <QString>

namespace vl {

// `phrase` as one unit for line breaking: its spaces no-break spaces and a word joiner between its
// other characters, both unseen, so a wrapping line moves the phrase to the next line whole.
QString unbrokenText(const QString& phrase);

}  // namespace vl
