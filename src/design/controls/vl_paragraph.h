#pragma once
// Running text: wrapping plain text whose lines stand at the paragraph's line height.

#include "design/controls/vl_text_label.h"
#include "design/theme/vl_paragraph_style.h"

namespace vl {

// `key` names it; cut after `maxLines` when given.
VlTextLabel* vlParagraph(const QString& text, const VlParagraphStyle& paragraph, VlColorRole color,
                         const QString& key = {}, int maxLines = 0);

}  // namespace vl
