/*
 * Edits a strategy as a form and hands the result back as a draft. Three watches store the modes,
 * patterns and blocks as they arrive, and each one rebuilds the form and rechecks whether saving
 * is possible. The user's choices live in _form and not in the widgets, so a rebuilt form shows
 * them again; the name and memo fields stand outside the rebuilt part. Edits that alter what is
 * drawn go through change(), while the hold and percent rows only store their value or refresh the
 * footer. Saving closes the sheet with the draft, at once or after a successful write.
 */
#include "features/strategy/ui/strategy_rules_sheet.h"

#include "core/async/fire_and_forget.h"
#include "core/text/invisible_text.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_option_chip.h"
#include "design/controls/vl_runs_paragraph.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/feedback/vl_spinner.h"
#include "design/sheets/vl_sheet.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/ui/rule_controls.h"
#include "features/strategy/ui/strategy_widgets.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// The sheet hands its result back in a QVariant.
Q_DECLARE_METATYPE(vl::StrategyDraft)

namespace vl {
namespace {

// The holder's layout is a QVBoxLayout with one item per child, in order. strategyEntryIndicators
// casts back to that type and inserts at an index, so both must stay true.
QWidget* columnOf(const QList<QWidget*>& children) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget* child : children) column->addWidget(child);
    return holder;
}

// The rule's text runs on after its 12 px lead, wrapping as one paragraph.
QWidget* presetLine(const QString& lead, const QString& text, const QString& key) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    auto* line = new VlRunsParagraph({{lead, st.explain.font, &VlPalette::muted}, {text, st.body, &VlPalette::text}},
                                     st.explain.lineHeight);
    line->setObjectName(key);
    return line;
}

// The presets' chips, 4 apart in a row and `runSpacing` apart between wrapped rows.
QWidget* presetChips(const QList<BlockPreset>& presets, int chosen, const QString& keyPrefix, std::function<void(int)> onPreset,
                     int runSpacing) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    QList<QWidget*> chips;
    for (int i = 0; i < presets.size(); ++i) {
        // The chip reports its position in the presets, so whoever handles onPreset must read the
        // number against the same list. A chosen value outside the list, such as -1, leaves every
        // chip unselected.
        auto* chip = new VlOptionChip(presets[i].label, i == chosen, [onPreset, i] { onPreset(i); });
        chip->setObjectName(keyPrefix + QString::number(i));
        chips << chip;
    }
    return strategyFlow(chips, st.gapTiny, runSpacing);
}

// A name or memo never holds what shows nothing (line breaks, controls, zero-width and direction
// marks, separators): two names could look alike and differ, or show in another order than typed.
// Drops them as they are typed or pasted, keeping the cursor in place; whether any went.
bool dropInvisibleCharacters(QLineEdit* field) {
    const QString text = field->text();
    const QString kept = withoutInvisibleCharacters(text);
    // Comparing lengths is enough as long as the filter only removes characters. This return also
    // ends the nesting: setText below signals a change again, and that inner call finds nothing
    // left to drop.
    if (kept.size() == text.size()) return false;
    // The cursor is placed by counting what survives to its left. Take the letter a, a zero-width
    // space, b and c, with the cursor after b at 3: two kept characters precede it, so it moves to
    // 2.
    const qsizetype keptBeforeCursor = withoutInvisibleCharacters(QStringView(text).left(field->cursorPosition())).size();
    // Emits textChanged at once, so the field's other slots run on the cleaned text before this
    // function returns. It also moves the cursor to the end, which is why the position is set
    // afterwards.
    field->setText(kept);
    field->setCursorPosition(int(keptBeforeCursor));
    return true;
}

}  // namespace

QWidget* strategyEntryIndicators(const QList<EntryBlock>& blocks, const std::optional<QString>& chosenBlock,
                                 int chosenPreset, std::function<void(QString)> onBlock, std::function<void(int)> onPreset) {
    QList<SpecOption> options;
    // Points into the caller's list and is used only until this function returns. The tap handlers
    // outlive the call, so they copy the id instead.
    const EntryBlock* chosen = nullptr;
    for (const EntryBlock& b : blocks) {
        SpecOption o;
        o.key = QStringLiteral("st-ind-") + b.id;
        o.selected = chosenBlock && *chosenBlock == b.id;
        o.title = b.name;
        o.description = b.why;
        o.onTap = [onBlock, id = b.id] { onBlock(id); };
        options << o;
        // If an id occurred twice, both cards would show as selected, but the presets and the text
        // come from the first.
        if (o.selected && !chosen) chosen = &b;
    }
    QList<QWidget*> parts{specOptionGrid(options)};
    if (chosen) {
        // A single preset leaves nothing to choose, so it gets no chips; its text is still shown
        // below.
        if (chosen->presets.size() > 1)
            parts << presetChips(chosen->presets, chosenPreset, QStringLiteral("st-ind-preset-"), onPreset, 0);
        // The index comes from the caller and may not fit this block's presets; then the text line
        // is left out.
        if (chosenPreset >= 0 && chosenPreset < chosen->presets.size())
            parts << presetLine(QStringLiteral("入场："), chosen->presets[chosenPreset].text, QStringLiteral("st-entry-text"));
    }
    QWidget* column = columnOf(parts);
    // What follows the cards would touch the last card's border (a desktop chip has no tap room
    // around it): the cards keep 8 px below them; the rest follows without a gap, as in the exit
    // picker.
    if (parts.size() > 1) static_cast<QVBoxLayout*>(column->layout())->insertSpacing(1, vlStyle<StrategyStyle>().gapSmall);
    return column;
}

QWidget* strategyExitPicker(const QList<ExitBlock>& blocks, const QString& rule, int presetIndex, int holdBars,
                            std::function<void(QString)> onRule, std::function<void(int)> onPreset,
                            std::function<void(int)> onHold) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    const ExitBlock* current = nullptr;
    for (const ExitBlock& b : blocks)
        if (!current && b.rule == rule) current = &b;
    // Holding for a number of bars is a valid rule even when the list has no block for it. In that
    // case no chip is selected and only the hold row follows.
    const bool holdWithoutBlock = !current && rule == StrategySpecForm::kHold;
    // Any other rule missing from the list is shown as the first block. This affects only the
    // drawing: onRule is not called, so the caller's rule stays as it was until a chip is tapped.
    if (!current && !holdWithoutBlock && !blocks.isEmpty()) current = &blocks.first();

    QList<QWidget*> chips;
    for (const ExitBlock& b : blocks) {
        auto* chip = new VlOptionChip(b.name, current && b.rule == current->rule, [onRule, r = b.rule] { onRule(r); });
        chip->setObjectName(QStringLiteral("st-exit-") + b.rule);
        chips << chip;
    }
    QList<QWidget*> parts{strategyFlow(chips, st.gapTiny, st.gapTiny)};
    if (current) parts << strategyText(current->why, st.explain, &VlPalette::muted, QStringLiteral("st-exit-why"));
    // A hold rule is set by its number of bars, so the hold row takes the place of preset chips
    // and text, whether or not the rule has a block.
    if (holdWithoutBlock || (current && current->isHold())) {
        parts << new SpecHoldRow(holdBars, onHold);
    } else if (current) {
        if (current->presets.size() > 1)
            parts << presetChips(current->presets, presetIndex, QStringLiteral("st-exit-preset-"), onPreset, st.gapTiny);
        if (presetIndex >= 0 && presetIndex < current->presets.size())
            parts << presetLine(QStringLiteral("出场："), current->presets[presetIndex].text, QStringLiteral("st-exit-text"));
    }
    QWidget* picker = columnOf(parts);
    picker->setObjectName(QStringLiteral("st-exit"));
    return picker;
}

// The form is filled from the strategy being edited or the template before the fields are built,
// since they take their first text from it. The write may be empty, in which case the sheet
// returns the draft without saving it.
StrategySpecSheet::StrategySpecSheet(VlSheetRoute* route, std::optional<TrainStrategy> editing,
                                     std::optional<TrainStrategy> templ, StrategySheetSave write, QWidget* parent)
    : QWidget(parent), _route(route), _form(std::move(editing), std::move(templ)), _write(std::move(write)) {
    setObjectName(QStringLiteral("st-sheet"));
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strategyText(QStringLiteral("把你的买卖规则写成积木：写好就能回测，也能照着练。"), st.note, &VlPalette::muted));
    column->addSpacing(st.gapLarge);
    QLineEdit* name = textField(column, QStringLiteral("名字"), QStringLiteral("一眼认得出是哪一个，比如「回踩 20 日线不破」"),
                                st.nameMaxLength, QStringLiteral("st-name"), _form.name);
    // Read the field, not the signal's text: a pasted line break is dropped by a nested change, after
    // which the outer signal still carries the text as pasted.
    connect(name, &QLineEdit::textChanged, this, [this, name] {
        _form.name = name->text();
        updateFooter();
    });
    QLineEdit* memo = textField(column, QStringLiteral("一句话"), QStringLiteral("这个战法要治什么，比如「不追高，等它回踩」"),
                                st.memoMaxLength, QStringLiteral("st-memo"), _form.memo);
    // Stores the text without refreshing the footer, unlike the name above. A rule that made the
    // memo block saving would need the refresh here too.
    connect(memo, &QLineEdit::textChanged, this, [this, memo] { _form.memo = memo->text(); });

    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("品类清单"));
    // Only the modes are loaded again, because theirs is the only state this view shows.
    _view->setOnRetry([] { appContainer().invalidate(strategyCatalogue(appContainer()).modes); });
    column->addWidget(_view);

    // Not added to this column: the footer is handed to the enclosing sheet next to the form, and
    // this class keeps the pointer to go on updating it.
    _footer = new QWidget;
    auto* footer = new QVBoxLayout(_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(st.gapSmall);
    _blocked = strategyText({}, st.note, &VlPalette::muted, QStringLiteral("st-blocked"));
    _blocked->setAlignment(Qt::AlignHCenter);
    _save = new VlButton(VlButtonVariant::focus, QStringLiteral("保存战法"));
    _save->setObjectName(QStringLiteral("st-save"));
    connect(_save, &QPushButton::clicked, this, [this] { save(); });
    _unsaved = strategyText(QStringLiteral("这次没有保存 —— 改动还在，可以再按保存"), st.note, vlErrorRole, QStringLiteral("st-unsaved"));
    _unsaved->setAlignment(Qt::AlignHCenter);
    // Shown only by written() after a failed write, and hidden again when the next write starts.
    _unsaved->hide();
    // The texts get their parent here, before the watches below can lead to updateFooter. Making
    // _blocked visible while it had no parent would open it as a separate window.
    footer->addWidget(_blocked);
    footer->addWidget(_unsaved);
    footer->addWidget(_save);

    // The watches start last, because their callbacks redraw and so need the view, the blocked
    // text and the save button. The three lists arrive independently; each callback stores its own
    // state and draws with whatever the other two hold by then.
    _modesWatch = appContainer().listen(
        strategyCatalogue(appContainer()).modes,
        [this](const AsyncValue<QList<TrainMode>>& v) {
            _modes = v;
            redraw();
        },
        true);
    _patternsWatch = appContainer().listen(
        strategyCatalogue(appContainer()).patterns,
        [this](const AsyncValue<QList<TrainPattern>>& v) {
            _patterns = v;
            redraw();
        },
        true);
    _blocksWatch = appContainer().listen(
        strategyCatalogue(appContainer()).blocks,
        [this](const AsyncValue<StrategyBlocks>& v) {
            _blocks = v;
            redraw();
        },
        true);
}

// Adds the label, hint, field and counter to the column and returns the field, so the caller can
// connect its own slot. Qt runs slots in the order they were connected: the cleaning slot comes
// first, so the counter and the caller's slot find the field already cleaned when they read it.
QLineEdit* StrategySpecSheet::textField(QVBoxLayout* column, const QString& label, const QString& hint, int maxLength,
                                        const QString& key, const QString& text) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    column->addWidget(strategyText(label, st.bodyStrong, &VlPalette::text));
    column->addWidget(strategyText(hint, st.note, &VlPalette::faint));
    column->addSpacing(st.gapTiny);
    auto* field = new QLineEdit(text);
    field->setObjectName(key);
    field->setAccessibleName(label);  // the label above is its own line: a screen reader names the field by it
    field->setAccessibleDescription(hint);
    field->setFont(st.body);
    field->setMaxLength(maxLength);
    column->addWidget(new StrategyField(field));
    auto* dropped = strategyText(QStringLiteral("已去掉换行和看不见的控制字符"), st.note, &VlPalette::muted,
                                 key + QStringLiteral("-dropped"));
    // Hidden rather than left out, so that the slot below only has to show it.
    dropped->setVisible(false);
    // The word stays once said: it tells what became of the text, also while more is typed.
    connect(field, &QLineEdit::textChanged, dropped, [field, dropped] {
        if (dropInvisibleCharacters(field)) dropped->show();
    });
    auto* counter = strategyText({}, st.note, &VlPalette::faint, key + QStringLiteral("-counter"));
    counter->setAlignment(Qt::AlignRight);
    // QString counts UTF-16 units, as the field's length limit does, so both numbers use the same
    // measure. An emoji outside the basic plane adds 2.
    auto count = [counter, field, maxLength] { counter->setText(QStringLiteral("%1/%2").arg(field->text().size()).arg(maxLength)); };
    // The initial text was set before this connection exists, so the counter needs one call by
    // hand.
    count();
    connect(field, &QLineEdit::textChanged, counter, count);
    auto* below = new QHBoxLayout;
    // While the word is hidden the counter has the whole row. Once it shows, the two share the
    // width and the counter stays at the right edge.
    below->addWidget(dropped, 1);
    below->addWidget(counter, 1);
    column->addLayout(below);
    column->addSpacing(st.gapSmall);
    return field;
}

// Only the modes go to the view, so patterns and blocks still loading or failed do not hold the
// form back; the entry and exit sections cope with missing blocks themselves.
void StrategySpecSheet::redraw() {
    vlShowAsync<QList<TrainMode>>(_view, _modes, [this](const QList<TrainMode>&, QWidget*) { return buildForm(); });
    updateFooter();
}

void StrategySpecSheet::updateFooter() {
    const std::optional<QString> reason = _form.whyBlocked(modes(), patterns(), blocks());
    _blocked->setText(reason.value_or(QString()));
    _blocked->setVisible(reason.has_value());
    // During a write the button is disabled although no reason is shown, so _writing has to be set
    // or cleared before this runs.
    _save->setEnabled(!reason && !_writing);
}

// The edit must come before the redraw, because buildForm reads everything from _form. The whole
// form is rebuilt since one choice can alter other parts: the mode, for example, decides whether
// there is a direction section.
void StrategySpecSheet::change(const std::function<void()>& edit) {
    edit();
    redraw();
}

// Builds a fresh tree on every redraw, apart from the two percent rows, which are moved over from
// the previous form. Anything else that must survive a redraw belongs in _form.
QWidget* StrategySpecSheet::buildForm() {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    const QList<TrainMode> ready = StrategySpecForm::readyModes(modes());
    // The mode is resolved against the ready modes alone, so the picker and the direction test
    // below work from the same list.
    const std::optional<QString> mode = _form.modeOf(ready);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto section = [&](const QString& title, QWidget* content) {
        column->addWidget(new SpecSection(title));
        column->addWidget(content);
        column->addSpacing(st.gapLarge);
    };
    section(QStringLiteral("品类：按哪个品类练"),
            ready.isEmpty() ? strategyText(QStringLiteral("没有可练的品类"), st.note, &VlPalette::muted, QStringLiteral("st-mode-empty"))
                            : specModePicker(ready, mode, [this](QString id) { change([this, id] { _form.pickMode(id, modes()); }); }));
    // Without a short side there is nothing to choose, so the section is left out; _form.direction
    // is not touched here.
    if (StrategySpecForm::offersShort(ready, mode))
        section(QStringLiteral("方向：做多还是做空"),
                specDirectionPicker(_form.direction, [this](QString d) { change([this, d] { _form.direction = d; }); }));
    section(QStringLiteral("入场：什么时候买"), entrySection());
    section(QStringLiteral("出场：什么时候卖"), exitSection());
    const bool kept = _form.entryPick(blocks()).kept || _form.exitPick(blocks()).kept;
    // Shown for information only: the limit comes from the strategy the form started with, and the
    // form has no control for it.
    if (_form.seedSpec() && _form.seedSpec()->maxOpens)
        column->addWidget(strategyText(QStringLiteral("最多分 %1 笔买进（沿用原战法）").arg(*_form.seedSpec()->maxOpens), st.note,
                                       &VlPalette::faint, QStringLiteral("st-max-opens")));
    // One kept rule is enough for this note, be it the entry or the exit.
    if (kept)
        column->addWidget(strategyText(QStringLiteral("沿用的规则这里只能整条换掉，里面的参数还改不了。"), st.note, &VlPalette::faint,
                                       QStringLiteral("st-kept-note")));
    column->addWidget(percentRow(_stopRow, true));
    column->addWidget(percentRow(_takeRow, false));
    column->addSpacing(st.gapLarge);
    section(QStringLiteral("只练某些年份"),
            specYearsRow(_form.yearFrom, QDate::currentDate().year(),
                         [this](std::optional<int> year) { change([this, year] { _form.yearFrom = year; }); }));
    column->addWidget(strategyText(QStringLiteral("选了年份，这些局就不计分、不进画像 —— 你已经知道是哪几年了。"), st.note, &VlPalette::muted));
    return holder;
}

// Returns the existing row if there is one. Adding it to the new column takes it out of the old
// form, so text typed into it survives a redraw, even text that was refused. If the row was
// deleted with its form, the QPointer reads null and a new one is made.
SpecPctRow* StrategySpecSheet::percentRow(QPointer<SpecPctRow>& row, bool stop) {
    if (row) return row;
    // A new row shows the value held, which always reads.
    (stop ? _form.stopRefused : _form.takeRefused) = false;
    // Neither callback redraws the form, which would disturb the field being typed in. A value is
    // only stored; a refusal can change whether saving is allowed, so it refreshes the footer.
    row = new SpecPctRow(
        stop ? QStringLiteral("st-stop") : QStringLiteral("st-take"), stop ? QStringLiteral("止损") : QStringLiteral("止盈"),
        stop ? QStringLiteral("跌多少就走，留空不设") : QStringLiteral("涨多少就走，留空不设"), stop ? _form.stop : _form.take,
        [this, stop](std::optional<double> v) { (stop ? _form.stop : _form.take) = v; },
        [this, stop](bool refused) {
            (stop ? _form.stopRefused : _form.takeRefused) = refused;
            updateFooter();
        });
    return row;
}

// Draws one of three things: the kept rule with a button to replace it, the pattern picker alone
// when there are no entry blocks, or patterns and indicators under their own headings.
QWidget* StrategySpecSheet::entrySection() {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    const EntryPick pick = _form.entryPick(blocks());
    if (pick.kept) {
        const QString text = _form.seed() && _form.seed()->entryText ? *_form.seed()->entryText : QStringLiteral("原战法的入场规则");
        return keptRule(text, QStringLiteral("换一个入场"), QStringLiteral("st-switch-entry"), QStringLiteral("st-kept-entry"),
                        [this] { change([this] { _form.switchEntry(); }); });
    }
    const QList<TrainPattern> entries = _form.entryPatterns(patterns());
    // An entry is either a pattern or an indicator block. While a block is picked no pattern
    // counts as chosen, so the two pickers never both show a selection.
    const std::optional<QString> chosen = pick.block ? std::nullopt : _form.entryOf(entries);
    QWidget* patternPicker = specPatternPicker(QStringLiteral("st-entry"), entries, chosen, false, [this](std::optional<QString> id) {
        // A report without a pattern is ignored, so the entry stays as it was.
        if (id) change([this, id] { _form.pickEntryPattern(*id); });
    });
    QList<QWidget*> parts;
    if (!blocks() || blocks()->entries.isEmpty()) {
        parts << patternPicker;
    } else {
        parts << strategyText(QStringLiteral("按形态"), st.note, &VlPalette::muted);
        // The legend explains a line on the cards, so it appears only if at least one pattern has
        // a verdict.
        const bool anyVerdict = std::any_of(entries.begin(), entries.end(), [](const TrainPattern& p) { return p.verdict.has_value(); });
        if (anyVerdict)
            parts << strategyText(QStringLiteral("每张卡下面那行是回测结论：跟同期随便挑一天入场比，每笔多赚（少赚）几个点；大盘那一阵的涨跌已经扣掉了。"),
                                  st.note, &VlPalette::faint, QStringLiteral("st-entry-legend"));
        parts << patternPicker << strategyText(QStringLiteral("按指标"), st.note, &VlPalette::muted);
        // The handlers copy the pick as it was when the cards were drawn and pass it along with
        // the new choice, so the form gets both what was shown and what was tapped.
        parts << strategyEntryIndicators(
            blocks()->entries, pick.block ? std::optional<QString>(pick.block->id) : std::nullopt, pick.preset,
            [this, pick](QString id) { change([this, id, pick] { _form.pickEntryBlock(id, pick); }); },
            [this, pick](int index) { change([this, index, pick] { _form.pickEntryPreset(index, pick); }); });
    }
    // Warns when the chosen pattern is not ready. With an indicator picked, chosen is empty and
    // the warning cannot appear.
    for (const TrainPattern& p : entries)
        if (chosen && p.id == *chosen && !p.ready)
            parts << strategyText(QStringLiteral("这个形态现在出不了题 —— 照它练会是随机行情。换一个上面能练的形态？"), st.note, &VlPalette::down,
                                  QStringLiteral("st-entry-not-ready"));
    QWidget* content = columnOf(parts);
    if (blocks() && !blocks()->entries.isEmpty()) content->setObjectName(QStringLiteral("st-entry"));
    return content;
}

// Mirrors the entry section: a kept rule comes first, then a bare hold row if there are no exit
// blocks, and otherwise the full picker.
QWidget* StrategySpecSheet::exitSection() {
    const ExitPick pick = _form.exitPick(blocks());
    if (pick.kept) {
        const QString text = _form.seed() && _form.seed()->exitText ? *_form.seed()->exitText : QStringLiteral("原战法的出场规则");
        return keptRule(text, QStringLiteral("换一个出场"), QStringLiteral("st-switch-exit"), QStringLiteral("st-kept-exit"),
                        [this] { change([this] { _form.switchExit(); }); });
    }
    // Changing the number of bars alters nothing else in the form, so only the footer is refreshed
    // and the row in use is not rebuilt.
    auto onHold = [this](int bars) {
        _form.pickHold(bars);
        updateFooter();
    };
    if (!blocks() || blocks()->exits.isEmpty()) {
        // Without exit blocks there is no rule to choose between, so the bars go through
        // setHoldBars and not through pickHold as in the picker.
        return new SpecHoldRow(_form.hold, [this](int bars) {
            _form.setHoldBars(bars);
            updateFooter();
        });
    }
    // The rule as displayed, which the handlers pass on with the tapped rule or preset. A preset
    // index has meaning only together with the rule whose chips were on screen.
    const QString rule = _form.exitRuleShown(blocks());
    return strategyExitPicker(
        blocks()->exits, rule, pick.preset, _form.hold,
        [this, rule](QString r) { change([this, r, rule] { _form.pickExitRule(r, rule); }); },
        [this, rule](int index) { change([this, index, rule] { _form.pickExitPreset(index, rule); }); }, onHold);
}

// Shows a rule that is carried over as read-only text with a button below it. The handler has to
// go through change(), since only a redraw puts the pickers in place of this row.
QWidget* StrategySpecSheet::keptRule(const QString& text, const QString& button, const QString& buttonKey,
                                     const QString& rowKey, std::function<void()> onReplace) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    auto* swap = new VlButton(VlButtonVariant::tertiary, button);
    swap->setIconName(QStringLiteral("swap_horiz"));
    VlButtonLook look;
    look.iconSize = st.swapIconSize;
    swap->setLook(look);
    swap->setObjectName(buttonKey);
    connect(swap, &QPushButton::clicked, this, std::move(onReplace));
    auto* buttonRow = new QWidget;
    auto* row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(swap);
    row->addStretch();
    auto* line = new VlRunsParagraph(
        {{text, st.body, &VlPalette::text}, {QStringLiteral("  沿用原战法"), st.note, &VlPalette::faint}}, 0);
    QWidget* kept = columnOf({line, buttonRow});
    kept->setObjectName(rowKey);
    return kept;
}

namespace {

// Everything is taken by value: the coroutine outlives the call that starts it, and references
// could dangle once it suspends. The sheet may be closed while the write runs; the write still
// finishes, and the null test skips the report.
QCoro::Task<void> writeFromSheet(QPointer<StrategySpecSheet> sheet, StrategySheetSave write, StrategyDraft draft) {
    const bool saved = co_await write(draft);
    if (sheet) sheet->written(saved, draft);
}

}  // namespace

void StrategySpecSheet::save() {
    // Checked again here and not left to the disabled button, so that save() holds to the same
    // rule however it is called. The _writing test stops a second write from starting during the
    // first.
    if (_form.whyBlocked(modes(), patterns(), blocks()) || _writing) return;
    const StrategyDraft draft = _form.draft(modes(), patterns(), blocks());
    if (!_write) {
        // With no write given, the caller receives the draft and does the saving.
        _route->close(QVariant::fromValue(draft));
        return;
    }
    // The flag and the footer are set before the write starts, because a write that finishes
    // without suspending would call written() before fireAndForget returns. Setting the flag
    // afterwards would leave the button disabled.
    _writing = true;
    _unsaved->hide();
    updateFooter();
    fireAndForget(writeFromSheet(this, _write, draft), QStringLiteral("save the strategy"));
}

// Runs once per finished write, if the sheet still exists. Success closes the sheet with the very
// draft that was written; failure keeps it open with _form unchanged, so the same edit can be
// saved again.
void StrategySpecSheet::written(bool saved, const StrategyDraft& draft) {
    _writing = false;
    if (saved) {
        _route->close(QVariant::fromValue(draft));
        return;
    }
    // What went wrong is told by the write; the sheet says what became of the edit.
    _unsaved->show();
    // Enables the button again, which works because _writing was cleared first.
    updateFooter();
}

// Makes a new widget on every call, and the caller takes charge of it. The text is fixed at that
// moment and does not follow later edits.
QWidget* StrategySpecSheet::title() const {
    return strategyText(_form.title(), vlStyle<StrategyStyle>().heading, &VlPalette::text, QStringLiteral("st-title"));
}

QCoro::Task<std::optional<StrategyDraft>> showStrategySpecSheet(QWidget* context, std::optional<TrainStrategy> editing,
                                                                std::optional<TrainStrategy> templ, StrategySheetSave save) {
    // Named locals: the builder and the task must not be temporaries of the co_await.
    const std::function<QWidget*(VlSheetRoute*)> builder = [editing, templ, save](VlSheetRoute* route) -> QWidget* {
        const StrategyStyle& st = vlStyle<StrategyStyle>();
        // The form comes first because its constructor creates the footer that the sheet takes
        // next to it.
        auto* form = new StrategySpecSheet(route, editing, templ, save);
        auto* sheet = new VlSheet(form, form->footer(), st.editorHeightFactor);
        sheet->setTitle(form->title(), st.gapTiny);
        return sheet;
    };
    QCoro::Task<std::optional<StrategyDraft>> shown = showVlSheet<StrategyDraft>(VlSheetId::strategyEditor, context, builder);
    co_return co_await shown;
}

}  // namespace vl
