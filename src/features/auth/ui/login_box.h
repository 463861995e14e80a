#pragma once
// The boxes of the sign-in views: a fill from the palette, a 1 px border and the small radius;
// a layout in one pads its content inside the border.

#include "design/theme/vl_palette.h"
#include "features/auth/ui/login_style.h"

#include <QWidget>

namespace vl {

class LoginBox : public QWidget {
    Q_OBJECT
public:
    explicit LoginBox(VlColorRole fill, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<LoginStyle> _st{this};
    VlColorRole _fill;
};

}  // namespace vl
