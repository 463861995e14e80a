/*
 * Each press picks its way back in order: the installed action, the router's previous page, then
 * the fallback.
 */
#include "design/nav/vl_back_button.h"

#include "core/router/router_provider.h"

namespace vl {

VlBackButton::VlBackButton(QString fallback, std::optional<int> iconSize, QWidget* parent)
    : VlIconButton(QStringLiteral("arrow_back"), iconSize.value_or(vlStyle<VlIconButtonStyle>().backIconSize),
                   QStringLiteral("返回"), parent),
      _fallback(std::move(fallback)) {
    connect(this, &QAbstractButton::clicked, this, &VlBackButton::goBack);
}

void VlBackButton::goBack() {
    // Read at press time, so an action set after construction counts; it replaces the router steps
    // entirely.
    if (_action) {
        _action();
        return;
    }
    VlRouter& router = vlRouter();
    if (router.canPop()) {
        router.pop();
    } else {
        router.go(_fallback);
    }
}

}  // namespace vl
