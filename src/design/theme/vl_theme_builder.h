#pragma once
// Derives from a palette what the standard controls need (the Qt palette), the text roles, and
// the interaction state and washes that component styles are written in.

#include "design/theme/vl_palette.h"

#include <QColor>
#include <QFont>
#include <QPalette>

namespace vl {

// The interaction state of a control, as styles see it.
struct VlControlState {
    bool enabled = true;
    bool focused = false;
    bool hovered = false;
    bool pressed = false;
    bool selected = false;
};

// Translucent layers over a control's fill while it has keyboard focus, is hovered or is pressed,
// in that order of precedence.
struct VlWash {
    QColor focus, hover, pressed;

    QColor of(const VlControlState& s) const;
    // The toolkit's wash: `first` at 22 % for focus, `second` at 8 % for hover and 10 % for press.
    static VlWash standard(const QColor& first, const QColor& second);
    // One colour for every state.
    static VlWash uniform(const QColor& color) { return {color, color, color}; }
};

// Overlay for controls: focused → `first` at 22 %, else hovered → `second` at 8 %, else pressed →
// `second` at 10 %, else none (transparent).
QColor vlFocusWash(const QColor& first, const QColor& second, const VlControlState& state);

struct VlTextStyle {
    QFont font;
    QColor color;
};

enum class VlTextRole {
    displayLarge, displayMedium, displaySmall,
    headlineLarge, headlineMedium, headlineSmall,
    titleLarge, titleMedium, titleSmall,
    bodyLarge, bodyMedium, bodySmall,
    labelLarge, labelMedium, labelSmall,
};

// The text style of a role in the palette, at the current text scale.
VlTextStyle vlTextStyle(const VlPalette& palette, VlTextRole role);

class VlThemeBuilder {
public:
    // The Qt palette for standard controls, derived from the same colours.
    static QPalette qtPalette(const VlPalette& palette);
};

}  // namespace vl
