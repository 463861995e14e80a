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

// Registers the embedded number face once; returns its family name ("" when it could not be loaded).
QString vlLoadNumberFont();

// Figures that keep their width as they change: the number face first (its digits are all one
// width), then the fallback list for any other character. Scaled as vlFont, and unscaled.
QFont vlNumFont(qreal px, int weight = 400);
QFont vlNumFontUnscaled(qreal px, int weight = 400);

}  // namespace vl
