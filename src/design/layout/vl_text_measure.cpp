/*
 * Measures text by font alone, for callers that place things by hand; the `QWidget` arguments go
 * unread.
 */
#include "design/layout/vl_text_measure.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace vl {

qreal vlWidestText(const QWidget*, const QStringList& texts, const QFont& font) {
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& text : texts) widest = qMax(widest, metrics.horizontalAdvance(text));
    return widest;
}

int vlLineCount(const QString& text, const QFont& font, qreal width) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where this line ends, so it must be set before the next line is
        // created.
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

qreal vlLinesHeight(const QWidget*, const QFont& font, int count) {
    QStringList lines;
    // A count below one is measured as one line; 3 gives three one-character lines.
    for (int i = 0; i < qMax(1, count); ++i) lines << QStringLiteral("一");
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, lines.join(QLatin1Char('\n')))
        .height();
}

}  // namespace vl
