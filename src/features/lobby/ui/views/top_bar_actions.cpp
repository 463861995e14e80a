/*
 * Builds the buttons of a page's top bar and the menu behind its last button. Button presses and
 * menu choices end in the same helpers: a button calls its helper directly, while a menu entry
 * passes a word through VlMoreMenu::choose. The sheets are looked up in the app container at the
 * moment of use, and one that is not set is passed over. Asynchronous work goes to fireAndForget
 * with a label, as a click handler cannot await it.
 */
#include "features/lobby/ui/views/top_bar_actions.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/auth_controller.h"
#include "core/platform/links.h"
#include "core/router/router_provider.h"
#include "core/state/providers.h"
#include "design/controls/vl_button.h"
#include "design/layout/vl_boxes.h"
#include "design/feedback/vl_snackbar.h"
#include "design/layout/vl_layout.h"
#include "design/nav/vl_icon_button.h"
#include "design/nav/vl_sign_in.h"
#include "design/nav/vl_theme_switch.h"
#include "design/theme/theme_mode.h"
#include "design/theme/vl_toolkit_style.h"
#include "design/theme/vl_theme.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/lobby/ui/lobby_style.h"
#include "features/update/model/running_version.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QWidgetAction>

namespace vl {
namespace {

// The running version at the top of the menu: a faint 13 px line, not a choice.
QAction* versionItem(QMenu* menu) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    const QString text = QStringLiteral("版本 ") + runningVersionLabel();
    auto* row = new QWidget;
    row->setFixedHeight(vlStyle<VlMenuStyle>().itemHeight);
    auto* layout = vlRow(row);
    layout->setContentsMargins(st.menuTextInset, 0, st.menuTextInset, 0);
    layout->addWidget(vlText(text, st.label, &VlPalette::faint, QStringLiteral("more-version"), 1), 1, Qt::AlignVCenter);
    auto* item = new QWidgetAction(menu);
    // The row widget does the drawing; the action carries the same text for code that reads the
    // menu's actions.
    item->setText(text);
    // The action takes ownership of the row and is itself a child of the menu, so both go when the
    // menu goes.
    item->setDefaultWidget(row);
    item->setEnabled(false);
    menu->addAction(item);
    return item;
}

// The leading slash replaces the whole path of the base address: a base path of /a/b becomes
// /quant/, not /a/b/quant/.
QString quantPageUrl() { return QUrl(quantSiteBaseUrl()).resolved(QUrl(QStringLiteral("/quant/"))).toString(); }

// The context is held by a QPointer copied into the coroutine, so a widget destroyed before the
// start reads as null instead of dangling.
QCoro::Task<void> openQuant(QPointer<QWidget> context) {
    if (!context) co_return;
    const QString url = quantPageUrl();
    // The host is found before the wait because the context may be gone afterwards; the QPointer
    // then tells whether the host itself is still there.
    const QPointer<VlSnackbarHost> host = VlSnackbarHost::of(context);
    QCoro::Task<bool> opening = openExternal(url);
    const bool opened = co_await std::move(opening);
    if (opened || !host) co_return;
    VlSnackBar bar;
    bar.message = QStringLiteral("打不开浏览器，请手动访问 ") + url;
    host->show(bar);
}

VlButton* textAction(const QString& icon, const QString& text, const QString& key, std::function<void()> onPress) {
    auto* button = new VlButton(VlButtonVariant::tertiary, text);
    button->setIconName(icon);
    button->setObjectName(key);
    // The button is also the receiver, so the connection and the stored callback end with it.
    QObject::connect(button, &QPushButton::clicked, button, std::move(onPress));
    return button;
}

VlIconButton* iconAction(const QString& icon, const QString& tooltip, const QString& key, std::function<void()> onPress) {
    auto* button = new VlIconButton(icon, vlStyle<LobbyStyle>().iconLarge, tooltip);
    button->setObjectName(key);
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(onPress));
    return button;
}

// The gap is a widget and not layout spacing, so it fits into a list of actions and can be hidden
// along with its neighbours.
QWidget* spacer(int width) {
    auto* gap = new QWidget;
    gap->setFixedWidth(width);
    return gap;
}

void showGlossary(QWidget* context) {
    // Unlike the other two sheets, this one is a plain call with nothing to await.
    const auto sheets = appContainer().read(lobbySheetsProvider);
    if (sheets->glossary) sheets->glossary(context);
}

void showCommunity(QWidget* context) {
    const auto sheets = appContainer().read(lobbySheetsProvider);
    if (sheets->community) fireAndForget(sheets->community(context), QStringLiteral("community sheet"));
}

void checkForUpdates(QWidget* context) {
    const auto sheets = appContainer().read(lobbySheetsProvider);
    if (sheets->checkForUpdates) fireAndForget(sheets->checkForUpdates(context), QStringLiteral("release check"));
}

// The actions that only a window at least 600 wide shows; they follow every resize and come
// back when the window widens again.
class WideOnlyActions : public QWidget {
public:
    explicit WideOnlyActions(const QList<QWidget*>& actions) {
        setObjectName(QStringLiteral("topbar-wide-actions"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);  // the 8 px after the data-site link are a spacer of their own
        // Adding an action to the row makes it a child of this widget, which is how follow() finds
        // it later; no list of actions is kept.
        for (QWidget* action : actions) row->addWidget(action, 0, Qt::AlignVCenter);
        VlLayout::watch(this, [this](const VlLayout& layout) { follow(layout); });
    }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // The widget is built without a parent, so the layout is read again once it is shown in
        // its place.
        follow(VlLayout::of(this));
    }

private:
    void follow(const VlLayout& layout) {
        // The bound is inclusive: with wideFrom at 600, a width of 600 shows the actions and 599
        // hides them.
        const bool wide = layout.width >= vlStyle<LobbyStyle>().wideFrom;
        // Only direct children are switched; a recursive search would also force the inner parts
        // of the buttons visible. This widget itself is not hidden, so it can go on following the
        // layout.
        for (QWidget* action : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) action->setVisible(wide);
    }
};

}  // namespace

void openQuantSite(QWidget* context) { fireAndForget(openQuant(context), QStringLiteral("open the quant site")); }

// The widgets are returned without a parent, so the caller has to take them over, for example by
// adding them to a layout.
QList<QWidget*> vlTopBarActions(QWidget* context, bool backtest) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    QList<QWidget*> actions;
    // The callbacks live in the buttons, which may outlast the page widget, so they hold it
    // through a QPointer.
    const QPointer<QWidget> owner(context);
    // In a narrow window these two links disappear from the bar, but the menu offers both at every
    // width.
    actions << new WideOnlyActions({textAction(QStringLiteral("waves"), QStringLiteral("青柚数据 ↗"), QStringLiteral("lobby-quant"),
                                               [owner] { openQuantSite(owner); }),
                                    spacer(st.s8),
                                    textAction(QStringLiteral("help_outline"), QStringLiteral("名词"), QStringLiteral("topbar-glossary"),
                                               [owner] { showGlossary(owner); })});
    actions << iconAction(QStringLiteral("groups"), QStringLiteral("加群"), QStringLiteral("lobby-community"), [owner] {
        if (owner) showCommunity(owner);
    });
    if (backtest)
        actions << iconAction(QStringLiteral("science"), QStringLiteral("形态回测"), QStringLiteral("lobby-backtest"),
                              [] { vlRouter().push(QStringLiteral("/backtest")); });
    actions << new VlThemeSwitch(st.iconLarge);
    actions << new VlMoreMenu;
    return actions;  // the 8 px after the menu are the page header's own trailing space
}

VlMoreMenu::VlMoreMenu(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lobby-more"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new VlIconButton(QStringLiteral("more_vert"), vlStyle<LobbyStyle>().iconLarge, QStringLiteral("更多"));
    button->setObjectName(QStringLiteral("lobby-more-button"));
    row->addWidget(button);
    // The menu is built anew on each press, so its sign-in entry matches the state at that moment.
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        QMenu* menu = buildMenu();
        // The menu is a child of this widget; without this flag every press would leave one more
        // behind until the widget is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // popup() returns at once, unlike exec(); the menu opens with its corner at the button's
        // lower left.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
}

QMenu* VlMoreMenu::buildMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("lobby-more-menu"));
    // Any status other than authenticated counts as signed out and leads to the login entry.
    const bool signedIn = appContainer().read(authControllerProvider).status == AuthStatus::authenticated;
    versionItem(menu);
    const auto add = [this, menu](const QString& text, const QString& key, const QString& value) {
        QAction* action = menu->addAction(text);
        action->setObjectName(key);
        // The value is captured by copy, as the references passed to add() are gone by the time
        // the action fires.
        connect(action, &QAction::triggered, this, [this, value] { choose(value); });
    };
    add(QStringLiteral("检查更新"), QStringLiteral("more-check-update"), QStringLiteral("update"));
    menu->addSeparator();
    add(QStringLiteral("青柚数据 · 行情/资金/选股"), QStringLiteral("more-quant"), QStringLiteral("quant"));
    add(QStringLiteral("名词解释 · 双盲/量比/预热段…"), QStringLiteral("more-glossary"), QStringLiteral("glossary"));
    menu->addSeparator();
    if (signedIn)
        add(QStringLiteral("退出登录"), QStringLiteral("more-logout"), QStringLiteral("logout"));
    else
        add(QStringLiteral("登录（保存练习记录）"), QStringLiteral("more-login"), QStringLiteral("login"));
    return menu;
}

// The words must match those given in buildMenu(); an unknown one does nothing. This widget serves
// as the context, not the menu, which is deleted on closing.
void VlMoreMenu::choose(const QString& value) {
    if (value == QLatin1String("update"))
        checkForUpdates(this);
    else if (value == QLatin1String("quant"))
        openQuantSite(this);
    else if (value == QLatin1String("glossary"))
        showGlossary(this);
    else if (value == QLatin1String("login"))
        fireAndForget(vlShowSignIn(this), QStringLiteral("sign-in dialog"));
    else if (value == QLatin1String("logout"))
        fireAndForget(appContainer().notifier(authControllerProvider).signOut(), QStringLiteral("sign out"));
}

}  // namespace vl
