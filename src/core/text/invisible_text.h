#pragma once
// Characters that take a place in a text but show nothing of their own, so that two texts can look
// alike and differ: control characters and line breaks, format marks (zero-width spaces and joiners,
// the soft hyphen, the byte-order mark, direction marks, embeddings, overrides and isolates, tags)
// and the line and paragraph separators.

#include <QString>
#include <QStringView>

namespace vl {

bool isInvisibleCharacter(char32_t c);
// `text` without them; a lone surrogate half goes as well.
QString withoutInvisibleCharacters(QStringView text);
bool holdsInvisibleCharacter(QStringView text);

}  // namespace vl
