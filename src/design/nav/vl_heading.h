#pragma once
// A section title that assistive technology reads as a heading.

#include "design/controls/vl_text_label.h"

namespace vl {

class VlHeading : public VlTextLabel {
    Q_OBJECT
public:
    VlHeading(const QString& text, const QFont& font, VlColorRole color = &VlPalette::text, int maxLines = 0,
              QWidget* parent = nullptr);
};

}  // namespace vl
