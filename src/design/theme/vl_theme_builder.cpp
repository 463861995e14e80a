/*
 * Turns palette colours into what controls are drawn with: a translucent wash for an interaction
 * state, a font and colour for a text role, and a QPalette for Qt's own controls. The three paths
 * don't depend on each other and store nothing between calls; fonts come from vlFont and
 * vlNumFont, colours from the palette or colours passed in.
 */
#include "design/theme/vl_theme_builder.h"

#include "design/theme/vl_fonts.h"

namespace vl {

QColor VlWash::of(const VlControlState& s) const {
    // The first flag that is set decides, and washes don't add up: a control both focused and
    // hovered gets the focus colour alone. The enabled and selected flags are not looked at.
    if (s.focused) return focus;
    if (s.hovered) return hover;
    if (s.pressed) return pressed;
    return Qt::transparent;
}

VlWash VlWash::standard(const QColor& first, const QColor& second) {
    // The values fill focus, hover and pressed in that order; all three are QColor, so a swap
    // would still compile.
    return {vlAlpha(first, 0.22), vlAlpha(second, 0.08), vlAlpha(second, 0.10)};
}

QColor vlFocusWash(const QColor& first, const QColor& second, const VlControlState& state) {
    return VlWash::standard(first, second).of(state);
}

namespace {

struct RoleSpec {
    qreal size;
    int weight;
    qreal letterSpacing;
};

// The base sizes of the text roles; four of them are the program's own.
RoleSpec roleSpec(VlTextRole role) {
    // Without a default label, a compiler that checks enum switches can point out a role that has
    // no case; the return after the switch serves values that match none.
    switch (role) {
    case VlTextRole::displayLarge: return {57, 400, -0.25};
    case VlTextRole::displayMedium: return {45, 400, 0};
    case VlTextRole::displaySmall: return {27, 600, -0.5};
    case VlTextRole::headlineLarge: return {32, 400, 0};
    case VlTextRole::headlineMedium: return {28, 400, 0};
    case VlTextRole::headlineSmall: return {24, 400, 0};
    case VlTextRole::titleLarge: return {22, 400, 0};
    case VlTextRole::titleMedium: return {17, 700, 0.15};
    case VlTextRole::titleSmall: return {14, 500, 0.1};
    case VlTextRole::bodyLarge: return {16, 400, 0.5};
    case VlTextRole::bodyMedium: return {14, 400, 0.25};
    case VlTextRole::bodySmall: return {12, 400, 0.4};
    case VlTextRole::labelLarge: return {14, 500, 0.1};
    case VlTextRole::labelMedium: return {12, 500, 0.5};
    case VlTextRole::labelSmall: return {12, 500, 0.6};
    }
    return {14, 400, 0};
}

}  // namespace

VlTextStyle vlTextStyle(const VlPalette& palette, VlTextRole role) {
    const RoleSpec spec = roleSpec(role);
    const QColor color = role == VlTextRole::labelSmall ? palette.muted : palette.text;
    // The large figures of a page change in place, so they keep their width.
    if (role == VlTextRole::displaySmall) {
        QFont figures = vlNumFont(spec.size, spec.weight);
        // vlNumFont is given size and weight only, so the spacing is added here, in pixels: -0.5
        // sets the figures half a pixel closer together.
        figures.setLetterSpacing(QFont::AbsoluteSpacing, spec.letterSpacing);
        return VlTextStyle{figures, color};
    }
    return VlTextStyle{vlFont(spec.size, spec.weight, spec.letterSpacing), color};
}

QPalette VlThemeBuilder::qtPalette(const VlPalette& p) {
    QPalette q;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // The disabled group differs from the other two in its ink alone: window, field and button
        // text turn muted, while fills and accent stay as they are.
        const QColor ink = disabled ? p.muted : p.text;
        q.setColor(group, QPalette::Window, p.bg);
        q.setColor(group, QPalette::WindowText, ink);
        q.setColor(group, QPalette::Base, p.surface);
        q.setColor(group, QPalette::AlternateBase, p.surface2);
        q.setColor(group, QPalette::Text, ink);
        q.setColor(group, QPalette::Button, p.surface);
        q.setColor(group, QPalette::ButtonText, ink);
        q.setColor(group, QPalette::BrightText, p.onTrend);
        q.setColor(group, QPalette::PlaceholderText, p.faint);
        q.setColor(group, QPalette::ToolTipBase, p.surface);
        q.setColor(group, QPalette::ToolTipText, p.faint);
        // Selections (a menu's hovered row, selected text) take the accent; the focus colour is
        // for the keyboard focus alone.
        q.setColor(group, QPalette::Highlight, p.accent);
        q.setColor(group, QPalette::HighlightedText, p.onAccent);
        q.setColor(group, QPalette::Link, p.accent);
        q.setColor(group, QPalette::LinkVisited, p.accent);
        q.setColor(group, QPalette::Light, p.surface2);
        q.setColor(group, QPalette::Midlight, p.surface2);
        q.setColor(group, QPalette::Mid, p.border);
        q.setColor(group, QPalette::Dark, p.border);
        q.setColor(group, QPalette::Shadow, p.shade);
    }
    return q;
}

}  // namespace vl
