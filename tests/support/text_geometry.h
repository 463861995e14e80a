#pragma once
// Where the text of a label or a button stands, in the coordinates of a widget holding it, so that
// tests can say two texts share a baseline or a middle line.

#include "design/controls/vl_button.h"
#include "design/controls/vl_text_label.h"

#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QtMath>

namespace vl::test {

// The baseline of the label's first line.
inline qreal labelBaseline(const VlTextLabel* label, const QWidget* in) {
    return label->mapTo(in, QPoint()).y() + label->contentsMargins().top() + QFontMetricsF(label->textFont()).ascent();
}

// The middle of the label's text block (all its lines), inside its margins.
inline qreal labelMiddle(const VlTextLabel* label, const QWidget* in) {
    const QMargins m = label->contentsMargins();
    return label->mapTo(in, QPoint()).y() + m.top() + (label->heightForWidth(label->width()) - m.top() - m.bottom()) / 2.0;
}

// The baseline of a button's label, drawn centred in the button less its padding.
inline qreal buttonBaseline(const VlButton* button, const QWidget* in) {
    const VlButtonStyle& st = button->buttonStyle();
    const QFontMetricsF metrics(st.font);
    const qreal middle = button->mapTo(in, QPoint()).y() + button->height() / 2.0 + (st.padding.top() - st.padding.bottom()) / 2;
    return middle - metrics.height() / 2 + metrics.ascent();
}

// The middle of a widget's box.
inline qreal middleOf(const QWidget* widget, const QWidget* in) { return widget->mapTo(in, QPoint()).y() + widget->height() / 2.0; }

// The rows where the widget's ink starts and ends, band by band: a run of rows with ink, after
// one without, is a band (a line of text, a dot).
inline QList<QPair<int, int>> inkBands(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, {}, {}, QWidget::DrawChildren);
    QList<QPair<int, int>> bands;
    bool inked = false;
    for (int y = 0; y < image.height(); ++y) {
        bool row = false;
        for (int x = 0; x < image.width() && !row; ++x) row = qAlpha(image.pixel(x, y)) > 0;
        if (row && !inked) bands.append({y, y});
        if (row) bands.last().second = y;
        inked = row;
    }
    return bands;
}

// How far apart the label draws its lines, from the tops of its first and last lines of ink when
// it holds `lines` lines of "量" (a glyph inked from top to bottom).
inline qreal drawnLineSpacing(VlTextLabel* label, int lines = 4) {
    const QString glyph = QStringLiteral("量");
    const int width = qCeil(QFontMetricsF(label->textFont()).horizontalAdvance(glyph.repeated(3))) + 1;
    label->setText(glyph.repeated(3 * lines));
    label->resize(width, label->heightForWidth(width));
    const QList<QPair<int, int>> bands = inkBands(label);
    if (bands.size() != lines) return -1;
    return qreal(bands.last().first - bands.first().first) / (lines - 1);
}

// The middle of the first band of the widget's ink, in the coordinates of `in`.
inline qreal firstInkMiddle(QWidget* widget, const QWidget* in) {
    const QList<QPair<int, int>> bands = inkBands(widget);
    if (bands.isEmpty()) return -1;
    return widget->mapTo(in, QPoint()).y() + (bands.first().first + bands.first().second) / 2.0;
}

}  // namespace vl::test
