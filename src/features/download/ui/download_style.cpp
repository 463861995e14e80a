/*
 * Fills the download page's style from the theme context: the fonts, colours and badge radius come
 * from the theme, the distances and width limits are fixed here.
 */
#include "features/download/ui/download_style.h"

namespace vl {

DownloadPageStyle DownloadPageStyle::build(const VlStyleContext& c) {
    DownloadPageStyle st;
    st.pageTitle = c.font(20, 700);
    st.sectionTitle = c.text(VlTextRole::titleMedium).font;
    st.line = c.font(14);
    st.small = c.font(12);
    st.deviceNote = VlParagraphStyle{c.font(12), 1.7};
    st.rowMeta = VlParagraphStyle{c.font(12), 1.6};
    st.label = c.font(14);
    st.badge = c.font(12, 700);
    st.command = c.font(12);
    // Qt tries the families in this order, and the style hint steers its choice when none of them
    // is installed.
    st.command.setFamilies({QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("monospace")});
    st.command.setStyleHint(QFont::Monospace);
    st.badgeText = c.palette.accent;
    st.badgeBg = c.palette.accent;
    // Only the background is made translucent; text and border keep the full accent, so the badge
    // stays readable.
    st.badgeBg.setAlphaF(0.15);
    st.badgeBorder = c.palette.accent;
    st.rowBorder = c.palette.border;
    st.badgeRadius = c.theme.brSm();
    st.badgePadding = QMarginsF(8, 2, 8, 2);
    st.pagePadding = QMarginsF(16, 16, 16, 16);
    st.commandPadding = QMarginsF(10, 8, 10, 8);
    st.blockGap = 16;
    st.cardPadding = 16;
    st.infoGap = 8;
    st.sectionGap = 10;
    st.noteGap = 2;
    st.deviceNoteGap = 8;
    st.deviceActionGap = 12;
    st.rowPadding = 10;
    st.rowGap = 12;
    st.rowNarrowGap = 4;
    st.rowActionGap = 8;
    st.iconGap = 8;
    st.deviceIcon = 22;
    st.rowIcon = 18;
    st.wideRow = 420;
    st.wideWindow = 600;
    // One height per placeholder card, top to bottom: 690 in sum when wide, 974 when narrow.
    st.skeletonWide = {82, 148, 346, 114};
    st.skeletonNarrow = {162, 148, 550, 114};
    return st;
}

}  // namespace vl
