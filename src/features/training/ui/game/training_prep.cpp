/*
 * Builds the page shown before a game: the conditions of the coming one, buttons to pick a
 * strategy, begin or resume, and in a wide window a guide beside them. The page does not change
 * its own choices: a click goes out through the callbacks in PrepInputs, and a new choice comes
 * back through setInputs. Provider listeners, setInputs and a crossed width limit all lead to
 * rebuild, which makes the whole content afresh and reads the provider values again instead of
 * updating widgets in place.
 */
#include "features/training/ui/game/training_prep.h"

#include "core/async/fire_and_forget.h"
#include "core/text/number_format.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_option_chip.h"
#include "design/feedback/vl_failure_view.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_icons.h"
#include "features/strategy/model/strategy_hooks.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/help_sheets.h"
#include "features/training/ui/game/training_widgets.h"

#include <QPointer>
#include <QScrollArea>
#include <cmath>

namespace vl {

// Comparing with the floor picks the number of decimals. Anything that is not whole gets exactly
// one, so a value such as 2.25 cannot show its last digit.
QString leverageText(double x) {
    return x == std::floor(x) ? formatFixed(x, 0) : formatFixed(x, 1);
}

// Gives one to three lines. The settlement line is there for either value of tPlusOne, while short
// selling and leverage are named only when the mode has them; a maxLeverage of exactly 1 means no
// leverage and adds no line.
QStringList prepRules(const TrainMode& mode) {
    QStringList lines;
    lines << (mode.tPlusOne ? QStringLiteral("T+1：当天买的，下一个交易日才能卖") : QStringLiteral("T+0：当天买的，当天就能卖"));
    if (mode.allowShort) lines << QStringLiteral("可以做空");
    if (mode.maxLeverage > 1) lines << QStringLiteral("最高 ") + leverageText(mode.maxLeverage) + QStringLiteral(" 倍杠杆");
    return lines;
}

namespace {

// Returns a copy, not the pointer, because a caller may pass a temporary AsyncValue straight from
// read(), and a pointer into it would dangle after the statement. An empty result means only that
// there is no value; callers ask hasError() themselves to tell a failure from a wait.
template <class T>
std::optional<T> loaded(const AsyncValue<T>& value) {
    if (const T* v = value.valueOrNull()) return *v;
    return std::nullopt;
}

// Parameters are taken by value because they must outlive the suspension while the picker is open:
// setInputs may replace the page's own callback in the meantime.
QCoro::Task<void> pickStrategy(QPointer<QWidget> context, std::function<void(std::optional<TrainStrategy>)> onPick) {
    const StrategyPickerOpen open = appContainer().read(strategyPickerProvider);
    QCoro::Task<std::optional<TrainStrategy>> shown = open(context);
    const std::optional<TrainStrategy> picked = co_await shown;
    // Closing the picker without a choice leaves the present strategy as it was, so an empty pick
    // is never passed on from here. If the context widget was destroyed during the wait, its
    // QPointer is null and the pick is dropped.
    if (picked && context && onPick) onPick(picked);
}

// Makes the two cards afresh on each call, for rebuild to place beside the main column. The
// content is fixed text and depends on none of the inputs.
QWidget* guide() {
    const TrainingStyle& st = trStyle();
    const auto card = [&](const QString& key, const std::function<void(QVBoxLayout*)>& fill) {
        auto* box = new TrBox(false);
        box->setObjectName(key);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(st.cardPadding);
        column->setSpacing(st.gapSmall);
        fill(column);
        return box;
    };
    return trColumn([&](QVBoxLayout* column) {
        column->addWidget(card(QStringLiteral("prep-guide-how"), [&](QVBoxLayout* c) {
            c->addWidget(trText(QStringLiteral("怎么玩"), st.f15Strong, &VlPalette::text));
            const QList<std::pair<QString, QString>> lines = {
                {QStringLiteral("这是什么"), QStringLiteral("真实历史行情，隐去了名字和日期。")},
                {QStringLiteral("怎么走"), QStringLiteral("点「观望 →」往前走一根，看好就买入。")},
                {QStringLiteral("怎么算赢"), QStringLiteral("走完这一局自动揭晓，看你跑没跑赢「一直拿着」。")},
            };
            for (const auto& [title, text] : lines)
                c->addWidget(new TrParagraph({{title + QStringLiteral(" · "), st.f14Strong, &VlPalette::muted},
                                              {text, st.f14, &VlPalette::text}},
                                             1.45));
        }));
        column->addWidget(card(QStringLiteral("prep-guide-gloss"), [&](QVBoxLayout* c) {
            c->addWidget(trText(QStringLiteral("看不懂的词当场查"), st.f15Strong, &VlPalette::text));
            VlTextLabel* gloss = trText(QStringLiteral("双盲、一直拿着、尺子、量比、预热段 —— 图上和面板里的私有词都有解释，不用出去搜。"), st.f12,
                                        &VlPalette::muted);
            gloss->setLineHeight(1.45);
            c->addWidget(gloss);
            auto* open = new VlButton(VlButtonVariant::tertiary, QStringLiteral("打开名词解释"));
            open->setObjectName(QStringLiteral("prep-gloss-open"));
            open->setIconName(QStringLiteral("help_outline"));
            open->setLook(st.glossaryOpen);
            // The button is both sender and context object, so the connection ends with it when a
            // rebuild throws the guide away. Its window is looked up at the click, since it has
            // none of the page's yet while it is being built.
            QObject::connect(open, &QPushButton::clicked, open, [open] {
                fireAndForget(showGlossarySheet(open->window()), QStringLiteral("名词解释"));
            });
            c->addWidget(open, 0, Qt::AlignLeft);
        }));
        // Takes up spare height below, so that the cards keep their own height.
        column->addStretch(1);
    }, st.gapLarge);
}

}  // namespace

// Sets up the frame that stays for the life of the page, then the subscriptions, then the first
// content. _host is made before any listener is registered because rebuild, which the listeners
// call, puts its content there.
PrepView::PrepView(PrepInputs inputs, QWidget* parent) : QWidget(parent), _in(std::move(inputs)) {
    setObjectName(QStringLiteral("prep-view"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("prep-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the buttons inside
    auto* inner = new QWidget;
    _host = new QVBoxLayout(inner);
    _host->setContentsMargins(trStyle().pagePadding);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    // The value handed over is ignored: rebuild reads each provider again, so one handler serves
    // providers of different types.
    const auto again = [this](const auto&) { rebuild(); };
    _modes = appContainer().listen(trainModesProvider, again);
    _patterns = appContainer().listen(trainPatternsProvider, again);
    // The unfinished game may have been played on since the pointer was read (a step does not
    // renew it): read it again, and offer it only with its bar count as it is now.
    appContainer().invalidate(activePointerProvider);
    _active = appContainer().listen(activePointerProvider, again);
    // Passing the page's own inputs is sound because the parameter is a copy. This call adds the
    // practice subscription and ensures that there is content even if no provider has answered.
    setInputs(_in);
}

// Replaces all the inputs at once, so the caller must pass the callbacks again along with the
// choices.
void PrepView::setInputs(PrepInputs inputs) {
    _in = std::move(inputs);
    // The practice text belongs to a mode, a pattern and a strategy together, so a new choice
    // needs a new subscription. Without a strategy, or in blind practice, nothing is shown from it
    // and the old subscription is let go. The key must stay the same as the one conditions()
    // reads, or the page would not follow the text it shows.
    if (_in.strategy && !_in.noHint)
        _practice = appContainer().listen(strategyPracticeProvider(PracticeKey{_in.mode, _in.pattern, _in.strategy->id}),
                                          [this](const AsyncValue<StrategyPractice>&) { rebuild(); });
    else _practice = {};
    rebuild();
}

void PrepView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The whole width the prep screen has, its inset included.
    const bool wide = width() >= trStyle().prepGuideFrom;
    // Rebuilds only when the limit is crossed, not at each pixel of a drag. With the limit at 880,
    // going from 879 to 880 adds the guide, while going from 900 to 1000 builds nothing.
    if (wide != _wide) {
        _wide = wide;
        rebuild();
    }
}

// Finishes the new content before the old is taken out, then swaps the two in the same layout
// slot, which leaves the scroll area itself in place.
void PrepView::rebuild() {
    const TrainingStyle& st = trStyle();
    QWidget* next = trRow([&](QHBoxLayout* row) {
        QWidget* column = mainColumn();
        column->setFixedWidth(st.prepColumn);
        if (_wide) {
            row->addWidget(column, 0, Qt::AlignTop);
            row->addSpacing(st.gapSection);
            row->addWidget(guide(), 1, Qt::AlignTop);
        } else {
            // Undoes the fixed width, so the column may shrink in a window narrower than itself
            // but not grow past its limit. The stretches of 1, 100 and 1 give it nearly all the
            // width up to that limit and centre it beyond: at 800 px, less 24 px of padding each
            // side, 752 remain, the column takes 420 and each side about 166.
            column->setMaximumWidth(st.prepColumn);
            column->setMinimumWidth(0);
            row->addStretch(1);
            row->addWidget(column, 100, Qt::AlignTop);
            row->addStretch(1);
        }
    });
    if (_content) {
        delete _host->replaceWidget(_content, next);  // the old content's layout item is ours to free
        // A rebuild can start from a click on a button inside the old content, so that button must
        // outlive its own signal: deletion waits for the event loop. Hiding it at once keeps the
        // old content from being seen over the new until then.
        _content->hide();
        _content->deleteLater();
    } else {
        _host->addWidget(next);
        // Added once, with the first content; later rebuilds replace only the widget before it, so
        // the stretches do not pile up.
        _host->addStretch(1);
    }
    _content = next;
}

// Only the conditions card waits for the modes. While they load, or when none matches the chosen
// mode, the card is left out, but the strategy and start buttons are still there.
QWidget* PrepView::mainColumn() {
    const TrainingStyle& st = trStyle();
    std::optional<TrainMode> mode;
    const AsyncValue<QList<TrainMode>> modesValue = appContainer().read(trainModesProvider);
    if (const auto modes = loaded(modesValue))
        for (const TrainMode& m : *modes)
            if (m.mode == _in.mode) {
                mode = m;
                break;
            }
    return trColumn([&](QVBoxLayout* column) {
        VlTextLabel* lead = trText(QStringLiteral("这一局还没开始 —— 点下面的按钮才抽题。"), st.f14, &VlPalette::muted, QStringLiteral("prep-lead"));
        lead->setAlignment(Qt::AlignHCenter);
        column->addWidget(lead);
        // A mode that was found wins over an error, so a failed refresh does not take away
        // conditions that are still known.
        if (mode) {
            column->addSpacing(st.gapLarge);
            column->addWidget(conditions(*mode));
        } else if (modesValue.hasError()) {
            // Without the modes the conditions are unknown: say that they were not fetched.
            column->addSpacing(st.gapLarge);
            column->addWidget(vlFailureView(QStringLiteral("prep-conditions-error"), QStringLiteral("品类"),
                                                   modesValue.error(), modesValue.isRefreshing(),
                                                   [] { appContainer().invalidate(trainModesProvider); }));
        }
        column->addSpacing(st.gapLarge);
        auto* strategy = new VlButton(VlButtonVariant::tonal, _in.strategy ? QStringLiteral("换一个战法") : QStringLiteral("按战法练"));
        strategy->setObjectName(QStringLiteral("prep-strategy"));
        connect(strategy, &QPushButton::clicked, this, [this] {
            // The window is the context, not this page. The callback is copied at the click, so
            // the inputs may change while the picker is open.
            fireAndForget(pickStrategy(QPointer<QWidget>(window()), _in.onPickStrategy), QStringLiteral("选战法"));
        });
        column->addWidget(strategy);
        column->addSpacing(st.gapMedium);
        auto* start = new VlButton(VlButtonVariant::focus, QStringLiteral("开始这一局"));
        start->setObjectName(QStringLiteral("prep-start"));
        connect(start, &QPushButton::clicked, this, [this] {
            if (_in.onBegin) _in.onBegin();
        });
        column->addWidget(start);
        const AsyncValue<std::optional<ActivePointer>> pointer = appContainer().read(activePointerProvider);
        // There are two layers of optional: the outer says whether the provider has a value, the
        // inner whether an unfinished game exists. A value still being renewed is passed over,
        // since its bar count may be old.
        if (const auto active = pointer.isLoading() ? std::nullopt : loaded(pointer); active && *active) {
            column->addSpacing(st.gapMedium);
            // A cursor of 37 in a game of 120 bars reads 第 37/120 根.
            auto* resume = new VlButton(VlButtonVariant::secondary, QStringLiteral("接着打完上一局（第 %1/%2 根）")
                                                                        .arg((*active)->cursor)
                                                                        .arg((*active)->totalBars));
            resume->setObjectName(QStringLiteral("prep-resume"));
            resume->setMaxLines(2);
            // The id is captured by value because the pointer it comes from is a local that is
            // gone by the time of the click.
            connect(resume, &QPushButton::clicked, this, [this, id = (*active)->sessionId] {
                if (_in.onResume) _in.onResume(id);
            });
            column->addWidget(resume);
        }
    });
}

// Fills the card from top to bottom: mode, pattern, strategy with its practice choice, then the
// trading rules. Pattern and strategy appear only when chosen.
QWidget* PrepView::conditions(const TrainMode& mode) {
    const TrainingStyle& st = trStyle();
    auto* card = new TrBox(false);
    card->setObjectName(QStringLiteral("prep-conditions"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(st.cardPadding);
    column->setSpacing(st.gapTiny);
    column->addWidget(trText(mode.label, st.f15Strong, &VlPalette::text));
    const AsyncValue<QList<TrainPattern>> patternsValue = appContainer().read(trainPatternsProvider);
    // A pattern list that failed matters only when a pattern was chosen. Unlike the modes above,
    // the error is asked for first here, so it is shown even if an older list is at hand. An id
    // that is not in the list adds no line.
    if (_in.pattern && patternsValue.hasError())
        column->addWidget(vlFailureView(QStringLiteral("prep-pattern-error"), QStringLiteral("形态"),
                                               patternsValue.error(), patternsValue.isRefreshing(),
                                               [] { appContainer().invalidate(trainPatternsProvider); }));
    else if (_in.pattern)
        if (const auto patterns = loaded(patternsValue))
            for (const TrainPattern& p : *patterns)
                if (p.id == *_in.pattern) {
                    column->addWidget(trText(QStringLiteral("形态 · ") + p.name, st.f14, &VlPalette::text, QStringLiteral("prep-pattern")));
                    break;
                }
    if (_in.strategy) {
        auto* holder = new QWidget;
        auto* wrap = new VlWrap(st.gapSmall, st.gapTiny, holder);
        wrap->setCrossAlignment(VlWrap::Align::center);
        wrap->addWidget(trText(QStringLiteral("战法 · ") + _in.strategy->name, st.f14, &VlPalette::text, QStringLiteral("prep-strategy-name")));
        auto* clear = new VlButton(VlButtonVariant::tertiary, QStringLiteral("不按战法"));
        clear->setObjectName(QStringLiteral("prep-strategy-clear"));
        connect(clear, &QPushButton::clicked, this, [this] {
            // An empty strategy is the signal to clear the choice; pickStrategy never sends it, so
            // this button is the way back to a game without one.
            if (_in.onPickStrategy) _in.onPickStrategy(std::nullopt);
        });
        wrap->addWidget(clear);
        column->addWidget(holder);
        column->addSpacing(st.gapTiny);
        auto* hints = new QWidget;
        hints->setObjectName(QStringLiteral("prep-hint"));
        auto* hw = new VlWrap(st.gapSmall, st.gapTiny, hints);
        hw->setCrossAlignment(VlWrap::Align::center);
        hw->addWidget(trText(QStringLiteral("练法"), st.f12, &VlPalette::muted));
        // The two chips get opposite flags, so one of them is selected at any time. A click only
        // reports the wish; noHint changes when the owner answers through setInputs.
        auto* on = new VlOptionChip(QStringLiteral("带提示"), !_in.noHint, [this] { _in.onPickNoHint(false); });
        on->setObjectName(QStringLiteral("prep-hint-on"));
        auto* off = new VlOptionChip(QStringLiteral("盲练"), _in.noHint, [this] { _in.onPickNoHint(true); });
        off->setObjectName(QStringLiteral("prep-hint-off"));
        hw->addWidget(on);
        hw->addWidget(off);
        column->addWidget(hints);
        // Blind practice puts a fixed note where the practice text would be, and does not read the
        // provider. Otherwise the text appears once it is loaded and not empty.
        if (_in.noHint)
            column->addWidget(trText(QStringLiteral("盲练：不给买点提示与信号，图上也不画战法关键位 —— 结算与复盘照旧"), st.f12,
                                     &VlPalette::muted, QStringLiteral("prep-hint-note")));
        else if (const auto practice = loaded(appContainer().read(
                     strategyPracticeProvider(PracticeKey{_in.mode, _in.pattern, _in.strategy->id})));
                 practice && !practice->text.isEmpty()) {
            QWidget* row = trRow([&](QHBoxLayout* r) {
                auto* icon = new VlIconView(practice->signal ? QStringLiteral("flag") : QStringLiteral("shuffle"), st.iconSmall + 1);
                icon->setObjectName(practice->signal ? QStringLiteral("prep-practice-signal") : QStringLiteral("prep-practice-plain"));
                icon->setColorRole(practice->signal ? &VlPalette::text : &VlPalette::muted);
                r->addWidget(icon, 0, Qt::AlignTop);
                r->addWidget(trText(practice->text, st.f12, practice->signal ? &VlPalette::text : &VlPalette::muted), 1);
            }, st.gapTiny);
            row->setObjectName(QStringLiteral("prep-practice"));
            column->addWidget(row);
        }
    }
    for (const QString& line : prepRules(mode)) column->addWidget(trText(line, st.f12, &VlPalette::muted));
    return card;
}

}  // namespace vl
