/*
 * Builds the practice page as a header over a scroll area whose whole content is thrown away and
 * built again from what the providers hold at that moment. Provider, style and layout changes all
 * lead to scheduleRebuild, which folds a burst of them into one rebuild; the pull gesture and the
 * retry buttons ask for fresh reads, and the results come back through the same listeners. The
 * mode list steers the page: without it the cards give way to placeholders or a failure, and the
 * pattern and goal sections are bare headers. State that must outlast a rebuild, such as the
 * picker flag, lives in the page and not in the content.
 */
#include "features/lobby/ui/lobby_page.h"

#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "core/auth/auth_controller.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/nav/vl_page_header.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/feedback/vl_failure_view.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/feedback/vl_skeleton.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_theme.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/lobby/state/lobby_providers.h"
#include "features/lobby/ui/views/custom_train_sheet.h"
#include "features/lobby/ui/views/lobby_cards.h"
#include "features/lobby/ui/views/lobby_widgets.h"
#include "features/lobby/ui/views/mode_grid.h"
#include "features/lobby/ui/views/pattern_goal_rows.h"
#include "features/lobby/ui/views/top_bar_actions.h"

#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace vl {
namespace {

// Run by the pull gesture. The catalogue source is asked to refresh before the providers that are
// read again are invalidated, and the task ends with the mode list alone: the other five reads may
// still be under way by then and reach the page through its listeners.
QCoro::Task<void> refreshLobby() {
    ProviderContainer& container = appContainer();
    const auto api = container.read(lobbyApiProvider);
    if (api->refreshCatalogue) api->refreshCatalogue();
    container.invalidate(lobbyModesProvider);
    container.invalidate(historyProvider);
    container.invalidate(suggestionProvider);
    container.invalidate(weekProvider);
    container.invalidate(lobbyGoalsProvider);
    container.invalidate(lobbyStandingGoalProvider);
    try {
        // The future is taken after the invalidation above, so that the wait is for the new read.
        // A failure is swallowed because the same error is held by the provider, from where
        // buildContent shows it with a retry.
        auto modes = container.future(lobbyModesProvider);
        co_await std::move(modes);
    } catch (...) {
        // the mode area shows the failure
    }
}

// Has one of the lobby's reads fetched again: its source through the lobby's interface, then the
// lobby's own view of it.
template <class T>
void retryRead(std::function<void()> LobbyApi::*refresh, const FutureProvider<T>& provider) {
    const auto api = appContainer().read(lobbyApiProvider);
    // The member pointer picks which refresh function of the interface to run, so one template
    // serves modes, patterns and goals. An empty function is skipped, since calling an empty
    // std::function throws; the provider is then still invalidated.
    if (const std::function<void()>& again = (*api).*refresh) again();
    appContainer().invalidate(provider);
}

// One of the two texts takes the row's spare width: the title when the note is empty, otherwise
// the note. Either way a trailing widget is pushed to the far edge.
QWidget* sectionHeader(const QString& title, const QString& note, QWidget* trailing = nullptr) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* header = new QWidget;
    auto* row = vlRow(header, st.s8);
    row->setContentsMargins(st.s16, 0, st.s16, 0);
    // On the row's middle line, also beside a trailing button taller than the title.
    row->addWidget(vlText(title, st.titleMedium, &VlPalette::text), note.isEmpty() ? 1 : 0, Qt::AlignVCenter);
    if (!note.isEmpty()) row->addWidget(vlText(note, st.small, &VlPalette::faint), 1, Qt::AlignVCenter);
    if (trailing) row->addWidget(trailing);
    return header;
}

// Two layers can be empty, the read itself and the profile inside it, and both give an empty hash,
// so the grid can be built before any profile is there. Should a mode come twice, the later row
// replaces the earlier one.
QHash<QString, int> gamesByMode(const AsyncValue<std::optional<TrainProfile>>& profile) {
    QHash<QString, int> games;
    const auto* value = profile.valueOrNull();
    if (!value || !*value) return games;
    for (const ModeStat& row : (*value)->byMode) games.insert(row.mode, row.games);
    return games;
}

void pushTraining(const Json& action) { vlRouter().push(locationOf(QStringLiteral("/training"), trainingQuery(action))); }

// The key names the inner block, not the slot returned. padX insets the block on both sides, and
// an empty radius leaves the corners to VlSkeletonBlock, while 0 asks for square ones.
QWidget* skeletonSlot(const QString& key, int height, std::optional<qreal> radius, int padX) {
    auto* slot = new QWidget;
    auto* column = vlColumn(slot);
    column->setContentsMargins(padX, 0, padX, 0);
    auto* block = new VlSkeletonBlock(height, radius);
    block->setObjectName(key);
    column->addWidget(block);
    return slot;
}

}  // namespace

int LobbySkeleton::columnsFor(qreal windowWidth, qreal textScale) {
    if (windowWidth < vlStyle<LobbyStyle>().wideFrom) return 1;
    return textScale > 1.01 ? 4 : 5;
}

// Lays out the tile grid above a pattern header and its chips. The grid is left empty here and
// filled by placeTiles, which needs _tiles to exist, hence the call at the very end.
LobbySkeleton::LobbySkeleton(QWidget* parent) : QWidget(parent) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("sk-lobby-tiles"));
    _tiles = new QGridLayout(tiles);
    _tiles->setContentsMargins(st.s16, 0, st.s16, 0);
    _tiles->setSpacing(st.modeGap);
    auto* pattern = new QWidget;
    auto* patternColumn = vlColumn(pattern);
    patternColumn->addSpacing(st.s16);
    auto* head = new QWidget;
    head->setFixedHeight(st.skHeadRow);
    auto* headRow = vlRow(head);
    headRow->setContentsMargins(st.s16, 0, st.s16, 0);
    auto* bar = new VlSkeletonBar;
    bar->setObjectName(QStringLiteral("sk-lobby-phead"));
    bar->setFixedWidth(st.skHeadBar);
    headRow->addWidget(bar, 0, Qt::AlignVCenter);
    headRow->addStretch(1);
    patternColumn->addWidget(head);
    patternColumn->addSpacing(st.s8);
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("sk-lobby-chips"));
    auto* wrap = new VlWrap(st.s8, st.s8, chips);
    wrap->setContentsMargins(st.s16, 0, st.s16, 0);
    // One block for each width in the style, so the number of chips follows that list; the wrap
    // breaks them onto further lines when the row is too narrow.
    for (int chipWidth : st.skChipWidths) {
        auto* block = new VlSkeletonBlock(st.skChip);
        block->setFixedWidth(chipWidth);
        wrap->addWidget(block);
    }
    patternColumn->addWidget(chips);
    auto* layout = vlColumn(this);
    layout->addWidget(new VlSkeletonColumn({tiles, pattern}));
    placeTiles();
}

// The columns share the width the skeleton is given, whatever it was when the page was built;
// how many there are follows the window, known only once the page stands in it.
void LobbySkeleton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTiles();
}

// Runs at construction and on each resize, but touches the grid just when the column count
// changes, so dragging a window edge within one range doesn't recreate the blocks.
void LobbySkeleton::placeTiles() {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    const int columns = columnsFor(VlLayout::of(this).width, VlThemeController::instance().textScale());
    if (columns == _columns) return;
    // takeAt hands over the layout item, and deleting that item doesn't delete the widget it
    // holds, so both are deleted here. Without the first delete the old blocks would stay behind
    // as children of the tile widget.
    while (QLayoutItem* item = _tiles->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The loop runs to the larger of the old and new counts to clear stretches left from before.
    // Going from 5 columns to 1, column 0 gets 1 and columns 1 to 4 get 0; otherwise the empty
    // columns would still claim a share of the width.
    for (int c = 0; c < std::max(columns, _columns); ++c) _tiles->setColumnStretch(c, c < columns ? 1 : 0);
    _columns = columns;
    const int tileHeight = columns == 1 ? st.skTileNarrow : ModeCard::tileHeight(this);
    constexpr int kTiles = 9;
    // Filled row by row: with 5 columns, tile 7 lands in row 1, column 2, and the second row ends
    // one short. With 4 columns the last tile stands alone in row 2.
    for (int i = 0; i < kTiles; ++i) _tiles->addWidget(new VlSkeletonBlock(tileHeight), i / columns, i % columns);
}

// The header and scroll area are made once and kept; rebuildTopBar and rebuild then fill them, so
// both must exist before those calls. The first fill is direct rather than scheduled, which gives
// the page its content as soon as it is constructed.
LobbyPage::LobbyPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lobby-page"));
    // Only the page built for the picker's address opens it: a page kept under another address
    // that rebuilds its cards while the router shows the picker's must not open a second one.
    _pickerHandled = vlRouter().current().queryParam(QStringLiteral("open")) != QStringLiteral("strategy-picker");
    auto* column = vlColumn(this);
    auto* header = new VlPageHeader(QStringLiteral("练习"), QStringLiteral("lobby-title"));
    header->setTitleShrinksToFit();
    _topBar = header;
    column->addWidget(_topBar);
    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A page body, like the design system's: no Tab stop of its own (a nameless one to a screen
    // reader); Tab goes to the cards, and the scroll keys pressed there scroll the page.
    _scroll->setFocusPolicy(Qt::ClickFocus);
    _refresh = new VlPullToRefresh(_scroll, refreshLobby);
    _refresh->setObjectName(QStringLiteral("lobby-page-content"));
    column->addWidget(_refresh, 1);

    ProviderContainer& c = appContainer();
    // Takes whatever arguments a provider passes and ignores them, so one callback fits providers
    // of different value types. The rebuild reads the values itself.
    const auto poke = [this](const auto&...) { scheduleRebuild(); };
    _subscriptions.push_back(c.listen(lobbyModesProvider, poke));
    _subscriptions.push_back(c.listen(modePoolsProvider, poke));
    _subscriptions.push_back(c.listen(lobbyProfileProvider, poke));
    _subscriptions.push_back(c.listen(suggestionProvider, poke));
    _subscriptions.push_back(c.listen(weekProvider, poke));
    _subscriptions.push_back(c.listen(lobbyStrategyBookProvider, poke));
    _subscriptions.push_back(c.listen(lobbyPatternsProvider, poke));
    _subscriptions.push_back(c.listen(lobbyGoalsProvider, poke));
    _subscriptions.push_back(c.listen(lobbyStandingGoalProvider, poke));
    _subscriptions.push_back(c.listen(lobbyLearnLinksProvider, poke));
    _subscriptions.push_back(c.listen(authControllerProvider, poke));
    // An empty callback, as buildContent reads nothing from the history and a change there needs
    // no rebuild. The page still holds the subscription along with the others.
    _subscriptions.push_back(c.listen(historyProvider, [](const auto&) {}));
    // The header's actions are outside the scrolled content, so a rebuild doesn't renew them.
    // Style and layout changes therefore redo both, while provider changes leave the header alone.
    vlWatchStyles(this, [this] {
        rebuildTopBar();
        scheduleRebuild();
    });
    VlLayout::watch(this, [this](const VlLayout&) {
        rebuildTopBar();
        scheduleRebuild();
    });
    rebuildTopBar();
    rebuild();
}

LobbyPage::~LobbyPage() = default;

// Folds many changes into one rebuild: if modes, week and goals all report before the timer fires,
// the first call queues it and the other two return at once.
void LobbyPage::scheduleRebuild() {
    if (_rebuildQueued) return;
    _rebuildQueued = true;
    // The page may be destroyed before the timer fires; the QPointer is null by then and the
    // callback returns without touching it.
    const QPointer<LobbyPage> self(this);
    Scheduler::current().singleShot(0, [self] {
        if (!self) return;
        // Cleared before the rebuild, not after, so that a change reported while the content is
        // being built queues another pass instead of being dropped.
        self->_rebuildQueued = false;
        self->rebuild();
    });
}

void LobbyPage::rebuildTopBar() {
    // Out of the header at once, or the window grows to hold both rows; deleted later, as the
    // theme switch in it may be the sender.
    if (_actions) {
        _actions->hide();
        _actions->deleteLater();
    }
    _actions = new QWidget;
    _actions->setObjectName(QStringLiteral("lobby-actions"));
    auto* row = vlRow(_actions);  // side by side, as the page header puts the home page's
    for (QWidget* action : vlTopBarActions(this, true)) row->addWidget(action, 0, Qt::AlignVCenter);
    // The cast relies on the constructor having put a VlPageHeader in _topBar. Keep the two in
    // step, as a static_cast checks nothing at run time.
    static_cast<VlPageHeader*>(_topBar)->addAction(_actions);
}

void LobbyPage::rebuild() {
    // The offset is read before the content is taken out, because the bar's range follows the
    // content. When it is set again below, the bar clamps it to the range it has then.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // setWidget would delete the widget it replaces on the spot. Taking the old content out first
    // passes its ownership here, and deleteLater puts its end off to the event loop.
    QWidget* old = _scroll->takeWidget();
    if (old) old->deleteLater();
    _scroll->setWidget(buildContent());
    _scroll->verticalScrollBar()->setValue(scrolled);
}

// Reads the providers once and returns a new widget without a parent, which the scroll area takes
// over in rebuild. Sections are added from top to bottom, so the order of the code is the order on
// the page.
QWidget* LobbyPage::buildContent() {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    ProviderContainer& c = appContainer();
    const AsyncValue<QList<TrainMode>> modes = c.read(lobbyModesProvider);
    const bool signedIn = c.read(authControllerProvider).status == AuthStatus::authenticated;
    const VlLayout layout = VlLayout::of(this);
    const bool narrow = layout.width < st.wideFrom;

    auto* content = new QWidget;
    auto* column = vlColumn(content);
    column->addSpacing(st.s8);
    if (modes.hasValue()) {
        const AsyncValue<std::optional<TrainSuggestion>> suggestionValue = c.read(suggestionProvider);
        const AsyncValue<std::optional<TrainWeek>> weekValue = c.read(weekProvider);
        // A card keeps its place and figures while a refresh runs: gone for that moment, it would pull
        // the page up under the pointer, onto whatever stood below. After a failed read it is gone.
        const auto* suggestion = suggestionValue.valueOrNull();
        const auto* week = weekValue.valueOrNull();
        // After a failed read the card's place says so, with its retry.
        const auto failed = [&](const QString& key, const QString& label, std::exception_ptr error, bool retrying,
                                std::function<void()> retry, const QMargins& margins) {
            auto* slot = new QWidget;
            vlColumn(slot)->setContentsMargins(margins);
            slot->layout()->addWidget(vlFailureView(key, label, std::move(error), retrying, std::move(retry)));
            column->addWidget(slot);
        };
        if (!suggestion && suggestionValue.hasError())
            failed(QStringLiteral("lobby-suggestion-error"), QStringLiteral("今天练什么"), suggestionValue.error(),
                   suggestionValue.isRefreshing(), [] { appContainer().invalidate(suggestionProvider); },
                   QMargins(st.s16, st.s8, st.s16, st.s16));
        else
            column->addWidget(new SuggestionCard(suggestion ? *suggestion : std::nullopt, QMargins(st.s16, st.s8, st.s16, st.s16), false));
        if (!week && weekValue.hasError())
            failed(QStringLiteral("lobby-week-error"), QStringLiteral("本周练什么"), weekValue.error(), weekValue.isRefreshing(),
                   [] { appContainer().invalidate(weekProvider); }, QMargins(st.s16, 0, st.s16, st.s16));
        else
            column->addWidget(new WeekCard(week ? *week : std::nullopt, QMargins(st.s16, 0, st.s16, st.s16)));
        // The count stays empty until the book has a current value, which lets the card tell "not
        // known yet" from a count of 0.
        const AsyncValue<StrategyBook> book = c.read(lobbyStrategyBookProvider);
        std::optional<int> builtin;
        if (const StrategyBook* b = book.currentOrNull()) builtin = static_cast<int>(b->builtin().size());
        // The card gets the address of the page's own flag, not a copy: cards are replaced on each
        // rebuild, and the flag has to remember across them that the picker was dealt with.
        column->addWidget(new StrategyEntryCard(signedIn, builtin, &_pickerHandled));
    } else if (!modes.hasError()) {
        // Only while the first list loads: after it failed nothing more comes to these slots, and
        // the failure under the mode header is what the page has to say.
        column->addWidget(skeletonSlot(QStringLiteral("sk-lobby-suggest"), narrow ? st.skSuggestNarrow : st.skSuggestWide, 0, 0));
        // The week placeholder is the inset one, with the block's own corner radius; its two
        // neighbours run from edge to edge with square corners.
        column->addWidget(skeletonSlot(QStringLiteral("sk-lobby-week"), narrow ? st.skWeekNarrow : st.skWeekWide, std::nullopt, st.s16));
        column->addSpacing(st.s16);
        column->addWidget(skeletonSlot(QStringLiteral("sk-lobby-strategy"), narrow ? st.skStrategyNarrow : st.skStrategyWide, 0, 0));
    }

    auto* custom = new VlButton(VlButtonVariant::tertiary, QStringLiteral("指定"));
    custom->setObjectName(QStringLiteral("lobby-custom"));
    custom->setIconName(QStringLiteral("tune"));
    const QList<TrainMode>* list = modes.valueOrNull();
    // Follows the list that is held, so the button can stay usable during a refresh that keeps the
    // earlier modes. An empty list disables it, as there would be nothing to choose from.
    custom->setEnabled(list && !list->isEmpty());
    connect(custom, &QPushButton::clicked, this, &LobbyPage::openCustom);
    column->addWidget(sectionHeader(QStringLiteral("选一个品类"), {}, custom));
    column->addSpacing(st.s12);

    // The grid needs a settled list. With an earlier list held while a new read runs, the
    // condition fails and, unless there is an error, the skeleton below stands in for the grid.
    if (modes.hasValue() && !modes.hasError() && !modes.isLoading()) {
        const AsyncValue<ModePools> pools = c.read(modePoolsProvider);
        auto* area = new QWidget;
        auto* areaLayout = vlColumn(area);
        areaLayout->setContentsMargins(st.s16, 0, st.s16, 0);
        // The profile and the pools don't hold the grid back: missing ones become an empty hash
        // and a default ModePools, and their listeners rebuild the page once they arrive.
        areaLayout->addWidget(new ModeGrid(*list, gamesByMode(c.read(lobbyProfileProvider)), pools.valueOr({}),
                                           [](const TrainMode& mode) { pushTraining(Json{{"mode", toStd(mode.mode)}, {"new", true}}); }));
        column->addWidget(area);
    } else if (modes.hasError()) {
        // Also after a refresh that failed with the earlier list kept: the failure shows, with its
        // retry, rather than placeholders that never end.
        column->addWidget(vlFailureView(QStringLiteral("lobby-modes-error"), QStringLiteral("品类"), modes.error(),
                                               modes.isRefreshing(), [] { retryRead(&LobbyApi::refreshModes, lobbyModesProvider); }));
    } else {
        column->addWidget(new LobbySkeleton);
    }
    column->addSpacing(st.s32);

    const AsyncValue<LearnLinks> linksValue = c.read(lobbyLearnLinksProvider);
    // Falls back to empty links, so the pattern and goal rows below can appear before the links
    // are loaded.
    const LearnLinks links = linksValue.valueOr({});
    const LessonIconMaker lessonIcon = c.read(lobbySheetsProvider)->lessonIcon;
    column->addWidget(sectionHeader(QStringLiteral("练一个形态"), QStringLiteral("股票双盲 · 形态出现那一根就是开局最后一根")));
    column->addSpacing(st.s8);
    if (modes.hasValue()) {
        // The error is tested first, so a failure is shown even if an older list is still held. A
        // list that is empty or not yet there adds nothing, and the section is then its header
        // alone.
        const AsyncValue<QList<TrainPattern>> patterns = c.read(lobbyPatternsProvider);
        // A failed read says so under its header, with its retry, rather than leave the header bare.
        if (patterns.hasError())
            column->addWidget(vlFailureView(QStringLiteral("lobby-patterns-error"), QStringLiteral("形态"), patterns.error(),
                                               patterns.isRefreshing(), [] { retryRead(&LobbyApi::refreshPatterns, lobbyPatternsProvider); }));
        else if (const QList<TrainPattern>* list = patterns.currentOrNull(); list && !list->isEmpty())
            column->addWidget(new PatternRow(
                *list, [](const QString& id) { pushTraining(Json{{"pattern", toStd(id)}}); },
                [](const QString& id) { vlRouter().push(locationOf(QStringLiteral("/backtest"), backtestQuery(id))); },
                links.patterns, lessonIcon));
    }
    column->addSpacing(st.s32);
    column->addWidget(sectionHeader(QStringLiteral("带一个任务"), QStringLiteral("打完会告诉你做到没做到")));
    column->addSpacing(st.s8);
    if (modes.hasValue()) {
        const AsyncValue<QList<TrainGoal>> goals = c.read(lobbyGoalsProvider);
        const AsyncValue<std::optional<QString>> standing = c.read(lobbyStandingGoalProvider);
        // Flattens two layers: a read without a current value and a read that says no goal is
        // standing both give an empty id, so GoalRow sees no difference between them.
        const std::optional<QString> standingId = standing.currentOrNull() ? *standing.currentOrNull() : std::nullopt;
        if (goals.hasError())
            column->addWidget(vlFailureView(QStringLiteral("lobby-goals-error"), QStringLiteral("任务"), goals.error(),
                                               goals.isRefreshing(), [] { retryRead(&LobbyApi::refreshGoals, lobbyGoalsProvider); }));
        else if (const QList<TrainGoal>* list = goals.currentOrNull(); list && !list->isEmpty())
            column->addWidget(new GoalRow(*list, standingId,
                                          [](const QString& id) { pushTraining(Json{{"goal", toStd(id)}}); }, links.goals,
                                          lessonIcon));
    }
    column->addSpacing(st.s32);
    // Takes up the height left over when the content is shorter than the viewport, which keeps the
    // sections together at the top.
    column->addStretch(1);
    return content;
}

namespace {

// The choice goes to the router taken before the sheet opened, whatever became of the page.
QCoro::Task<void> runCustom(QPointer<QWidget> page, QList<TrainMode> modes) {
    const std::shared_ptr<VlRouter> router = appContainer().read(routerProvider);
    QCoro::Task<std::optional<CustomTrainChoice>> shown = showCustomTrainSheet(page, std::move(modes));
    // The sheet may stay open while the page is rebuilt or closed, so nothing after this point
    // uses the page; the mode list was passed by value for the same reason. Closing the sheet
    // without a choice gives an empty optional, and no navigation follows.
    const std::optional<CustomTrainChoice> choice = co_await std::move(shown);
    if (!choice) co_return;
    router->push(customTrainingLocation(*choice));
}

}  // namespace

// Reads the modes afresh at the click, since the button's state dates from the last rebuild. The
// list is copied into the coroutine's parameter, because the pointer refers to the local value and
// is no good once this method returns.
void LobbyPage::openCustom() {
    const AsyncValue<QList<TrainMode>> modes = appContainer().read(lobbyModesProvider);
    const QList<TrainMode>* list = modes.valueOrNull();
    if (!list || list->isEmpty()) return;
    fireAndForget(runCustom(this, *list), QStringLiteral("custom training sheet"));
}

}  // namespace vl
