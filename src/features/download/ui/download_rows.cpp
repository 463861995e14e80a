/*
 * Turns the manifest's entries into the cards of the download page. The device card and the rows
 * both get their button from entryAction, which chooses by release kind between a disabled button,
 * one that copies an install command and one that opens an address. A click ends in vlCopyText or
 * in the openEntry coroutine, and a snack bar tells of a copy or of an address that would not
 * open. Rows build their parts once and only lay them out anew when their width crosses the
 * style's limit.
 */
#include "features/download/ui/download_rows.h"

#include "core/async/fire_and_forget.h"
#include "core/platform/links.h"
#include "design/controls/vl_copy_text.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_card.h"
#include "design/controls/vl_paragraph.h"
#include "design/controls/vl_selectable_text.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_snackbar.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_icons.h"
#include "features/download/ui/download_style.h"
#include "features/update/model/install_command.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vl {

namespace {

void showBar(QWidget* view, const QString& message) {
    VlSnackbarHost* host = VlSnackbarHost::of(view);
    // The current bar goes first, so that the new message takes its place when buttons are clicked
    // in quick succession.
    host->hideCurrent();
    VlSnackBar bar;
    bar.message = message;
    host->show(bar);
}

void copyCommand(QWidget* view, const QString& command) {
    // The notice is passed on as a callback, so vlCopyText decides when it appears.
    vlCopyText(view, command, [view] { showBar(view, QStringLiteral("已复制，打开「终端」粘贴回车即可")); });
}

// Opens the entry's address; when the browser cannot take it, says where to go by hand.
QCoro::Task<void> openEntry(QPointer<QWidget> view, QString url) {
    // Both parameters are values, because a reference could dangle once the coroutine suspends and
    // the click handler returns. The guarded pointer turns null if the button is deleted.
    if (!view) co_return;
    // The window's host, taken now: the page may be left before the browser answers.
    const QPointer<VlSnackbarHost> host = VlSnackbarHost::of(view);
    // Everything after this await may run much later, so the host is tested again below: if the
    // window has gone, its pointer is null and the failure stays unreported. A successful open
    // shows no message.
    const bool opened = co_await openExternal(url);
    if (!opened && host) showBar(host, QStringLiteral("打不开，请手动访问 ") + url);
}

// Only the web release has a fixed label; other kinds name the platform, so a platform labelled
// "Windows" gives "下载 Windows 版".
QString goLabel(const DownloadEntry& entry) {
    if (entry.release.kind == ReleaseKind::web) return QStringLiteral("打开网页版");
    return QStringLiteral("下载 ") + entry.platform.label + QStringLiteral(" 版");
}

// Empty when the release has no address or macInstallCommand yields nothing for it. entryAction
// then disables the copy button, and DeviceCard leaves out the command box.
std::optional<QString> commandOf(const PlatformRelease& release) {
    return release.url ? macInstallCommand(*release.url) : std::nullopt;
}

// Returns the button it was given, so it can wrap a new expression. The name joins prefix and
// platform key: "download-go-" and a key "web" make "download-go-web", which keeps the buttons of
// different platforms apart.
VlButton* keyed(VlButton* button, const QString& prefix, const QString& key) {
    button->setObjectName(prefix + key);
    button->setTapTarget(true);
    return button;
}

// A platform without a release still gets a button, so cards and rows can place an action without
// testing for null.
VlButton* unavailable(const QString& key) {
    auto* button = keyed(new VlButton(VlButtonVariant::secondary, QStringLiteral("不可用")), QStringLiteral("download-none-"), key);
    button->setEnabled(false);
    return button;
}

// The action of a row (outlined) or of this device's card (filled, `device`).
VlButton* entryAction(const DownloadEntry& entry, bool device) {
    const QString& key = entry.platform.key;
    const PlatformRelease& release = entry.release;
    // Settled before the variant is chosen: the disabled button looks the same on the device card
    // and in a row.
    if (release.kind == ReleaseKind::none) return unavailable(key);
    const VlButtonVariant variant = device ? VlButtonVariant::focus : VlButtonVariant::secondary;
    if (release.kind == ReleaseKind::script) {
        auto* copy = keyed(new VlButton(variant, device ? QStringLiteral("复制安装命令") : QStringLiteral("复制命令")),
                           QStringLiteral("download-copy-"), key);
        if (device) copy->setIconName(QStringLiteral("content_copy"));
        // Worked out once here and captured by value, since the entry is only a reference and may
        // be gone when the click comes. The empty fallback in the handler stands behind a disabled
        // button.
        const std::optional<QString> command = commandOf(release);
        copy->setEnabled(command.has_value());
        QObject::connect(copy, &QPushButton::clicked, copy, [copy, command] { copyCommand(copy, command.value_or(QString())); });
        return copy;
    }
    auto* go = keyed(new VlButton(variant, goLabel(entry)), QStringLiteral("download-go-"), key);
    if (device) go->setIconName(release.kind == ReleaseKind::web ? QStringLiteral("open_in_new") : QStringLiteral("download"));
    // actionable() alone decides whether the button can be pressed; the address below falls back
    // to an empty string so that the handler can be connected in either case.
    go->setEnabled(release.actionable());
    const QString url = release.url.value_or(QString());
    // The button is also the context object, so the connection ends with it. A slot cannot await,
    // which is why the coroutine is handed to fireAndForget.
    QObject::connect(go, &QPushButton::clicked, go, [go, url] {
        fireAndForget(openEntry(go, url), QStringLiteral("open a download"));
    });
    return go;
}

QWidget* badge() {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    auto* label = new QLabel(QStringLiteral("已识别"));
    label->setObjectName(QStringLiteral("download-badge"));
    label->setFont(st.badge);
    label->setContentsMargins(st.badgePadding.toMargins());
    // The background needs HexArgb because plain name() drops the alpha: text and background are
    // the same accent colour, and the text would vanish on a solid fill. The first arg() call
    // fills %1 to %3, the second %4.
    label->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: %4px;")
                             .arg(st.badgeText.name(), st.badgeBg.name(QColor::HexArgb), st.badgeBorder.name())
                             .arg(st.badgeRadius));
    return label;
}

QWidget* deviceHead(const DownloadEntry& entry) {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(st.iconGap);
    auto* icon = new VlIconView(entry.platform.icon, st.deviceIcon);
    icon->setColorRole(st.text);
    // Top alignment keeps the icon beside the first line when the texts wrap on to a second one.
    layout->addWidget(icon, 0, Qt::AlignTop);
    // The title and the platform go on to a new line when the card is narrow; the badge stays at
    // the row's end.
    auto* texts = new QWidget;
    texts->setObjectName(QStringLiteral("download-device-head"));
    auto* wrap = new VlWrap(st.iconGap, 0, texts);
    wrap->setCrossAlignment(VlWrap::Align::center);
    wrap->addWidget(new VlTextLabel(QStringLiteral("这台设备"), st.sectionTitle, st.text));
    wrap->addWidget(new VlTextLabel(QStringLiteral("· ") + entry.platform.label, st.line, st.muted));
    // The texts take all the spare width, which pushes the badge to the end of the row.
    layout->addWidget(texts, 1);
    layout->addWidget(badge(), 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

VlCard* downloadCard(const QString& key) {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    auto* card = new VlCard;
    card->setObjectName(key);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(st.cardPadding, st.cardPadding, st.cardPadding, st.cardPadding);
    // No spacing of its own, so the gaps in a card are just those its builder adds with
    // addSpacing.
    layout->setSpacing(0);
    return card;
}

// Stacks head, note, optional command box and action inside one card; this widget is only a frame
// without margins around it.
DeviceCard::DeviceCard(const DownloadEntry& entry, QWidget* parent) : QWidget(parent) {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    VlCard* card = downloadCard(QStringLiteral("download-") + entry.platform.key);
    outer->addWidget(card);
    // The unchecked cast relies on downloadCard installing a QVBoxLayout. Changing the layout type
    // there means changing this cast and the one in OthersCard.
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    layout->addWidget(deviceHead(entry));
    layout->addSpacing(st.deviceNoteGap);
    layout->addWidget(vlParagraph(entry.release.note, st.deviceNote, st.faint));
    layout->addSpacing(st.deviceActionGap);
    if (entry.release.kind == ReleaseKind::script) {
        // The box and the gap after it are added together, so a script release without a command
        // leaves no empty space above its button.
        if (const std::optional<QString> command = commandOf(entry.release)) {
            auto* box = new VlCard(true);
            auto* boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(st.commandPadding.toMargins());
            auto* text = new VlSelectableText(*command, st.command, st.text);
            text->setObjectName(QStringLiteral("download-cmd-") + entry.platform.key);
            boxLayout->addWidget(text);
            layout->addWidget(box);
            layout->addSpacing(st.rowActionGap);
        }
    }
    // Left alignment keeps the button at its own width instead of stretching it across the card.
    layout->addWidget(entryAction(entry, true), 0, Qt::AlignLeft);
}

OthersCard::OthersCard(const QList<DownloadEntry>& entries, const QString& newestVersion, QWidget* parent)
    : QWidget(parent) {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    VlCard* card = downloadCard(QStringLiteral("download-others"));
    outer->addWidget(card);
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    layout->addWidget(new VlTextLabel(QStringLiteral("其它端"), st.sectionTitle, st.text));
    layout->addSpacing(st.sectionGap);
    // Rows follow the order of the list; with an empty list the card shows just its heading.
    for (const DownloadEntry& entry : entries) layout->addWidget(new DownloadRow(entry, newestVersion));
}

DownloadRow::DownloadRow(const DownloadEntry& entry, const QString& newestVersion, QWidget* parent) : QWidget(parent) {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    setObjectName(QStringLiteral("download-") + entry.platform.key);
    // These are the widget's own margins, and the layout inside them has none. With a rowPadding
    // of 10 the content starts 10 px down, which leaves the top pixel free for the line that
    // paintEvent draws.
    setContentsMargins(0, st.rowPadding, 0, st.rowPadding);

    _name = new QWidget;
    auto* name = new QHBoxLayout(_name);
    name->setContentsMargins(0, 0, 0, 0);
    name->setSpacing(st.iconGap);
    auto* icon = new VlIconView(entry.platform.icon, st.rowIcon);
    icon->setColorRole(entry.release.kind == ReleaseKind::none ? st.faint : st.text);
    name->addWidget(icon);
    name->addWidget(new VlTextLabel(entry.platform.label, st.label, st.text), 1);

    _meta = new QWidget;
    auto* meta = new QVBoxLayout(_meta);
    meta->setContentsMargins(0, 0, 0, 0);
    meta->setSpacing(0);
    if (const std::optional<QString>& version = entry.release.version) {
        // A negative result means older: with 1.4.0 as the newest, an entry at 1.3.0 reads "v1.3.0
        // · 比上面那个旧", while an equal one shows only its version. An entry without a version gets no
        // line at all.
        const bool older = compareVersion(*version, newestVersion) < 0;
        auto* line = vlParagraph(QStringLiteral("v") + *version + (older ? QStringLiteral(" · 比上面那个旧") : QString()),
                                 st.rowMeta, st.muted);
        line->setObjectName(QStringLiteral("download-version-") + entry.platform.key);
        meta->addWidget(line);
        _wideRightAligned << line;
    }
    auto* note = vlParagraph(entry.release.note, st.rowMeta, st.faint);
    note->setAlignment(Qt::AlignRight);
    meta->addWidget(note);

    _action = entryAction(entry, false);
    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    // Has to come last, since it places the three parts and uses the layout. Wide is only the
    // starting guess; the first resizeEvent with a real width corrects it.
    arrange(true);
}

void DownloadRow::arrange(bool wide) {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    // Emptying the layout deletes only its items and spacers, not the widgets, which stay children
    // of the row and are added again below. Without this step each change would leave the old
    // entries in place.
    _wide = wide;
    while (_layout->count() > 0) delete _layout->takeAt(0);
    _layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _layout->setSpacing(0);
    for (VlTextLabel* label : _wideRightAligned) label->setAlignment(wide ? Qt::AlignRight : Qt::AlignLeft);
    if (wide) {
        // Name, notes and button centred on one line, as the rows of the other lists stand.
        _layout->addWidget(_name, 1, Qt::AlignVCenter);
        // Name and notes have stretch 1 and the button 0, so spare width goes to the first two.
        _layout->addSpacing(st.rowGap);
        _layout->addWidget(_meta, 1, Qt::AlignVCenter);
        _layout->addSpacing(st.rowGap);
        _layout->addWidget(_action, 0, Qt::AlignVCenter);
    } else {
        _layout->addWidget(_name);
        _layout->addSpacing(st.rowNarrowGap);
        _layout->addWidget(_meta);
        _layout->addSpacing(st.rowActionGap);
        _layout->addWidget(_action, 0, Qt::AlignRight);
    }
}

void DownloadRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // With wideRow at 420, a width of 420 is laid out on one line and 419 is stacked. Comparing
    // with _wide limits the work to real changes and keeps a resize caused by arrange from
    // starting it again.
    const bool wide = width() >= vlStyle<DownloadPageStyle>().wideRow;
    if (wide != _wide) arrange(wide);
}

void DownloadRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Draws a line one pixel high across the top edge, within the row's upper padding. The first
    // row has it too, which sets it off from the heading.
    painter.fillRect(QRect(0, 0, width(), 1), vlStyle<DownloadPageStyle>().rowBorder);
}

}  // namespace vl
