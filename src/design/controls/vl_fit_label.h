#pragma once
// One line of plain text that, short of room, is drawn smaller instead of wrapping or being cut.

#include "design/controls/vl_text_label.h"

namespace vl {

class VlFitLabel : public VlTextLabel {
    Q_OBJECT
public:
    VlFitLabel(const QString& text, const QFont& font, VlColorRole color, Qt::Alignment alignment = Qt::AlignLeft,
               QWidget* parent = nullptr);
    // The font the line is drawn in at `width`: its own, or smaller so that the whole line fits.
    QFont fittedFont(int width) const;
    // A line that must stay readable is never drawn below `px` pixels; squeezed further, it is cut.
    // The one who sets it gives the line the room it needs at that size.
    void setLeastPixelSize(int px);
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Alignment _lineAlignment;
    int _leastPx = 0;
};

}  // namespace vl
