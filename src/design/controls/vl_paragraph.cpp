#include "design/controls/vl_paragraph.h"

namespace vl {

VlTextLabel* vlParagraph(const QString& text, const VlParagraphStyle& paragraph, VlColorRole color, const QString& key,
                         int maxLines) {
    // Made without a parent, so the caller must give it one or delete it.
    auto* label = new VlTextLabel(text, paragraph.font, color, maxLines);
    // Zero or less keeps the label's default line spacing.
    if (paragraph.lineHeight > 0) label->setLineHeight(paragraph.lineHeight);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

}  // namespace vl
