#include "features/home/ui/home_page.h"

#include "core/async/fire_and_forget.h"
#include "design/nav/vl_sign_in.h"

namespace vl {

HomePage::HomePage(QWidget* parent) : VlPlaceholderPage(QStringLiteral("/"), {}, parent) {}

void HomePage::showEvent(QShowEvent* event) {
    VlPlaceholderPage::showEvent(event);
    if (_resumeChecked) return;
    _resumeChecked = true;
    _resume.startAfter(0, [this] { fireAndForget(vlResumeSignIn(this), QStringLiteral("resume the sign-in")); });
}

}  // namespace vl
