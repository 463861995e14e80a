#pragma once
// Derives from a palette everything the standard controls and our own widgets need: the Qt
// palette, the text roles and the settings of each shared component.

#include "design/theme/vl_palette.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPalette>
#include <optional>

namespace vl {

// The interaction state of a control, as styles see it.
struct VlControlState {
    bool enabled = true;
    bool focused = false;
    bool hovered = false;
    bool pressed = false;
    bool selected = false;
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

// Label colour, size and weight of one state of a navigation item.
struct VlNavLabel {
    QColor color;
    qreal size = 12;
    int weight = 400;
};

struct VlComponentTheme {
    struct SnackBar {
        QColor background, actionColor, textColor, side;
        qreal textSize = 14, radius = 0;
    } snackBar;
    struct Card {
        QColor color, side;
        qreal radius = 0;
    } card;
    struct AppBar {
        QColor background, foreground;
    } appBar;
    struct Navigation {
        QColor background, indicator;
        qreal indicatorRadius = 0;
        qreal iconSize = 22;
        VlNavLabel selectedLabel, label;
        QColor selectedIcon, icon;
    } navigationRail, navigationBar;
    struct Chip {
        QColor background, selectedBackground, side, label, secondaryLabel;
        qreal radius = 0, labelSize = 12;
    } chip;
    struct Dialog {
        QColor background, side;
        qreal radius = 0;
    } dialog;
    struct BottomSheet {
        QColor background;
        qreal topRadius = 12;
    } bottomSheet;
    struct Tooltip {
        QColor background, side, text;
        qreal radius = 0, textSize = 12;
        int waitMs = 500;
    } tooltip;
    QColor divider;
    // The filled-button theme's padding; the focus button falls back to 12 × 8 without one.
    std::optional<QMarginsF> filledButtonPadding;

    // The navigation bar's overlay: focus at 22 % when focused, otherwise always accent at 16 %.
    QColor navigationBarOverlay(const VlControlState& state) const;
    // Segmented button: background accent 12 % when selected; foreground muted when disabled,
    // accent when selected, else text.
    QColor segmentBackground(const VlControlState& state) const;
    QColor segmentForeground(const VlControlState& state) const;

    const VlPalette* palette = nullptr;
};

class VlThemeBuilder {
public:
    static VlComponentTheme build(const VlPalette& palette);
    static VlComponentTheme light() { return build(VlPalette::light()); }
    static VlComponentTheme dark() { return build(VlPalette::dark()); }

    // The Qt palette for standard controls, derived from the same colours.
    static QPalette qtPalette(const VlPalette& palette);
};

}  // namespace vl
