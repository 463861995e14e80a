/*
 * Turns the palette into the colours, sizes and fonts of the navigation, the page header and the
 * plain page column. Both forms of navigation start from one shared item style and then add their
 * own icon and item sizes. Fonts come through the context and so carry the text scale, while the
 * pixel sizes here are fixed numbers.
 */
#include "design/theme/vl_page_styles.h"

namespace vl {

namespace {

// Leaves iconSize, size and minimumSize at their defaults, so each caller has to set all three
// afterwards.
VlNavItemStyle navItem(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlNavItemStyle s;
    s.indicator = vlAlpha(p.accent, 0.08);
    s.mark = p.accent;
    s.icon = p.faint;
    s.iconSelected = p.accent;
    s.label = p.faint;
    s.labelSelected = p.accent;
    s.wash = {vlAlpha(p.focus, 0.22), vlAlpha(p.text, 0.06), vlAlpha(p.text, 0.06)};
    s.focusRing = p.focus;
    s.focusRingWidth = 2;
    s.indicatorSize = QSizeF(56, 32);
    s.indicatorTop = 8;
    s.indicatorRadius = p.radius;
    s.markWidth = 2;
    s.slotWidth = 64;
    // The label starts 44 px down: 8 above the indicator, its height of 32 and this gap. That
    // leaves 20 px of a 64 px item, or 16 at the 60 px minimum.
    s.labelGap = 4;
    s.font = c.font(12, 400);
    s.fontSelected = c.font(12, 600);
    return s;
}

}  // namespace

VlNavStyle VlNavStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlNavStyle s;
    s.rail = navItem(c);
    s.rail.iconSize = 20;
    s.rail.size = QSize(80, 64);
    s.rail.minimumSize = QSize(64, 60);
    s.bar = navItem(c);
    s.bar.iconSize = 24;
    s.bar.size = QSize(64, 64);
    s.bar.minimumSize = QSize(44, 60);
    s.railBg = s.barBg = p.surface;
    s.divider = p.border;
    s.pageBg = p.bg;
    // Equals the width of a rail item, which is why the rail's side padding is zero.
    s.railWidth = 80;
    s.railPadding = QMargins(0, 12, 0, 12);
    s.railSpacing = 4;
    s.barPadding = QMargins(4, 0, 4, 0);
    s.barHeight = 64;
    s.dividerWidth = 1;
    s.overlay = vlAlpha(p.accent, 0.16);
    s.overlayFocus = vlAlpha(p.focus, 0.22);
    return s;
}

VlPageHeaderStyle VlPageHeaderStyle::build(const VlStyleContext& c) {
    VlPageHeaderStyle s;
    s.height = 56;
    s.titleFont = c.font(20, 600);
    s.backGap = 8;
    s.backIconSize = 24;  // the back arrow's icon, as VlIconButtonStyle has it
    s.partGap = 4;
    s.trailingInset = 8;  // the whole space after the last action: the actions bring none of their own
    return s;
}

VlPageStyle VlPageStyle::build(const VlStyleContext& c) {
    VlPageStyle s;
    s.maxWidth = 900;
    s.padding = QMarginsF(24, 24, 24, 24);
    s.sectionGap = 12;
    s.inlineGap = 8;
    s.headingIconSize = 22;
    s.pageTitleFont = c.font(21, 600);
    s.titleFont = c.font(17, 600);
    s.bodyFont = c.font(14);
    s.detailFont = c.font(13);
    s.preferredTextWidth = 480;
    s.preferredGridWidth = 400;
    s.fadeExtent = 24;
    return s;
}

}  // namespace vl
