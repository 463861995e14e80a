#pragma once
// Ready styles that pages take instead of styling controls one by one, and the colour maths.

#include "design/theme/vl_style.h"

#include <QColor>
#include <QMarginsF>

class QWidget;

namespace vl {

// One kind of button in every state. A wash is a translucent layer over the fill while the
// button has keyboard focus, is hovered or is pressed, in that order of precedence.
struct VlButtonStyle {
    QColor bg, bgDisabled;
    QColor text, textDisabled;
    QColor border, borderDisabled;  // a 1 px outline; transparent means none
    QColor washFocus, washHover, washPressed;
    qreal radius = 0;
    QMarginsF padding;
    qreal minHeight = 0;
    QFont font;
    qreal iconSize = 0;  // unscaled: the label's base size plus 2
    qreal iconGap = 0;

    QColor background(const VlControlState& s) const { return s.enabled ? bg : bgDisabled; }
    QColor foreground(const VlControlState& s) const { return s.enabled ? text : textDisabled; }
    QColor side(const VlControlState& s) const { return s.enabled ? border : borderDisabled; }
    QColor wash(const VlControlState& s) const;
};

// The six ready buttons. A primary button fills with the palette role or colour it is given.
struct VlButtonStyles {
    VlButtonStyle primary, secondary, tertiary, tonal, focus, chip;
    // A tap-target button on a narrow window is at least `tapMinHeight` tall and sits centred in
    // a box of `tapBoxHeight`.
    qreal tapMinHeight = 0;
    qreal tapBoxHeight = 0;

    static VlButtonStyles build(const VlStyleContext& c);
};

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
