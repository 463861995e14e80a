#pragma once
// Sizes, fonts and colour roles of the update dialogs and the install command box.

#include "design/theme/vl_style.h"

#include <QFont>
#include <QMarginsF>

namespace vl {

struct UpdateDialogStyle {
    QFont title;    // the dialog's title
    QFont small;    // version line, notes, platform note, error text, progress line
    QFont body;     // the self-update dialog's text
    QFont command;  // the install command, monospace
    VlColorRole titleColor = &VlPalette::text;
    VlColorRole mutedColor = &VlPalette::muted;
    VlColorRole faintColor = &VlPalette::faint;
    QColor commandBg, commandBorder, commandText;
    qreal radius = 0;
    QMarginsF commandPadding;
    int titleGap = 0;       // under the title
    int sectionGap = 0;     // before the notes, the platform note, the command box
    int noteGap = 0;        // between note lines
    int progressGap = 0;    // between the progress bar (or spinner) and its line
    int spinner = 0;
    int buttonGap = 0;
    qreal maxWidth = 0;      // the update dialog's panel
    qreal desktopWidth = 0;  // the self-update dialog's content
    qreal heightFactor = 0;
    QMarginsF padding;

    static UpdateDialogStyle build(const VlStyleContext& c);
};

}  // namespace vl
