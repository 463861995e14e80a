/*
 * Copies the theme's palette colours and radius into a LobbyStyle and asks the style context for
 * its fonts; sizes, gaps and alphas keep the defaults of their declarations.
 */
#include "features/lobby/ui/lobby_style.h"

namespace vl {

LobbyStyle LobbyStyle::build(const VlStyleContext& c) {
    LobbyStyle st;
    const VlPalette& p = c.palette;
    st.text = p.text;
    st.muted = p.muted;
    st.faint = p.faint;
    st.accent = p.accent;
    st.border = p.border;
    st.surface = p.surface;
    st.surface2 = p.surface2;
    st.bg = p.bg;
    st.up = p.up;
    st.down = p.down;
    st.radius = p.radius;
    // smallPx still holds its default of 12 here, the same size that note asks for.
    st.small = c.font(st.smallPx);
    st.smallBold = c.font(12, 600);
    st.body = c.font(14);
    st.label = c.font(13);
    st.labelBold = c.font(14, 600);
    st.titleMedium = c.text(VlTextRole::titleMedium).font;
    st.pageTitle = c.text(VlTextRole::titleLarge).font;
    st.tiny = c.font(10, 600);
    st.note = c.font(12);
    st.disclosureLook = {&VlPalette::muted, c.palette.radius};
    return st;
}

}  // namespace vl
