/*
 * Lays out the sign-in page: a header with a back button, and under it a scroll area that holds
 * the sign-in body in a width-limited frame. The origin is stored unchecked and judged only when
 * it is used.
 */
#include "features/auth/ui/login_page.h"

#include "core/router/router_provider.h"
#include "design/layout/vl_page_frame.h"
#include "features/auth/ui/login_body.h"
#include "features/auth/ui/login_style.h"
#include "features/auth/ui/login_targets.h"
#include "design/nav/vl_back_button.h"
#include "design/nav/vl_page_header.h"
#include "design/layout/vl_scroll_fade.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {

LoginPage::LoginPage(std::optional<QString> from, QWidget* parent) : QWidget(parent), _from(std::move(from)) {
    setObjectName(QStringLiteral("login-page"));
    const LoginStyle& st = vlStyle<LoginStyle>();

    auto* appBar = new VlPageHeader(QStringLiteral("登录"), QStringLiteral("login-title"));
    VlBackButton* back = appBar->addBackButton(QStringLiteral("/"));
    back->setObjectName(QStringLiteral("login-back"));
    // Worked out at the click: from "/learn" it returns there, while a missing origin or
    // "/history", which is not on the public list, leads to "/".
    back->setAction([this] { vlRouter().go(loginBackTarget(_from)); });

    auto* body = new LoginBody(false, _from);
    auto* frame = new VlPageFrame(body, st.pageMaxWidth, Qt::AlignTop | Qt::AlignHCenter, st.pagePadding);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    // The stretch of 1 gives the scroll area all the height the header leaves.
    layout->addWidget(vlTransparentScrollArea(frame), 1);
}

}  // namespace vl
