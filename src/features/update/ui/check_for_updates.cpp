#include "features/update/ui/check_for_updates.h"

#include "core/router/router_provider.h"
#include "design/feedback/vl_snackbar.h"
#include "features/update/model/running_version.h"
#include "features/update/state/desktop_updater_provider.h"
#include "features/update/state/update_controller.h"
#include "features/update/ui/desktop_update_dialog.h"
#include "features/update/ui/update_dialog.h"

#include <QPointer>

namespace vl {

namespace {

void tell(QWidget* view, const QString& message) {
    VlSnackBar bar;
    bar.message = message;
    VlSnackbarHost::of(view)->show(bar);
}

void tellUpToDate(QWidget* view) {
    tell(view, QStringLiteral("已经是最新版本（") + runningVersionLabel() + QStringLiteral("）"));
}

void tellFailed(QWidget* view) { tell(view, QStringLiteral("检查更新失败，请稍后再试")); }

// A newer release exists that this program may not install itself: never "up to date".
void tellManualInstall(QWidget* view) {
    VlSnackBar bar;
    bar.message = QStringLiteral("有新版本，需手动安装");
    bar.actionLabel = QStringLiteral("去下载页");
    bar.onAction = [] { vlRouter().go(QStringLiteral("/download")); };
    bar.key = QStringLiteral("update-manual");
    VlSnackbarHost::of(view)->show(bar);
}

// The window the check was asked from: its result is told there also when the page that asked
// has been left or built anew meanwhile.
QPointer<QWidget> windowOf(const QPointer<QWidget>& view) { return view ? view->window() : nullptr; }

const QString kCheckingKey = QStringLiteral("update-checking");

// Says that a check runs, when no other message shows; it stays until endChecking() (every check
// ends: the client's through its fetch limits, the server's through the API client's).
QPointer<VlSnackbarHost> tellChecking(QWidget* view) {
    if (!view) return nullptr;
    VlSnackbarHost* host = VlSnackbarHost::of(view);
    if (host->isShowing()) return nullptr;
    VlSnackBar bar;
    bar.message = QStringLiteral("正在检查更新…");
    bar.durationMs = 0;
    bar.key = kCheckingKey;
    host->show(bar);
    return host;
}

void endChecking(const QPointer<VlSnackbarHost>& host) {
    if (host && host->currentBar() && host->currentBar()->objectName() == kCheckingKey) host->hideCurrent();
}

QCoro::Task<void> checkWithServer(QPointer<QWidget> view) {
    const QPointer<VlSnackbarHost> notice = tellChecking(view);
    view = windowOf(view);
    const UpdateState state = co_await appContainer().notifier(updateControllerProvider).checkManually();
    endChecking(notice);
    if (!view) co_return;
    if (const auto* available = std::get_if<UpdateAvailable>(&state))
        co_await showUpdateDialog(view, *available);
    else if (std::get_if<UpdateIdle>(&state) && std::get<UpdateIdle>(state).failed)
        tellFailed(view);
    else
        tellUpToDate(view);
}

QCoro::Task<void> checkWithClient(QPointer<QWidget> view, std::shared_ptr<DesktopUpdater> client) {
    const QPointer<VlSnackbarHost> notice = tellChecking(view);
    view = windowOf(view);
    const UpdateCheckResult result = co_await client->checkForUpdates();
    endChecking(notice);
    if (!view) co_return;
    switch (result) {
        case UpdateCheckResult::available: co_await showDesktopUpdateDialog(view, client); break;
        case UpdateCheckResult::failed: tellFailed(view); break;
        case UpdateCheckResult::upToDate: tellUpToDate(view); break;
        default: tellManualInstall(view);
    }
}

}  // namespace

QCoro::Task<void> checkForUpdatesInteractive(QWidget* context) {
    const QPointer<QWidget> view(context);
    std::shared_ptr<DesktopUpdater> client = appContainer().read(desktopUpdaterProvider);
    if (client)
        co_await checkWithClient(view, client);
    else
        co_await checkWithServer(view);
}

}  // namespace vl
