#pragma once
// The switch between the light and the dark theme in a page's top bar. It shows what a press does
// in the theme drawn now (a sun towards light, a moon towards dark) and follows every change, also
// one made elsewhere; a press stores the other brightness, so it always leaves "system".

#include "design/nav/vl_icon_button.h"

namespace vl {

class VlThemeSwitch : public VlIconButton {
    Q_OBJECT
public:
    explicit VlThemeSwitch(int iconSize, QWidget* parent = nullptr);

private:
    static bool drawnDark();
    void showCurrent();
};

}  // namespace vl
