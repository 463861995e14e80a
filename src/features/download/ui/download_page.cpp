/*
 * Builds the download page from the release manifest: version card first, then the running
 * platform's own entry, the other platforms and the release notes. The page listens to the
 * manifest provider and redraws its async view on each value, with a skeleton as the loading view.
 * Retry and pull-to-refresh both invalidate the provider; a pull also waits for the signal that
 * show() emits once a value is no longer loading.
 */
#include "features/download/ui/download_page.h"

#include "core/async/fire_and_forget.h"
#include "core/platform/links.h"
#include "design/nav/vl_page_header.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_card.h"
#include "design/controls/vl_paragraph.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/feedback/vl_skeleton.h"
#include "design/feedback/vl_snackbar.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_icons.h"
#include "features/download/state/release_manifest.h"
#include "features/download/ui/download_rows.h"
#include "features/download/ui/download_style.h"
#include "features/update/model/release_platform.h"
#include "features/update/model/running_version.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace vl {

// Two passes over one table put the running platform first and keep the table's order for the
// rest: "windows" gives windows, macos, android, ios, web. A key that matches no row leaves the
// table order as it is, so every platform is still listed exactly once.
QList<DownloadPlatform> downloadOrder(const QString& runningKey) {
    const QList<DownloadPlatform> table{
        {QStringLiteral("macos"), QStringLiteral("macOS"), QStringLiteral("laptop")},
        {QStringLiteral("windows"), QStringLiteral("Windows"), QStringLiteral("desktop_windows")},
        {QStringLiteral("android"), QStringLiteral("Android"), QStringLiteral("android")},
        {QStringLiteral("ios"), QStringLiteral("iPhone / iPad"), QStringLiteral("phone_iphone")},
        {QStringLiteral("web"), QStringLiteral("网页版"), QStringLiteral("public")},
    };
    QList<DownloadPlatform> order;
    for (const DownloadPlatform& row : table)
        if (row.key == runningKey) order << row;
    for (const DownloadPlatform& row : table)
        if (row.key != runningKey) order << row;
    return order;
}

// One placeholder card per height in the style's list for the window's width. The number of text
// lines follows from the height: 80 gets one, 150 gets two, and 200 or more gets three. The
// decimals are the line lengths handed to each card.
DownloadSkeleton::DownloadSkeleton(bool wideWindow, QWidget* parent) : QWidget(parent) {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    QList<QWidget*> cards;
    const QList<qreal>& heights = wideWindow ? st.skeletonWide : st.skeletonNarrow;
    for (qsizetype i = 0; i < heights.size(); ++i) {
        const qreal height = heights[i];
        const QList<qreal> lines = height < 100 ? QList<qreal>{0.6} : height < 200 ? QList<qreal>{0.34, 0.72}
                                                                                   : QList<qreal>{0.3, 0.66, 0.48};
        auto* card = new VlSkeletonCard(lines, height);
        card->setObjectName(QStringLiteral("sk-dl-card-%1").arg(i));
        cards << card;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VlSkeletonColumn(cards, st.pagePadding.toMargins()));
    // The column scrolls in a box of its own; left at its preferred height that box is a few lines
    // tall, so it takes all the room the page has.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

namespace {

QString infoLine(const AppRelease& release) {
    return QStringLiteral("最新 ") + release.version + QStringLiteral("（build ") + QString::number(release.build) +
           QStringLiteral("）· ") + release.publishedAt + QStringLiteral(" · 你现在用的是 ") + runningVersionLabel() +
           QStringLiteral("。同一套训练器，记录跟着账号走，换端不丢。");
}

QWidget* infoCard(const AppRelease& release) {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    auto* card = downloadCard(QStringLiteral("download-info"));
    auto* version = new VlTextLabel(infoLine(release), st.line, st.muted);
    version->setObjectName(QStringLiteral("download-version"));
    card->layout()->addWidget(version);
    // The cast is unchecked, so this relies on downloadCard() giving its card a QVBoxLayout;
    // addSpacing() is not part of plain QLayout.
    static_cast<QVBoxLayout*>(card->layout())->addSpacing(st.infoGap);
    card->layout()->addWidget(vlParagraph(
        QStringLiteral("地址不写死：这一页照着发布清单渲染 —— 清单说有就给按钮，说没有的那一格就明写「这一版没发」。"), st.deviceNote,
        st.muted));
    return card;
}

QWidget* notesCard(const QStringList& notes) {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    auto* card = downloadCard(QStringLiteral("download-notes"));
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    layout->addWidget(new VlTextLabel(QStringLiteral("这一版有什么"), st.sectionTitle, st.text));
    layout->addSpacing(st.sectionGap);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // The gap goes before each note but the first, so three notes get two gaps and none trails
        // at the end of the card.
        if (i > 0) layout->addSpacing(st.noteGap);
        layout->addWidget(new VlTextLabel(QStringLiteral("· ") + notes[i], st.line, st.muted));
    }
    return card;
}

// Lays out one loaded manifest. The running platform's entry gets a card of its own as the loop
// meets it, while the rest are gathered and share one card added afterwards. If runningKey matches
// no platform, there is no device card and every entry found lands in the shared one.
QWidget* manifestView(const AppRelease& release, const QString& runningKey) {
    const DownloadPageStyle& st = vlStyle<DownloadPageStyle>();
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("download-manifest"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(st.pagePadding.toMargins());
    layout->setSpacing(st.blockGap);
    layout->addWidget(infoCard(release));
    QList<DownloadEntry> others;
    for (const DownloadPlatform& row : downloadOrder(runningKey)) {
        const std::optional<PlatformRelease> entry = release.forPlatform(row.key);
        // A platform for which the manifest yields no entry is left out here, for the running
        // platform as well.
        if (!entry) continue;
        if (row.key == runningKey)
            layout->addWidget(new DeviceCard({row, *entry}));
        else
            others << DownloadEntry{row, *entry};
    }
    if (!others.isEmpty()) layout->addWidget(new OthersCard(others, release.version));
    if (!release.notes.isEmpty()) layout->addWidget(notesCard(release.notes));
    // Takes up spare height, so that the cards stay at the top at their own size when the view is
    // taller than they are.
    layout->addStretch(1);
    return column;
}

// Takes a QPointer because the pull wrapper's callback may run once the page is gone; the task
// then finishes without doing anything.
QCoro::Task<void> refreshPage(QPointer<DownloadPage> page) {
    if (page) co_await page->refresh();
}

}  // namespace

DownloadPage::DownloadPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("download-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new VlPageHeader(QStringLiteral("下载"), QStringLiteral("download-title")));

    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("发布清单"));
    _view->setScrollable(true);
    _view->setOnRetry([] { appContainer().invalidate(releaseManifestProvider); });
    // Shared by the loading builder and the pull callback, neither of which keeps the page alive.
    // With the page gone the builder falls back to the narrow skeleton.
    const QPointer<DownloadPage> self(this);
    _view->setLoadingBuilder([self]() -> QWidget* { return new DownloadSkeleton(self && vlSheetIsWide(self)); });
    // The pull wrapper holds the scroll area; the wrapper goes into the page.
    layout->addWidget(new VlPullToRefresh(vlTransparentScrollArea(_view), [self] { return refreshPage(self); }), 1);

    // Subscribed last, because show() draws into _view and so needs it to be in place.
    _manifest = appContainer().listen(releaseManifestProvider, [this](const AsyncValue<AppRelease>& v) { show(v); }, true);
}

// The running key is read again for each value and captured by copy, so the builder does not lean
// on this call's locals.
void DownloadPage::show(const AsyncValue<AppRelease>& value) {
    const QString runningKey = appContainer().read(releasePlatformKeyProvider);
    vlShowAsync<AppRelease>(_view, value, [runningKey](const AppRelease& release, QWidget*) {
        return manifestView(release, runningKey);
    });
    // Ends the wait in refresh(). A loading value does not emit, so the pull goes on until the
    // fetch has an outcome.
    if (!value.isLoading()) emit manifestSettled();
}

QCoro::Task<void> DownloadPage::refresh() {
    // The wait is set up before the provider is invalidated; the other way round, a value that
    // settled during the invalidation would be missed and the pull would go on waiting.
    auto settled = qCoro(this, &DownloadPage::manifestSettled);  // named: see WriteChain::drive
    appContainer().invalidate(releaseManifestProvider);
    co_await std::move(settled);
}

}  // namespace vl
