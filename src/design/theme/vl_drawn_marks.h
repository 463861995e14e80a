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

// Paints the drawn mark `name` filling `box` in `color`; false when `name` is no drawn mark.
bool vlPaintDrawnMark(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);

}  // namespace vl
