#pragma once
// Ready styles that pages take instead of styling controls one by one, and the colour maths.

#include "design/theme/vl_theme_builder.h"

#include <QColor>
#include <QMarginsF>
#include <functional>
#include <optional>

class QWidget;

namespace vl {

// The three kinds of button a style is meant for; each has its theme defaults.
enum class VlButtonKind { filled, outlined, text };

using VlStateColor = std::function<QColor(const VlControlState&)>;

// A button style: every field left empty comes from the theme of the button's kind. `merged`
// lays another style over this one (what `vlTapTarget` is for).
struct VlButtonStyle {
    VlStateColor background;
    VlStateColor foreground;
    VlStateColor overlay;
    VlStateColor side;  // a 1 px outline; transparent means none
    std::optional<qreal> radius;
    std::optional<qreal> fontSize;
    std::optional<int> fontWeight;
    std::optional<QMarginsF> padding;
    std::optional<qreal> minimumHeight;
    std::optional<bool> paddedTapTarget;  // the button takes at least 48 px of height

    VlButtonStyle merged(const VlButtonStyle& over) const;
};

// Everything a button needs to paint itself in one state.
struct VlResolvedButton {
    QColor background, foreground, overlay, side;
    qreal radius = 0;
    qreal fontSize = 14;
    int fontWeight = 500;
    QMarginsF padding;
    qreal minimumHeight = 40;
    bool paddedTapTarget = false;
};

VlResolvedButton vlResolveButton(VlButtonKind kind, const VlButtonStyle& style, const VlPalette& palette,
                                 const VlControlState& state);

VlButtonStyle vlPrimaryButton(const QWidget* context, const QColor& color, bool enabled);
VlButtonStyle vlSecondaryButton(const QWidget* context, bool enabled = true);
VlButtonStyle vlTertiaryButton(const QWidget* context, bool enabled = true);
VlButtonStyle vlTonalButton(const QWidget* context);
VlButtonStyle vlFocusButton(const QWidget* context);
VlButtonStyle vlChipButton(const QWidget* context);
// Narrow windows: at least 44 high with a padded tap target; otherwise only shrink-wrapped.
VlButtonStyle vlTapTarget(const QWidget* context);

// A box decoration: fill, 1 px border, radius.
struct VlBoxDecoration {
    QColor color;
    QColor borderColor;
    qreal borderWidth = 1;
    qreal radius = 0;
};
VlBoxDecoration vlCard(const QWidget* context, bool alt = false);

VlTextStyle vlNoteStyle(const QWidget* context);
// Numbers that change in place: weight 600, in `text`; the fallback font's figures are fixed-width.
VlTextStyle vlNum(const QWidget* context, qreal size);
qreal vlTextScale(const QWidget* context);

double vlLuminance(const QColor& color);
double vlContrast(const QColor& a, const QColor& b);
// `foreground` if it reaches a contrast of 4.5 on `background`; else the first of ten blends
// towards black (light background) or white that does; else pure black or white.
QColor vlReadableColor(const QColor& foreground, const QColor& background);

}  // namespace vl
