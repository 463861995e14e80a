#pragma once
// Plain text the user may select and copy (commands, error texts, numbers to copy), in a given
// font and palette colour that follows the theme. Server text never turns into markup here.

#include "design/theme/vl_palette.h"

#include <QFont>
#include <QLabel>

namespace vl {

class VlSelectableText : public QLabel {
    Q_OBJECT
public:
    VlSelectableText(const QString& text, const QFont& font, VlColorRole color, QWidget* parent = nullptr);

private:
    void applyColor();

    VlColorRole _color;
};

}  // namespace vl
