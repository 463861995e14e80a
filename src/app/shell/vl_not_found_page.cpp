/*
 * Lays out a short notice in one column, an icon with a title, a line of text and a button home,
 * and puts that column in a page frame inside a scroll area that fills the page. The widgets are
 * created without a parent and get their owner as they are placed in a layout or handed to their
 * container.
 */
#include "app/shell/vl_not_found_page.h"

#include "core/router/router_provider.h"
#include "design/controls/vl_button.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_page_styles.h"
#include "design/layout/vl_page_frame.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_scroll_fade.h"

#include <QScrollArea>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vl {

VlNotFoundPage::VlNotFoundPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("not-found-page"));
    const VlPageStyle& st = vlStyle<VlPageStyle>();
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(st.sectionGap);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(st.inlineGap);
    auto* icon = new VlIconView(QStringLiteral("search_off"), st.headingIconSize);
    icon->setColorRole(&VlPalette::muted);
    heading->addWidget(icon);
    auto* title = new VlTextLabel(QStringLiteral("页面不存在"), st.titleFont, &VlPalette::text);
    title->setObjectName(QStringLiteral("not-found-title"));
    // The title takes the width left beside the icon.
    heading->addWidget(title, 1);
    layout->addLayout(heading);

    auto* body = new VlTextLabel(QStringLiteral("这个地址不对，或者这一页已经不在了。"), st.bodyFont, &VlPalette::muted);
    body->setObjectName(QStringLiteral("not-found-body"));
    layout->addWidget(body);

    auto* home = new VlButton(VlButtonVariant::focus, QStringLiteral("回首页"));
    home->setObjectName(QStringLiteral("not-found-home"));
    home->setTapTarget(true);
    // With the page as context object, the connection ends when the page is destroyed.
    connect(home, &QPushButton::clicked, this, [] { vlRouter().go(QStringLiteral("/")); });
    // Left alignment keeps the button at its own width instead of stretching it across the column.
    layout->addWidget(home, 0, Qt::AlignLeft);
    // Spare height collects below the button, so the content stays at the top.
    layout->addStretch();

    auto* scroll = vlTransparentScrollArea(new VlPageFrame(column, st.maxWidth, Qt::AlignTop | Qt::AlignHCenter, st.padding));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

}  // namespace vl
