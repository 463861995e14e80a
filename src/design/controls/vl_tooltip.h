#pragma once
// Tooltips render markup whenever their text looks like it, so a tooltip that shows server text
// (an order reason's hint) goes through here and reads exactly as written.

#include <QString>

class QWidget;

namespace vl {

// `text` as a tooltip that shows every character as written, line breaks kept; "" stays "".
QString vlPlainToolTip(const QString& text);

// Shows `anchor`'s tooltip `text` centred above it rather than under the pointer (below it only
// where the screen has no room above); "" hides the tooltip.
void vlShowToolTipAbove(QWidget* anchor, const QString& text);

}  // namespace vl
