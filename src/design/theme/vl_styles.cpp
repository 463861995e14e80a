/*
 * Builds the looks of the shared controls from the palette and does the colour maths for readable
 * text. The button kinds start from one base and override what differs; the finished set is cached
 * through vlStyle, and the functions that fetch a button by name read from it. Those that adjust a
 * style work on a copy, so the shared entry never changes. In the colour maths, luminance feeds
 * the contrast ratio, which decides how far a colour is moved.
 */
#include "design/theme/vl_styles.h"

#include "design/layout/vl_layout.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"

#include <cmath>

namespace vl {

namespace {

const VlPalette& paletteOf(const QWidget* context) { return VlTheme::of(context).palette(); }

// What every button shares before its kind sets it: the theme radius, the focus wash of the
// toolkit (focus 22 %, hover text 8 %, press text 10 %), 40 px high, regular padding.
VlButtonStyle baseButton(const VlStyleContext& c, qreal fontSize, int fontWeight) {
    // The label colours text and textDisabled are not set here, so each kind has to supply both.
    const VlPalette& p = c.palette;
    VlButtonStyle s;
    s.bg = s.bgDisabled = Qt::transparent;
    s.border = s.borderDisabled = Qt::transparent;
    s.borderWidth = 1;
    s.wash = VlWash::standard(p.focus, p.text);
    s.radius = p.radius;
    s.padding = QMarginsF(12, 8, 12, 8);
    s.minHeight = 40;
    s.font = c.font(fontSize, fontWeight);
    s.iconSize = fontSize + 2;
    s.iconGap = 8;
    s.textSlack = 1;
    // These four are copied before a kind sets its own colours, so later changes to bg, border,
    // text or font do not reach them. A kind that can be checked sets them itself, as the chip
    // does.
    s.bgChecked = s.bg;
    s.borderChecked = s.border;
    s.textChecked = s.text;
    s.fontChecked = s.font;
    s.focusRing = p.focus;
    s.focusRingWidth = 2;
    return s;
}

VlButtonStyle primaryButton(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlButtonStyle s = baseButton(c, 14, 600);
    s.bg = p.text;  // the default role, the ink; the button may fill with another
    s.text = p.onTrend;
    s.textDisabled = p.muted;
    // The disabled fill stays the base's transparent, so this outline is what still shows the
    // button's box.
    s.borderDisabled = p.border;
    // On the default ink fill, the base's hover wash in the text colour would not show; the
    // label's colour does.
    s.wash = VlWash::uniform(vlAlpha(p.onTrend, 0.08));
    s.padding = QMarginsF(12, 12, 12, 12);
    return s;
}

VlButtonStyle secondaryButton(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlButtonStyle s = baseButton(c, 14, 500);
    s.text = p.text;
    s.textDisabled = p.muted;
    s.border = s.borderDisabled = p.border;
    return s;
}

VlButtonStyle tertiaryButton(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlButtonStyle s = baseButton(c, 14, 500);
    s.text = p.muted;
    // The light palette's faint is its muted: a disabled label also fades, so it looks disabled.
    s.textDisabled = vlAlpha(p.faint, 0.45);
    return s;
}

VlButtonStyle tonalButton(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlButtonStyle s = baseButton(c, 15, 600);  // the filled button's label size
    // Applies to the enabled state only: bgDisabled stays transparent, so disabling removes the
    // tint and leaves the outline.
    s.bg = vlAlpha(p.text, 0.10);
    s.text = p.text;
    s.textDisabled = p.muted;
    s.border = s.borderDisabled = p.border;
    return s;
}

VlButtonStyle focusButton(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlButtonStyle s = baseButton(c, 15, 600);
    s.bg = p.focus;
    s.text = Qt::white;
    s.textDisabled = p.muted;
    s.borderDisabled = p.border;
    s.wash = VlWash::uniform(vlAlpha(Qt::white, 0.08));
    s.padding = QMarginsF(16, 8, 16, 8);  // the filled button's padding
    s.minHeight = 44;
    s.focusRing = p.text;  // a ring in the focus colour would vanish on its fill
    return s;
}

VlButtonStyle chipButton(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlButtonStyle s = baseButton(c, 12, 400);
    s.text = s.textDisabled = p.text;
    s.border = s.borderDisabled = p.border;
    const QColor accent = vlAlpha(p.accent, 0.16);
    // Hover and press share one accent tint; only focus has a colour of its own.
    s.wash = {vlAlpha(p.focus, 0.22), accent, accent};
    s.minHeight = 28;
    s.padding = QMarginsF(8, 5, 8, 5);
    s.bgChecked = p.surface2;
    s.borderChecked = p.text;
    s.textChecked = p.text;
    s.fontChecked = c.font(12, 600);
    return s;
}

// The toolkit's filled button where no ready style is applied: 15 px bold, 16 × 8, the focus wash.
VlButtonStyle filledButton(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlButtonStyle s = baseButton(c, 15, 700);
    s.bg = p.text;  // the default role; the button fills with the one it is given
    s.text = p.onTrend;
    s.textDisabled = p.muted;
    s.borderDisabled = p.border;
    s.padding = QMarginsF(16, 8, 16, 8);
    return s;
}

}  // namespace

VlButtonStyles VlButtonStyles::build(const VlStyleContext& c) {
    // Filled by position, so the order must match the member declaration. All seven have the same
    // type, and a swapped pair would still compile.
    VlButtonStyles s{primaryButton(c), secondaryButton(c), tertiaryButton(c), tonalButton(c),
                     focusButton(c),   chipButton(c),      filledButton(c)};
    // A button at this minimum, centred in the 48 px box, has 2 px of box above and below it.
    s.tapMinHeight = 44;
    s.tapBoxHeight = 48;
    return s;
}

// Takes the style by value, so a cached style passed in keeps its own fields. An icon size is
// changed only when given: a new font size alone does not resize the icon.
VlButtonStyle VlButtonLook::appliedTo(VlButtonStyle style, const VlPalette& palette) const {
    if (iconSize) style.iconSize = *iconSize;
    // Only the enabled label is recoloured; the disabled and checked labels keep the kind's
    // colours.
    if (label) style.text = palette.*label;
    if (padding) style.padding = *padding;
    if (minHeight) style.minHeight = *minHeight;
    if (fontSize) {
        // The font is replaced whole, so its weight is handed on. Normal and checked fonts are
        // treated separately: a chip keeps 400 and 600 at the new size.
        style.font = vlFont(*fontSize, style.font.weight());
        style.fontChecked = vlFont(*fontSize, style.fontChecked.weight());
    }
    if (fontWeight) {
        // One weight goes to both fonts, so a checked label no longer stands out by being bolder.
        style.font.setWeight(static_cast<QFont::Weight>(*fontWeight));
        style.fontChecked.setWeight(static_cast<QFont::Weight>(*fontWeight));
    }
    return style;
}

VlChipStyle VlChipStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlChipStyle s;
    s.bg = Qt::transparent;
    s.bgSelected = vlAlpha(p.accent, 0.12);
    s.border = p.border;
    s.text = p.text;
    s.textDisabled = p.muted;
    s.wash = VlWash::standard(p.focus, p.text);
    s.radius = p.radius;
    s.borderWidth = 1;
    s.inset = 4;
    // With the 1 px border and the inset of 4, the label starts 13 px from the chip's side.
    s.labelPadding = QMarginsF(8, 0, 8, 0);
    s.labelPaddingNarrow = QMarginsF(8, 12, 8, 12);
    s.minHeight = 32;
    s.font = c.font(12);
    s.fontDisabled = s.font;
    s.borderSelected = p.border;
    s.textSelected = p.accent;
    s.fontSelected = s.font;  // a picked chip is told by its wash and accent label, not its weight
    s.focusRing = p.focus;
    s.focusRingWidth = 2;
    return s;
}

VlCardStyle VlCardStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    return VlCardStyle{p.surface, p.surface2, p.border, 1, p.radius, QMargins(16, 16, 16, 16)};
}

VlIconButtonStyle VlIconButtonStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    // Positional: wash inset 2, minimum side 40, icon padding 16, back icon 24. A 24 px icon plus
    // its padding just reaches the minimum of 40; a 28 px icon makes the button 44.
    return VlIconButtonStyle{p.text, VlWash::standard(p.focus, p.text), 2, 40, 16, 24};
}

// Disabled is tested first and so wins over selected. The background looks only at selected, so a
// disabled selected segment keeps its tint under a muted label.
QColor VlSegmentStyle::foreground(const VlControlState& s) const {
    if (!s.enabled) return textDisabled;
    if (s.selected) return textSelected;
    return text;
}

VlSegmentStyle VlSegmentStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    return VlSegmentStyle{Qt::transparent, vlAlpha(p.accent, 0.12), p.text, p.accent, p.muted};
}

namespace {

// The look of `style` when its button is disabled, in every field.
VlButtonStyle disabledLook(VlButtonStyle style) {
    // Copying the disabled values over the enabled ones lets code that reads only bg, text and
    // border draw the right look without knowing the state. The checked fields are left as they
    // are.
    style.bg = style.bgDisabled;
    style.text = style.textDisabled;
    style.border = style.borderDisabled;
    return style;
}

}  // namespace

// The widget is not consulted: the style comes from the controller's current theme. Only the fill
// follows `color`; the label keeps the primary kind's colour, so the fill has to suit it.
VlButtonStyle vlPrimaryButton(const QWidget*, const QColor& color, bool enabled) {
    VlButtonStyle style = vlStyle<VlButtonStyles>().primary;
    style.bg = color;
    return enabled ? style : disabledLook(style);
}

VlButtonStyle vlSecondaryButton(const QWidget*, bool enabled) {
    const VlButtonStyle& style = vlStyle<VlButtonStyles>().secondary;
    return enabled ? style : disabledLook(style);
}

VlButtonStyle vlTertiaryButton(const QWidget*, bool enabled) {
    const VlButtonStyle& style = vlStyle<VlButtonStyles>().tertiary;
    return enabled ? style : disabledLook(style);
}

const VlButtonStyle& vlTonalButton(const QWidget*) { return vlStyle<VlButtonStyles>().tonal; }
const VlButtonStyle& vlFocusButton(const QWidget*) { return vlStyle<VlButtonStyles>().focus; }
const VlButtonStyle& vlChipButton(const QWidget*) { return vlStyle<VlButtonStyles>().chip; }

VlTapTarget vlTapTarget(const QWidget* context) {
    // On a window that is not narrow, the default result has `padded` false and both heights zero.
    if (!VlLayout::of(context).narrow) return {};
    const VlButtonStyles& styles = vlStyle<VlButtonStyles>();
    return {true, styles.tapMinHeight, styles.tapBoxHeight};
}

QPainterPath vlBorderPath(const QRectF& box, qreal radius, qreal borderWidth) {
    // A stroke is centred on its path, so half its width falls outside. Moving each edge in by
    // that half puts the outer edge on the box: a 2 px border shifts the path by 1.
    const qreal half = borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(box.adjusted(half, half, -half, -half), radius, radius);
    return path;
}

VlTextStyle vlNoteStyle(const QWidget* context) {
    return VlTextStyle{vlFont(12), paletteOf(context).faint};
}

VlTextStyle vlNum(const QWidget* context, qreal size) {
    return VlTextStyle{vlNumFont(size, 600), paletteOf(context).text};
}

qreal vlTextScale(const QWidget*) { return VlThemeController::instance().textScale(); }

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Alpha plays no part, so
// a translucent colour counts as if it were opaque.
double vlLuminance(const QColor& color) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        // Undoes the sRGB curve, which is linear near black and a power above it. A channel of 128
        // is 0.502 of full and becomes about 0.216.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double vlContrast(const QColor& a, const QColor& b) {
    const double la = vlLuminance(a), lb = vlLuminance(b);
    // Taking the larger value first makes the argument order irrelevant. The 0.05 keeps black from
    // dividing by zero and bounds the ratio: 1 for equal colours, 1.05 / 0.05 = 21 for black and
    // white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor vlReadableColor(const QColor& foreground, const QColor& background) {
    constexpr double enough = 4.5;
    if (vlContrast(foreground, background) >= enough) return foreground;
    const QColor target = vlLuminance(background) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    auto lerp = [](int a, int b, double t) { return qRound(a + (b - a) * t); };
    const QColor from = foreground.toRgb();
    // Stops at the smallest tenth that is enough, keeping as much of the original colour as these
    // steps allow. Grey 128 on white has a ratio of about 3.9; the first step gives grey 115 at
    // about 4.7, which is returned.
    for (int step = 1; step <= 10; ++step) {
        const double t = step / 10.0;
        // Alpha moves towards the target's as well, so a translucent foreground grows more opaque
        // with each step.
        const QColor blend(lerp(from.red(), target.red(), t), lerp(from.green(), target.green(), t),
                           lerp(from.blue(), target.blue(), t), lerp(from.alpha(), target.alpha(), t));
        if (vlContrast(blend, background) >= enough) return blend;
    }
    return target;
}

}  // namespace vl
