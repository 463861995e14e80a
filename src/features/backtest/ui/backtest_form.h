#pragma once
// The backtest form: on which instrument class and in which direction the run goes, how many
// instruments are sampled and how many positions the account may hold, which pattern opens a trade,
// how a trade is closed and from which year on. "开始回测" hands the request map to the page.

#include "core/json/json_reader.h"
#include "features/training/model/train_mode.h"
#include "features/training/model/train_pattern.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace vl {

class VlTextLabel;

// What the form holds and decides, apart from its widgets.
class BacktestFormState {
public:
    BacktestFormState(const std::optional<Json>& kept, std::optional<QString> addressPattern);

    std::optional<QString> mode;
    QString direction = QStringLiteral("long");
    std::optional<QString> entry;
    std::optional<QString> exit;
    int hold = 10;
    std::optional<double> stop, take;
    bool stopRefused = false, takeRefused = false;  // the field holds text that gives no percent
    int universe = 400;
    int positions = 5;  // most positions held at once
    std::optional<int> yearFrom;

    static QList<TrainPattern> entries(const QList<TrainPattern>& patterns);
    static QList<TrainPattern> exits(const QList<TrainPattern>& patterns);
    static QList<TrainMode> backtestable(const QList<TrainMode>& modes);
    static QList<TrainMode> blocked(const QList<TrainMode>& modes);
    // The chosen mode among the backtestable ones, if any.
    std::optional<TrainMode> current(const QList<TrainMode>& modes) const;

    // Fills the entry and the mode while they are unchosen, and keeps the direction to what the
    // current mode allows.
    void choose(const QList<TrainPattern>& patterns, const QList<TrainMode>& modes);
    std::optional<QString> whyBlocked(bool modesLoading) const;
    Json request() const;

private:
    std::optional<QString> _keptEntry;
    std::optional<QString> _keptMode;
    std::optional<QString> _addressPattern;
};

class BacktestForm : public QWidget {
    Q_OBJECT
public:
    using Run = std::function<void(Json request)>;

    BacktestForm(QList<TrainPattern> patterns, QList<TrainMode> modes, bool modesLoading, Run run,
                 const std::optional<Json>& kept, std::optional<QString> addressPattern, QWidget* parent = nullptr);

    // New lists from the page; the choices made so far stay.
    void setLists(QList<TrainPattern> patterns, QList<TrainMode> modes, bool modesLoading);
    const BacktestFormState& formState() const { return _state; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool compactWindow() const;
    void rebuild();
    QWidget* instrumentCard();
    QWidget* strategyCard();
    QWidget* windowCard();
    // "开始回测" enabled, or held with its reason under it.
    void showRunGate();
    // Applies a choice that changes what is shown.
    template <class F>
    auto change(F apply) {
        return [this, apply](auto value) {
            apply(value);
            rebuild();
        };
    }

    QList<TrainPattern> _patterns;
    QList<TrainMode> _modes;
    bool _modesLoading;
    Run _run;
    BacktestFormState _state;
    QVBoxLayout* _layout;
    QWidget* _content = nullptr;
    // The percent rows live across rebuilds: a tap elsewhere must not rewrite what is being typed.
    QPointer<QWidget> _stopRow, _takeRow;
    QPointer<QWidget> _runButton, _runBlocked;
    QPointer<VlTextLabel> _runReason;
    bool _compact = false;  // the cards pad less on a narrow window
};

}  // namespace vl
