#include "design/theme/vl_styles.h"

#include "design/theme/vl_fonts.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_theme.h"

#include <cmath>

namespace vl {

namespace {

VlStateColor constant(const QColor& color) {
    return [color](const VlControlState&) { return color; };
}

VlStateColor enabledOr(const QColor& enabled, const QColor& disabled) {
    return [enabled, disabled](const VlControlState& s) { return s.enabled ? enabled : disabled; };
}

VlStateColor focusWash(const VlPalette& p) {
    const QColor focus = p.focus, text = p.text;
    return [focus, text](const VlControlState& s) { return vlFocusWash(focus, text, s); };
}

const VlPalette& paletteOf(const QWidget* context) { return VlTheme::of(context).palette(); }

// What the toolkit theme gives each kind of button before a style is laid over it.
VlButtonStyle kindTheme(VlButtonKind kind, const VlPalette& p) {
    VlButtonStyle s;
    s.overlay = focusWash(p);
    s.radius = p.radius;
    s.minimumHeight = 40;
    s.paddedTapTarget = false;
    switch (kind) {
    case VlButtonKind::filled:
        s.background = enabledOr(p.text, Qt::transparent);
        s.foreground = enabledOr(p.bg, p.muted);
        s.side = enabledOr(Qt::transparent, p.border);
        s.fontSize = 15;
        s.fontWeight = 700;
        s.padding = QMarginsF(16, 8, 16, 8);
        break;
    case VlButtonKind::outlined:
        s.background = constant(Qt::transparent);
        s.foreground = constant(p.muted);
        s.side = constant(p.border);
        s.fontSize = 14;
        s.fontWeight = 500;
        s.padding = QMarginsF(16, 8, 16, 8);
        break;
    case VlButtonKind::text:
        s.background = constant(Qt::transparent);
        s.foreground = enabledOr(p.text, p.muted);
        s.side = constant(Qt::transparent);
        s.fontSize = 14;
        s.fontWeight = 500;
        s.padding = QMarginsF(12, 8, 12, 8);
        break;
    }
    return s;
}

}  // namespace

VlButtonStyle VlButtonStyle::merged(const VlButtonStyle& over) const {
    VlButtonStyle s = *this;
    if (over.background) s.background = over.background;
    if (over.foreground) s.foreground = over.foreground;
    if (over.overlay) s.overlay = over.overlay;
    if (over.side) s.side = over.side;
    if (over.radius) s.radius = over.radius;
    if (over.fontSize) s.fontSize = over.fontSize;
    if (over.fontWeight) s.fontWeight = over.fontWeight;
    if (over.padding) s.padding = over.padding;
    if (over.minimumHeight) s.minimumHeight = over.minimumHeight;
    if (over.paddedTapTarget) s.paddedTapTarget = over.paddedTapTarget;
    return s;
}

VlResolvedButton vlResolveButton(VlButtonKind kind, const VlButtonStyle& style, const VlPalette& palette,
                                 const VlControlState& state) {
    const VlButtonStyle s = kindTheme(kind, palette).merged(style);
    VlResolvedButton r;
    r.background = s.background(state);
    r.foreground = s.foreground(state);
    r.overlay = s.overlay(state);
    r.side = s.side(state);
    r.radius = *s.radius;
    r.fontSize = *s.fontSize;
    r.fontWeight = *s.fontWeight;
    r.padding = *s.padding;
    r.minimumHeight = *s.minimumHeight;
    r.paddedTapTarget = *s.paddedTapTarget;
    return r;
}

VlButtonStyle vlPrimaryButton(const QWidget* context, const QColor& color, bool enabled) {
    const VlPalette& p = paletteOf(context);
    VlButtonStyle s;
    s.background = constant(enabled ? color : QColor(Qt::transparent));
    s.foreground = constant(enabled ? p.onTrend : p.muted);
    s.overlay = constant(vlAlpha(p.onTrend, 0.08));
    s.side = constant(enabled ? QColor(Qt::transparent) : p.border);
    s.radius = p.radius;
    s.fontSize = 14;
    s.fontWeight = 600;
    s.padding = QMarginsF(12, 12, 12, 12);
    return s;
}

VlButtonStyle vlSecondaryButton(const QWidget* context, bool enabled) {
    const VlPalette& p = paletteOf(context);
    VlButtonStyle s;
    s.foreground = constant(enabled ? p.text : p.muted);
    s.side = constant(p.border);
    s.radius = p.radius;
    s.fontSize = 14;
    s.fontWeight = 500;
    s.padding = QMarginsF(12, 8, 12, 8);
    return s;
}

VlButtonStyle vlTertiaryButton(const QWidget* context, bool enabled) {
    const VlPalette& p = paletteOf(context);
    VlButtonStyle s;
    s.foreground = constant(enabled ? p.muted : p.faint);
    s.radius = p.radius;
    s.fontSize = 14;
    s.fontWeight = 500;
    s.padding = QMarginsF(12, 8, 12, 8);
    return s;
}

VlButtonStyle vlTonalButton(const QWidget* context) {
    const VlPalette& p = paletteOf(context);
    VlButtonStyle s;
    s.fontSize = 15;  // the filled-button theme's label size
    s.fontWeight = 600;
    s.background = enabledOr(vlAlpha(p.text, 0.10), Qt::transparent);
    s.foreground = enabledOr(p.text, p.muted);
    s.side = constant(p.border);
    s.radius = p.radius;
    s.padding = QMarginsF(12, 8, 12, 8);
    return s;
}

VlButtonStyle vlFocusButton(const QWidget* context) {
    const VlPalette& p = paletteOf(context);
    VlButtonStyle s;
    s.fontSize = 15;
    s.fontWeight = 600;
    s.background = enabledOr(p.focus, Qt::transparent);
    s.foreground = enabledOr(Qt::white, p.muted);
    s.overlay = constant(vlAlpha(Qt::white, 0.08));
    s.padding = VlThemeBuilder::build(p).filledButtonPadding.value_or(QMarginsF(12, 8, 12, 8));
    s.minimumHeight = 44;
    s.side = enabledOr(Qt::transparent, p.border);
    s.radius = p.radius;
    return s;
}

VlButtonStyle vlChipButton(const QWidget* context) {
    const VlPalette& p = paletteOf(context);
    VlButtonStyle s;
    s.background = constant(Qt::transparent);
    s.foreground = constant(p.text);
    const QColor focus = vlAlpha(p.focus, 0.22), accent = vlAlpha(p.accent, 0.16);
    s.overlay = [focus, accent](const VlControlState& st) { return st.focused ? focus : accent; };
    s.side = constant(p.border);
    s.radius = p.radius;
    s.fontSize = 12;
    s.fontWeight = 400;
    s.minimumHeight = 28;
    s.padding = QMarginsF(8, 5, 8, 5);
    return s;
}

VlButtonStyle vlTapTarget(const QWidget* context) {
    VlButtonStyle s;
    if (VlLayout::of(context).narrow) {
        s.minimumHeight = 44;
        s.paddedTapTarget = true;
    } else {
        s.paddedTapTarget = false;
    }
    return s;
}

VlBoxDecoration vlCard(const QWidget* context, bool alt) {
    const VlPalette& p = paletteOf(context);
    return VlBoxDecoration{alt ? p.surface2 : p.surface, p.border, 1, p.radius};
}

VlTextStyle vlNoteStyle(const QWidget* context) {
    return VlTextStyle{vlFont(12), paletteOf(context).faint};
}

VlTextStyle vlNum(const QWidget* context, qreal size) {
    return VlTextStyle{vlFont(size, 600), paletteOf(context).text};
}

qreal vlTextScale(const QWidget*) { return VlThemeController::instance().textScale(); }

double vlLuminance(const QColor& color) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double vlContrast(const QColor& a, const QColor& b) {
    const double la = vlLuminance(a), lb = vlLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor vlReadableColor(const QColor& foreground, const QColor& background) {
    constexpr double enough = 4.5;
    if (vlContrast(foreground, background) >= enough) return foreground;
    const QColor target = vlLuminance(background) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    auto lerp = [](int a, int b, double t) { return qRound(a + (b - a) * t); };
    const QColor from = foreground.toRgb();
    for (int step = 1; step <= 10; ++step) {
        const double t = step / 10.0;
        const QColor blend(lerp(from.red(), target.red(), t), lerp(from.green(), target.green(), t),
                           lerp(from.blue(), target.blue(), t), lerp(from.alpha(), target.alpha(), t));
        if (vlContrast(blend, background) >= enough) return blend;
    }
    return target;
}

}  // namespace vl
