#include "app/shell/vl_not_found_page.h"

#include "core/router/router_provider.h"
#include "design/controls/vl_button.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_icons.h"
#include "design/layout/vl_page_frame.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_scroll_fade.h"

#include <QScrollArea>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vl {

VlNotFoundPage::VlNotFoundPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("not-found-page"));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* icon = new VlIconView(QStringLiteral("search_off"), 22);
    icon->setColorRole(&VlPalette::muted);
    heading->addWidget(icon);
    auto* title = new VlTextLabel(QStringLiteral("页面不存在"), vlFont(17, 600), &VlPalette::text);
    title->setObjectName(QStringLiteral("not-found-title"));
    heading->addWidget(title, 1);
    layout->addLayout(heading);

    auto* body = new VlTextLabel(QStringLiteral("这个地址不对，或者这一页已经不在了。"), vlFont(14), &VlPalette::muted);
    body->setObjectName(QStringLiteral("not-found-body"));
    layout->addWidget(body);

    auto* home = new VlButton(VlButtonVariant::focus, QStringLiteral("回首页"));
    home->setObjectName(QStringLiteral("not-found-home"));
    home->setTapTarget(true);
    connect(home, &QPushButton::clicked, this, [] { vlRouter().go(QStringLiteral("/")); });
    layout->addWidget(home, 0, Qt::AlignLeft);
    layout->addStretch();

    auto* scroll = vlTransparentScrollArea(new VlPageFrame(column, 900, Qt::AlignTop | Qt::AlignHCenter, QMarginsF(24, 24, 24, 24)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

}  // namespace vl
