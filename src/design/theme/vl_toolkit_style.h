#pragma once
// What Qt's own controls take from the theme beyond the palette: the tooltip's rounded box with the
// palette's shadow, menu rows of one height, the tooltip's delay, and check boxes that show in
// both themes. Installed once as the
// application's style by the theme controller.

#include "design/theme/vl_style.h"

#include <QColor>
#include <QMargins>
#include <QProxyStyle>

class QPainter;

namespace vl {

// A tooltip: a `surface` box with a 1 px `border` and radius r, over the palette's shadow, its
// text `padding` inside the box; the window around it keeps `shadowRoom` free for the shadow.
struct VlTooltipStyle {
    QColor bg, border, text;
    qreal radius = 0;
    qreal borderWidth = 0;
    VlShadow shadow;
    QMargins shadowRoom;
    QMargins padding;
    int wakeUpMs = 0;  // how long the pointer rests before the tooltip shows
    int aboveGap = 0;  // between a tooltip shown above its widget and the widget

    static VlTooltipStyle build(const VlStyleContext& c);
};

// A menu: every item `itemHeight` high and `extraWidth` wider than its label needs, dividers
// `dividerHeight`. In a menu that puts its check marks after the labels, a checked item shows a
// `checkSize` check mark `checkInset` in from its right edge.
struct VlMenuStyle {
    int itemHeight = 0;
    int dividerHeight = 0;
    int extraWidth = 0;
    int checkSize = 0;
    int checkInset = 0;

    static VlMenuStyle build(const VlStyleContext& c);
};

// A check box: the empty box outlined in `border`, the ticked one filled with `fill` under a
// `tick` mark (the colour scheme's primary and on-primary); a disabled box in `disabled`.
struct VlCheckBoxStyle {
    QColor border, fill, tick, disabled;
    qreal borderWidth = 0;
    qreal tickWidth = 0;
    qreal radius = 0;

    static VlCheckBoxStyle build(const VlStyleContext& c);
};

// Blurs a premultiplied image in place, close to a gaussian of `sigma`; returns how far the blur
// reaches out from what was drawn, the room to leave around it.
int vlBlurImage(QImage& image, qreal sigma);

// Paints `shadow` under a rounded box: the box's shape, moved by the offset, blurred by the radius.
void vlPaintShadow(QPainter& painter, const QRectF& box, qreal radius, const VlShadow& shadow);

// Set to true on a QMenu whose checked items show their check mark after the label rather than
// before it (and whose items keep no room for one before it).
inline constexpr char kVlMenuChecksAfterLabel[] = "vlMenuChecksAfterLabel";

class VlToolkitStyle : public QProxyStyle {
public:
    VlToolkitStyle();

    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const override;

    // Whether `widget` is the toolkit's tooltip window.
    static bool isTooltip(const QWidget* widget);
};

}  // namespace vl
