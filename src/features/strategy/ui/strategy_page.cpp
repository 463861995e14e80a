/*
 * Lays out the list of strategies as two groups of tiles, built-in and own, and holds the page
 * frame, the messages and the edit flow that the detail page uses too. Changes to the book or to
 * this run's own strategies lead to show(), then buildBody, then tileFor for each strategy. The
 * flows that write are coroutines: they set busy, wait for the write, and check their cancel token
 * before touching the page again. A newly created strategy is opened or announced depending on
 * whether the trainee has moved on meanwhile.
 */
#include "features/strategy/ui/strategy_page.h"

#include "core/async/fire_and_forget.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/nav/vl_page_header.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/controls/vl_tap_box.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/feedback/vl_snackbar.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/layout/vl_tile_grid.h"
#include "design/sheets/vl_sheet.h"
#include "features/strategy/model/strategy_texts.h"
#include "features/strategy/state/local_strategies.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/ui/strategy_rules_sheet.h"
#include "features/strategy/ui/strategy_stat_line.h"
#include "features/strategy/ui/strategy_widgets.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {
namespace {

// The button is also the context of its own connection, so the handler is dropped together with
// the button. Whatever the handler captures must last as long as the button does.
VlButton* actionButton(VlButtonVariant variant, const QString& text, const QString& key, std::function<void()> onPress) {
    auto* button = new VlButton(variant, text);
    button->setObjectName(key);
    QObject::connect(button, &QPushButton::clicked, button, std::move(onPress));
    return button;
}

// Gives true only for a press on "归档". The name is taken by value because the coroutine is
// suspended while the sheet is open, when a caller's string could be gone.
QCoro::Task<bool> confirmArchive(QWidget* context, QString name) {
    // Named locals: the builder and the task must not be temporaries of the co_await.
    const std::function<QWidget*(VlSheetRoute*)> builder = [name](VlSheetRoute* route) -> QWidget* {
        const StrategyStyle& st = vlStyle<StrategyStyle>();
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(strategyText(u'「' + name + QStringLiteral("」不再出现在可选列表里，按它练过的那些局的统计还在（这一层不可撤销）。"),
                                       st.body, &VlPalette::muted));
        auto* footer = new QWidget;
        auto* row = new QHBoxLayout(footer);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
        row->addWidget(actionButton(VlButtonVariant::tertiary, QStringLiteral("再想想"), QStringLiteral("strategy-archive-cancel"),
                                    [route] { route->close(false); }));
        row->addWidget(actionButton(VlButtonVariant::focus, QStringLiteral("归档"), QStringLiteral("strategy-archive-confirm"),
                                    [route] { route->close(true); }));
        auto* sheet = new VlSheet(body, footer, st.detailsHeightFactor);
        // The body column keeps its default spacing, unlike the columns here that set it to zero,
        // so that spacing is added to the small gap under the title.
        sheet->setTitle(strategyText(QStringLiteral("归档这个战法？"), st.heading, &VlPalette::text), st.gapSmall + column->spacing());
        return sheet;
    };
    QCoro::Task<std::optional<bool>> shown = showVlSheet<bool>(VlSheetId::strategyArchive, context, builder);
    const std::optional<bool> answer = co_await shown;
    // A sheet that closes without an answer counts as a no, so nothing is archived.
    co_return answer.value_or(false);
}

// The tiles of a row take the tallest one's height, and their action rows start on one line even
// when one of them wraps onto a second line.
VlTileGrid* tileGrid(const QList<StrategyPage::Tile>& tiles) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    // The two lists run in parallel: entry i of `actions` belongs to box i. A tile without buttons
    // still adds its null entry, otherwise the later rows would be matched with the wrong boxes.
    QList<QWidget*> boxes, actions;
    for (const StrategyPage::Tile& tile : tiles) {
        boxes << tile.box;
        actions << tile.actions;
    }
    auto* grid = new VlTileGrid(boxes, st.tileMinWidth, st.tileMaxWidth, st.tileMaxColumns, st.tileSpacing);
    grid->alignFooters(actions);
    return grid;
}

QWidget* group(const QString& title, const QString& subtitle, const QString& emptyText, const QString& emptyKey,
               const QList<StrategyPage::Tile>& tiles) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strategyText(title, st.heading, &VlPalette::text));
    column->addSpacing(st.gapTiny);
    column->addWidget(strategyText(subtitle, st.note, &VlPalette::faint));
    column->addSpacing(st.gapMedium);
    // An empty group keeps its title and subtitle and shows a sentence in place of the grid. The
    // key names that sentence, so it exists only in the empty case.
    if (tiles.isEmpty())
        column->addWidget(strategyText(emptyText, st.body, &VlPalette::muted, emptyKey));
    else
        column->addWidget(tileGrid(tiles));
    return box;
}

}  // namespace

// The function returned holds no reference to the page, only a guarded pointer to the snackbar
// host. An empty `retry` means a plain message, a filled one means a failure that can be tried
// again.
StrategySay strategySayFor(QWidget* context) {
    // The window's host, taken as the action starts: its outcome is told after the page has gone.
    return [host = QPointer<VlSnackbarHost>(VlSnackbarHost::of(context))](const QString& text, std::function<void()> retry) {
        // The pointer turns null when the host is destroyed, and then there is nowhere left to
        // show the message.
        if (!host) return;
        if (!retry) {
            strategySay(host, text);
            return;
        }
        // A failure stays until the trainee retries or dismisses it: what they wrote goes again with it.
        host->clear();
        VlSnackBar bar;
        bar.message = text;
        bar.durationMs = 0;
        bar.actionLabel = QStringLiteral("重试");
        bar.onAction = std::move(retry);
        bar.key = QStringLiteral("strategy-write-failed");
        host->show(bar);
    };
}

namespace {

// The strategy just written opens while the trainee is still where they asked for it; elsewhere
// they are told, with the way to it.
void showWritten(const std::shared_ptr<VlRouter>& router, quint64 askedAt, const QString& id, const QString& name,
                 QPointer<VlSnackbarHost> host) {
    // `askedAt` is the id of the route that was current just before the write. The same id now
    // means the trainee has not moved, so opening the new strategy does not pull them away from
    // something else.
    if (router->current().id == askedAt) {
        router->go(strategyDetailLocation(id));
        return;
    }
    if (!host) return;
    VlSnackBar bar;
    bar.message = writes::createStrategy(name).done;
    bar.actionLabel = QStringLiteral("去看");
    // The bar may wait a while for a tap, so it holds the router weakly: it does not keep the
    // router alive, and a tap after the router has gone does nothing.
    bar.onAction = [weak = std::weak_ptr<VlRouter>(router), id] {
        if (const std::shared_ptr<VlRouter> to = weak.lock()) to->push(strategyDetailLocation(id));
    };
    bar.key = QStringLiteral("strategy-written");
    host->show(bar);
}

}  // namespace

// The view sits in the frame, the frame in the scroll area and that in the pull-to-refresh box,
// while the bar stays outside and does not scroll. The scroll area is given back so that a caller
// can line up the bar's actions with it.
QScrollArea* layOutStrategyPage(QWidget* page, VlPageHeader* appBar, VlAsyncView* view, std::function<QCoro::Task<void>()> refetch) {
    auto* frame = new VlPageFrame(view, VlPageFrame::unlimited, Qt::AlignTop | Qt::AlignLeft);
    strategyHeightForWidth(frame);
    QScrollArea* body = vlTransparentScrollArea(frame);
    auto* pull = new VlPullToRefresh(body, std::move(refetch));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    // The stretch gives the scrolling part all the height the bar leaves.
    layout->addWidget(pull, 1);
    return body;
}

void openStrategyDetail(const QString& id) { vlRouter().go(strategyDetailLocation(id)); }

QCoro::Task<bool> editStrategy(QWidget* context, TrainStrategy strategy, StrategySay say) {
    // The sheet writes the edit itself: a write that fails (the sign-in gone meanwhile among the
    // causes) leaves the edit in it, to be saved again.
    const QString id = strategy.id;
    // The id and `say` are captured by value because the sheet keeps this function and may call it
    // more than once, when a first save failed and the trainee saves again.
    StrategySheetSave write = [id, say](StrategyDraft draft) { return saveStrategyEdit(&appContainer(), id, std::move(draft), say); };
    // The second argument is the strategy to edit and the third a template for a new one. Here
    // only the first of the two is set.
    QCoro::Task<std::optional<StrategyDraft>> sheet = showStrategySpecSheet(context, strategy, std::nullopt, std::move(write));
    const std::optional<StrategyDraft> saved = co_await sheet;
    // A draft comes back only when the sheet ended with a save, so false means that it was closed
    // without one.
    co_return saved.has_value();
}

StrategyNewAction::StrategyNewAction(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _button = actionButton(VlButtonVariant::tonal, QStringLiteral("写一个战法"), QStringLiteral("strategy-new"),
                           [this] { fireAndForget(create(), QStringLiteral("write a strategy")); });
    row->addWidget(_button);
}

// Asks for a draft, writes it, then opens or announces the result. The button is blocked during
// the write and not while the sheet is open.
QCoro::Task<void> StrategyNewAction::create() {
    const CancelToken task = _flows.token();
    QCoro::Task<std::optional<StrategyDraft>> sheet = showStrategySpecSheet(this, std::nullopt, std::nullopt);
    const std::optional<StrategyDraft> draft = co_await sheet;
    // Busy is checked after the sheet and not before it, because another run of this flow could
    // have begun its write in the meantime. The draft is empty when the sheet was closed without
    // one.
    if (task->isCancelled() || !draft || _busy) co_return;
    _busy = true;
    _button->setEnabled(false);
    // Router, route id and host are taken before the wait, because this widget may no longer exist
    // after it and could not be asked for them then.
    const std::shared_ptr<VlRouter> router = appContainer().read(routerProvider);
    const quint64 askedAt = router->current().id;
    const QPointer<VlSnackbarHost> host = VlSnackbarHost::of(this);
    QCoro::Task<std::optional<QString>> saved = saveNewStrategy(&appContainer(), *draft, strategySayFor(this));
    const std::optional<QString> id = co_await saved;
    // This stands before the cancel check on purpose: the strategy has been written even if the
    // page has gone, and the call uses locals only. A failed save gives no id, and then nothing is
    // opened.
    if (id) showWritten(router, askedAt, *id, draft->name, host);
    if (task->isCancelled()) co_return;
    _busy = false;
    _button->setEnabled(true);
}

StrategyPage::StrategyPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("strategy-page"));
    auto* appBar = new VlPageHeader(QStringLiteral("战法"), QStringLiteral("strategy-title"));
    // The action is a widget with its own busy flag and its own flows, so creating a strategy from
    // the bar does not take the buttons off the tiles.
    appBar->addAction(new StrategyNewAction);

    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("战法"));
    _view->setOnRetry([] { appContainer().invalidate(strategyCatalogue(appContainer()).book); });
    // The bar's one button ends where the tiles under it do, clear of the scroll bar.
    appBar->alignActionsWith(
        layOutStrategyPage(this, appBar, _view, [] { return refetchStrategyData(strategyCatalogue(appContainer()).book); }));

    // The view has to exist before this point, since the callback runs show(), which fills it. The
    // book is kept in _book because show() is also called for reasons other than a new book.
    _bookWatch = appContainer().listen(
        strategyCatalogue(appContainer()).book,
        [this](const AsyncValue<StrategyBook>& value) {
            _book = value;
            show();
        },
        true);
    _localWatch = appContainer().listen(localStrategiesProvider, [this](const QList<TrainStrategy>&) { show(); });
}

void StrategyPage::show() {
    vlShowAsync<StrategyBook>(_view, _book, [this](const StrategyBook& book, QWidget*) {
        return buildBody(book);
    });
}

QWidget* StrategyPage::buildBody(const StrategyBook& server) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    // The own strategies are read and merged at each build, so one written in this run appears
    // without the server's book being read again.
    const StrategyBook book = bookWithLocalStrategies(&server, appContainer().read(localStrategiesProvider));
    const QList<TrainStrategy> builtins = book.builtin();
    QList<Tile> builtinTiles, mineTiles;
    for (const TrainStrategy& s : builtins) builtinTiles << tileFor(s, book.strategyMinN, false, std::nullopt);
    for (const TrainStrategy& s : book.mine()) {
        // A match named in the strategy's record wins. Only without one is the strategy compared
        // with the built-in ones, which is why `builtins` is worked out before this loop.
        const std::optional<QString> same = s.sameAs ? std::optional<QString>(s.sameAs->name) : sameAsBuiltin(s, builtins);
        mineTiles << tileFor(s, book.strategyMinN, true, same);
    }

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(st.pagePadding);
    column->setSpacing(0);
    column->addWidget(strategyText(QStringLiteral("战法就是一套写清楚的买卖规则。先看懂它，再照着练，最后写一套你自己的。"), st.note,
                                   &VlPalette::muted, QStringLiteral("strategy-intro")));
    column->addSpacing(st.gapSection);
    column->addWidget(group(QStringLiteral("内置名家战法"), QStringLiteral("公开的、用了几十年的规则。点开看它怎么买、怎么卖、历史上赚不赚钱。"),
                            QStringLiteral("服务端没有给内置战法。"), QStringLiteral("strategy-empty-builtin"), builtinTiles));
    column->addSpacing(st.gapSection);
    column->addWidget(group(QStringLiteral("我的战法"), QStringLiteral("你自己写的规则。照它练的局会单独记成绩。"),
                            QStringLiteral("还没有自己的战法 —— 从上面挑一个「以它为模板新建」，或者点右上角那颗「写一个战法」。"),
                            QStringLiteral("strategy-empty-mine"), mineTiles));
    // Takes up spare height below the groups, so they stay at the top of a tall window.
    column->addStretch();
    return body;
}

// Builds one card and gives it back with its row of buttons, which tileGrid needs separately to
// line the rows up. `sameAs` is the name of the built-in strategy with the same rules, or none.
StrategyPage::Tile StrategyPage::tileFor(const TrainStrategy& s, std::optional<int> minimum, bool mine,
                                         const std::optional<QString>& sameAs) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    // The box has no margins, so the tap region inside it reaches the card's edge. The padding is
    // set on the inner column instead, where a click still opens the strategy.
    auto* tile = new StrategyBox(&VlPalette::surface, StrategyBox::Radius::medium, QMargins());
    tile->setObjectName(QStringLiteral("strategy-") + s.id);
    // The tap region fills the card; its buttons take their own clicks.
    auto* open = new VlTapBox([id = s.id] { vlRouter().push(strategyDetailLocation(id)); });
    open->setObjectName(QStringLiteral("strategy-open-") + s.id);
    tile->column()->addWidget(open, 1);
    auto* column = new QVBoxLayout(open);
    column->setContentsMargins(st.cardPadding);
    column->setSpacing(0);

    auto* badge = new StrategyBox(&VlPalette::surface, StrategyBox::Radius::small, st.badgePadding);
    badge->column()->addWidget(strategyText(s.isBuiltin() ? QStringLiteral("内置") : QStringLiteral("我的"), st.small, &VlPalette::faint));
    auto* head = new QHBoxLayout;
    head->setSpacing(st.gapSmall);
    head->addWidget(strategyText(s.name, st.tileTitle, &VlPalette::text), 1);
    head->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(head);
    if (!s.memo.trimmed().isEmpty()) {
        column->addSpacing(st.gapTiny);
        column->addWidget(strategyText(s.memo, st.note, &VlPalette::muted));
    }
    auto* stats = new StrategyStatLine(s, minimum, false);
    stats->setObjectName(QStringLiteral("strategy-stats-") + s.id);
    column->addWidget(stats);
    if (sameAs) {
        column->addSpacing(st.gapTiny);
        column->addWidget(strategyText(QStringLiteral("这条的规则与内置『") + *sameAs + QStringLiteral("』相同"), st.note,
                                       &VlPalette::faint, QStringLiteral("strategy-same-as-") + s.id));
    }
    // A tile made as tall as its neighbour gets its spare height here, which pushes the buttons to
    // the foot of the card.
    column->addStretch();
    // While a write runs, the tile carries no buttons, so no second action can start from it. A
    // tap on the card still opens the strategy.
    if (_busy) return {tile, nullptr};

    QList<QWidget*> buttons;
    // The id and the mode are copied into the handler, so it does not depend on the strategy this
    // function was given by reference.
    buttons << actionButton(VlButtonVariant::tonal, QStringLiteral("按这个战法练"), QStringLiteral("strategy-train-") + s.id,
                            [id = s.id, mode = s.spec ? s.spec->mode : std::nullopt] {
                                vlRouter().push(strategyTrainingLocation(id, mode));
                            });
    // The details are offered only when the standing is ok for the given minimum. An own strategy
    // then has four buttons and a built-in one three; otherwise it is three and two.
    if (s.standing(minimum).ok)
        buttons << actionButton(VlButtonVariant::tertiary, QStringLiteral("细项"), QStringLiteral("strategy-details-") + s.id,
                                [this, s, minimum] { fireAndForget(showStrategyStatDetails(this, s, minimum), QStringLiteral("strategy details")); });
    if (!mine) {
        buttons << actionButton(VlButtonVariant::tertiary, QStringLiteral("以它为模板新建"), QStringLiteral("strategy-copy-") + s.id,
                                [this, s] { fireAndForget(newFromTemplate(s), QStringLiteral("copy a strategy")); });
    } else {
        buttons << actionButton(VlButtonVariant::tertiary, QStringLiteral("改"), QStringLiteral("strategy-edit-") + s.id,
                                [this, s] { fireAndForget(edit(s), QStringLiteral("edit a strategy")); });
        buttons << actionButton(VlButtonVariant::tertiary, QStringLiteral("归档"), QStringLiteral("strategy-archive-") + s.id,
                                [this, s] { fireAndForget(archive(s), QStringLiteral("archive a strategy")); });
    }
    column->addSpacing(st.gapSmall);
    QWidget* actions = strategyFlow(buttons, st.gapSmall, st.gapHair);
    column->addWidget(actions);
    return {tile, actions};
}

// Busy is read while the tiles are built, so a change has to go through here to reach the screen.
// Setting the same value again returns early and spares a rebuild.
void StrategyPage::setBusy(bool busy) {
    if (_busy == busy) return;
    _busy = busy;
    show();
}

// The strategy serves as the template and is itself left as it is: the sheet gives back a new
// draft. It is taken by value, because the tile whose button started this may be rebuilt while the
// sheet is open.
QCoro::Task<void> StrategyPage::newFromTemplate(TrainStrategy strategy) {
    const CancelToken task = _flows.token();
    QCoro::Task<std::optional<StrategyDraft>> sheet = showStrategySpecSheet(this, std::nullopt, strategy);
    const std::optional<StrategyDraft> draft = co_await sheet;
    // Nothing was marked busy while the sheet was open, so another flow may be writing by now. In
    // that case this draft is not written.
    if (task->isCancelled() || !draft || _busy) co_return;
    setBusy(true);
    const std::shared_ptr<VlRouter> router = appContainer().read(routerProvider);
    const quint64 askedAt = router->current().id;
    const QPointer<VlSnackbarHost> host = VlSnackbarHost::of(this);
    QCoro::Task<std::optional<QString>> saved = saveNewStrategy(&appContainer(), *draft, strategySayFor(this));
    const std::optional<QString> id = co_await saved;
    // As in StrategyNewAction::create, the result is told before the cancel check and with locals
    // only, so it reaches the trainee even after this page has gone.
    if (id) showWritten(router, askedAt, *id, draft->name, host);
    if (task->isCancelled()) co_return;
    setBusy(false);
}

QCoro::Task<void> StrategyPage::edit(TrainStrategy strategy) {
    if (_busy) co_return;
    const CancelToken task = _flows.token();
    // Busy begins before the sheet opens, unlike in newFromTemplate, because here the sheet does
    // the writing itself. The buttons are therefore away for the whole time it is open.
    setBusy(true);
    QCoro::Task<bool> edited = editStrategy(this, strategy, strategySayFor(this));
    // The answer is not used: saved or closed, the next step is to end busy.
    co_await edited;
    if (!task->isCancelled()) setBusy(false);
}

QCoro::Task<void> StrategyPage::archive(TrainStrategy strategy) {
    const CancelToken task = _flows.token();
    QCoro::Task<bool> asked = confirmArchive(this, strategy.name);
    const bool confirmed = co_await asked;
    // The confirmation comes first and busy is checked after it, so cancelling the question
    // changes nothing on the page. A write begun elsewhere on this page meanwhile makes this one
    // stop here.
    if (task->isCancelled() || !confirmed || _busy) co_return;
    setBusy(true);
    QCoro::Task<bool> archived = archiveStrategy(&appContainer(), strategy, strategySayFor(this));
    co_await archived;
    // The buttons come back whether the archiving worked or failed; a cancelled flow leaves the
    // page untouched, as it may be gone.
    if (!task->isCancelled()) setBusy(false);
}

}  // namespace vl
