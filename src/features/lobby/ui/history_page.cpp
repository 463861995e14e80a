/*
 * Shows the list of past training sessions with filters, paging and a manage mode for archiving or
 * deleting. The page keeps little state: clicks go to its HistoryLoader, whose changed signal runs
 * show, and show picks the skeleton, the error or a list built anew from the loader's rows.
 * Because the tiles are replaced at each build, what must survive, such as opened tiles, the
 * scroll position and the row to focus, is held outside them. Actions that wait for an answer run
 * as free coroutines over guarded pointers, since the page can go while they wait.
 */
#include "features/lobby/ui/history_page.h"

#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "core/auth/auth_controller.h"
#include "core/auth/identity_world.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/nav/vl_back_button.h"
#include "design/nav/vl_page_header.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_focus_keeper.h"
#include "design/controls/vl_interaction.h"
#include "design/controls/vl_option_chip.h"
#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/feedback/vl_skeleton.h"
#include "design/feedback/vl_snackbar.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/layout/vl_wrap.h"
#include "design/nav/vl_icon_button.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_icons.h"
#include "features/lobby/state/history_loader.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/lobby/ui/views/history_mode_button.h"
#include "features/lobby/ui/views/lobby_widgets.h"
#include "features/lobby/ui/views/record_tile.h"

#include <QPointer>
#include <algorithm>
#include <QScrollArea>
#include <QScrollBar>

namespace vl {
namespace {

// The fold line is a text button: at least as tall as one, and a tap target's height on a
// narrow window. The height is held as the minimum: a box with a layout is measured by its layout,
// whatever its own size hints say.
class FoldLine : public LobbyBox {
public:
    explicit FoldLine(std::function<void()> onTap) : LobbyBox(std::move(onTap)) {
        VlLayout::watch(this, [this](const VlLayout&) { holdTapHeight(); });
    }

protected:
    bool event(QEvent* event) override {
        // The line is built without a parent, so its height is taken again once it is shown in its
        // window.
        if (event->type() == QEvent::Show) holdTapHeight();
        return LobbyBox::event(event);
    }

private:
    void holdTapHeight() {
        const VlButtonStyles& buttons = vlStyle<VlButtonStyles>();
        setMinimumHeight(qCeil(VlLayout::of(this).narrow ? buttons.tapMinHeight : buttons.tertiary.minHeight));
    }
};

// What a tap on a row opens: an active game goes back to training, a finished one to its review,
// and with any other status the empty function leaves the row without a target. The location is
// worked out now, so the handler holds a string and not the record, which a reload may drop.
std::function<void()> recordTap(const SessionRecord& r) {
    if (r.isActive()) {
        const QString location = locationOf(QStringLiteral("/training"),
                                            trainingQuery(Json{{"mode", toStd(r.mode)}, {"session_id", toStd(r.sessionId)}}));
        return [location] { vlRouter().push(location); };
    }
    if (r.isFinished()) {
        const QString location = locationOf(QStringLiteral("/review"), reviewQuery(r.sessionId));
        return [location] { vlRouter().push(location); };
    }
    return nullptr;
}

struct ConfirmTexts {
    QString title, body, confirm, tag;
};

// Here `archived` is the state asked for, not the present one: true with `archive` words putting
// the game away, false words bringing it back. Without `archive` the flag is ignored and the
// delete texts are given.
ConfirmTexts confirmTexts(bool archive, bool archived) {
    if (archive && archived)
        return {QStringLiteral("收起这一局？"), QStringLiteral("它从默认列表里收起来 —— 画像、榜、成就的数字一点不变。随时能放回来。"),
                QStringLiteral("收起"), QStringLiteral("archive")};
    if (archive)
        return {QStringLiteral("放回这一局？"), QStringLiteral("放回来，它就回到默认列表。"), QStringLiteral("放回来"), QStringLiteral("archive")};
    return {QStringLiteral("删掉这一局？"),
            QStringLiteral("记录、画像、成就都不再算这一局，成交与复盘一起删。\n爆竹账本上那一笔留着 —— 删了它，同一局的奖能再发一次。\n这一下不可撤销。"),
            QStringLiteral("删掉"), QStringLiteral("delete")};
}

// The texts come by value and are copied into the builder, so neither depends on the caller's
// temporaries while the sheet is open.
QCoro::Task<bool> confirmDialog(QWidget* context, ConfirmTexts texts) {
    const std::function<QWidget*(VlSheetRoute*)> builder = [texts](VlSheetRoute* route) -> QWidget* {
        const LobbyStyle& st = vlStyle<LobbyStyle>();
        auto* body = new QWidget;
        auto* column = vlColumn(body, st.s8);
        column->addWidget(vlText(texts.body, st.body, &VlPalette::muted));
        auto* footer = new QWidget;
        auto* row = vlRow(footer, st.s8);
        row->addStretch(1);
        auto* cancel = new VlButton(VlButtonVariant::tertiary, QStringLiteral("再想想"));
        cancel->setObjectName(QStringLiteral("record-confirm-") + texts.tag + QStringLiteral("-cancel"));
        auto* ok = new VlButton(VlButtonVariant::focus, texts.confirm);
        ok->setObjectName(QStringLiteral("record-confirm-") + texts.tag + QStringLiteral("-ok"));
        QObject::connect(cancel, &QPushButton::clicked, cancel, [route] { route->close(false); });
        QObject::connect(ok, &QPushButton::clicked, ok, [route] { route->close(true); });
        row->addWidget(cancel);
        row->addWidget(ok);
        auto* sheet = new VlSheet(body, footer, 0.5, 480.0);
        sheet->setTitle(vlText(texts.title, st.titleMedium, &VlPalette::text), st.s8);
        sheet->setObjectName(QStringLiteral("record-confirm-") + texts.tag);
        return sheet;
    };
    QCoro::Task<std::optional<bool>> shown = showVlSheet<bool>(VlSheetId::recordConfirm, context, builder);
    const std::optional<bool> answer = co_await shown;
    // A sheet closed without either button gives no answer, which counts as a no, so dismissing it
    // changes nothing.
    co_return answer.value_or(false);
}

QCoro::Task<void> runAction(QPointer<HistoryPage> page, QString sessionId, bool archive, bool archived) {
    if (!page) co_return;
    // Looked up before the first wait, while the page surely exists, so the outcome can still be
    // told after the page has gone.
    QPointer<VlSnackbarHost> host = VlSnackbarHost::of(page);
    QCoro::Task<bool> asking = confirmDialog(page, confirmTexts(archive, archived));
    const bool yes = co_await std::move(asking);
    // The page may have been left while the question was open; its loader goes with it, so the
    // page is checked again before the loader is touched.
    if (!yes || !page) co_return;
    HistoryLoader& loader = page->loader();
    QCoro::Task<std::optional<QString>> call = archive ? loader.setArchived(sessionId, archived) : loader.remove(sessionId);
    const std::optional<QString> failure = co_await std::move(call);
    if (!host) co_return;  // told in the window also when the list has been left meanwhile
    VlSnackBar bar;
    bar.message = failure.value_or(archive ? writes::archiveGame(archived).done : writes::deleteGame().done);
    host->show(bar);
}

// A free coroutine with the pointer as a parameter: the copy lives in the coroutine's frame, so
// the wait does not lean on the captures of the lambda that starts it.
QCoro::Task<void> reloadHistory(QPointer<HistoryLoader> loader) {
    if (!loader) co_return;
    QCoro::Task<void> loading = loader->reload();
    co_await std::move(loading);
}

}  // namespace

HistorySkeleton::HistorySkeleton(QWidget* parent) : QWidget(parent) {
    vlColumn(this);
    place();
}

// Measured as it is laid out, not as it is built: the page builds it before it stands in the window.
void HistorySkeleton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void HistorySkeleton::place() {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    const bool wide = width() + 24 >= st.skeletonWideFrom;
    // A new width matters only when it crosses the threshold. Without this check each resize,
    // dragging the window included, would tear down and rebuild the blocks.
    if (_column && wide == _wide) return;
    _wide = wide;
    delete _column;
    QList<QWidget*> items;
    auto* filters = new VlSkeletonCard({0.3}, wide ? st.skeletonFilterWide : st.skeletonFilterNarrow);
    filters->setObjectName(QStringLiteral("sk-hist-filters"));
    items << filters;
    const int rows = wide ? st.skeletonRowsWide : st.skeletonRowsNarrow;
    for (int i = 0; i < rows; ++i) {
        auto* block = new VlSkeletonBlock(wide ? st.skeletonRowWide : st.skeletonRowNarrow, 4.0);
        if (i == 0) block->setObjectName(QStringLiteral("sk-hist-row"));
        items << block;
    }
    _column = new VlSkeletonColumn(items, QMargins(0, st.s16, 0, st.s16));
    layout()->addWidget(_column);
}

// Builds the fixed frame once, with header, pull-to-refresh and async view; the content is filled
// in by show. The loader is a child of the page and ends with it.
HistoryPage::HistoryPage(QWidget* parent) : QWidget(parent), _loader(new HistoryLoader(appContainer(), this)) {
    setObjectName(QStringLiteral("history-page"));
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* column = vlColumn(this);
    auto* bar = new VlPageHeader(QStringLiteral("训练记录"), QStringLiteral("history-title"));
    if (vlRouter().canPop()) bar->addBackButton(QStringLiteral("/practice"))->setObjectName(QStringLiteral("history-back"));
    _manage = new VlIconButton(QStringLiteral("edit_note"), st.iconLarge, QStringLiteral("管理记录"));
    _manage->setObjectName(QStringLiteral("history-manage"));
    _manage->setCheckable(true);
    connect(_manage, &QAbstractButton::clicked, this, [this] { _loader->toggleManaging(); });
    bar->addAction(_manage);
    column->addWidget(bar);

    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("训练记录"));
    _view->setOnRetry([this] { fireAndForget(_loader->reload(), QStringLiteral("history retry")); });
    _view->setScrollable(true);
    auto* frame = new VlPageFrame(_view, VlPageFrame::unlimited, Qt::AlignTop | Qt::AlignLeft);
    _view->setLoadingBuilder([] { return new HistorySkeleton; });
    _scroll = vlFittedScrollArea(frame);
    _scroll->setObjectName(QStringLiteral("history-content"));
    const QPointer<HistoryLoader> loader(_loader);
    column->addWidget(new VlPullToRefresh(_scroll, [loader] { return reloadHistory(loader); }), 1);

    connect(_loader, &HistoryLoader::changed, this, &HistoryPage::show);
    _revisionSub = appContainer().listen(lobbySessionsRevisionProvider, [this](const int&) {
        fireAndForget(_loader->reload(), QStringLiteral("history after a session change"));
    });
    // The loader reads the API afresh for each load, so a reload is enough to move to the new one.
    _apiSub = appContainer().listen(lobbyApiProvider, [this](const auto&) {
        fireAndForget(_loader->reload(), QStringLiteral("history with a new repository"));
    });
    // Another identity gets a page of its own (its world starts over). After an expiry the rows
    // stay, and are read again once the account is back: as a guest they would not read.
    _identitySub = appContainer().listen(identityStepProvider, [this](const IdentityStep& step) {
        if (step.carry().world && !step.held()) fireAndForget(_loader->reload(), QStringLiteral("history of the account back"));
    });
    vlWatchStyles(this, [this] { show(); });
    // The loader starts out as loading, so this first pass puts up the skeleton before the first
    // request is made.
    show();
    const QPointer<HistoryPage> self(this);
    // Put off to the event loop, so that construction ends before the load begins; the guard
    // covers a page deleted before its turn comes.
    Scheduler::current().singleShot(0, [self] {
        if (self) fireAndForget(self->_loader->reload(), QStringLiteral("history first load"));
    });
}

HistoryPage::~HistoryPage() = default;

// Renders the loader's state and is run again on each change. Loading is tested first, so a fresh
// load shows the skeleton in place of old rows, while loading a further page sets another flag and
// keeps the list up. Inside this class the name hides QWidget::show, so a bare show() draws the
// state and does not make the widget visible.
void HistoryPage::show() {
    const bool managing = _loader->managing();
    _manage->setChecked(managing);
    _manage->setIconName(managing ? QStringLiteral("check") : QStringLiteral("edit_note"));
    _manage->setToolTip(managing ? QStringLiteral("完成") : QStringLiteral("管理记录"));
    if (_loader->loading()) {
        _view->setState(VlAsyncState::loading());
        return;
    }
    // Set by a fresh load alone: when a further page fails, the rows already there stay and the
    // list offers its button again.
    if (_loader->failure()) {
        _view->setState(VlAsyncState::failed(_loader->failure()));
        return;
    }
    // The whole list is replaced below, which could move the scroll position, so it is noted first
    // and put back afterwards.
    const int scrolled = _scroll->verticalScrollBar()->value();
    _view->setDataBuilder([this](QWidget*) { return buildList(); });
    _view->setState(VlAsyncState::data());
    _scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget* HistoryPage::buildFilters() {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* filters = new QWidget;
    filters->setObjectName(QStringLiteral("history-filters"));
    auto* wrap = new VlWrap(st.s8, st.s4, filters);
    wrap->setCrossAlignment(VlWrap::Align::center);
    for (HistoryFilter filter : {HistoryFilter::all, HistoryFilter::scored, HistoryFilter::held}) {
        auto* chip = new VlOptionChip(historyFilterLabel(filter), _loader->filter() == filter, [this, filter] { _loader->setFilter(filter); });
        chip->setObjectName(QStringLiteral("history-filter-") + historyFilterWord(filter));
        wrap->addWidget(chip);
    }
    const HistoryModes& modes = _loader->modes();
    const std::optional<QString> mode = _loader->mode();
    // Falls back to the raw mode word when the loaded modes hold no label for it, so an active
    // filter is still visible.
    const QString face = mode ? labelOf(modes, *mode).value_or(*mode) : QStringLiteral("品类：全部");
    auto* button = historyModeButton(face, modes, [this](std::optional<QString> chosen) { _loader->setMode(chosen); });
    wrap->addWidget(button);
    return filters;
}

QWidget* HistoryPage::rowActions(const QString& sessionId, bool archived) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("record-actions-") + sessionId);
    auto* outer = vlColumn(actions);
    outer->setContentsMargins(st.s12, st.s2, st.s12, 0);
    auto* box = new QWidget;
    auto* wrap = new VlWrap(st.s8, st.s2, box);
    wrap->setCrossAlignment(VlWrap::Align::center);
    if (archived) wrap->addWidget(vlText(QStringLiteral("已收起"), st.small, &VlPalette::faint, QStringLiteral("record-archived-") + sessionId));
    auto* archive = new VlButton(VlButtonVariant::chip, archived ? QStringLiteral("放回来") : QStringLiteral("收起"));
    archive->setObjectName(QStringLiteral("record-archive-") + sessionId);
    auto* remove = new VlButton(VlButtonVariant::chip, QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("record-delete-") + sessionId);
    // Passes the state wanted: for a row not archived this gives true, and confirmTexts asks
    // whether to put it away.
    connect(archive, &QPushButton::clicked, this, [this, sessionId, archived] { confirmAndRun(sessionId, true, !archived); });
    connect(remove, &QPushButton::clicked, this, [this, sessionId] { confirmAndRun(sessionId, false, false); });
    wrap->addWidget(archive);
    wrap->addWidget(remove);
    outer->addWidget(box);
    return actions;
}

void HistoryPage::confirmAndRun(const QString& sessionId, bool archive, bool archived) {
    fireAndForget(runAction(this, sessionId, archive, archived), QStringLiteral("history action"));
}

QWidget* HistoryPage::buildList() {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("history-list"));
    auto* column = vlColumn(list);
    column->setContentsMargins(0, st.s16, 0, st.s16);
    const QList<SessionRecord>& rows = _loader->rows();
    // The bare empty note is for a list with nothing in it and no filter set. With a filter or
    // mode chosen the chips must stay, or the list would offer no way back to all rows.
    if (rows.isEmpty() && _loader->filter() == HistoryFilter::all && !_loader->mode()) {
        auto* empty = vlText(QStringLiteral("还没有训练记录，回大厅挑一个品类开始吧"), st.body, &VlPalette::muted, QStringLiteral("history-empty"));
        empty->setAlignment(Qt::AlignHCenter);
        column->setContentsMargins(st.s32, st.s32, st.s32, st.s32);
        column->addWidget(empty);
        return list;
    }
    const HistoryRowsView view = HistoryRowsView::of(rows, _loader->filter(), _loader->mode(), _loader->modes(), _loader->foldOpen());
    column->addWidget(buildFilters());
    column->addSpacing(st.s16);
    if (view.noMatch) {
        auto* note = vlText(*view.noMatch, st.body, &VlPalette::muted, QStringLiteral("history-no-match"));
        auto* box = new QWidget;
        auto* boxLayout = vlColumn(box);
        boxLayout->setContentsMargins(0, st.s16, 0, st.s16);
        boxLayout->addWidget(note);
        column->addWidget(box);
    }
    QList<QWidget*> tiles;
    // For each tile, the place of its session among the loaded rows, which differs from the tile's
    // own place when some are left out: with rows A, B, C and B folded away, the tiles A and C get
    // 0 and 2.
    QList<qsizetype> rowOf;
    for (const SessionRecord& r : view.visible) {
        auto* tile = new RecordTile(r, recordTap(r), view.parked.contains(r.sessionId), _expanded.value(r.sessionId));
        tiles << tile;
        rowOf << std::distance(rows.begin(), std::find_if(rows.begin(), rows.end(), [&r](const SessionRecord& row) {
                     return row.sessionId == r.sessionId;
                 }));
        const QString id = r.sessionId;
        // Noted by session id, so the next build opens the same tile again even if its place has
        // changed.
        tile->onExpandedChanged = [this, id](bool open) { _expanded[id] = open; };
        column->addWidget(tile);
        if (_loader->managing()) column->addWidget(rowActions(r.sessionId, r.archived));
        column->addSpacing(st.s8);
    }
    if (view.foldable > 0) {
        const bool open = _loader->foldOpen();
        auto* fold = new FoldLine([this] { _loader->flipFold(); });
        fold->setFill(Qt::transparent);
        fold->setBorderColor(Qt::transparent);
        fold->setObjectName(QStringLiteral("history-hidden-note"));
        auto* row = vlRow(fold, st.s4);
        row->setContentsMargins(st.s12, st.s8, st.s12, st.s8);
        auto* icon = new VlIconView(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), st.iconMedium);
        icon->setColorRole(&VlPalette::muted);
        icon->setObjectName(QStringLiteral("history-hidden-note-icon"));
        row->addWidget(icon);
        row->addWidget(vlText(open ? QStringLiteral("收起没打过的（不计分 · 0 笔成交）")
                                      : QStringLiteral("另有 %1 条没打过的（不计分 · 0 笔成交），点开看").arg(view.foldable),
                                 st.small, &VlPalette::muted, QStringLiteral("history-hidden-note-text")));
        row->addStretch(1);
        column->addWidget(fold, 0, Qt::AlignLeft);
    }
    if (_loader->total() > 0) {
        column->addSpacing(st.s12);
        // Counts loaded rows, not visible tiles: with 12 loaded and 3 of them folded away it still
        // says 12.
        column->addWidget(vlText(QStringLiteral("已加载 %1 / 共 %2 条").arg(rows.size()).arg(_loader->total()), st.small, &VlPalette::muted,
                                    QStringLiteral("history-loaded-note")));
        if (_loader->hasMore()) {
            column->addSpacing(st.s4);
            auto* more = new VlButton(VlButtonVariant::tertiary, _loader->loadingMore() ? QStringLiteral("加载中…") : QStringLiteral("加载更多"));
            more->setObjectName(QStringLiteral("history-load-more"));
            more->setTapTarget(true);
            more->setEnabled(!_loader->loadingMore());
            connect(more, &QPushButton::clicked, this, [this, more] {
                // Noted before loadMore, which signals a change at once and so replaces this
                // button, taking its focus along. With 12 rows loaded the mark is 12, the index
                // the first new row will get. Without focus on the button nothing is noted and the
                // focus is left alone.
                if (more->hasFocus()) {
                    _focusNewFrom = _loader->rows().size();
                    _newByKeyboard = VlInteraction::hasKeyboardFocus(more);
                }
                fireAndForget(_loader->loadMore(), QStringLiteral("history more"));
            });
            column->addWidget(more, 0, Qt::AlignLeft);
        }
    }
    focusFirstNewRow(tiles, rowOf);
    return list;
}

// Moves the focus from the replaced button to the first tile of the new page. It is called as the
// list is built, and the mark stays while the further page is loading, so the build that shows
// "加载中…" does not use it up.
void HistoryPage::focusFirstNewRow(const QList<QWidget*>& tiles, const QList<qsizetype>& rowOf) {
    if (!_focusNewFrom || _loader->loadingMore()) return;
    // The mark is spent here whether or not a tile follows. After a failed page, or when the new
    // rows are all folded away, no tile reaches it, and a later build does not pull the focus away
    // unasked.
    const qsizetype from = *std::exchange(_focusNewFrom, std::nullopt);
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        if (rowOf[i] < from) continue;
        const QPointer<QWidget> tile = tiles[i];
        // Passes on how the button had its focus, so after keyboard use the new focus arrives as
        // if by Tab, and otherwise it does not.
        const Qt::FocusReason reason = _newByKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason;
        // Once the list is in place and shown.
        QMetaObject::invokeMethod(this, [tile, reason] {
            // Another rebuild may have deleted the tile before this queued call runs.
            if (!tile) return;
            if (QWidget* box = VlFocusKeeper::firstTabStop(tile)) box->setFocus(reason);
        }, Qt::QueuedConnection);
        return;
    }
}

}  // namespace vl
