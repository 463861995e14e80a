#pragma once
// The back arrow of a page: returns to the previous page when the router has one, otherwise goes
// to the page's fallback location.

#include "design/nav/vl_icon_button.h"

#include <functional>
#include <optional>

namespace vl {

class VlBackButton : public VlIconButton {
    Q_OBJECT
public:
    // Without an icon size, the icon button style's for back arrows.
    explicit VlBackButton(QString fallback, std::optional<int> iconSize = std::nullopt, QWidget* parent = nullptr);

    QString fallback() const { return _fallback; }
    // Replaces what a press does (the login page goes to its own back target).
    void setAction(std::function<void()> action) { _action = std::move(action); }

private:
    void goBack();

    QString _fallback;
    std::function<void()> _action;
};

}  // namespace vl
