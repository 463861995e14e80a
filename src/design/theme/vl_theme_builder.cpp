#include "design/theme/vl_theme_builder.h"

#include "design/theme/vl_fonts.h"

namespace vl {

QColor vlFocusWash(const QColor& first, const QColor& second, const VlControlState& state) {
    if (state.focused) return vlAlpha(first, 0.22);
    if (state.hovered) return vlAlpha(second, 0.08);
    if (state.pressed) return vlAlpha(second, 0.10);
    return Qt::transparent;
}

namespace {

struct RoleSpec {
    qreal size;
    int weight;
    qreal letterSpacing;
};

// The base sizes of the text roles; four of them are the program's own.
RoleSpec roleSpec(VlTextRole role) {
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
    return VlTextStyle{vlFont(spec.size, spec.weight, spec.letterSpacing), color};
}

QColor VlComponentTheme::navigationBarOverlay(const VlControlState& state) const {
    return state.focused ? vlAlpha(palette->focus, 0.22) : vlAlpha(palette->accent, 0.16);
}

QColor VlComponentTheme::segmentBackground(const VlControlState& state) const {
    return state.selected ? vlAlpha(palette->accent, 0.12) : QColor(Qt::transparent);
}

QColor VlComponentTheme::segmentForeground(const VlControlState& state) const {
    if (!state.enabled) return palette->muted;
    if (state.selected) return palette->accent;
    return palette->text;
}

VlComponentTheme VlThemeBuilder::build(const VlPalette& p) {
    VlComponentTheme t;
    t.palette = &p;
    const qreal r = p.radius;
    t.snackBar = {p.surface2, p.accent, p.text, p.border, 14, r};
    t.card = {p.surface, p.border, 2 * r};
    t.appBar = {p.bg, p.text};
    t.navigationRail = {p.surface, vlAlpha(p.accent, 0.08), r, 22,
                        VlNavLabel{p.accent, 12, 600}, VlNavLabel{p.faint, 12, 400},
                        p.accent, p.faint};
    t.navigationBar = t.navigationRail;
    t.navigationBar.iconSize = 24;
    t.chip = {Qt::transparent, vlAlpha(p.accent, 0.12), p.border, p.text, p.accent, r, 12};
    t.dialog = {p.surface, p.border, r};
    t.bottomSheet = {p.surface, 12};
    t.tooltip = {p.surface, p.border, p.faint, r, 12, 500};
    t.divider = p.border;
    t.filledButtonPadding = QMarginsF(16, 8, 16, 8);
    return t;
}

QPalette VlThemeBuilder::qtPalette(const VlPalette& p) {
    QPalette q;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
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
        q.setColor(group, QPalette::Highlight, p.focus);
        q.setColor(group, QPalette::HighlightedText, p.onFocus);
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
