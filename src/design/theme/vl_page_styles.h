#pragma once
// The styles of the frame around pages: the navigation rail and bar, and the plain page column
// that simple pages (placeholders, "not found") lay out in. Built once per theme through vlStyle.

#include "design/theme/vl_style.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QMarginsF>
#include <QSize>
#include <QSizeF>

namespace vl {

// One navigation destination: icon over label, the indicator behind the icon when selected
// (the rail also marks the slot's left edge), else a wash on hover or focus.
struct VlNavItemStyle {
    QColor indicator, mark, icon, iconSelected, label, labelSelected;
    VlWash wash;  // `focus` for any focus, `hover` under the pointer
    QColor focusRing;  // around the indicator of the focused tab, selected or not
    qreal focusRingWidth = 0;
    QSizeF indicatorSize;
    qreal indicatorTop = 0;
    qreal indicatorRadius = 0;
    qreal markWidth = 0;
    qreal slotWidth = 0;  // the mark sits at the slot's left edge
    qreal iconSize = 0;
    qreal labelGap = 0;  // between the indicator and the label
    QFont font, fontSelected;
    QSize size, minimumSize;
};

// The navigation around pages: a rail on wide windows, a bottom bar on narrow ones.
struct VlNavStyle {
    VlNavItemStyle rail, bar;
    QColor railBg, barBg, divider, pageBg;
    int railWidth = 0;
    QMargins railPadding;
    int railSpacing = 0;
    QMargins barPadding;
    int barHeight = 0;
    int dividerWidth = 0;
    // The bottom bar's overlay: `overlayFocus` when focused, otherwise always `overlay`.
    QColor overlay, overlayFocus;

    QColor barOverlay(const VlControlState& s) const { return s.focused ? overlayFocus : overlay; }

    static VlNavStyle build(const VlStyleContext& c);
};

// The header of every page: `height` tall; the title in `titleFont` at the page's gutter, or
// `backGap` after the back arrow; `partGap` between the arrow, the title and the actions; the
// actions side by side with no gap, the last `trailingInset` from the edge.
struct VlPageHeaderStyle {
    int height = 0;
    QFont titleFont;
    int backGap = 0;
    int backIconSize = 0;
    int partGap = 0;
    int trailingInset = 0;

    static VlPageHeaderStyle build(const VlStyleContext& c);
};

// A simple page: a column at most `maxWidth` wide, centred, inside `padding`.
struct VlPageStyle {
    qreal maxWidth = 0;
    QMarginsF padding;
    int sectionGap = 0;  // between the blocks of the column
    int inlineGap = 0;   // between an icon and its title
    int headingIconSize = 0;
    QFont pageTitleFont, titleFont, bodyFont, detailFont;
    // The widths that content able to take any width asks for: wrapping text, tile grids.
    qreal preferredTextWidth = 0;
    qreal preferredGridWidth = 0;
    qreal fadeExtent = 0;  // the depth of the fade over the trailing edge of scrolling content

    static VlPageStyle build(const VlStyleContext& c);
};

}  // namespace vl
