/*
 * Fills the update dialogs' style from the theme context: fonts and colours follow the theme,
 * while gaps and widths are fixed numbers.
 */
#include "features/update/ui/update_style.h"

namespace vl {

UpdateDialogStyle UpdateDialogStyle::build(const VlStyleContext& c) {
    UpdateDialogStyle st;
    st.title = c.font(17, 700);
    st.small = c.font(12);
    st.body = c.font(14);
    st.command = c.font(12);
    // Qt tries the families in this order, and the style hint set next steers the fallback where
    // none is installed.
    st.command.setFamilies({QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("monospace")});
    st.command.setStyleHint(QFont::Monospace);
    st.commandBg = c.palette.surface2;
    st.commandBorder = c.palette.border;
    st.commandText = c.palette.text;
    st.radius = c.theme.brMd();
    st.commandPadding = QMarginsF(10, 8, 10, 8);
    st.titleGap = 16;
    st.sectionGap = 12;
    st.noteGap = 4;
    st.progressGap = 8;
    st.spinner = 16;
    st.buttonGap = 8;
    st.maxWidth = 480;
    st.desktopWidth = 380;
    st.heightFactor = 0.86;
    st.padding = QMarginsF(24, 24, 24, 16);
    return st;
}

}  // namespace vl
