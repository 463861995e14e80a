#pragma once
// Sizes, fonts and colour roles of the download page.

#include "design/theme/vl_paragraph_style.h"
#include "design/theme/vl_style.h"

#include <QFont>
#include <QList>
#include <QMarginsF>

namespace vl {

struct DownloadPageStyle {
    QFont pageTitle, sectionTitle, line, small, command, badge, label;
    VlParagraphStyle deviceNote;  // this device's note: 12, lines 1.7 apart
    VlParagraphStyle rowMeta;     // a row's version line and note: 12, lines 1.6 apart
    VlColorRole text = &VlPalette::text;
    VlColorRole muted = &VlPalette::muted;
    VlColorRole faint = &VlPalette::faint;
    QColor badgeText, badgeBg, badgeBorder, rowBorder;
    qreal badgeRadius = 0;
    QMarginsF badgePadding, pagePadding, commandPadding;
    int blockGap = 0;       // between the page's cards
    int cardPadding = 0;
    int infoGap = 0;        // between the info card's two lines
    int sectionGap = 0;     // under a section head
    int noteGap = 0;        // between note lines
    int deviceNoteGap = 0;  // device card: under the head row
    int deviceActionGap = 0;
    int rowPadding = 0;     // above and below a row
    int rowGap = 0;         // between a wide row's parts
    int rowNarrowGap = 0;   // under a narrow row's name
    int rowActionGap = 0;   // above a narrow row's action
    int iconGap = 0;
    int deviceIcon = 0, rowIcon = 0;
    int wideRow = 0;        // a row at least this wide lays out on one line
    int wideWindow = 0;     // the skeleton's wide heights from this window width
    QList<qreal> skeletonWide, skeletonNarrow;

    static DownloadPageStyle build(const VlStyleContext& c);
};

}  // namespace vl
