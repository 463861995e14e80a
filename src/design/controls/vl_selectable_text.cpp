/*
 * Sets up a word-wrapping label whose text can be selected with the mouse and is shown literally,
 * markup characters included. applyColor writes the role's colour into the label's own palette, at
 * construction and again from the style watch.
 */
#include "design/controls/vl_selectable_text.h"

#include "design/theme/vl_style.h"

namespace vl {

VlSelectableText::VlSelectableText(const QString& text, const QFont& font, VlColorRole color, QWidget* parent)
    : QLabel(parent), _color(color) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setCursor(Qt::IBeamCursor);
    applyColor();
    vlWatchStyles(this, [this] { applyColor(); });
}

void VlSelectableText::applyColor() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, VlTheme::of(this).palette().*_color);
    setPalette(palette);
}

}  // namespace vl
