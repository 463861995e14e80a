/*
 * Shows the release that the server check found and lets the user act on it. showUpdateDialog()
 * copies the offer into a builder, which fills a sheet with body() for the versions, notes and
 * platform entry, and buttons() for the choices. Skipping and postponing go to the update
 * controller, while the main button opens the platform's address or just closes. A required
 * release changes both halves: the sheet cannot be dismissed, and the skip and later buttons are
 * left out.
 */
#include "features/update/ui/update_dialog.h"

#include "core/async/fire_and_forget.h"
#include "core/platform/links.h"
#include "core/state/providers.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_text_label.h"
#include "design/sheets/vl_sheet.h"
#include "features/update/model/install_command.h"
#include "features/update/model/running_version.h"
#include "features/update/state/update_controller.h"
#include "features/update/ui/update_widgets.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vl {

namespace {

QString versionLine(const AppRelease& release) {
    QString line = QStringLiteral("当前 ") + runningVersionLabel() + QStringLiteral("　→　最新 ") + skipTagOf(release);
    if (!release.publishedAt.isEmpty()) line += QStringLiteral("（") + release.publishedAt + QStringLiteral("）");
    return line;
}

// The font is named by a pointer to a member of the dialog style, so callers pick one without
// fetching the style.
VlTextLabel* line(const QString& text, QFont UpdateDialogStyle::*font, VlColorRole color, const QString& key = {}) {
    auto* label = new VlTextLabel(text, vlStyle<UpdateDialogStyle>().*font, color);
    label->setObjectName(key);
    return label;
}

QWidget* body(const UpdateAvailable& available) {
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(line(versionLine(available.release), &UpdateDialogStyle::small, st.mutedColor,
                           QStringLiteral("update-version")));
    if (!available.release.notes.isEmpty()) column->addSpacing(st.sectionGap);
    for (qsizetype i = 0; i < available.release.notes.size(); ++i) {
        // The gap goes between notes, not before the first: three notes get two gaps.
        if (i > 0) column->addSpacing(st.noteGap);
        column->addWidget(line(QStringLiteral("· ") + available.release.notes[i], &UpdateDialogStyle::small, st.mutedColor));
    }
    // Without an entry for this platform the body ends after the notes.
    if (const std::optional<PlatformRelease>& platform = available.platform) {
        column->addSpacing(st.sectionGap);
        column->addWidget(line(platform->note, &UpdateDialogStyle::small, st.faintColor, QStringLiteral("update-platform-note")));
        // A command needs a script release with an address, and even then there may be none; the
        // note then stands alone.
        const std::optional<QString> command =
            platform->kind == ReleaseKind::script && platform->url ? macInstallCommand(*platform->url) : std::nullopt;
        if (command) column->addWidget(new CommandBox(*command));
    }
    return content;
}

// Opens the entry's address and waits for the attempt; a failure to open shows nothing.
QCoro::Task<void> openAndClose(QString url, QPointer<VlSheetRoute> route) {
    co_await openExternal(url);
    // The user may have closed the sheet while the address was being opened, in which case the
    // guarded pointer is null.
    if (route) route->close(true);
}

QWidget* buttons(const UpdateAvailable& available, VlSheetRoute* route) {
    QList<QPushButton*> list;
    UpdateController& controller = appContainer().notifier(updateControllerProvider);
    // With a required release the main button is the only one.
    if (!available.required) {
        auto* skip = new VlButton(VlButtonVariant::tertiary, QStringLiteral("跳过此版本"));
        skip->setObjectName(QStringLiteral("update-skip"));
        // The release is copied into the handler, which runs long after this function has
        // returned. The route is the context object, so the connection ends with it.
        QObject::connect(skip, &QPushButton::clicked, route, [route, &controller, release = available.release] {
            controller.skip(release);
            route->close(true);
        });
        auto* later = new VlButton(VlButtonVariant::tertiary, QStringLiteral("稍后再说"));
        later->setObjectName(QStringLiteral("update-later"));
        QObject::connect(later, &QPushButton::clicked, route, [route, &controller] {
            controller.dismiss();
            route->close(true);
        });
        list << skip << later;
    }
    auto* primary = new VlButton(VlButtonVariant::primary, updatePrimaryLabel(available.platform));
    primary->setPrimaryRole(&VlPalette::accent);
    primary->setObjectName(QStringLiteral("update-primary"));
    const bool opens = available.platform && available.platform->actionable();
    // The address is dereferenced only for an actionable entry; otherwise it stays empty and the
    // click handler does not use it.
    const QString url = opens ? *available.platform->url : QString();
    QObject::connect(primary, &QPushButton::clicked, route, [route, opens, url] {
        if (opens)
            fireAndForget(openAndClose(url, route), QStringLiteral("open the release page"));
        else
            route->close(true);
    });
    list << primary;
    return dialogButtonRow(list);
}

}  // namespace

QString updatePrimaryLabel(const std::optional<PlatformRelease>& platform) {
    // The same condition as "opens" in buttons(). The two must agree, or the label would promise a
    // page that the click does not open.
    if (!platform || !platform->actionable()) return QStringLiteral("知道了");
    switch (platform->kind) {
        case ReleaseKind::web: return QStringLiteral("刷新页面");
        case ReleaseKind::script: return QStringLiteral("打开下载页");
        case ReleaseKind::store: return QStringLiteral("去应用商店");
        case ReleaseKind::download: return QStringLiteral("去下载");
        // Shares the plain acknowledgement below. There is no default, so a compiler that checks
        // enum switches can point out a kind added later.
        case ReleaseKind::none: break;
    }
    return QStringLiteral("知道了");
}

// The offer is taken by value because the coroutine stays suspended while the dialog is open.
QCoro::Task<void> showUpdateDialog(QWidget* context, UpdateAvailable available) {
    if (!context || updateDialogOpen(context)) co_return;
    const UpdateDialogStyle& st = vlStyle<UpdateDialogStyle>();
    // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
    const std::function<QWidget*(VlSheetRoute*)> builder = [available, &st](VlSheetRoute* route) -> QWidget* {
        // Goes together with the buttons left out for a required release: dismissing the sheet
        // would otherwise be a way to postpone it.
        route->setDismissible(!available.required);
        auto* sheet = new VlSheet(body(available), buttons(available, route), st.heightFactor, st.maxWidth, st.padding);
        sheet->setTitle(line(available.required ? QStringLiteral("需要更新后才能继续") : QStringLiteral("发现新版本"),
                             &UpdateDialogStyle::title, st.titleColor, QStringLiteral("update-title")),
                        st.titleGap);
        sheet->setObjectName(QStringLiteral("update-dialog"));
        return sheet;
    };
    auto sheet = showVlSheet<bool>(VlSheetId::updateOffer, context, builder);
    co_await std::move(sheet);
}

}  // namespace vl
