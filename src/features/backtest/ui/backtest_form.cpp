/*
 * Turns the trainee's choices into a backtest request. BacktestFormState holds the choices, seeded
 * from an earlier request, and BacktestForm draws them as three cards. rebuild() first lets
 * choose() settle entry, mode and direction against the current lists and then builds the cards,
 * whose callbacks write back into the state. The run button passes request() on once whyBlocked()
 * has no reason left. The stop and take rows outlive a rebuild and report refused input through
 * showRunGate(), which updates the button alone.
 */
#include "features/backtest/ui/backtest_form.h"

#include "core/async/scheduler.h"
#include "core/state/provider_container.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_option_chip.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_wrap.h"
#include "features/backtest/ui/backtest_widgets.h"
#include "features/strategy/model/strategy_hooks.h"

#include <QVBoxLayout>
#include <cmath>

namespace vl {

namespace {

// A missing key, a value of another type or a request that is not an object all count as nothing
// kept, so the caller's default applies.
std::optional<QString> keptText(const std::optional<Json>& kept, const char* key) {
    if (!kept || !kept->is_object() || !kept->contains(key) || !(*kept)[key].is_string()) return std::nullopt;
    return toQString((*kept)[key]);
}

std::optional<double> keptNumber(const std::optional<Json>& kept, const char* key) {
    if (!kept || !kept->is_object() || !kept->contains(key) || !(*kept)[key].is_number()) return std::nullopt;
    const double value = (*kept)[key].get<double>();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<int> keptWhole(const std::optional<Json>& kept, const char* key) {
    const std::optional<double> value = keptNumber(kept, key);
    // The bound comes before the cast, since casting a double outside the range of int is
    // undefined; 1e9 still fits into 32 bits. Fractions are cut toward zero: 12.9 gives 12, -3.7
    // gives -3.
    if (!value || std::abs(*value) > 1e9) return std::nullopt;
    return static_cast<int>(std::trunc(*value));
}

// Marks the chip equal to `chosen`. A kept value without a chip of its own, such as 250 beside
// 100, 400 and 1000, leaves them all unmarked, yet it stays in the state and goes out with the
// request until a chip is picked.
QWidget* chipsRow(const QList<int>& values, int chosen, const QString& suffix, const QString& keyPrefix,
                  const std::function<void(int)>& onPick) {
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    auto* holder = new QWidget;
    auto* wrap = new VlWrap(st.gapSmall, st.gapSmall, holder);
    for (const int value : values) {
        auto* chip = new VlOptionChip(QString::number(value) + suffix, value == chosen, [onPick, value] { onPick(value); });
        chip->setObjectName(keyPrefix + QString::number(value));
        wrap->addWidget(chip);
    }
    return holder;
}

// `fill` runs before this returns and is not stored, so the cards may capture their locals by
// reference. Callbacks that outlive the call have to capture `this` or values instead.
QWidget* formCard(const QString& title, const QString& key, const std::function<void(QVBoxLayout*)>& fill, bool compact) {
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    auto* box = new BacktestBox(&BacktestStyle::surface, true, compact ? st.formPaddingNarrow : st.formPaddingWide);
    box->setObjectName(key);
    box->column()->addWidget(vlText(title, st.heading, &VlPalette::text));
    box->column()->addSpacing(st.gapTitle);
    fill(box->column());
    return box;
}

}  // namespace

// Reads the same keys that request() writes, so a request sent earlier brings its form back. Entry
// and mode are only set aside here, because they count only if the lists still offer them;
// choose() decides that. A kept request without a direction reads as long, matching request(),
// which leaves long out.
BacktestFormState::BacktestFormState(const std::optional<Json>& kept, std::optional<QString> addressPattern)
    : _keptEntry(keptText(kept, "entry_pattern")), _keptMode(keptText(kept, "mode")), _addressPattern(std::move(addressPattern)) {
    direction = keptText(kept, "direction").value_or(QStringLiteral("long"));
    exit = keptText(kept, "exit_pattern");
    hold = keptWhole(kept, "hold_bars").value_or(10);
    stop = keptNumber(kept, "stop_loss_pct");
    take = keptNumber(kept, "take_profit_pct");
    universe = keptWhole(kept, "universe_n").value_or(400);
    positions = keptWhole(kept, "max_concurrent").value_or(5);
    yearFrom = keptWhole(kept, "year_from");
}

QList<TrainPattern> BacktestFormState::entries(const QList<TrainPattern>& patterns) {
    QList<TrainPattern> out;
    for (const TrainPattern& p : patterns)
        if (!p.isExit()) out << p;
    return out;
}

QList<TrainPattern> BacktestFormState::exits(const QList<TrainPattern>& patterns) {
    QList<TrainPattern> out;
    for (const TrainPattern& p : patterns)
        if (p.isExit()) out << p;
    return out;
}

QList<TrainMode> BacktestFormState::backtestable(const QList<TrainMode>& modes) {
    QList<TrainMode> out;
    for (const TrainMode& m : modes)
        if (m.backtestable()) out << m;
    return out;
}

// Only modes that give a reason are returned; one that can't be backtested and says nothing about
// why appears in neither this list nor backtestable().
QList<TrainMode> BacktestFormState::blocked(const QList<TrainMode>& modes) {
    QList<TrainMode> out;
    for (const TrainMode& m : modes)
        if (!m.backtestable() && !m.backtestBlockedReason().isEmpty()) out << m;
    return out;
}

// Searches the backtestable modes only, so a chosen mode that the present list lacks or blocks
// gives nullopt, and the form then offers no direction.
std::optional<TrainMode> BacktestFormState::current(const QList<TrainMode>& modes) const {
    for (const TrainMode& m : backtestable(modes))
        if (mode && m.mode == *mode) return m;
    return std::nullopt;
}

// Fills only what is still unset, so it can run on every rebuild without undoing a pick. With
// empty lists it leaves entry and mode open, and a later call with filled lists settles them.
void BacktestFormState::choose(const QList<TrainPattern>& patterns, const QList<TrainMode>& modes) {
    const QList<TrainPattern> entryList = entries(patterns);
    if (!entry && !entryList.isEmpty()) {
        // The kept request goes before the address, and the first of the list comes last. With a
        // kept "a" that the list lacks and an address "b" that it has, the entry becomes "b"; with
        // neither in the list it is the first pattern.
        for (const std::optional<QString>& candidate : {_keptEntry, _addressPattern})
            if (!entry && candidate)
                for (const TrainPattern& p : entryList)
                    if (p.id == *candidate) entry = p.id;
        if (!entry) entry = entryList.first().id;
    }
    const QList<TrainMode> ready = backtestable(modes);
    if (!mode && !ready.isEmpty()) {
        for (const TrainMode& m : ready)
            if (_keptMode && m.mode == *_keptMode) mode = m.mode;
        if (!mode) mode = ready.first().mode;
    }
    // The direction picker is shown only for modes that allow shorting. Without this reset, a
    // short chosen under one mode would stay in the request after a switch to a mode where it can
    // no longer be seen or changed.
    if (const std::optional<TrainMode> now = current(modes); now && !now->allowShort) direction = QStringLiteral("long");
}

// Gives the first reason that holds, in the order entry, refused stop or take, mode; nullopt means
// the run may start. While the modes are loading, an unset mode reads as waiting, and afterwards
// as nothing to run on.
std::optional<QString> BacktestFormState::whyBlocked(bool modesLoading) const {
    if (!entry) return QStringLiteral("先在上面挑一个入场形态");
    // A run without the exit the trainee typed would report on another rule than the one asked.
    if (stopRefused || takeRefused) return QStringLiteral("止损或止盈没填对，改好了才能跑");
    if (mode) return std::nullopt;
    if (modesLoading) return QStringLiteral("品类清单还在取 —— 取到了才知道在什么上面跑");
    return QStringLiteral("没有可回测的品类，跑不了 —— 上面那一项是空的");
}

// Unset options are left out rather than sent as null. With only entry and mode settled and the
// rest at its defaults, the body holds those two plus hold_bars 10, universe_n 400 and
// max_concurrent 5.
Json BacktestFormState::request() const {
    Json body = Json::object();
    // The empty fallback isn't reached from the run button, because whyBlocked() demands an entry
    // first.
    body["entry_pattern"] = toStd(entry.value_or(QString()));
    if (mode) body["mode"] = toStd(*mode);
    if (direction != u"long") body["direction"] = toStd(direction);
    body["hold_bars"] = hold;
    if (stop) body["stop_loss_pct"] = *stop;
    if (take) body["take_profit_pct"] = *take;
    if (exit) body["exit_pattern"] = toStd(*exit);
    body["universe_n"] = universe;
    body["max_concurrent"] = positions;
    if (yearFrom) body["year_from"] = *yearFrom;
    return body;
}

BacktestForm::BacktestForm(QList<TrainPattern> patterns, QList<TrainMode> modes, bool modesLoading, Run run,
                           const std::optional<Json>& kept, std::optional<QString> addressPattern, QWidget* parent)
    : QWidget(parent),
      _patterns(std::move(patterns)),
      _modes(std::move(modes)),
      _modesLoading(modesLoading),
      _run(std::move(run)),
      _state(kept, std::move(addressPattern)),
      _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("bt-form"));
    _layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // Rebuilds only when the width crosses compactWidth; resizing on one side of it keeps the
    // widgets, and with them focus and scroll position.
    VlLayout::watch(this, [this](const VlLayout&) {
        if (compactWindow() != _compact) rebuild();
    });
}

bool BacktestForm::compactWindow() const { return VlLayout::of(this).width < vlStyle<BacktestStyle>().compactWidth; }

void BacktestForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The constructor may have measured before the form stood in its final window, so the width is
    // compared again once it is shown.
    if (compactWindow() != _compact) rebuild();
}

// New lists replace the old ones but not _state, so choices made while the modes were still
// loading survive their arrival.
void BacktestForm::setLists(QList<TrainPattern> patterns, QList<TrainMode> modes, bool modesLoading) {
    _patterns = std::move(patterns);
    _modes = std::move(modes);
    _modesLoading = modesLoading;
    rebuild();
}

void BacktestForm::rebuild() {
    // Must come before the cards are built, as they draw the entry, mode and direction it settles.
    // _compact is set ahead of them too, since it decides their padding.
    _state.choose(_patterns, _modes);
    _compact = compactWindow();
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    QWidget* next = btColumn([&](QVBoxLayout* column) {
        column->addWidget(vlText(QStringLiteral("把你练熟的形态跑遍历史，看它到底成不成立。"), st.f13, &VlPalette::muted));
        column->addSpacing(st.gapLarge);
        column->addWidget(instrumentCard());
        column->addSpacing(st.gapLarge);
        column->addWidget(strategyCard());
        column->addSpacing(st.gapLarge);
        column->addWidget(windowCard());
        column->addSpacing(st.gapLarge);
    });
    // Swapped in last: building the new strategy card has by then moved the reused stop and take
    // rows out of the old content.
    btSwap(_layout, _content, next);
}

QWidget* BacktestForm::instrumentCard() {
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    const RuleFormControls& controls = *appContainer().read(ruleFormControlsProvider);
    return formCard(QStringLiteral("标的"), QStringLiteral("bt-card-instrument"), [&](QVBoxLayout* column) {
        column->addWidget(controls.section(QStringLiteral("品类：在什么上面跑")));
        const QList<TrainMode> ready = BacktestFormState::backtestable(_modes);
        if (!ready.isEmpty())
            column->addWidget(controls.modePicker(ready, _state.mode, change([this](QString id) { _state.mode = id; })));
        else
            column->addWidget(vlText(_modesLoading ? QStringLiteral("正在取品类清单…") : QStringLiteral("没有可回测的品类"), st.f13,
                                     &VlPalette::muted, QStringLiteral("bt-mode-empty")));
        for (const TrainMode& m : BacktestFormState::blocked(_modes)) {
            column->addSpacing(st.gapTiny);
            column->addWidget(vlText(m.label + QStringLiteral("：") + m.backtestBlockedReason(), st.f12, &VlPalette::faint,
                                     QStringLiteral("bt-blocked-") + m.mode));
        }
        // Asks for the matched mode rather than the bare id, so no direction is offered before the
        // lists hold the chosen mode.
        if (const std::optional<TrainMode> now = _state.current(_modes); now && now->allowShort) {
            column->addSpacing(st.gapLarge);
            column->addWidget(controls.section(QStringLiteral("方向：做多还是做空")));
            column->addWidget(controls.directionPicker(_state.direction, change([this](QString d) { _state.direction = d; })));
            column->addSpacing(st.gapTiny);
            column->addWidget(vlText(QStringLiteral("这些形态原本是做多用的。反着做一遍能回答「这个形态失效时反手做空行不行」—— 不是把收益取个负号，止损、最大不利偏移、平不掉的那一根，方向都不一样。"),
                                     st.f12, &VlPalette::muted));
        }
        column->addSpacing(st.gapLarge);
        column->addWidget(controls.section(QStringLiteral("样本")));
        column->addWidget(chipsRow({100, 400, 1000}, _state.universe, QStringLiteral(" 只"), QStringLiteral("bt-universe-"),
                                   change([this](int n) { _state.universe = n; })));
        column->addSpacing(st.gapTiny);
        column->addWidget(vlText(QStringLiteral("标的按代码哈希确定性抽样 —— 同样的参数跑两次给同样的数，改一个参数看到的变化就是那个参数带来的。"), st.f12,
                                 &VlPalette::muted));
        column->addSpacing(st.gapMedium);
        column->addWidget(vlText(QStringLiteral("同时最多持有"), st.f13, &VlPalette::text));
        column->addSpacing(st.gapTiny);
        column->addWidget(chipsRow({5, 10, 20, 50}, _state.positions, QStringLiteral(" 笔"), QStringLiteral("bt-slots-"),
                                   change([this](int n) { _state.positions = n; })));
        column->addSpacing(st.gapTiny);
        column->addWidget(vlText(QStringLiteral("只影响下面那条资金曲线（模拟一个几槽位的账户），不影响上面的每笔统计 —— 后者是这个形态本身的性质，与仓位无关。"),
                                 st.f12, &VlPalette::muted));
    }, _compact);
}

QWidget* BacktestForm::strategyCard() {
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    const RuleFormControls& controls = *appContainer().read(ruleFormControlsProvider);
    return formCard(QStringLiteral("战法"), QStringLiteral("bt-card-strategy"), [&](QVBoxLayout* column) {
        column->addWidget(controls.section(QStringLiteral("入场：哪个形态出现时买")));
        const QList<TrainPattern> entries = BacktestFormState::entries(_patterns);
        if (!entries.isEmpty()) {
            column->addWidget(controls.patternPicker(QStringLiteral("bt-entry"), entries, _state.entry, false,
                                                     change([this](std::optional<QString> id) { _state.entry = id; })));
        } else {
            column->addSpacing(st.gapMedium);
            column->addWidget(vlText(QStringLiteral("服务端没有给出任何买点形态 —— 清单接口回的是空的"), st.f13, &VlPalette::muted));
            column->addSpacing(st.gapMedium);
        }
        column->addSpacing(st.gapLarge);
        column->addWidget(controls.section(QStringLiteral("出场：什么时候卖")));
        // Typing and sliding change only the request, so the rows stay as they are while in use.
        column->addWidget(controls.holdRow(_state.hold, [this](int bars) { _state.hold = bars; }));
        column->addSpacing(st.gapSmall);
        // Made once and put into each new card, so text being typed, even refused text, is still
        // there after a rebuild. The value passed here therefore counts only at the first build; a
        // later change to _state.stop from elsewhere would not reach the row.
        if (!_stopRow)
            _stopRow = controls.pctRow(
                QStringLiteral("bt-stop"), QStringLiteral("止损"), QStringLiteral("跌多少就走，留空不设"), _state.stop,
                [this](std::optional<double> v) { _state.stop = v; },
                [this](bool refused) {
                    // The refusal is kept apart from the value, because an empty optional also
                    // means that no stop is wanted. No rebuild follows, so the button and its
                    // reason are updated directly.
                    _state.stopRefused = refused;
                    showRunGate();
                });
        if (!_takeRow)
            _takeRow = controls.pctRow(
                QStringLiteral("bt-take"), QStringLiteral("止盈"), QStringLiteral("涨多少就走，留空不设"), _state.take,
                [this](std::optional<double> v) { _state.take = v; },
                [this](bool refused) {
                    _state.takeRefused = refused;
                    showRunGate();
                });
        column->addWidget(_stopRow);
        column->addWidget(_takeRow);
        // Unlike the entry, an exit pattern is never filled in by choose(): it stays unset until
        // picked or kept from an earlier request, and the run then goes without exit_pattern.
        const QList<TrainPattern> exits = BacktestFormState::exits(_patterns);
        if (!exits.isEmpty()) {
            column->addSpacing(st.gapSmall);
            column->addWidget(vlText(QStringLiteral("也可以让卖点形态来决定出场 —— 买点与卖点是成对的镜像，配对跑一遍才答得出「用它的镜像出场，比拿满 N 根强吗」。"),
                                     st.f12, &VlPalette::muted));
            column->addSpacing(st.gapTiny);
            column->addWidget(controls.patternPicker(QStringLiteral("bt-exit"), exits, _state.exit, true,
                                                     change([this](std::optional<QString> id) { _state.exit = id; })));
        }
    }, _compact);
}

QWidget* BacktestForm::windowCard() {
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    const RuleFormControls& controls = *appContainer().read(ruleFormControlsProvider);
    // Turned to local time before the year is taken, so around New Year the row follows the
    // trainee's calendar and not UTC.
    const int currentYear = Scheduler::current().now().toLocalTime().date().year();
    return formCard(QStringLiteral("区间与费用"), QStringLiteral("bt-card-window"), [&](QVBoxLayout* column) {
        column->addWidget(controls.section(QStringLiteral("区间：从哪一年开始")));
        column->addWidget(controls.yearsRow(_state.yearFrom, currentYear, change([this](std::optional<int> y) { _state.yearFrom = y; })));
        column->addSpacing(st.gapLarge);
        column->addWidget(vlText(QStringLiteral("信号在收盘后成立，成交按「下一根」的收盘价算（含手续费与滑点）—— 同一根既算信号又成交是前视偏差，那个数字会骗人。"),
                                 st.f12, &VlPalette::muted));
        column->addSpacing(st.gapSection);
        auto* run = new VlButton(VlButtonVariant::focus, QStringLiteral("开始回测"));
        run->setObjectName(QStringLiteral("bt-run"));
        run->setTapTarget(true);
        connect(run, &QPushButton::clicked, this, [this] {
            // Asked again at the click instead of relying on the button's enabled state, so _run
            // only gets a request with an entry, a mode and no refused stop or take.
            if (!_state.whyBlocked(_modesLoading)) _run(_state.request());
        });
        column->addWidget(run);
        // The reason stands 8 under the button; without one neither takes room.
        auto* blocked = new QWidget;
        auto* blockedColumn = new QVBoxLayout(blocked);
        blockedColumn->setContentsMargins(0, st.gapSmall, 0, 0);
        auto* reason = vlText({}, st.f13, &VlPalette::muted, QStringLiteral("bt-run-blocked"));
        reason->setAlignment(Qt::AlignHCenter);
        blockedColumn->addWidget(reason);
        column->addWidget(blocked);
        // Set once all three widgets exist and before showRunGate(), which works on these members;
        // each rebuild points them at the new card.
        _runButton = run;
        _runBlocked = blocked;
        _runReason = reason;
        showRunGate();
    }, _compact);
}

void BacktestForm::showRunGate() {
    // The strategy card is built before the window card, so a row that reports a refusal while
    // being built can get here before there is a button. Nothing is lost by returning: the flag is
    // already stored, and windowCard() calls this again at its end.
    if (!_runButton || !_runBlocked || !_runReason) return;
    const std::optional<QString> blocked = _state.whyBlocked(_modesLoading);
    _runButton->setEnabled(!blocked);
    _runReason->setText(blocked.value_or(QString()));
    _runBlocked->setVisible(blocked.has_value());
}

}  // namespace vl
