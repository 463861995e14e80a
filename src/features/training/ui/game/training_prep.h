#pragma once
// The training page before a game is drawn: what the coming game will be (mode, pattern, strategy,
// blind practice, the mode's trading rules), a strategy pick, start, and finishing the unfinished
// game. Nothing is asked of the server for the game itself until a button is pressed.

#include "features/strategy/model/strategy_records.h"
#include "core/state/provider_container.h"
#include "features/training/model/train_mode.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace vl {

// The trading rules of a mode, one line each.
QStringList prepRules(const TrainMode& mode);
// 2 → "2", 1.5 → "1.5".
QString leverageText(double x);

struct PrepInputs {
    QString mode;
    std::optional<QString> pattern;
    std::optional<TrainStrategy> strategy;
    bool noHint = false;
    std::function<void(std::optional<TrainStrategy>)> onPickStrategy;
    std::function<void(bool)> onPickNoHint;
    std::function<void()> onBegin;
    std::function<void(QString sessionId)> onResume;
};

class PrepView : public QWidget {
    Q_OBJECT
public:
    explicit PrepView(PrepInputs inputs, QWidget* parent = nullptr);
    // Rebuilds with new choices (the strategy or blind practice changed).
    void setInputs(PrepInputs inputs);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* mainColumn();
    QWidget* conditions(const TrainMode& mode);

    PrepInputs _in;
    class QVBoxLayout* _host;
    QWidget* _content = nullptr;
    bool _wide = false;
    Subscription _modes, _patterns, _active, _practice;
};

}  // namespace vl
