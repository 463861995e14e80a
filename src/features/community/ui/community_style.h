#pragma once
// Sizes, fonts and colours of the community sheet.

#include "design/theme/vl_style.h"

#include <QFont>
#include <QMarginsF>

namespace vl {

struct CommunitySheetStyle {
    QFont title, intro, groupTitle, numberLabel, number, note, fallback;
    VlColorRole text = &VlPalette::text;
    VlColorRole muted = &VlPalette::muted;
    VlColorRole faint = &VlPalette::faint;
    QColor qrBg;  // QR codes need a white ground in both themes; the fallback text stands on the card
    qreal heightFactor = 0, maxWidth = 0;
    QMarginsF padding;
    int introGap = 0, bodyGap = 0, cardGap = 0, cardPadding = 0, cardWidth = 0, stackBelow = 0;
    int qrSide = 0, qrSpinner = 0, fallbackPadding = 0, titleGap = 0, lineGap = 0, copyIcon = 0;
    qint64 maxQrBytes = 0;

    static CommunitySheetStyle build(const VlStyleContext& c);
};

}  // namespace vl
