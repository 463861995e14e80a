/*
 * Wraps text as literal tooltip markup, and places a tooltip above its anchor. The two don't call
 * each other: vlShowToolTipAbove hands its text to Qt as it comes.
 */
#include "design/controls/vl_tooltip.h"

#include "design/theme/vl_toolkit_style.h"

#include <QApplication>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

namespace vl {

QString vlPlainToolTip(const QString& text) {
    if (text.isEmpty()) return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void vlShowToolTipAbove(QWidget* anchor, const QString& text) {
    const QPoint top = anchor->mapToGlobal(QPoint(0, 0));
    QToolTip::showText(top, text, anchor);
    if (text.isEmpty()) return;
    // QToolTip returns no widget, so the shown tip is looked up among the top-level windows.
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (VlToolkitStyle::isTooltip(w) && w->isVisible()) tip = w;
    if (!tip) return;
    // The tip's window holds its box and, round it, the room its shadow takes.
    const VlTooltipStyle& st = vlStyle<VlTooltipStyle>();
    const QMargins room = st.shadowRoom;
    const int boxWidth = tip->width() - room.left() - room.right();
    // Only the bottom shadow room may overlap the gap: anchor top 300, gap 6, tip 50 high with 10
    // of room give 254, so the box ends at 294.
    const int y = top.y() - st.aboveGap - (tip->height() - room.bottom());
    if (const QScreen* screen = anchor->screen(); screen && y < screen->availableGeometry().top()) return;
    tip->move(top.x() + (anchor->width() - boxWidth) / 2 - room.left(), y);
}

}  // namespace vl
