#pragma once
// Boxes without margins that pages build their cards from, and plain text in a palette colour.

#include "design/controls/vl_text_label.h"

#include <QBoxLayout>

namespace vl {

// A column or a row on `owner`, without margins, `spacing` apart.
QVBoxLayout* vlColumn(QWidget* owner, int spacing = 0);
QHBoxLayout* vlRow(QWidget* owner, int spacing = 0);
// A column laid out at the top of its rect, as high as its items need at that width, the rest left
// empty, for boxes that may be given more height than their content (tiles of one row). A
// top-aligned box layout would take its one-line height instead and cut wrapped text once the box
// is narrowed. A column that holds a stretch fills the rect, so what follows the stretch sits at the
// bottom (the action rows of the tiles of one row line up).
class VlTopColumn : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    void setGeometry(const QRect& rect) override;
};

// Text at a font in a palette colour, wrapping; cut after `maxLines` when given; `key` names it.
VlTextLabel* vlText(const QString& text, const QFont& font, VlColorRole color, const QString& key = {}, int maxLines = 0);

}  // namespace vl
