#pragma once
// The styles of the shared controls (buttons, chips, cards, icon buttons, segments), and the
// colour maths. Each is built once per theme through vlStyle (see vl_style.h).

#include "design/theme/vl_style.h"

#include <QColor>
#include <QMarginsF>
#include <QPainterPath>
#include <optional>

class QWidget;

namespace vl {

// One kind of button in every state.
struct VlButtonStyle {
    QColor bg, bgDisabled;
    QColor text, textDisabled;
    QColor border, borderDisabled;  // the outline; transparent means none
    qreal borderWidth = 0;
    VlWash wash;
    qreal radius = 0;
    QMarginsF padding;
    qreal minHeight = 0;
    QFont font;
    qreal iconSize = 0;  // unscaled: the label's base size plus 2
    qreal iconGap = 0;
    qreal textSlack = 0;  // extra width for the label beside an icon, against rounding
    // A checkable button that is checked (a picked reason): its own fill, outline, label and weight.
    QColor bgChecked, borderChecked, textChecked;
    QFont fontChecked;
    // The ring around a button that has the keyboard focus.
    QColor focusRing;
    qreal focusRingWidth = 0;

    QColor background(const VlControlState& s) const { return s.enabled ? bg : bgDisabled; }
    QColor foreground(const VlControlState& s) const { return s.enabled ? text : textDisabled; }
    QColor side(const VlControlState& s) const { return s.enabled ? border : borderDisabled; }
};

// What one button changes of its kind's look, as its Part states it; what is absent stays the kind's.
struct VlButtonLook {
    std::optional<qreal> iconSize;
    VlColorRole label = nullptr;  // the enabled label's colour, from the palette
    std::optional<QMarginsF> padding;
    std::optional<qreal> minHeight;
    std::optional<qreal> fontSize;  // the label's size, at the kind's weight
    std::optional<int> fontWeight;  // the label's weight, at the kind's or the given size

    VlButtonStyle appliedTo(VlButtonStyle style, const VlPalette& palette) const;
};

// The six ready buttons and the toolkit's filled one. A primary or filled button fills with the
// palette role or colour it is given.
struct VlButtonStyles {
    VlButtonStyle primary, secondary, tertiary, tonal, focus, chip, filled;
    // A tap-target button on a narrow window is at least `tapMinHeight` tall and sits centred in
    // a box of `tapBoxHeight`.
    qreal tapMinHeight = 0;
    qreal tapBoxHeight = 0;

    static VlButtonStyles build(const VlStyleContext& c);
};

// The selectable option chip: 12 px label in a bordered box, taller on narrow windows.
struct VlChipStyle {
    QColor bg, bgSelected, border, text, textDisabled;
    QColor borderSelected, textSelected;  // a selected chip keeps its outline; its label takes the accent
    QFont fontSelected;
    QColor focusRing;  // around the chip with the keyboard focus
    qreal focusRingWidth = 0;
    VlWash wash;
    qreal radius = 0;
    qreal borderWidth = 0;
    qreal inset = 0;  // between the border and the label's padding
    QMarginsF labelPadding, labelPaddingNarrow;
    qreal minHeight = 0;
    QFont font;
    QFont fontDisabled;  // the label of a chip that takes no tap

    static VlChipStyle build(const VlStyleContext& c);
};

// A bordered card; `alt` cards fill with the second surface. `padding` is what content inside
// a card keeps from its edge.
struct VlCardStyle {
    QColor bg, bgAlt, border;
    qreal borderWidth = 0;
    qreal radius = 0;
    QMargins padding;

    static VlCardStyle build(const VlStyleContext& c);
};

// A round icon button: the icon in the text colour over a wash inset from the edge; the button
// is at least `minSide` square, else the icon plus `iconPadding`.
struct VlIconButtonStyle {
    QColor icon;
    VlWash wash;
    qreal washInset = 0;
    int minSide = 0;
    int iconPadding = 0;
    int backIconSize = 0;  // the back arrow's icon

    static VlIconButtonStyle build(const VlStyleContext& c);
};

// What one icon button changes of the round look: the icon's colour and a rounded-box wash.
struct VlIconButtonLook {
    VlColorRole icon = nullptr;
    std::optional<qreal> washRadius;  // absent: a round wash
};

// A segmented button: accent at 12 % behind the selected segment; the label muted when
// disabled, accent when selected, else text.
struct VlSegmentStyle {
    QColor bg, bgSelected, text, textSelected, textDisabled;

    QColor background(const VlControlState& s) const { return s.selected ? bgSelected : bg; }
    QColor foreground(const VlControlState& s) const;

    static VlSegmentStyle build(const VlStyleContext& c);
};

// The six ready button styles by name, for the theme of `context`; a VlButton of the same variant
// paints with these. `enabled` false gives the disabled look in every field: a primary button then
// ignores its colour (transparent, a `border` outline, a `muted` label), a tertiary one only turns
// its label `faint`.
VlButtonStyle vlPrimaryButton(const QWidget* context, const QColor& color, bool enabled = true);
VlButtonStyle vlSecondaryButton(const QWidget* context, bool enabled = true);
VlButtonStyle vlTertiaryButton(const QWidget* context, bool enabled = true);
const VlButtonStyle& vlTonalButton(const QWidget* context);
const VlButtonStyle& vlFocusButton(const QWidget* context);
const VlButtonStyle& vlChipButton(const QWidget* context);

// What a button that is a tap target adds on the window of `context`: on a narrow window a
// minimum height and a taller box it sits centred in; elsewhere nothing (zeros, shrink-wrapped).
struct VlTapTarget {
    bool padded = false;
    qreal minHeight = 0;
    qreal boxHeight = 0;
};
VlTapTarget vlTapTarget(const QWidget* context);

// A rounded box whose border, stroked `borderWidth` wide along the path, stays inside `box`.
QPainterPath vlBorderPath(const QRectF& box, qreal radius, qreal borderWidth);

VlTextStyle vlNoteStyle(const QWidget* context);
// Numbers that change in place: weight 600, in `text`, in the number face (all digits one width).
VlTextStyle vlNum(const QWidget* context, qreal size);
qreal vlTextScale(const QWidget* context);

double vlLuminance(const QColor& color);
double vlContrast(const QColor& a, const QColor& b);
// `foreground` if it reaches a contrast of 4.5 on `background`; else the first of ten blends
// towards black (light background) or white that does; else pure black or white.
QColor vlReadableColor(const QColor& foreground, const QColor& background);

}  // namespace vl
