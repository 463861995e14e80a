#pragma once
// The drawing tools laid over the top right of the candle chart: automatic trend line and Fibonacci,
// hand-drawn lines, a draggable reference line at the current price, undo and clear. At home they
// are a row of buttons; when the pointer's readout card would cover the row, the row moves below the
// card, or, without room below, shrinks to one "画线" menu pill beside the card. The chart controller
// holds and draws the drawings; the tools only call it.

#include "design/controls/vl_tap_box.h"
#include "design/theme/vl_style.h"
#include "design/theme/vl_tween.h"
#include "features/training/ui/queued_rebuild.h"
#include "kline/chart/chart_readout.h"
#include "kline/model/chart_options.h"
#include "kline/model/extra_metric.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <functional>
#include <utility>

class QMenu;

namespace vl {

class VlChartController;

enum class RefToolAction { trend, fib, drawHLine, drawTrend, drawFib, undo, clear, refLine };

struct RefMenuEntry {
    enum class Kind { header, divider, item };
    Kind kind = Kind::item;
    QString label;
    std::optional<RefToolAction> action = std::nullopt;
    bool checked = false;
    bool enabled = true;
};

// The entries of a drawing menu: the automatic tools, the hand-drawn ones (the active one checked)
// and, with row actions, undo and clear (only with drawings) and the reference line.
QList<RefMenuEntry> kRefMenuItems(std::optional<VlDrawTool> activeTool, bool withRowActions = false,
                                  bool hasLines = false, bool canRefLine = false);

// Performs one action on the chart; the reference line goes at `currentPrice`.
void performRefToolAction(VlChartController& chart, RefToolAction action, double currentPrice);

// Where the tools go: the home row at `top` (no `left`), or the compact pill at `left`, `top`.
struct RefToolsPlacement {
    std::optional<double> left;
    double top = 0;
    bool operator==(const RefToolsPlacement&) const = default;
};

// What the placement looks at, in the overlay's area.
struct RefToolsScene {
    QSizeF area;
    double homeTop = 4;
    std::optional<QPointF> pointer;  // the mouse over the chart; none for touch or once it left
    bool hoveredRow = false;
    std::optional<VlPaneHit> pane;   // the panel under the pointer
    bool hasReadout = false;
    double cardHeight = 0;           // the estimated height of the pointer's readout card
    double cardWidth = kVlReadoutCardWidth;
};

class RefToolsPlacer {
public:
    enum class Side { unset, left, right };

    // The placement for the scene; when `frozen` (a menu or dialog is open, or the mouse is over the
    // tools without a hovered row) the last one holds.
    RefToolsPlacement update(const RefToolsScene& scene, bool frozen);
    RefToolsPlacement place(const RefToolsScene& scene);
    // Given the card's top and left in the area: home, moved below the card, or the pill beside it.
    RefToolsPlacement besideCard(const RefToolsScene& scene, double cardTop, double cardLeft);
    // The pill's left: the slot left or right of the card with room, sticking to the side chosen
    // before while the pointer is over it.
    double grainLeft(double pointerX, double cardLeft, double areaWidth,
                     double cardWidth = kVlReadoutCardWidth);

    Side side() const { return _side; }

private:
    Side _side = Side::unset;
    std::optional<RefToolsPlacement> _last;
};

// The readout card's height estimate in a price panel `panelHeight` high: one 18 px line per item
// it will show, plus its padding.
double refToolsCardHeight(const VlChartController& chart, const std::optional<VlExtraMetric>& metric,
                          double panelHeight);

struct RefToolsStyle {
    QColor background, border, text, muted, faint;
    qreal radius = 0;
    qreal buttonHeight = 0;
    qreal buttonPadding = 0;
    qreal iconSize = 0;
    qreal iconGap = 0;
    qreal pillGap = 0;       // after the menu pill in the home row
    QMarginsF pillPadding;
    qreal pillIconGap = 0;
    qreal rightInset = 0;    // of the home row from the area's right edge
    qreal minTap = 0;        // of a tap box on narrow windows
    QColor focusRing;        // around a tool with the keyboard focus
    qreal focusRingWidth = 0;
    QFont font;
    QFont headerFont;        // a heading of the drawing menu
    qreal headerHeight = 0;
    qreal headerIndent = 0;
    int fadeMs = 0;          // a tool's colours changing
    int frameMs = 0;

    static RefToolsStyle build(const VlStyleContext& c);
};

// A tool of the home row: icon and label on a rounded ground that lets the chart show through a
// little; without an action it is drawn faint and takes no tap. Its colours fade when that changes.
class RefToolButton : public VlTapBox {
    Q_OBJECT
public:
    RefToolButton(QString icon, QString label, QString tooltip, std::function<void()> onTap, QWidget* parent = nullptr);
    void setAction(std::function<void()> onTap);
    // The colour of the icon and the label now.
    QColor ink() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QColor inkOf(bool enabled) const;

    VlStyleRef<RefToolsStyle> _st{this};
    QString _icon;
    std::function<void()> _onTap;
    std::optional<QColor> _from;
    VlTween _fade;
};

// The overlay over the chart area (its parent): places the home row or the pill and follows the
// chart and the mouse.
class RefLineToolsOverlay : public QWidget {
    Q_OBJECT
public:
    RefLineToolsOverlay(VlChartController* chart, double homeTop, std::optional<VlExtraMetric> metric,
                        QWidget* area);

    // The session view's last close; 0 without a session view.
    void setCurrentPrice(double price);
    void setHomeTop(double homeTop);
    // The bottom of the home row in the area: the chart keeps its top free down to there.
    double homeBottom() const { return _homeTop + _homeHeight; }
    bool compact() const { return _placement.left.has_value(); }
    const RefToolsPlacement& placement() const { return _placement; }
    // The menu the tools would open now (for the pill: with the row actions).
    QList<RefMenuEntry> menuEntries() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Places the tools for the pointer; their buttons are made again only when what they offer
    // changes (or the theme does), not on every move of the pointer.
    void rebuild();
    void restyle();
    bool frozen() const;
    RefToolsScene scene() const;
    QWidget* homeRow();
    QWidget* grain();
    // Adds the reference line at the current price; none without a price.
    std::function<void()> refLineAction();
    void openMenu(QWidget* anchor, bool withRowActions);

    VlStyleRef<RefToolsStyle> _st{this, [this] { restyle(); }};
    QPointer<VlChartController> _chart;
    double _homeTop;
    double _homeHeight = 0;
    std::optional<VlExtraMetric> _metric;
    double _price = 0;
    bool _hovering = false;
    RefToolsPlacer _placer;
    RefToolsPlacement _placement;
    QWidget* _tools = nullptr;
    QPointer<RefToolButton> _refLine;  // of the home row: has an action only with a price to draw at
    // compact, drawn lines to undo
    std::optional<std::pair<bool, bool>> _offer;
    QPointer<QMenu> _menu;
    QueuedRebuild _queued{this, [this] { rebuild(); }};
};

}  // namespace vl
