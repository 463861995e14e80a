#include "app/shell/vl_shell_view.h"

#include "app/page_factory.h"
#include "app/shell/vl_nav_shell.h"
#include "design/controls/vl_focus_keeper.h"
#include "design/layout/vl_page_mark.h"
#include "design/layout/vl_reading_order.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "features/lobby/ui/views/login_expired.h"
#include "features/training/ui/left_game_notice.h"

#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vl {

VlShellView::VlShellView(std::shared_ptr<VlRouter> router, QWidget* parent)
    : QWidget(parent), _router(std::move(router)) {
    _pages = new QStackedWidget;
    _nav = new VlNavShell(_pages, [this](const QString& path) { _router->go(path); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_nav);
    connect(_router.get(), &VlRouter::changed, this, &VlShellView::sync);
    _leftGames = listenLeftGames(this);
    sync();
}

QWidget* VlShellView::currentPage() const {
    return _pages->currentWidget();
}

void VlShellView::sync() {
    const VlRouteState& top = _router->current();
    QPointer<QWidget>& entry = _byEntry[top.id];
    if (!entry) {
        const ListenerOwnerScope owned(appContainer(), top.id);
        entry = vlBuildPage(top);
        // Focus that goes with a part of the page, or with a page replaced, stays in the page shown.
        VlFocusKeeper::install(entry);
        VlReadingOrder::install(entry);
        vlMarkPage(entry);
        _pages->addWidget(entry);
    }
    QWidget* page = entry;  // the entry itself may move as others are erased
    _pages->setCurrentWidget(page);
    QSet<quint64> live;
    for (const VlRouteState& state : _router->stack()) live.insert(state.id);
    for (auto it = _byEntry.begin(); it != _byEntry.end();) {
        if (live.contains(it.key())) {
            ++it;
            continue;
        }
        // The page may be running the code that replaced it, so its widgets go later; what it
        // watched goes now, before a new identity's reads would start its providers again.
        appContainer().dropListenersOf(it.key());
        if (QWidget* gone = it.value()) {
            _pages->removeWidget(gone);
            gone->deleteLater();
        }
        it = _byEntry.erase(it);
    }
    _nav->setPath(top.parsed.path, top.found());
    updateTitle();
    placeSnackbars();
    closeSheetsOverSignIn();
}

// Bars stand over the page, clear of the navigation rail; the expiry notice, which asks the
// trainee to sign in, leaves once the login page is where they are.
void VlShellView::placeSnackbars() {
    if (!isVisible()) return;  // not in its window yet
    VlSnackbarHost* host = VlSnackbarHost::of(this);
    host->setArea(_pages);
    if (_router->current().parsed.path == QLatin1String("/login")) host->dismiss(kLoginExpiredKey);
}

// An expiry sends a guarded page to the sign-in page; a sheet opened over that page would stand over
// the sign-in with nothing left to act on, its own "去登录" included.
void VlShellView::closeSheetsOverSignIn() {
    if (_router->current().parsed.path != QLatin1String("/login") || !window()) return;
    for (VlSheetRoute* sheet : window()->findChildren<VlSheetRoute*>()) sheet->dismiss();
}

void VlShellView::updateTitle() {
    window()->setWindowTitle(vlPageTitle(_router->currentLocation()));
}

void VlShellView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTitle();
    placeSnackbars();
}

}  // namespace vl
