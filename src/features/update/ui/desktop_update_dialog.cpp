/*
 * Draws the updater's current state as a dialog and passes the user's clicks back to the updater.
 * The view keeps no progress of its own: whenever the client signals a change, rebuild() empties
 * the body and footer and fills them again for the current phase. The title label and the footer
 * container are created once and handed to the sheet, so only their contents change.
 * showDesktopUpdateDialog() puts the view into a sheet and waits until it closes.
 */
#include "features/update/ui/desktop_update_dialog.h"

#include "core/async/fire_and_forget.h"
#include "core/text/number_format.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_selectable_text.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_spinner.h"
#include "core/router/router_provider.h"
#include "design/sheets/vl_sheet.h"
#include "features/update/model/running_version.h"
#include "features/update/ui/update_widgets.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vl {

namespace {

// Starts the client's check again; the dialog follows its state.
QCoro::Task<void> checkAgain(std::shared_ptr<DesktopUpdater> client) { co_await client->checkForUpdates(); }

QString progressText(const UpdaterState& state) {
    // Without a known total only the received amount is shown. With one, 1,572,864 of 3,145,728
    // bytes reads "1.5 / 3.0 MB".
    if (state.total <= 0) return formatMegabytes(state.received) + QStringLiteral(" MB");
    return formatMegabytes(state.received) + QStringLiteral(" / ") + formatMegabytes(state.total) + QStringLiteral(" MB");
}

QString preparingText(const UpdaterState& state) {
    return (state.step == PrepareStep::verifying ? QStringLiteral("正在校验 ") : QStringLiteral("正在解压 ")) +
           progressText(state);
}

// A check that found a newer release this installation may not take by itself.
bool needsManualInstall(const UpdaterState& state) {
    // The outcome counts only in the idle phase; the two blocking phases speak for themselves.
    return state.phase == UpdaterPhase::blockedBySupportPolicy || state.phase == UpdaterPhase::freshInstallRequired ||
           (state.phase == UpdaterPhase::idle && state.outcome == UpdateCheckResult::withheld);
}

}  // namespace

// Converted to double before dividing, so the fraction survives: 524,288 bytes give 0.5.
QString formatMegabytes(qint64 bytes) { return formatFixed(double(bytes) / 1024 / 1024, 1); }

DesktopUpdateView::DesktopUpdateView(std::shared_ptr<DesktopUpdater> client, std::function<void()> close, QWidget* parent)
    : QWidget(parent), _client(std::move(client)), _close(std::move(close)) {
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // Title and footer stay out of _layout, so clear() does not delete them. The sheet receives
    // these very widgets once, and rebuild() must not replace them.
    _title = new VlTextLabel(QString(), vlStyle<UpdateDialogStyle>().title, vlStyle<UpdateDialogStyle>().titleColor);
    _title->setObjectName(QStringLiteral("desktop-update-title"));
    _footer = new QWidget;
    _footerLayout = new QVBoxLayout(_footer);
    _footerLayout->setContentsMargins(0, 0, 0, 0);
    // With the view as receiver the connection ends when the view is destroyed, even if the client
    // lives on.
    connect(_client.get(), &DesktopUpdater::changed, this, &DesktopUpdateView::rebuild);
    // The signal reports later changes only; without this call the dialog would stay blank until
    // the next one.
    rebuild();
}

void DesktopUpdateView::rebuild() {
    // Both layouts are emptied before a phase adds its parts, so a phase without buttons, such as
    // checking or installing, leaves the footer empty.
    clear(_layout);
    clear(_footerLayout);
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    setFixedWidth(int(st.desktopWidth));
    const UpdaterState& state = _client->state();
    // The button callbacks capture this raw pointer. They are connected with the view as context,
    // and the view holds the shared pointer, so they do not run after the view is gone.
    DesktopUpdater* client = _client.get();
    switch (state.phase) {
        case UpdaterPhase::checking:
            addTitle(QStringLiteral("正在检查更新"));
            addBusy(QStringLiteral("请稍候"));
            break;
        case UpdaterPhase::downloading:
            addTitle(QStringLiteral("正在下载"));
            addProgress(state, progressText(state));
            break;
        case UpdaterPhase::preparing:
            addTitle(QStringLiteral("正在准备安装"));
            // Preparing reuses the received and total counts of the state, here for the step that
            // is verifying or unpacking.
            addProgress(state, preparingText(state));
            break;
        case UpdaterPhase::readyToInstall:
            addTitle(QStringLiteral("下载完成"));
            _layout->addWidget(new VlTextLabel(QStringLiteral("安装需要重启应用。正在进行的训练局不会丢 —— 服务端已经记着了。"),
                                               st.body, st.mutedColor));
            // The first button only closes the dialog and tells the client nothing; the install
            // starts with the second.
            addButtons({button(false, QStringLiteral("稍后重启"), QStringLiteral("desktop-update-later"), _close),
                        button(true, QStringLiteral("安装并重启"), QStringLiteral("desktop-update-install"),
                               [client] { client->startInstall(); })});
            break;
        case UpdaterPhase::installing:
            addTitle(QStringLiteral("正在安装"));
            addBusy(QStringLiteral("应用马上会自己重启"));
            break;
        case UpdaterPhase::failed: {
            addTitle(QStringLiteral("更新失败"));
            // Selectable, so that the user can copy the error text.
            auto* error = new VlSelectableText(state.error, st.small, st.mutedColor);
            error->setObjectName(QStringLiteral("desktop-update-error"));
            _layout->addWidget(error);
            // The new check is a coroutine that can outlast the dialog, so the callback hands it a
            // shared pointer of its own instead of the raw one used elsewhere.
            std::shared_ptr<DesktopUpdater> shared = _client;
            addButtons({button(false, QStringLiteral("关闭"), QStringLiteral("desktop-update-close"), _close),
                        button(true, QStringLiteral("重试"), QStringLiteral("desktop-update-retry"), [shared] {
                            fireAndForget(checkAgain(shared), QStringLiteral("check for updates again"));
                        })});
            break;
        }
        // The phases without a case of their own end here. The order matters: the offer is the
        // fallback, so the up-to-date and manual-install results must be ruled out first.
        default:
            if (state.phase == UpdaterPhase::idle && state.outcome == UpdateCheckResult::upToDate)
                addUpToDate();
            else if (needsManualInstall(state))
                addManualInstall();
            else
                addOffer();
    }
}

void DesktopUpdateView::addOffer() {
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    DesktopUpdater* client = _client.get();
    addTitle(QStringLiteral("发现新版本"));
    // No release may be selected; the text then leaves out the version.
    const std::optional<ReleaseDescriptor>& selected = _client->selected();
    _layout->addWidget(new VlTextLabel(selected ? QStringLiteral("新版本 ") + selected->version + QStringLiteral(" 可用。")
                                                : QStringLiteral("有新版本可用。"),
                                       st.body, st.mutedColor));
    addButtons({button(false, QStringLiteral("稍后再说"), QStringLiteral("desktop-update-later"), _close),
                button(true, QStringLiteral("下载更新"), QStringLiteral("desktop-update-download"),
                       [client] { client->startDownload(); })});
}

// After "重试": the check found nothing newer.
void DesktopUpdateView::addUpToDate() {
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    addTitle(QStringLiteral("已经是最新版本"));
    _layout->addWidget(new VlTextLabel(QStringLiteral("当前版本 ") + runningVersionLabel() + QStringLiteral(" 已是最新。"),
                                       st.body, st.mutedColor));
    addButtons({button(true, QStringLiteral("关闭"), QStringLiteral("desktop-update-close"), _close)});
}

// After "重试": a newer release exists that this installation cannot take by itself.
void DesktopUpdateView::addManualInstall() {
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    addTitle(QStringLiteral("有新版本，需手动安装"));
    _layout->addWidget(new VlTextLabel(QStringLiteral("这个版本不能在应用内更新，请到下载页下载安装。"), st.body, st.mutedColor));
    // A copy, so the callback needs no member of the view after close() has begun to take the
    // dialog down.
    const std::function<void()> close = _close;
    addButtons({button(false, QStringLiteral("关闭"), QStringLiteral("desktop-update-close"), _close),
                button(true, QStringLiteral("去下载页"), QStringLiteral("desktop-update-manual"), [close] {
                    // The dialog closes before the router moves to the download page.
                    close();
                    vlRouter().go(QStringLiteral("/download"));
                })});
}

void DesktopUpdateView::addTitle(const QString& title) { _title->setText(title); }

QWidget* DesktopUpdateView::title() const { return _title; }

void DesktopUpdateView::addProgress(const UpdaterState& state, const QString& text) {
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("desktop-update-progress"));
    bar->setTextVisible(false);
    const bool known = state.total > 0;
    // QProgressBar counts in int while byte counts are 64-bit, so progress is scaled to a fixed
    // number of steps.
    const int steps = 1000;
    bar->setRange(0, known ? steps : 0);  // an unknown total moves without a fraction
    // Half of the total received gives 500. The clamp keeps the value in range when more arrives
    // than the total announced.
    if (known) bar->setValue(int(std::clamp(double(state.received) / double(state.total), 0.0, 1.0) * steps));
    _layout->addWidget(bar);
    _layout->addSpacing(st.progressGap);
    VlTextLabel* line = vlFigureLabel(text, {12}, st.mutedColor, QStringLiteral("desktop-update-received"));
    _layout->addWidget(line);
}

void DesktopUpdateView::addBusy(const QString& text) {
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    // A nested layout rather than a widget, which is why clear() has to descend into layouts.
    auto* row = new QHBoxLayout;
    row->setSpacing(st.progressGap);
    row->addWidget(new VlSpinner(st.spinner));
    row->addWidget(new VlTextLabel(text, st.body, st.mutedColor), 1);
    _layout->addLayout(row);
}

void DesktopUpdateView::addButtons(const QList<QPushButton*>& buttons) { _footerLayout->addWidget(dialogButtonRow(buttons)); }

void DesktopUpdateView::clear(QLayout* layout) {
    // takeAt() hands over the item, so it must be deleted here. Widgets are not deleted on the
    // spot because a rebuild can start inside the click handler of a button being removed.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* row = item->layout()) clear(row);  // a row's widgets belong to the view, not the row
        if (QWidget* widget = item->widget()) {
            widget->hide();  // gone from sight now, deleted when the event loop comes round
            widget->deleteLater();
        }
        // For a nested row the item is the layout itself, so it must be emptied before this.
        delete item;
    }
}

QPushButton* DesktopUpdateView::button(bool primary, const QString& text, const QString& key, std::function<void()> onClick) {
    auto* button = new VlButton(primary ? VlButtonVariant::primary : VlButtonVariant::tertiary, text);
    if (primary) button->setPrimaryRole(&VlPalette::accent);
    button->setObjectName(key);
    // The wrapper drops the signal's checked argument. The callback must not be empty, since
    // calling an empty std::function throws; this holds for the view's close callback too.
    connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    return button;
}

QCoro::Task<void> showDesktopUpdateDialog(QWidget* context, std::shared_ptr<DesktopUpdater> client) {
    // A null context or client also completes at once, without a dialog.
    if (!context || !client || updateDialogOpen(context)) co_return;
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
    const std::function<QWidget*(VlSheetRoute*)> builder = [client, &st](VlSheetRoute* route) -> QWidget* {
        auto* view = new DesktopUpdateView(client, [route] { route->close(true); });
        // The view has a fixed width, so the side padding is added to the sheet's: a view of 400
        // with 24 on either side needs 448.
        auto* sheet = new VlSheet(view, view->footer(), st.heightFactor, st.desktopWidth + st.padding.left() + st.padding.right(), st.padding);
        sheet->setTitle(view->title(), st.titleGap);
        sheet->setObjectName(QStringLiteral("desktop-update-dialog"));
        return sheet;
    };
    auto sheet = showVlSheet<bool>(VlSheetId::desktopUpdate, context, builder);
    // Suspends until the sheet closes; the result is not used, since the buttons have already
    // acted.
    co_await std::move(sheet);
}

}  // namespace vl
