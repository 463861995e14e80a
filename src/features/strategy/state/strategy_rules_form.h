#pragma once
// What the strategy editor holds and decides, apart from its widgets: the choices seeded from the
// strategy being edited or copied, the entry and exit picks, why saving is blocked, and the draft.
// The lists it reads (modes, patterns, blocks) are passed in as they currently stand: null while
// loading or failed.

#include "features/strategy/model/strategy_blocks.h"
#include "features/strategy/model/strategy_records.h"
#include "features/strategy/model/strategy_rules.h"
#include "features/training/model/train_mode.h"
#include "features/training/model/train_pattern.h"

#include <QList>
#include <QString>
#include <optional>

namespace vl {

struct EntryPick {
    std::optional<EntryBlock> block;
    int preset = 0;
    bool kept = false;
};

struct ExitPick {
    std::optional<ExitBlock> block;
    int preset = 0;
    bool kept = false;
};

class StrategySpecForm {
public:
    static inline const QString kHold = QStringLiteral("hold");

    // `editing` wins over `templ` when both are given.
    StrategySpecForm(std::optional<TrainStrategy> editing, std::optional<TrainStrategy> templ);

    const std::optional<TrainStrategy>& seed() const { return _seed; }
    bool isEditing() const { return _editing; }
    QString title() const;
    const std::optional<StrategySpec>& seedSpec() const { return _seedSpec; }

    // The editable values.
    QString name, memo;
    std::optional<QString> mode;
    QString direction = QStringLiteral("long");
    std::optional<QString> entry;
    int hold = 10;
    std::optional<double> stop, take;
    // Set while the stop or take field holds text that does not read as a percent.
    bool stopRefused = false, takeRefused = false;
    std::optional<int> yearFrom;

    // Derived lists.
    static QList<TrainMode> readyModes(const QList<TrainMode>* modes);
    QList<TrainPattern> entryPatterns(const QList<TrainPattern>* patterns) const;
    std::optional<QString> modeOf(const QList<TrainMode>& ready) const;
    std::optional<QString> entryOf(const QList<TrainPattern>& entries) const;
    // Whether the direction section shows: the chosen mode is ready and allows short selling.
    static bool offersShort(const QList<TrainMode>& ready, const std::optional<QString>& mode);

    EntryPick entryPick(const StrategyBlocks* blocks) const;
    ExitPick exitPick(const StrategyBlocks* blocks) const;
    // The exit rule the exit picker shows: the pick's block's, or "hold" without a block.
    QString exitRuleShown(const StrategyBlocks* blocks) const;
    // The reason saving is blocked, or none.
    std::optional<QString> whyBlocked(const QList<TrainMode>* modes, const QList<TrainPattern>* patterns,
                                      const StrategyBlocks* blocks) const;
    StrategyDraft draft(const QList<TrainMode>* modes, const QList<TrainPattern>* patterns,
                        const StrategyBlocks* blocks) const;

    // The trainee's choices.
    void pickMode(const QString& id, const QList<TrainMode>* allModes);
    void pickEntryPattern(const QString& id);
    void pickEntryBlock(const QString& id, const EntryPick& current);
    void pickEntryPreset(int index, const EntryPick& current);
    void pickExitRule(const QString& rule, const QString& current);
    void pickExitPreset(int index, const QString& current);
    // The hold bars of the exit blocks' hold chip: the hold rule becomes the choice.
    void pickHold(int bars);
    // The hold bars of the row shown alone while no exit blocks are loaded: the exit rule chosen
    // stays, so a choice made among the blocks is there again once they are.
    void setHoldBars(int bars);
    void switchEntry();
    void switchExit();

private:
    std::optional<TrainStrategy> _seed;
    bool _editing = false;
    bool _fromTemplate = false;
    std::optional<StrategySpec> _seedSpec;
    std::optional<QString> _initialEntry;
    bool _keepEntry = false;
    bool _keepExit = false;

    QString _exitRule = kHold;
    std::optional<int> _exitPreset;
    bool _exitTouched = false;
    std::optional<QString> _entryBlock;
    std::optional<int> _entryPreset;
    bool _entryTouched = false;
};

}  // namespace vl
