#pragma once
// The trainee's desk beside or below the chart: tier 1 "现在能做" (order and stepping buttons, or
// the exits of a finished game), tier 2 "定参数" (order size and reason) and tier 3 "这一局的账本"
// (result, position, counts, fills, autoplay and the bracket). Every action goes through the
// game commands, the same path the keyboard takes. An answer that keeps the panel's structure sets
// its numbers and states in place; another one builds the panel anew.

#include "core/state/provider_container.h"
#include "features/training/model/session_view.h"
#include "features/training/ui/game/live_fields.h"
#include "features/training/ui/game/training_widgets.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <tuple>

class QVBoxLayout;

namespace vl {

class GameCommands;
class ReasonRow;
class VlChartController;

// What the panel needs of the page beyond the commands.
struct OrderPanelHooks {
    std::function<void(const QString& sessionId)> openReview;
    std::function<VlChartController*()> chart;  // for the minute-bar entry; may give null
    std::function<void(int row)> openIntraday;
};

// Tier 1's content for a running game: the order buttons and the advance row, with the note the
// trainee pinned above them when `withNote`; `narrow`: the window is narrow.
QWidget* buildTierOneContent(GameCommands& commands, const OrderPanelHooks& hooks, const GameMoment& m, LiveFields& fields,
                             bool withNote, bool narrow);

// Tier 1 "现在能做" of a running game. The lines under its buttons that come and go keep their
// room, so that nothing around the tier moves; the room they leave lies outside the box, where it
// reads as the gap under the tier rather than as an empty line of it.
class TierOne : public OrderTier {
    Q_OBJECT
public:
    TierOne(QWidget* content, const GameMoment& m, QWidget* parent = nullptr);

protected:
    int footRoom() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The tier 1 the game layout pins under the scrolled panel. It is not rebuilt with the panel: its
// hint follows the reason pick itself.
class PinnedTier : public TierOne {
    Q_OBJECT
public:
    PinnedTier(GameCommands& commands, const OrderPanelHooks& hooks, const GameMoment& m, bool narrow, QWidget* parent = nullptr);
    // Shows the moment in place; false, changing nothing, when the tier must be built anew.
    bool showMoment(const GameMoment& m);
    // The game went busy: its buttons switch off in place.
    void showBusy(const GameMoment& m);

private:
    PinnedTier(GameCommands& commands, const OrderPanelHooks& hooks, const GameMoment& m, bool narrow, LiveFields fields,
               QWidget* parent);

    LiveFields _fields;
    Subscription _pickWatch;
};

// What a finished game's buttons say when a replay or another game fails.
inline const QString kFinishedFailure = QStringLiteral("没成功，再试一次");

class OrderPanel : public QWidget {
    Q_OBJECT
public:
    OrderPanel(GameCommands& commands, OrderPanelHooks hooks, QWidget* parent = nullptr);

    void setGame(const SessionView& view, bool busy, bool pinned, bool paramsFirst);
    // Whether a stacked panel this wide stands in two columns: tier 2 and the ledger side by side.
    static bool fitsTwoColumns(int width);
    // Rebuilds from the last game (after a change of the order size, pick, reasons or autoplay).
    void refresh();
    // An action went out: tier 1's order and advance buttons, the reasons and the order size are
    // switched off until the answer is shown.
    void showBusy();
    // The row of a finished game's three buttons as built last; none while the game runs.
    QWidget* finishedButtons() const { return _finishedButtons; }
    // Tier 1 of a finished game built last while pinned, for the game layout to pin under the
    // panel (which then takes it); none otherwise.
    QWidget* footTier() const { return _footTier; }

signals:
    // The panel was built in another arrangement (beside or under the chart, in one or two columns,
    // with or without tier 1): what it shows no longer lies where it was scrolled to.
    void rearranged();
    // The panel was built anew: its height may have changed.
    void rebuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // Params first (a stacked window) and room for two side columns: tier 2 (with tier 1 under it
    // when nothing pins it) and the ledger side by side, so the ledger does not start below the fold.
    bool sideBySide() const;
    bool controlBelowTierTwo() const;
    QWidget* tierTwo();
    QWidget* tierThree();
    QWidget* finishedActions();
    void runFinished(QCoro::Task<void> action);
    static QCoro::Task<void> awaitFinished(QPointer<OrderPanel> self, QCoro::Task<void> action);

    GameCommands& _commands;
    OrderPanelHooks _hooks;
    std::optional<SessionView> _view;
    bool _busy = false, _pinned = false, _paramsFirst = false;
    bool _builtSideBySide = false;
    std::optional<std::tuple<bool, bool, bool>> _builtArrangement;
    bool _builtFinished = false;
    LiveFields _fields;  // of the content built last
    QSet<QString> _openFolds;
    bool _showAllFills = false;
    bool _finishedRunning = false;
    std::optional<QString> _finishedError;
    QVBoxLayout* _column;
    QWidget* _content = nullptr;
    QPointer<QWidget> _orderSlider;
    QPointer<QWidget> _finishedButtons;
    std::optional<qint64> _finishedSince;  // when the finished game first showed
    QPointer<QWidget> _footTier;
    QPointer<ReasonRow> _reasonRow;  // of the content built last, whose chips the next one fades from
    Subscription _pctWatch, _pickWatch, _reasonsWatch;
    bool _reasonsShort = false;
};

}  // namespace vl
