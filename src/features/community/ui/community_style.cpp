/*
 * Fills in the fixed sizes and the fonts, taken from the style context, that the community sheet
 * draws with.
 */
#include "features/community/ui/community_style.h"

namespace vl {

CommunitySheetStyle CommunitySheetStyle::build(const VlStyleContext& c) {
    CommunitySheetStyle st;
    st.title = c.text(VlTextRole::titleLarge).font;
    st.intro = c.font(12);
    st.groupTitle = c.font(14, 600);
    st.numberLabel = c.font(14);
    st.number = c.numFont(14, 600);
    st.note = c.font(12);
    st.fallback = c.font(12);
    st.qrBg = Qt::white;
    st.heightFactor = 0.86;
    st.maxWidth = 600;
    st.padding = QMarginsF(24, 24, 24, 24);
    st.introGap = 4;
    st.bodyGap = 16;
    st.cardGap = 16;
    st.cardPadding = 16;
    st.cardWidth = 232;
    // Two cards and their gap need 232 + 16 + 232 = 480 px, so change this together with cardWidth
    // and cardGap.
    st.stackBelow = 480;
    st.qrSide = 200;
    st.qrSpinner = 24;
    st.fallbackPadding = 12;
    st.titleGap = 8;
    st.lineGap = 2;
    st.copyIcon = 16;
    // 2 << 20 is 2,097,152 bytes, or 2 MiB.
    st.maxQrBytes = 2 << 20;
    return st;
}

}  // namespace vl
