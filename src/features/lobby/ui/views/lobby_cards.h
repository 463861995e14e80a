#pragma once
// The lobby's top cards: today's suggestion, the week's theme and the strategy entry.

#include "features/lobby/model/train_suggestion.h"
#include "features/training/model/catalogue.h"

#include <QMargins>
#include <QWidget>

namespace vl {

class SuggestionCard : public QWidget {
    Q_OBJECT
public:
    // Empty (no room) when the suggestion is not to be shown.
    SuggestionCard(const std::optional<TrainSuggestion>& suggestion, const QMargins& padding, bool hideResume, QWidget* parent = nullptr);
};

class WeekCard : public QWidget {
    Q_OBJECT
public:
    // Empty when there is no week or no theme.
    WeekCard(const std::optional<TrainWeek>& week, const QMargins& padding, QWidget* parent = nullptr);
};

// The "按战法练" card. On the first build with "open=strategy-picker" in the location it opens the
// picker once for a signed-in trainee.
class StrategyEntryCard : public QWidget {
    Q_OBJECT
public:
    StrategyEntryCard(bool signedIn, std::optional<int> builtinCount, bool* pickerHandled, QWidget* parent = nullptr);

private:
    void pickAndStart();
};

}  // namespace vl
