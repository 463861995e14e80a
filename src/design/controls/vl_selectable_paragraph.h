#pragma once
// Running plain text the user may select and copy, whose lines stand at a given line height (a
// selectable label keeps the font's own spacing). Server text never turns into markup here.

#include "design/theme/vl_palette.h"

#include <QTextEdit>

namespace vl {

class VlSelectableParagraph : public QTextEdit {
    Q_OBJECT
public:
    // Lines `lineHeight` times the font's pixel size apart.
    VlSelectableParagraph(const QString& text, const QFont& font, VlColorRole color, qreal lineHeight,
                          QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void applyColor();

    VlColorRole _color;
};

}  // namespace vl
