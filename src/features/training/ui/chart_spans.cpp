/*
 * Measures and paints runs of differently styled text, either as one unbroken line or as a
 * paragraph with a line limit. Both widgets take the tallest ascent and height in the run, so
 * spans of different fonts share one baseline. The single line sizes itself to its text, while the
 * paragraph keeps a fixed height and wraps during painting.
 */
#include "features/training/ui/chart_spans.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vl {
namespace {

qreal ascentOf(const SpanRun& run) {
    qreal ascent = 0;
    for (const TextSpan& span : run) ascent = qMax(ascent, QFontMetricsF(span.font).ascent());
    return ascent;
}

qreal heightOf(const SpanRun& run) {
    qreal height = 0;
    for (const TextSpan& span : run) height = qMax(height, QFontMetricsF(span.font).height());
    return height;
}

}  // namespace

QString plainText(const SpanRun& run) {
    QString text;
    for (const TextSpan& span : run) text += span.text;
    return text;
}

SpanLabel::SpanLabel(SpanRun run, QWidget* parent) : QWidget(parent), _run(std::move(run)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void SpanLabel::setRun(SpanRun run) {
    // Measured before the run is replaced, so the layout is only asked to run again when the size
    // really changes.
    const QSize before = sizeHint();
    _run = std::move(run);
    setAccessibleName(text());
    if (sizeHint() != before) updateGeometry();
    update();
}

QSize SpanLabel::sizeHint() const {
    qreal width = 0;
    for (const TextSpan& span : _run) width += QFontMetricsF(span.font).horizontalAdvance(span.text);
    return QSize(qCeil(width), qCeil(heightOf(_run)));
}

void SpanLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Centres the run vertically: at height 20, with run height 16 and ascent 12, the baseline is
    // 2 + 12 = 14.
    const qreal baseline = (height() - heightOf(_run)) / 2 + ascentOf(_run);
    qreal x = 0;
    for (const TextSpan& span : _run) {
        painter.setFont(span.font);
        painter.setPen(span.color);
        painter.drawText(QPointF(x, baseline), span.text);
        x += QFontMetricsF(span.font).horizontalAdvance(span.text);
    }
}

SpanParagraph::SpanParagraph(SpanRun spans, int maxLines, qreal lineHeight, QWidget* parent)
    : QWidget(parent), _spans(std::move(spans)), _maxLines(maxLines), _lineHeight(lineHeight) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Room for every allowed line is reserved up front, so new spans need a repaint but no new
    // layout.
    setFixedHeight(qCeil(_lineHeight * _maxLines));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SpanParagraph::setSpans(SpanRun spans) {
    _spans = std::move(spans);
    update();
}

// A span moves to the next line whole when it does not fit; only a span wider than a whole line
// breaks inside. Past the last line the text ends in an ellipsis.
void SpanParagraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal ascent = ascentOf(_spans) + (_lineHeight - heightOf(_spans)) / 2;
    int line = 0;
    qreal x = 0;
    const auto nextLine = [&](const QFontMetricsF& metrics) {
        if (line + 1 >= _maxLines) {
            const qreal dots = metrics.horizontalAdvance(QStringLiteral("…"));
            painter.drawText(QPointF(qMin(x, width() - dots), line * _lineHeight + ascent), QStringLiteral("…"));
            return false;
        }
        ++line;
        x = 0;
        return true;
    };
    for (const TextSpan& span : _spans) {
        const QFontMetricsF metrics(span.font);
        // Set before any break, because the ellipsis is painted in the font and colour of the span
        // that did not fit.
        painter.setFont(span.font);
        painter.setPen(span.color);
        const qreal spanWidth = metrics.horizontalAdvance(span.text);
        if (x > 0 && x + spanWidth > width() && spanWidth <= width() && !nextLine(metrics)) return;
        for (qsizetype i = 0; i < span.text.size(); ++i) {
            const QString ch = span.text.mid(i, 1);
            const qreal advance = metrics.horizontalAdvance(ch);
            // At x = 0 a character is painted even if too wide, so each line takes at least one.
            if (x > 0 && x + advance > width() && !nextLine(metrics)) return;
            painter.drawText(QPointF(x, line * _lineHeight + ascent), ch);
            x += advance;
        }
    }
}

}  // namespace vl
