#pragma once
// Keyboard play of the training screen: thirteen actions, their keys, and the application-wide
// handler that runs them through the same commands as the buttons while the game is the page in
// front (no text field focused, no sheet or dialog open, no page pushed over it).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace vl {

class GameCommands;
class VlChartController;

enum class VlHotkey { advance, advance5, buy, sell, shortSell, autoPlay, pct25, pct50, pct75, pct100, intraday, barPrev, barNext };

// Desktop systems always have one; key caps, key hints and the hotkey button depend on it.
inline constexpr bool kHasHardwareKeyboard = true;

const QList<VlHotkey>& allHotkeys();
QString hotkeyLabel(VlHotkey hotkey);
QString hotkeyHelp(VlHotkey hotkey);
// The action of a key (by the key the layout names), if it has one.
std::optional<VlHotkey> hotkeyFor(int key);

// Installed on the application while the game view lives. Escape closes the minute panel.
class TrainingShortcuts : public QObject {
    Q_OBJECT
public:
    struct Chart {
        std::function<VlChartController*()> controller;  // the training chart, or null
        std::function<void(int row)> openIntraday;
        // Closes the minute panel when it is open (back to the day chart); false when none is.
        std::function<bool()> closeIntraday;
    };
    TrainingShortcuts(QWidget* gameView, GameCommands& commands, Chart chart);
    ~TrainingShortcuts() override;

    // Performs one action; false when the game does not take it now.
    bool run(VlHotkey hotkey);
    // Whether keys reach the game: the view is shown, in front, and no text field has the focus.
    bool listening() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool moveSelection(int delta);

    QPointer<QWidget> _view;
    GameCommands& _commands;
    Chart _chart;
};

}  // namespace vl
