#pragma once
// The strategy editor: a name, a memo, the mode, the direction, the entry and exit rules built from
// the server's blocks, optional stop and take percents and a first year. It hands a draft back and
// writes nothing itself.

#include "core/state/async_value.h"
#include "core/state/provider_container.h"
#include "features/strategy/state/strategy_rules_form.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;

namespace vl {

class VlAsyncView;
class VlButton;
class SpecPctRow;
class VlSheetRoute;
class VlTextLabel;

// Writes a draft; true once the server holds it.
using StrategySheetSave = std::function<QCoro::Task<bool>(StrategyDraft draft)>;

// The draft when saved, none when dismissed. `editing` wins over `templ`. With `save` the sheet
// writes the draft itself and stays open, the draft in it, until the write has gone through: a
// write that failed (the sign-in gone meanwhile among the causes) can be pressed again.
QCoro::Task<std::optional<StrategyDraft>> showStrategySpecSheet(QWidget* context, std::optional<TrainStrategy> editing,
                                                                std::optional<TrainStrategy> templ,
                                                                StrategySheetSave save = {});

// The entry blocks as option cards ("st-ind-" + id), with the chosen block's presets and text.
QWidget* strategyEntryIndicators(const QList<EntryBlock>& blocks, const std::optional<QString>& chosenBlock,
                                 int chosenPreset, std::function<void(QString)> onBlock, std::function<void(int)> onPreset);

// The exit blocks as chips ("st-exit-" + rule), the chosen block's explanation and its presets, or
// the hold-bars row for the hold rule. Without a hold block among them, the hold rule shows the row
// with no chip chosen: the strategy is saved with hold bars then, and a first block shown as chosen
// would name a rule that is not saved.
QWidget* strategyExitPicker(const QList<ExitBlock>& blocks, const QString& rule, int presetIndex, int holdBars,
                            std::function<void(QString)> onRule, std::function<void(int)> onPreset,
                            std::function<void(int)> onHold);

class StrategySpecSheet : public QWidget {
public:
    StrategySpecSheet(VlSheetRoute* route, std::optional<TrainStrategy> editing, std::optional<TrainStrategy> templ,
                      StrategySheetSave write = {}, QWidget* parent = nullptr);
    // How the sheet's own write of `draft` ended.
    void written(bool saved, const StrategyDraft& draft);

    const StrategySpecForm& form() const { return _form; }
    QWidget* footer() const { return _footer; }
    // The sheet's title: a new strategy, or the one edited.
    QWidget* title() const;

private:
    QLineEdit* textField(QVBoxLayout* column, const QString& label, const QString& hint, int maxLength,
                         const QString& key, const QString& text);
    void redraw();
    void updateFooter();
    QWidget* buildForm();
    QWidget* entrySection();
    QWidget* exitSection();
    // The stop and take rows, made once: a redraw must not rewrite what is being typed.
    SpecPctRow* percentRow(QPointer<SpecPctRow>& row, bool stop);
    QWidget* keptRule(const QString& text, const QString& button, const QString& buttonKey, const QString& rowKey,
                      std::function<void()> onReplace);
    void change(const std::function<void()>& edit);
    void save();

    // Kept after a failed read: the form shows under the modes' stale note, and the picks being made
    // stand on these lists, which a failed read must not reset halfway through an edit.
    const QList<TrainMode>* modes() const { return _modes.valueKeptAfterFailure(); }
    const QList<TrainPattern>* patterns() const { return _patterns.valueKeptAfterFailure(); }
    const StrategyBlocks* blocks() const { return _blocks.valueKeptAfterFailure(); }

    VlSheetRoute* _route;
    StrategySpecForm _form;
    StrategySheetSave _write;
    bool _writing = false;
    VlAsyncView* _view;
    QWidget* _footer;
    VlTextLabel* _blocked;
    VlTextLabel* _unsaved;  // a write of the sheet's own that failed
    VlButton* _save;
    QPointer<SpecPctRow> _stopRow, _takeRow;
    AsyncValue<QList<TrainMode>> _modes = AsyncValue<QList<TrainMode>>::loading();
    AsyncValue<QList<TrainPattern>> _patterns = AsyncValue<QList<TrainPattern>>::loading();
    AsyncValue<StrategyBlocks> _blocks = AsyncValue<StrategyBlocks>::loading();
    Subscription _modesWatch, _patternsWatch, _blocksWatch;
};

}  // namespace vl
