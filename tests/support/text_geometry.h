#pragma once
// Where the text of a label or a button stands, in the coordinates of a widget holding it, so that
// tests can say two texts share a baseline or a middle line.

#include "design/controls/vl_button.h"
#include "design/controls/vl_text_label.h"

#include <QFontMetricsF>

namespace vl::test {

// The baseline of the label's first line.
inline qreal labelBaseline(const VlTextLabel* label, const QWidget* in) {
    return label->mapTo(in, QPoint()).y() + QFontMetricsF(label->textFont()).ascent();
}

// The middle of the label's text block (all its lines).
inline qreal labelMiddle(const VlTextLabel* label, const QWidget* in) {
    return label->mapTo(in, QPoint()).y() + label->heightForWidth(label->width()) / 2.0;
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

}  // namespace vl::test
