#pragma once
// Fonts: every text resolves Chinese glyphs through one fallback list, and sizes are logical
// pixels scaled by the current text scale.

#include <QFont>
#include <QStringList>

namespace vl {

// "PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC", "Source Han Sans SC", "sans-serif".
const QStringList& vlFontFamilies();

// A font of `px` logical pixels (times the current text scale) and a CSS-like weight (400, 600…).
QFont vlFont(qreal px, int weight = 400, qreal letterSpacing = 0);

// The same, unscaled: for measuring or painting at an already scaled size.
QFont vlFontUnscaled(qreal px, int weight = 400, qreal letterSpacing = 0);

}  // namespace vl
