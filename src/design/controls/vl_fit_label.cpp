#include "design/controls/vl_fit_label.h"

#include "design/layout/vl_fitted_font.h"
#include "design/theme/vl_theme.h"

#include <QPainter>

namespace vl {

VlFitLabel::VlFitLabel(const QString& text, const QFont& font, VlColorRole color, Qt::Alignment alignment, QWidget* parent)
    : VlTextLabel(text, font, color, 1, parent), _lineAlignment(alignment) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont VlFitLabel::fittedFont(int width) const { return vlFittedFont(textFont(), text(), width); }

// It takes any width it is given: the line shrinks into it.
QSize VlFitLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void VlFitLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(VlTheme::of(this).palette().*colorRole());
    painter.setFont(fittedFont(width()));
    painter.drawText(rect(), (_lineAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

}  // namespace vl
