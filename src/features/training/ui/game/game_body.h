#pragma once
// The game on screen: the chart frame (drill hint, legend, candle chart with the drawing tools,
// indicator bar) and the order
// panel, side by side in a wide window and stacked otherwise, with the signed-out banner and the
// how-to-play strip above them.

#include "core/async/task_slot.h"
#include "core/state/provider_container.h"
#include "features/training/model/session_view.h"
#include "features/training/ui/game/order_panel.h"
#include "features/training/ui/queued_rebuild.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>
#include <optional>
#include <tuple>

class QScrollArea;
class QVBoxLayout;
class QBoxLayout;

namespace vl {

class GameHost;
class GameCommands;
class ChartLegend;
class IndicatorBar;
class RefLineToolsOverlay;
class VlCandleChart;

// The band over a game whose sign-in lapsed, with its "去登录".
QWidget* loggedOutBanner();
// Opens the sign-in over the window of `context`: the page and its game stay under it, and go on
// once the same account is back.
void signInOver(QWidget* context);
class VlTextLabel;
struct ChartSettingsInputs;

// "真实历史行情，…", "点「观望 →」…", "走完 N 根自动揭晓，…"
QStringList howToPlayLines(int barsToPlay);
// The period family of a session: minutes for a minute session, else day, week, month.
QList<VlPeriod> sessionPeriods(const SessionView& view);
// Pushes the stored chart preferences to a chart, for the given period family.
void pushPrefsToChart(VlChartController& chart, const QList<VlPeriod>& periods);

struct GameBodyInputs {
    bool busy = false;
    // The session is being read again: its actions stay off, and a line says so with a retry.
    bool confirming = false;
    std::function<void()> confirmNow;
    bool noHint = false;
    bool showLoggedOut = false;
    std::optional<int> stripBars;  // the how-to-play strip, with the bars to play
    std::function<void()> dismissStrip;
};

class GameBody : public QWidget {
    Q_OBJECT
public:
    GameBody(GameHost& host, GameCommands& commands, OrderPanelHooks hooks, QWidget* parent = nullptr);
    ~GameBody() override;

    void setGame(const SessionView& view, GameBodyInputs inputs);
    OrderPanel* panel() const { return _panel; }
    // The chart's plot: a part of the game that holds no control of its own.
    QWidget* chartArea() const;
    // The same from the last game, after autoplay or a preference changed.
    void refresh();
    // The session core took an action: switch the game's actions off without building anything; an
    // answer slower than a moment shows the working mark until it arrives.
    void showBusy();
    void drillToDay(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool arrange();
    int mainHeight() const;
    int aboveChart() const;
    void rebuildPanel();
    void fitPanel();
    void keepScrollBarRoom();
    void arrangeChartChrome(bool sessionChanged);
    void buildChartChrome(bool compact);
    void flipChartChrome();
    void placeLegendBox();
    void keepTopFree(double inset);
    void rebuildIndicatorBar();
    void rebuildTop();
    void placeBusyMark();
    int plotRight() const;
    void openSettings();
    static QCoro::Task<void> runSettings(QPointer<QWidget> context, ChartSettingsInputs in);

    GameHost& _host;
    GameCommands& _commands;
    OrderPanelHooks _hooks;
    std::optional<SessionView> _view;
    GameBodyInputs _inputs;
    QVBoxLayout* _outer;
    QWidget* _top = nullptr;
    // What the banners and strip above the game were built for.
    using TopKey = std::tuple<bool, bool, std::optional<int>>;
    std::optional<TopKey> _topKey;
    QWidget* _main;
    QWidget* _chartColumn;
    QVBoxLayout* _chartColumnLayout;
    QBoxLayout* _mainLayout;
    QWidget* _frame;
    QWidget* _drillBox;
    VlTextLabel* _drillHint;
    QVBoxLayout* _inlineLegendSlot;
    VlCandleChart* _chart;
    ChartLegend* _legend = nullptr;
    RefLineToolsOverlay* _tools = nullptr;
    std::optional<bool> _compactChart;
    QueuedRebuild _chromeFlip{this, [this] { flipChartChrome(); }};
    QSize _insetSize;  // the chart's size when the room at its top was last set
    QVBoxLayout* _barSlot;
    IndicatorBar* _bar = nullptr;
    // The frame's height, the lower panels hidden and the volume hidden for lack of room.
    using BarRoom = std::tuple<int, int, bool>;
    BarRoom _barRoom{-1, -1, false};
    QWidget* _side;
    QScrollArea* _scroll = nullptr;
    OrderPanel* _panel;
    QVBoxLayout* _pinnedSlot;
    PinnedTier* _pinned = nullptr;
    bool _wide = false;
    bool _pinnedRoom = false;
    QWidget* _busyMark;
    TaskSlot _busyDelay;
    Subscription _prefsWatch, _focusWatch;
};

}  // namespace vl
