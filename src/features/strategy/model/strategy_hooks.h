#pragma once
// What other features use of the strategy views: the strategy picker and the rule form controls.
// A feature may read only the strategy records, so these hooks sit beside them; the application
// fills them from the strategy views, and tests fill them with fakes or with the real views.

#include "core/state/providers.h"
#include "features/strategy/model/strategy_records.h"
#include "features/training/model/train_mode.h"
#include "features/training/model/train_pattern.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vl {

// Shows the strategy picker over `context`: the tapped strategy, or none when it is dismissed.
using StrategyPickerOpen = std::function<QCoro::Task<std::optional<TrainStrategy>>(QWidget* context)>;

inline const auto strategyPickerProvider =
    Provider<StrategyPickerOpen>::mustOverride(QStringLiteral("strategyPickerProvider"));

// Builders of the controls a trading rule is set up with. Each control shows the value it is
// given and hands a choice back through its callback; the host rebuilds it with the new value.
struct RuleFormControls {
    std::function<QWidget*(const QString& title)> section;
    // Cards of the given modes (keys "bt-mode-<mode>"); gives back the tapped mode's id.
    std::function<QWidget*(const QList<TrainMode>& modes, const std::optional<QString>& chosen,
                           std::function<void(QString)> onPick)>
        modePicker;
    // "long" or "short" (keys "bt-dir-long", "bt-dir-short").
    std::function<QWidget*(const QString& direction, std::function<void(QString)> onPick)> directionPicker;
    // Cards keyed prefix + "-" + id; with `noPatternCard` a first card gives back none.
    std::function<QWidget*(const QString& keyPrefix, const QList<TrainPattern>& patterns,
                           const std::optional<QString>& chosen, bool noPatternCard,
                           std::function<void(std::optional<QString>)> onPick)>
        patternPicker;
    // "拿满" with a slider of 1..60 bars (key "bt-hold").
    std::function<QWidget*(int bars, std::function<void(int)> onChange)> holdRow;
    // A percent field keyed `key` that keeps what is typed; every edit gives back a value above 0 or
    // none, and tells `onRefused` whether the text is one it cannot read (letters, 0 or less).
    std::function<QWidget*(const QString& key, const QString& label, const QString& hint, std::optional<double> initial,
                           std::function<void(std::optional<double>)> onChange, std::function<void(bool)> onRefused)>
        pctRow;
    // All years, or the last 3, 5 or 10 counted back from `currentYear`.
    std::function<QWidget*(std::optional<int> yearFrom, int currentYear, std::function<void(std::optional<int>)> onPick)>
        yearsRow;
};

inline const auto ruleFormControlsProvider =
    Provider<std::shared_ptr<const RuleFormControls>>::mustOverride(QStringLiteral("ruleFormControlsProvider"));

}  // namespace vl
