/*
 * Joins the runs into one string and wraps, measures and paints it as a single paragraph. layOut
 * does the wrapping for heightForWidth, by way of lineCount, and for paintEvent, so the height
 * asked of a parent layout and the painted lines agree at the same width. No layout is kept
 * between calls; measuring and painting each build their own.
 */
#include "design/controls/vl_runs_paragraph.h"

#include "design/theme/vl_theme.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace vl {

VlRunsParagraph::VlRunsParagraph(QList<VlTextRun> runs, qreal lineHeight, QWidget* parent)
    : QWidget(parent), _runs(std::move(runs)), _lineHeight(lineHeight) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString vlRunsText(const QList<VlTextRun>& runs) {
    QString all;
    for (const VlTextRun& run : runs) all += run.text;
    return all;
}

QString VlRunsParagraph::text() const { return vlRunsText(_runs); }

// The largest run sets the step for the whole paragraph, even for lines it is not on: at a line
// height of 1.5, runs of 12 and 16 pixels give 24. Without runs the step is 0.
qreal VlRunsParagraph::lineStep() const {
    qreal step = 0;
    for (const VlTextRun& run : _runs)
        step = qMax(step, _lineHeight > 0 ? _lineHeight * QFontInfo(run.font).pixelSize() : QFontMetricsF(run.font).lineSpacing());
    return step;
}

void VlRunsParagraph::layOut(QTextLayout& layout, int width, const VlPalette* palette) const {
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const VlTextRun& run : _runs) {
        QTextLayout::FormatRange range;
        // Ranges index the joined text, so they must add up in the same order as text() does: runs
        // of 5 and 3 characters start at 0 and 5.
        range.start = start;
        range.length = int(run.text.size());
        range.format.setFont(run.font);
        if (palette) range.format.setForeground(palette->*run.role);
        formats.append(range);
        start += range.length;
    }
    layout.setText(text());
    layout.setFont(_runs.isEmpty() ? font() : _runs.first().font);
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, i * lineStep() + (lineStep() - line.height()) / 2));
    }
    layout.endLayout();
}

int VlRunsParagraph::lineCount(int width) const {
    QTextLayout layout;
    layOut(layout, width, nullptr);
    return layout.lineCount();
}

int VlRunsParagraph::heightForWidth(int width) const { return qCeil(qMax(1, lineCount(width)) * lineStep()); }

QSize VlRunsParagraph::sizeHint() const {
    // The width of all runs unwrapped on one line, which is why one step is height enough.
    qreal width = 0;
    for (const VlTextRun& run : _runs) width += QFontMetricsF(run.font).horizontalAdvance(run.text);
    return {qCeil(width), qCeil(lineStep())};
}

QSize VlRunsParagraph::minimumSizeHint() const { return {0, qCeil(lineStep())}; }

void VlRunsParagraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QTextLayout layout;
    layOut(layout, width(), &VlTheme::of(this).palette());
    layout.draw(&p, QPointF(0, 0));
}

}  // namespace vl
