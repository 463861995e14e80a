#pragma once
// Boxes without margins that pages build their cards from, and plain text in a palette colour.

#include "design/controls/vl_text_label.h"

#include <QBoxLayout>

namespace vl {

// A column or a row on `owner`, without margins, `spacing` apart.
QVBoxLayout* vlColumn(QWidget* owner, int spacing = 0);
QHBoxLayout* vlRow(QWidget* owner, int spacing = 0);
// Text at a font in a palette colour, wrapping; cut after `maxLines` when given; `key` names it.
VlTextLabel* vlText(const QString& text, const QFont& font, VlColorRole color, const QString& key = {}, int maxLines = 0);

}  // namespace vl
