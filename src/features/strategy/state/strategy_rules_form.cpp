/*
 * Keeps the choices made in the strategy editor and turns them into a draft to send. The
 * constructor seeds them from a strategy, and the pick and switch methods mark the entry or exit
 * side as touched. An untouched side is resolved from the seed's own maps, a touched one from the
 * stored choice. draft() does not run the checks of whyBlocked(), so a caller has to ask that
 * first.
 */
#include "features/strategy/state/strategy_rules_form.h"

#include "features/strategy/model/strategy_texts.h"

namespace vl {
namespace {

int presetOr(std::optional<int> chosen, int defaultPreset) { return chosen.value_or(defaultPreset); }

}  // namespace

StrategySpecForm::StrategySpecForm(std::optional<TrainStrategy> editing, std::optional<TrainStrategy> templ)
    : _seed(editing ? editing : templ), _editing(editing.has_value()), _fromTemplate(!editing && templ) {
    if (_editing) name = _seed->name;
    if (_fromTemplate) name = kTemplateDraftName(_seed->name);
    if (_seed) {
        memo = _seed->memo;
        _seedSpec = _seed->spec;
    }
    // A seed without a spec still gives its name and memo; the rest stays at the defaults, long
    // and 10 bars.
    if (!_seedSpec) return;
    mode = _seedSpec->mode;
    direction = _seedSpec->side;
    entry = _seedSpec->entryPatternId;
    // Remembered apart from entry, which later picks overwrite, so entryPatterns() goes on
    // offering the seed's pattern even when it is not ready.
    _initialEntry = entry;
    hold = _seedSpec->holdBars;
    stop = _seedSpec->stopPct;
    take = _seedSpec->takePct;
    yearFrom = _seedSpec->yearFrom;
    // A seeded map is kept until its side is touched, even when no loaded block matches it.
    _keepEntry = _seedSpec->entryMap.has_value();
    _keepExit = _seedSpec->exitMap.has_value();
}

QString StrategySpecForm::title() const {
    if (_editing) return QStringLiteral("改这个战法：") + _seed->name;
    if (_fromTemplate) return QStringLiteral("新建战法（以「") + _seed->name + QStringLiteral("」为模板）");
    return QStringLiteral("新建战法");
}

QList<TrainMode> StrategySpecForm::readyModes(const QList<TrainMode>* modes) {
    QList<TrainMode> ready;
    if (modes)
        for (const TrainMode& m : *modes)
            if (m.ready) ready << m;
    return ready;
}

QList<TrainPattern> StrategySpecForm::entryPatterns(const QList<TrainPattern>* patterns) const {
    QList<TrainPattern> entries;
    if (patterns)
        for (const TrainPattern& p : *patterns)
            if (!p.isExit() && (p.ready || p.id == _initialEntry)) entries << p;
    return entries;
}

// The fallback is computed, not stored: with no mode chosen and x, y ready this gives x, and
// follows the list if it changes. A chosen mode is returned without checking that it is ready.
std::optional<QString> StrategySpecForm::modeOf(const QList<TrainMode>& ready) const {
    if (mode) return mode;
    if (!ready.isEmpty()) return ready.first().mode;
    return std::nullopt;
}

std::optional<QString> StrategySpecForm::entryOf(const QList<TrainPattern>& entries) const {
    if (entry) return entry;
    if (!entries.isEmpty()) return entries.first().id;
    return std::nullopt;
}

bool StrategySpecForm::offersShort(const QList<TrainMode>& ready, const std::optional<QString>& mode) {
    for (const TrainMode& m : ready)
        if (mode && m.mode == *mode) return m.allowShort;
    return false;
}

// Tries three sources in order: the block matching the seed's entry map, the kept map without a
// block, then the trainee's choice. An untouched seed map that matches preset 2 of a block gives
// that block and 2; while the blocks are null it gives no block and kept = true.
EntryPick StrategySpecForm::entryPick(const StrategyBlocks* blocks) const {
    if (!_entryTouched) {
        if (blocks && _seedSpec)
            if (const std::optional<EntryMatch> match = blocks->findEntry(_seedSpec->entryMap)) return {match->block, match->preset, false};
        if (_keepEntry) return {std::nullopt, 0, true};
    }
    std::optional<EntryBlock> block;
    if (blocks && _entryBlock) block = blocks->entryBlock(*_entryBlock);
    return {block, presetOr(_entryPreset, block ? block->defaultPreset : 0), false};
}

ExitPick StrategySpecForm::exitPick(const StrategyBlocks* blocks) const {
    if (!_exitTouched) {
        if (blocks && _seedSpec)
            if (const std::optional<ExitMatch> match = blocks->find(_seedSpec->exitMap)) return {match->block, match->preset, false};
        if (_keepExit) return {std::nullopt, 0, true};
    }
    std::optional<ExitBlock> block;
    if (blocks) block = blocks->block(_exitRule);
    return {block, presetOr(_exitPreset, block ? block->defaultPreset : 0), false};
}

QString StrategySpecForm::exitRuleShown(const StrategyBlocks* blocks) const {
    const ExitPick pick = exitPick(blocks);
    return pick.block ? pick.block->rule : kHold;
}

// The order decides which reason is shown when several apply. Null patterns do not block by
// themselves, because an entry already set satisfies entryOf().
std::optional<QString> StrategySpecForm::whyBlocked(const QList<TrainMode>* modes, const QList<TrainPattern>* patterns,
                                                    const StrategyBlocks* blocks) const {
    if (!modes) return QStringLiteral("品类清单还没取到 —— 取到了才知道这一局练什么");
    if (name.trimmed().isEmpty()) return QStringLiteral("先给这个战法起个名字");
    if (stopRefused || takeRefused) return QStringLiteral("止损或止盈没填对，改好了才能存");
    if (!modeOf(readyModes(modes))) return QStringLiteral("没有可练的品类，存不了");
    // A kept entry map needs neither a block nor a pattern, so the entry check below must not run
    // for it.
    if (_keepEntry && !_entryTouched) return std::nullopt;
    if (!entryPick(blocks).block && !entryOf(entryPatterns(patterns))) return QStringLiteral("服务端没给任何买点形态，存不了");
    return std::nullopt;
}

// Sets at most one entry field and one exit field. A kept side sets neither and relies on the
// seed's spec, which is the base of the result. With a hold block chosen and hold at 20, exitMap
// stays unset and holdBars is 20; another block sets exitMap instead.
StrategyDraft StrategySpecForm::draft(const QList<TrainMode>* modes, const QList<TrainPattern>* patterns,
                                      const StrategyBlocks* blocks) const {
    const bool keepEntry = _keepEntry && !_entryTouched;
    const bool keepExit = _keepExit && !_exitTouched;
    const EntryPick entryChoice = entryPick(blocks);
    const ExitPick exitChoice = exitPick(blocks);
    const std::optional<EntryBlock> entryBlock = keepEntry ? std::nullopt : entryChoice.block;
    std::optional<ExitBlock> exitBlock = exitChoice.block;
    if (keepExit || (exitBlock && exitBlock->isHold())) exitBlock.reset();

    StrategyForm form;
    form.mode = modeOf(readyModes(modes));
    form.side = direction;
    if (entryBlock) form.entryMap = entryBlock->entryJson(entryChoice.preset);
    if (!keepEntry && !entryBlock) form.entryPatternId = entryOf(entryPatterns(patterns));
    if (exitBlock) form.exitMap = exitBlock->exitJson(exitChoice.preset);
    if (!keepExit && !exitBlock) form.holdBars = hold;
    form.stopPct = stop;
    form.takePct = take;
    form.yearFrom = yearFrom;
    const StrategySpec base = _seedSpec.value_or(StrategySpec{});
    return StrategyDraft{name.trimmed(), memo.trimmed(), base.withForm(form)};
}

void StrategySpecForm::pickMode(const QString& id, const QList<TrainMode>* allModes) {
    mode = id;
    if (!allModes) return;
    // A long-only mode forces the direction back to long, so a short choice made under another
    // mode does not reach the draft. With a null list the direction stays as it was.
    for (const TrainMode& m : *allModes)
        if (m.mode == id && !m.allowShort) direction = QStringLiteral("long");
}

void StrategySpecForm::pickEntryPattern(const QString& id) {
    _entryTouched = true;
    // A block left set would win over the pattern in draft().
    _entryBlock.reset();
    entry = id;
}

void StrategySpecForm::pickEntryBlock(const QString& id, const EntryPick& current) {
    // Tapping the block already shown must not count as a change: it would end the keeping of the
    // seed's map and drop the preset.
    if (current.block && current.block->id == id) return;
    _entryTouched = true;
    _entryBlock = id;
    // A preset index has meaning within its own block, so a new block starts at its default.
    _entryPreset.reset();
}

void StrategySpecForm::pickEntryPreset(int index, const EntryPick& current) {
    _entryTouched = true;
    // The shown block may come from the seed's map while _entryBlock is still unset. Once touched,
    // entryPick() stops looking at the seed, so the block has to be stored here.
    if (current.block) _entryBlock = current.block->id;
    _entryPreset = index;
}

void StrategySpecForm::pickExitRule(const QString& rule, const QString& current) {
    if (rule == current) return;
    _exitTouched = true;
    _exitRule = rule;
    _exitPreset.reset();
}

void StrategySpecForm::pickExitPreset(int index, const QString& current) {
    _exitTouched = true;
    // As with the entry preset, the shown rule may come from the seed while _exitRule still says
    // hold.
    _exitRule = current;
    _exitPreset = index;
}

void StrategySpecForm::pickHold(int bars) {
    _exitTouched = true;
    _exitRule = kHold;
    hold = bars;
}

void StrategySpecForm::setHoldBars(int bars) {
    // Touching gives up a kept exit map; otherwise draft() would leave out the new hold bars.
    _exitTouched = true;
    hold = bars;
}

void StrategySpecForm::switchEntry() {
    _entryTouched = true;
    _entryBlock.reset();
    // With no entry set, entryOf() falls back to the first pattern offered.
    entry.reset();
}

void StrategySpecForm::switchExit() {
    _exitTouched = true;
    _exitRule = kHold;
}

}  // namespace vl
