#pragma once
// The controls a trading rule is set up with, shared by the strategy editor and the backtest
// form. Each takes its value from its host and gives a choice back through a callback; the host
// rebuilds it with the new value. Only the percent row keeps the text being typed.

#include "features/strategy/ui/strategy_widgets.h"
#include "features/training/model/train_mode.h"
#include "features/training/model/train_pattern.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QSlider;

namespace vl {

struct RuleFormControls;

// A section title with space below.
class SpecSection : public QWidget {
    Q_OBJECT
public:
    explicit SpecSection(const QString& title, QWidget* parent = nullptr);
};

struct SpecOption {
    bool selected = false;
    QString title;
    std::optional<QString> badge;
    std::optional<QString> stat;
    std::optional<QString> note;
    int tone = 0;  // 1 up, -1 down, 0 muted
    QString description;
    QString key;
    std::function<void()> onTap;
};

// One selectable card: title (and badge), stat line by tone, note, description.
class SpecOptionCard : public StrategyBox {
    Q_OBJECT
public:
    explicit SpecOptionCard(const SpecOption& option, QWidget* parent = nullptr);
};

// Option cards in as many columns of at least the option width as fit; nothing for no cards.
QWidget* specOptionGrid(const QList<SpecOption>& options);

// The ready modes; gives back the tapped mode's id.
QWidget* specModePicker(const QList<TrainMode>& modes, const std::optional<QString>& chosen,
                        std::function<void(QString)> onPick);
// "long" or "short".
QWidget* specDirectionPicker(const QString& direction, std::function<void(QString)> onPick);
// Cards keyed prefix + "-" + id; with `noPatternCard` a first card gives back none.
QWidget* specPatternPicker(const QString& keyPrefix, const QList<TrainPattern>& patterns,
                           const std::optional<QString>& chosen, bool noPatternCard,
                           std::function<void(std::optional<QString>)> onPick);

// "拿满" and a slider of whole bars (key "bt-hold").
class SpecHoldRow : public QWidget {
    Q_OBJECT
public:
    SpecHoldRow(int bars, std::function<void(int)> onChange, QWidget* parent = nullptr);
    QSlider* slider() const { return _slider; }

private:
    QSlider* _slider;
    QLabel* _value;
};

// A percent field that keeps what is typed; every edit gives back a number above 0 or none. Text
// that does not read is refused with a message under the field and reported through `onRefused`,
// so the host can hold its save until it reads.
class SpecPctRow : public QWidget {
    Q_OBJECT
public:
    SpecPctRow(const QString& key, const QString& label, const QString& hint, std::optional<double> initial,
               std::function<void(std::optional<double>)> onChange, std::function<void(bool)> onRefused = {},
               QWidget* parent = nullptr);
    QLineEdit* field() const { return _field; }

private:
    QLineEdit* _field;
    VlTextLabel* _error;
};

// Any percent above 0 is taken, without an upper bound: a short rule's stop lies above the entry,
// where a rise of more than 100 % is possible, and a rule only does what it is given.
inline constexpr double kPctUnbounded = std::numeric_limits<double>::infinity();

// The text read as a percent: trimmed, full-width forms as ASCII, a decimal above 0, else none.
std::optional<double> specPctValue(const QString& text);
// The initial text: "" for none, whole values without decimals, else the shortest form.
QString specPctText(std::optional<double> value);

// "从哪一年起": all years, or the last 3, 5 or 10 of the current calendar year.
QWidget* specYearsRow(std::optional<int> yearFrom, int currentYear, std::function<void(std::optional<int>)> onPick);

// These controls as the builders other features reach them through.
std::shared_ptr<const RuleFormControls> ruleFormControls();

}  // namespace vl
