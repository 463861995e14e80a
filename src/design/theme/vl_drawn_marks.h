#pragma once
// Marks the icon font has no glyph for, drawn by the program itself. They are named like the
// font's icons, so every place that takes an icon name takes them too.

#include <QString>

class QColor;
class QPainter;
class QRectF;

namespace vl {

// The messenger's mark beside its sign-in: two speech bubbles, each with two eyes, the front one
// set off from the back one by a thin gap.
inline const QString kVlWechatMark = QStringLiteral("vl-wechat-mark");

// The outlined form of an icon the embedded font has only filled: the glyph's own edge, traced
// inside it at 2/24 of the icon's size, as outlined icons are drawn. Taken wherever an icon name is.
QString vlOutlined(const QString& name);

// Paints the drawn mark `name` filling `box` in `color`; false when `name` is no drawn mark.
bool vlPaintDrawnMark(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);

}  // namespace vl
