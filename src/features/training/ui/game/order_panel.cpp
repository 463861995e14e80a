#include "features/training/ui/game/order_panel.h"

#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "design/controls/vl_arrival_guard.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_option_chip.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_wrap.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_icons.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/bracket_sheet.h"
#include "features/training/ui/game/game_commands.h"
#include "features/training/ui/game/ledger_parts.h"
#include "features/training/ui/game/reason_row.h"
#include "features/training/ui/game/training_keys.h"
#include "features/training/ui/game/training_widgets.h"
#include "features/training/ui/intraday_panel.h"
#include "kline/chart/chart_controller.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <tuple>
#include <utility>

namespace vl {

namespace {

void keepRoomWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

std::optional<QString> keyCap(const QString& label, bool show) {
    return show ? std::optional<QString>(label) : std::nullopt;
}

QCoro::Task<bool> confirmSettle(QWidget* context, int remaining) {
    const std::function<QWidget*(VlSheetRoute*)> builder = [remaining](VlSheetRoute* route) -> QWidget* {
        const TrainingStyle& st = trStyle();
        QWidget* body = trColumn([&](QVBoxLayout* column) {
            column->addWidget(trText(QStringLiteral("还有 %1 根没走。结算后这一局就定了，马上看揭晓和复盘。").arg(remaining), st.f14,
                                     &VlPalette::muted));
        }, st.gapMedium);
        QWidget* footer = trRow([&](QHBoxLayout* row) {
            row->addStretch();
            auto* cancel = new VlButton(VlButtonVariant::tertiary, QStringLiteral("继续打"));
            cancel->setObjectName(QStringLiteral("settle-early-cancel"));
            QObject::connect(cancel, &QPushButton::clicked, route, [route] { route->close(false); });
            auto* ok = new VlButton(VlButtonVariant::focus, QStringLiteral("结算"));
            ok->setObjectName(QStringLiteral("settle-early-confirm"));
            QObject::connect(ok, &QPushButton::clicked, route, [route] { route->close(true); });
            row->addWidget(cancel);
            row->addWidget(ok);
        }, trStyle().gapSmall);
        auto* sheet = new VlSheet(body, footer, 0.6, 420.0);
        sheet->setTitle(trText(QStringLiteral("现在结算？"), st.title, &VlPalette::text), st.gapMedium);
        sheet->setObjectName(QStringLiteral("settle-early-dialog"));
        return sheet;
    };
    QCoro::Task<std::optional<bool>> shown = showVlSheet<bool>(VlSheetId::settleConfirm, context, builder);
    const std::optional<bool> answer = co_await shown;
    co_return answer.value_or(false);
}

// Settles after the trainee confirms, but only while the same game is still on and unfinished.
QCoro::Task<void> settleEarly(QPointer<QWidget> context, GameCommands* commands) {
    const GameMoment before = commands->moment();
    if (!before.view || !context) co_return;
    const QString id = before.view->sessionId;
    commands->desk().stopPlay();
    const bool yes = co_await confirmSettle(context, before.view->totalBars - before.view->cursor);
    if (!yes || !context) co_return;
    const GameMoment now = commands->moment();
    if (!now.view || now.view->sessionId != id || now.locked()) co_return;
    co_await commands->settle();
}

QCoro::Task<void> editBracket(QPointer<QWidget> context, GameCommands* commands) {
    const GameMoment before = commands->moment();
    if (!before.view || !context) co_return;
    const SessionView view = *before.view;
    commands->desk().stopPlay();
    QCoro::Task<std::optional<BracketChoice>> shown = showBracketSheet(context, view);
    const std::optional<BracketChoice> choice = co_await shown;
    if (!choice || !context) co_return;
    // The answer was given for that position: drop it when the game moved on underneath.
    const GameMoment now = commands->moment();
    if (!now.view || now.view->sessionId != view.sessionId || now.locked()) co_return;
    if ((now.view->qty > 0) != (view.qty > 0) || (now.view->qty < 0) != (view.qty < 0)) co_return;
    co_await commands->setBracket(choice->stopLoss, choice->takeProfit);
}

std::optional<QString> focusNote() {
    const AsyncValue<std::optional<TrainFocus>> focus = appContainer().read(focusProvider);
    if (const auto* f = focus.valueOrNull(); f && *f && !(*f)->note.isEmpty()) return (*f)->note;
    return std::nullopt;
}

// The note the trainee pinned in a review, with its pin.
QWidget* focusLine(const QString& note) {
    const TrainingStyle& st = trStyle();
    return trRow([&](QHBoxLayout* row) {
        auto* pin = new VlIconView(QStringLiteral("push_pin"), st.iconMedium);
        pin->setColorRole(&VlPalette::accent);
        row->addWidget(pin, 0, Qt::AlignTop);
        row->addWidget(trText(note, st.f12, &VlPalette::accent, QStringLiteral("focus-line"), 2), 1);
    }, st.gapTiny);
}

QWidget* orderActions(GameCommands& commands, const GameMoment& m, LiveFields& fields, bool narrow) {
    const TrainingStyle& st = trStyle();
    const auto shapeOf = [](const GameMoment& now) {
        return std::tuple(now.view->sessionId, focusNote(), now.view->qty < 0, now.view->allowShort);
    };
    fields.keepShape(m, shapeOf);
    const SessionView& view = *m.view;
    // One line, each button an equal share, its label drawn smaller short of room.
    return trShareRow([&](TrShareLayout* row) {
        auto* buy = new TrActionButton(QStringLiteral("买入"), &VlPalette::up, false, keyCap(QStringLiteral("B"), true),
                                       QStringLiteral("order-buy"));
        QObject::connect(buy, &QPushButton::clicked, buy, [&commands] { commands.buy(); });
        row->addShare(buy, 1);
        auto* sell = new TrActionButton(view.qty < 0 ? QStringLiteral("平空") : QStringLiteral("卖出"), &VlPalette::down,
                                        false, keyCap(QStringLiteral("S"), true), QStringLiteral("order-sell"));
        QObject::connect(sell, &QPushButton::clicked, sell, [&commands] { commands.close(); });
        row->addShare(sell, 1);
        fields.bind(m, [buy, sell](const GameMoment& now) {
            buy->setEnabled(now.canBuy());
            sell->setEnabled(now.canClose());
        });
        if (view.allowShort) {
            auto* shortButton = new TrActionButton(QStringLiteral("做空"), std::nullopt, true, keyCap(QStringLiteral("D"), true), {});
            QObject::connect(shortButton, &QPushButton::clicked, shortButton, [&commands] { commands.shortSell(); });
            row->addShare(shortButton, 1);
            fields.bind(m, [shortButton](const GameMoment& now) { shortButton->setEnabled(now.canShort()); });
        }
    }, narrow ? st.gapMedium : st.gapSmall);
}

QWidget* advanceButtons(GameCommands& commands, const GameMoment& m, LiveFields& fields) {
    const TrainingStyle& st = trStyle();
    const auto shapeOf = [](const GameMoment& now) { return std::tuple(now.atEnd(), now.view->qty != 0, now.view->playedBars >= 1); };
    fields.keepShape(m, shapeOf);
    const SessionView& view = *m.view;
    const int spacing = st.gapTiny + st.gapHair;
    const QString label = m.atEnd() ? QStringLiteral("结算 →") : view.qty != 0 ? QStringLiteral("持有 →") : QStringLiteral("观望 →");
    auto* next = new TrActionButton(label, std::nullopt, true, keyCap(QStringLiteral("H"), !m.atEnd()), QStringLiteral("btn-next-bar"));
    QObject::connect(next, &QPushButton::clicked, next, [&commands] { commands.advance(); });
    auto* five = new TrActionButton(QStringLiteral("+5"), std::nullopt, true, keyCap(QStringLiteral("N"), !m.atEnd()),
                                    QStringLiteral("btn-step5"));
    QObject::connect(five, &QPushButton::clicked, five, [&commands] { commands.step(5); });
    fields.bind(m, [next, five](const GameMoment& now) {
        next->setEnabled(!now.locked());
        five->setEnabled(now.canStep());
    });
    auto* another = new TrActionButton(QStringLiteral("换一局"), std::nullopt, true, std::nullopt, QStringLiteral("btn-new-game"));
    QObject::connect(another, &QPushButton::clicked, another, [&commands] { commands.newGame(); });
    fields.bind(m, [another](const GameMoment& now) { another->setEnabled(!now.busy); });
    // "结算" is offered from the first step until the last bar. It ends the line, and while it is
    // away "换一局" reaches over its room: the line is always full, and the buttons before it stand
    // in the same places whether it shows or not.
    auto* settle = new TrActionButton(QStringLiteral("结算"), std::nullopt, true, std::nullopt, QStringLiteral("btn-settle-early"));
    QObject::connect(settle, &QPushButton::clicked, settle, [&commands, settle] {
        fireAndForget(settleEarly(QPointer<QWidget>(settle->window()), &commands), QStringLiteral("提前结算"));
    });
    if (m.atEnd() || view.playedBars < 1) settle->hide();
    fields.bind(m, [settle](const GameMoment& now) { settle->setEnabled(!now.locked()); });
    // At the last bar "换一局" comes over where "结算" stood, under a pointer that may be on its way
    // to settle: a click meant for that must not start another game.
    if (m.atEnd()) VlArrivalGuard::hold(another);
    return trShareRow([&](TrShareLayout* row) {
        row->addShare(next, 2);
        row->addShare(five, 1);
        row->addShare(another, 1);
        row->addShare(settle, 1);
    }, spacing);
}

// Some day of a day-bar game has its minute bars: the minute entry may show.
bool hasMinuteDays(const SessionView& view) {
    return !view.isMinute() && view.minuteDays && view.minuteDays->contains(true);
}

// What comes and goes under the advance row: the minute entry of the selected day, on a line of
// its own, and the line that says what "结算" does, from the first step on. Those shown stand one
// under the other from the top; the room of both is kept, so that nothing around the tier moves.
QWidget* advanceNotes(const OrderPanelHooks& hooks, const GameMoment& m) {
    const TrainingStyle& st = trStyle();
    const SessionView& view = *m.view;
    VlChartController* chart = hooks.chart ? hooks.chart() : nullptr;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("advance-notes"));
    auto* cell = new QGridLayout(box);
    cell->setContentsMargins(0, 0, 0, 0);
    auto* shown = new QVBoxLayout;
    shown->setSpacing(st.gapTiny);
    auto* kept = new QVBoxLayout;
    kept->setSpacing(st.gapTiny);
    // Never shown, only measured: a hidden widget that keeps its room.
    const auto keepRoomOf = [&](QWidget* part) {
        keepRoomWhenHidden(part);
        part->hide();
        kept->addWidget(part);
    };
    if (chart) {
        auto* entry = new IntradayEntry(*chart, hooks.openIntraday);
        // One width for every bar number. In a game with minute bars its line stays on a day
        // without them, so that the line under it and the tier's foot stand still from bar to bar;
        // in a game without any, it goes.
        entry->keepRoom(view.totalBars);
        QSizePolicy policy = entry->sizePolicy();
        policy.setRetainSizeWhenHidden(hasMinuteDays(view));
        entry->setSizePolicy(policy);
        shown->addWidget(entry, 0, Qt::AlignLeft);
        // A minute game's bars have no minutes of their own to wait for.
        if (!view.isMinute()) keepRoomOf(new VlButton(VlButtonVariant::chip, QStringLiteral("看分时 #8")));
    }
    const QString what = QStringLiteral("结算 = 按现价立刻结束本局并揭晓，不可逆");
    VlTextLabel* hint = trText(what, st.f11, &VlPalette::faint, QStringLiteral("order-acthint"));
    if (!m.atEnd() && view.playedBars < 1) hint->hide();
    shown->addWidget(hint);
    shown->addStretch(1);
    keepRoomOf(trText(what, st.f11, &VlPalette::faint));
    cell->addLayout(shown, 0, 0);
    cell->addLayout(kept, 0, 0);
    return box;
}

// The autoplay button with the speed chips beside it when all five fit there, else below it.
class PlaybackRow : public QWidget {
public:
    PlaybackRow(GameCommands& commands, const GameMoment& m, LiveFields& fields) {
        const TrainingStyle& st = trStyle();
        const bool playing = commands.desk().playing();
        _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        _layout->setContentsMargins(0, 0, 0, 0);
        _layout->setSpacing(st.gapSmall);
        auto* button = new TrActionButton(playing ? QStringLiteral("‖ 暂停") : QStringLiteral("▶ 自动"), std::nullopt, !playing,
                                          keyCap(QStringLiteral("A"), true), QStringLiteral("btn-autoplay"));
        button->setFixedWidth(st.autoplayWidth);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        fields.bind(m, [button, playing](const GameMoment& now) { button->setEnabled(!now.busy || playing); });
        QObject::connect(button, &QPushButton::clicked, button, [&commands] { commands.toggleAutoplay(); });
        _layout->addWidget(button, 0, Qt::AlignTop | Qt::AlignLeft);
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("speed-chips"));
        auto* wrap = new VlWrap(st.gapTiny, st.gapTiny, holder);
        const PlaySpeedChoice current = commands.desk().speed();
        QList<VlOptionChip*> chips;
        int widest = 0;
        for (const PlaySpeedChoice& speed : commands.desk().speeds()) {
            auto* chip = new VlOptionChip(
                speed.label, speed.id == current.id, [&commands, id = speed.id] { commands.desk().setSpeed(id); },
                &trSpeedChipStyle);
            chip->setObjectName(QStringLiteral("speed-") + speed.id);
            widest = std::max(widest, chip->sizeHint().width());
            chips.append(chip);
            wrap->addWidget(chip);
        }
        for (VlOptionChip* chip : chips) chip->setFixedWidth(widest);
        _layout->addWidget(holder, 1);
        _oneRow = st.autoplayWidth + st.gapSmall + int(chips.size()) * widest + int(chips.size() - 1) * st.gapTiny;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const bool oneRow = width() >= _oneRow;
        const auto direction = oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (_layout->direction() == direction) return;
        _layout->setDirection(direction);
        // 8 px beside the button, 4 px below it.
        _layout->setSpacing(oneRow ? trStyle().gapSmall : trStyle().gapTiny);
    }

private:
    QBoxLayout* _layout;
    int _oneRow = 0;
};

QWidget* playbackRow(GameCommands& commands, const GameMoment& m, LiveFields& fields) {
    // Autoplay and its speed change through a refresh, which builds the panel anew.
    fields.keepShape(m, [&commands](const GameMoment&) { return std::pair(commands.desk().playing(), commands.desk().speed().id); });
    return new PlaybackRow(commands, m, fields);
}

}  // namespace

QWidget* buildTierOneContent(GameCommands& commands, const OrderPanelHooks& hooks, const GameMoment& m, LiveFields& fields,
                             bool withNote, bool narrow) {
    const TrainingStyle& st = trStyle();
    const std::optional<QString> note = withNote ? focusNote() : std::nullopt;
    QWidget* content = trColumn([&](QVBoxLayout* column) {
        if (note) column->addWidget(focusLine(*note));
        column->addWidget(orderActions(commands, m, fields, narrow));
        column->addWidget(trColumn([&](QVBoxLayout* advance) {
            advance->addWidget(advanceButtons(commands, m, fields));
            fields.keepShape(m, [](const GameMoment& now) { return hasMinuteDays(*now.view); });
            advance->addWidget(advanceNotes(hooks, m));
        }, st.gapTiny));
    }, st.gapSmall);
    return content;
}

namespace {

// Whether a reason goes with the next order, while one can be placed: at the last bar and after
// the game nothing can be bought, and the head says nothing.
std::optional<QString> tierOneHint(const GameMoment& m) {
    if (m.finished() || m.atEnd()) return std::nullopt;
    return reasonTierHint(appContainer().read(reasonPickProvider));
}

}  // namespace

TierOne::TierOne(QWidget* content, const GameMoment& m, QWidget* parent)
    : OrderTier(1, QStringLiteral("现在能做"), content, false, tierOneHint(m), parent) {
    // A line under the buttons that comes or goes moves the foot of the box.
    if (QWidget* notes = findChild<QWidget*>(QStringLiteral("advance-notes")))
        for (QWidget* part : notes->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) part->installEventFilter(this);
}

int TierOne::footRoom() const {
    const QWidget* notes = findChild<QWidget*>(QStringLiteral("advance-notes"));
    if (!notes) return 0;
    int used = -trStyle().gapTiny;  // nothing shown: the gap above the notes goes too
    for (const QWidget* part : notes->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The minute entry away for a day keeps its line inside the box.
        const bool entryRoom = qobject_cast<const IntradayEntry*>(part) && part->sizePolicy().retainSizeWhenHidden();
        if (part->isVisibleTo(notes) || entryRoom) used = std::max(used, part->geometry().bottom() + 1);
    }
    return std::max(0, notes->height() - used);
}

bool TierOne::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize) update();
    return OrderTier::eventFilter(watched, event);
}

PinnedTier::PinnedTier(GameCommands& commands, const OrderPanelHooks& hooks, const GameMoment& m, bool narrow, QWidget* parent)
    : PinnedTier(commands, hooks, m, narrow, LiveFields(), parent) {}

// Pinned at the bottom, the tier grows upwards: the note stands above the buttons there.
PinnedTier::PinnedTier(GameCommands& commands, const OrderPanelHooks& hooks, const GameMoment& m, bool narrow, LiveFields fields,
                       QWidget* parent)
    : TierOne(buildTierOneContent(commands, hooks, m, fields, true, narrow), m, parent), _fields(std::move(fields)) {
    setObjectName(QStringLiteral("pinned-tier"));
    if (VlTextLabel* hint = findChild<VlTextLabel*>(QStringLiteral("tier-hint-1")))
        _pickWatch = appContainer().listen(reasonPickProvider, [hint](const ReasonPick& pick) { hint->setText(reasonTierHint(pick)); });
}

bool PinnedTier::showMoment(const GameMoment& m) { return _fields.show(m); }

void PinnedTier::showBusy(const GameMoment& m) { _fields.apply(m); }

OrderPanel::OrderPanel(GameCommands& commands, OrderPanelHooks hooks, QWidget* parent)
    : QWidget(parent), _commands(commands), _hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("order-panel"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _pctWatch = appContainer().listen(orderPctProvider, [this](double) { refresh(); });
    _pickWatch = appContainer().listen(reasonPickProvider, [this](const ReasonPick&) { refresh(); });
}

void OrderPanel::setGame(const SessionView& view, bool busy, bool pinned, bool paramsFirst) {
    if (!_view || _view->sessionId != view.sessionId) {
        _showAllFills = false;
        _finishedError.reset();
        // An open fold stays open into the next game while it stays on screen (the autoplay fold
        // of 换一局); one that leaves forgets it in rebuild().
    }
    if (view.isFinished() && !(_view && _view->sessionId == view.sessionId && _view->isFinished()))
        _finishedSince = Scheduler::current().nowMs();
    if (!_reasonsWatch.active() || _reasonsShort != view.allowShort) {
        _reasonsShort = view.allowShort;
        _reasonsWatch = appContainer().listen(reasonsProvider(view.allowShort),
                                              [this](const AsyncValue<QList<TrainReason>>&) { refresh(); });
    }
    const bool sameFrame = _content && _view && _view->sessionId == view.sessionId && pinned == _pinned &&
                           paramsFirst == _paramsFirst && !_builtFinished && !view.isFinished();
    _view = view;
    _busy = busy;
    _pinned = pinned;
    _paramsFirst = paramsFirst;
    if (sameFrame && sideBySide() == _builtSideBySide && _fields.show(GameMoment{&*_view, _busy})) return;
    rebuild();
}

void OrderPanel::refresh() {
    if (_view) rebuild();
}

bool OrderPanel::fitsTwoColumns(int width) {
    const TrainingStyle& st = trStyle();
    return width >= 2 * st.deskColumnMin + st.tierGap;
}

bool OrderPanel::sideBySide() const { return _view && _paramsFirst && !_view->isFinished() && fitsTwoColumns(width()); }

void OrderPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_view && sideBySide() != _builtSideBySide) QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void OrderPanel::showBusy() {
    _busy = true;
    if (!_view) return;
    // Each control takes what busy means for it: the order and advance buttons go off, the
    // minute entry and the speed chips stay, the autoplay button stays only to pause.
    _fields.apply(GameMoment{&*_view, true});
    if (_orderSlider) _orderSlider->setEnabled(false);
}

void OrderPanel::rebuild() {
    const TrainingStyle& st = trStyle();
    const bool finished = _view->isFinished();
    const TrFocusCarry focus(_content);
    // The panel built anew stands where the old one was scrolled to: the focus handed on to a
    // control at the edge of the view must not scroll every other control away under the pointer.
    auto* scroll = parentWidget() ? qobject_cast<QAbstractScrollArea*>(parentWidget()->parentWidget()) : nullptr;
    const int scrolled = scroll ? scroll->verticalScrollBar()->value() : 0;
    _builtSideBySide = sideBySide();
    _builtFinished = finished;
    _fields.clear();
    const auto tierOne = [&]() -> QWidget* {
        if (finished)
            return new OrderTier(1, QStringLiteral("现在能做"), finishedActions(), false, tierOneHint({&*_view, _busy}));
        return new TierOne(buildTierOneContent(_commands, _hooks, {&*_view, _busy}, _fields, false, VlLayout::of(this).narrow),
                           {&*_view, _busy});
    };
    // Tier 1 of a running game stands first, in view, with nothing above it that comes or goes;
    // the note pinned in a review ends the column, where its coming moves nothing.
    const std::optional<QString> note = _pinned || finished ? std::nullopt : focusNote();
    // Every card ends under its content; the room the ledger has left to grow into lies below the
    // cards, outside them.
    QWidget* next = trColumn([&](QVBoxLayout* column) {
        if (_builtSideBySide) {
            QWidget* left = trColumn([&](QVBoxLayout* leftColumn) {
                if (!_pinned) leftColumn->addWidget(tierOne());
                leftColumn->addWidget(tierTwo());
                if (note) leftColumn->addWidget(focusLine(*note));
                leftColumn->addStretch(1);  // tier 2 keeps to its chips beside the taller ledger
            }, st.tierGap);
            column->addWidget(trRow([&](QHBoxLayout* row) {
                row->addWidget(left, 1, Qt::AlignTop);
                row->addWidget(tierThree(), 1, Qt::AlignTop);
            }, st.tierGap));
        } else {
            // The order size and the reasons stand above the ledger in every layout: under it,
            // which grows with the fills and the position, they would move under the pointer.
            if (!finished && !_pinned) column->addWidget(tierOne());
            if (!finished) column->addWidget(tierTwo());
            column->addWidget(tierThree());
            if (finished && !_pinned) column->addWidget(tierOne());
            if (note) column->addWidget(focusLine(*note));
        }
        column->addStretch(1);
    }, st.tierGap);
    // A finished game's exits stand where its buttons stood, pinned under the panel.
    if (_footTier) {
        _footTier->hide();
        _footTier->deleteLater();
    }
    _footTier = finished && _pinned ? tierOne() : nullptr;
    if (_content) {
        delete _column->replaceWidget(_content, next);  // the old content's layout item is ours to free
        _content->hide();
        _content->deleteLater();
    } else {
        _column->addWidget(next);
    }
    _content = next;
    next->show();  // now, not a turn later: the body sizes the panel from it at once
    focus.into(next);
    if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
    const std::tuple arrangement(_builtSideBySide, _pinned, _paramsFirst);
    if (std::exchange(_builtArrangement, arrangement).value_or(arrangement) != arrangement) emit rearranged();
    emit rebuilt();
}

// Whether a control stands below tier 2 in its column: the ledger does, unless it stands in a
// column of its own beside it.
bool OrderPanel::controlBelowTierTwo() const { return !_builtSideBySide; }

QWidget* OrderPanel::tierTwo() {
    const GameMoment m{&*_view, _busy};
    const double fraction = appContainer().read(orderPctProvider);
    const AsyncValue<QList<TrainReason>> reasons = appContainer().read(reasonsProvider(_view->allowShort));
    // The reasons and the order size are read here; their changes come as a refresh.
    _fields.keepShape(m, [](const GameMoment& now) { return std::tuple(now.locked(), now.blocked(), now.view->qty != 0); });
    QWidget* orderSlider = nullptr;
    QWidget* slider = positionSlider(
        m, fraction,
        m.locked() ? std::function<void(double)>() : [this](double f) { _commands.setOrderPct(f); }, _fields,
        &orderSlider);
    _orderSlider = orderSlider;
    auto* why = new ReasonRow(reasonsOrEmpty(reasons), appContainer().read(reasonPickProvider),
                              [](const TrainReason& reason) { appContainer().notifier(reasonPickProvider).toggle(reason); },
                              _view->qty != 0, !m.blocked(), reasons.isLoading(), VlLayout::of(this).narrow, controlBelowTierTwo(),
                              _reasonRow ? _reasonRow->looks() : QHash<QString, ReasonChipLook>());
    _reasonRow = why;
    _fields.bind(m, [why](const GameMoment& now) { why->setChipsEnabled(!now.blocked()); });
    // The reasons, which grow by the closing ones with a position, end the tier: above the slider
    // they would move it, or keep an empty band for that.
    QWidget* content = trColumn([&](QVBoxLayout* column) {
        column->addWidget(slider);
        column->addWidget(why);
    });
    return new OrderTier(2, QStringLiteral("定参数"), content, false,
                         kHasHardwareKeyboard ? std::optional<QString>(QStringLiteral("按 1–4 直接设仓位")) : std::nullopt);
}

QWidget* OrderPanel::tierThree() {
    const TrainingStyle& st = trStyle();
    const SessionView& view = *_view;
    const GameMoment m{&view, _busy};
    // A fold that leaves forgets that it was open: when it comes back (the first fill of the next
    // game, the next game's autoplay) it comes folded, as a new one does.
    const QString fillsKey = QStringLiteral("fold-fills"), playbackKey = QStringLiteral("fold-playback");
    if (view.fills.isEmpty()) _openFolds.remove(fillsKey);
    if (m.finished() || m.atEnd()) _openFolds.remove(playbackKey);
    const auto fold = [this](const QString& key, const QString& title, QWidget* child, QWidget* summary) {
        return new TrFold(key, title, child, summary, _openFolds.contains(key), [this, key](bool open) {
            if (open) _openFolds.insert(key);
            else _openFolds.remove(key);
        }, VlLayout::of(this).narrow);
    };
    // Fills, the position and the bracket come and go with few answers: those build the ledger anew.
    _fields.keepShape(m, [](const GameMoment& now) {
        const SessionView& v = *now.view;
        return std::tuple(v.liquidationPrice.has_value(), v.fills, now.atEnd(), v.qty != 0, v.takeProfit, v.stopLoss,
                          suggestsQuickStop(v), now.locked(), v.avgCost);
    });
    const auto addBracketRow = [&](QVBoxLayout* column) {
        if (view.qty == 0 || m.finished()) return;
        QPointer<QWidget> self(this);
        QWidget* row = bracketRow(
            view, m.locked(),
            [this, self] { fireAndForget(editBracket(QPointer<QWidget>(window()), &_commands), QStringLiteral("止盈止损")); },
            [this, cost = view.avgCost] {
                fireAndForget(_commands.setBracket(quickStopPrice(cost), std::nullopt), QStringLiteral("一键止损"));
            });
        column->addWidget(row);
        if (m.locked()) return;
        // Going busy runs only the bound setters: the row and its quick stop, which the session
        // would turn away while a step is out, go off with the other actions until the answer.
        QWidget* quick = row->findChild<QWidget*>(QStringLiteral("bracket-adopt-quick"));
        const bool offered = quick && !quick->isHidden();
        _fields.bind(m, [row, quick, offered](const GameMoment& now) {
            row->setEnabled(!now.locked());
            if (quick) quick->setVisible(offered && !now.locked());
        });
    };
    // The folds stand first, in the order they come with the game: the autoplay fold (from the
    // start; its room kept at the last bar, where it goes), then the fills once there are any. The
    // cards follow, and the liquidation line and the bracket row of a position end the ledger:
    // they come and go with the position, as the card's lines above them do.
    QWidget* content = trColumn([&](QVBoxLayout* column) {
        if (!m.finished()) {
            VlTextLabel* summary = trText(_commands.desk().speed().label, vlFigureFont({12}), &VlPalette::muted,
                                          QStringLiteral("playback-summary"));
            QWidget* playback = fold(playbackKey, QStringLiteral("自动播放 · 速度"),
                                     playbackRow(_commands, m, _fields), summary);
            keepRoomWhenHidden(playback);
            if (m.atEnd()) playback->hide();
            column->addWidget(playback);
        }
        if (!view.fills.isEmpty())
            column->addWidget(fold(fillsKey, QStringLiteral("本局成交（%1）").arg(view.fills.size()),
                                   fillList(view.fills, view.priceDigits(), _showAllFills, [this] {
                                       _showAllFills = !_showAllFills;
                                       QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
                                   }),
                                   nullptr));
        column->addWidget(pnlCard(m, _fields));
        column->addWidget(statGrid(m, _fields));
        column->addWidget(dayStrip(m, _fields));
        if (view.liquidationPrice) column->addWidget(liquidationBar(m, _fields));
        addBracketRow(column);
    }, st.gapSmall);
    return new OrderTier(3, QStringLiteral("这一局的账本"), content, true, QStringLiteral("折叠不丢"));
}

QWidget* OrderPanel::finishedActions() {
    const TrainingStyle& st = trStyle();
    const SessionView& view = *_view;
    const bool running = _finishedRunning;
    const GameMoment m{&view, _busy};
    return trColumn([&](QVBoxLayout* column) {
        column->addWidget(trText(QStringLiteral("这一局打完了"), st.f14Strong, &VlPalette::text));
        if (_finishedError) column->addWidget(trText(*_finishedError, st.f12, vlErrorRole, QStringLiteral("finished-error")));
        _finishedButtons = trShareRow([&](TrShareLayout* row) {
            const auto add = [&](const QString& label, const QString& key, std::function<void()> act) {
                auto* button = new TrActionButton(label, std::nullopt, true, std::nullopt, key);
                _fields.bind(m, [button, running](const GameMoment& now) { button->setEnabled(!running && !now.busy); });
                QObject::connect(button, &QPushButton::clicked, button, std::move(act));
                row->addShare(button, 1);
            };
            add(QStringLiteral("看复盘"), QStringLiteral("btn-finished-review"), [this, id = view.sessionId] {
                if (_hooks.openReview) _hooks.openReview(id);
            });
            add(QStringLiteral("重打这一局"), QStringLiteral("btn-finished-replay"), [this, id = view.sessionId] {
                runFinished(_commands.desk().replay(id));
            });
            add(QStringLiteral("换一局"), QStringLiteral("btn-finished-new"), [this, mode = view.mode] {
                runFinished(_commands.desk().newGame(mode));
            });
        }, st.gapTiny + st.gapHair);
        // They come up where the buttons that ended the game stood, under a pointer still clicking.
        VlArrivalGuard::hold(_finishedButtons, _finishedSince);
        column->addWidget(_finishedButtons);
    }, st.gapSmall);
}

void OrderPanel::runFinished(QCoro::Task<void> action) {
    if (_finishedRunning) return;
    _finishedRunning = true;
    _finishedError.reset();
    refresh();
    fireAndForget(awaitFinished(QPointer<OrderPanel>(this), std::move(action)), QStringLiteral("结束后的操作"));
}

QCoro::Task<void> OrderPanel::awaitFinished(QPointer<OrderPanel> self, QCoro::Task<void> action) {
    bool failed = false;
    try {
        co_await std::move(action);
    } catch (...) {
        failed = true;
    }
    if (!self) co_return;
    self->_finishedRunning = false;
    if (failed) self->_finishedError = kFinishedFailure;
    self->refresh();
}

}  // namespace vl
