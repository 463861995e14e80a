#pragma once
// The chart of one training session (or of a review): it owns the reveal data source, builds one
// kit chart with a price panel, eight oscillator panels and a volume panel, and keeps the chart's
// look in step with the chart preferences, the session's marks and the user's drawings. The
// session controller feeds it bars and marks; the candle chart view builds the chart through it,
// reports its height, the hovered row and the pointer. It outlives any view that shows it.
//
// Work that needs the finished layout runs after the next frame; such work belongs to this object
// and never runs once it is gone or has dropped the chart it was scheduled for.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "kline/chart/axis_renders.h"
#include "kline/chart/chart_readout.h"
#include "kline/chart/kit/chart_range.h"
#include "kline/chart/kit/marker.h"
#include "kline/chart/reveal_chart_data.h"
#include "kline/chart/reveal_data_source.h"
#include "kline/model/bars_lineage.h"
#include "kline/model/chart_marks.h"
#include "kline/model/chart_options.h"
#include "kline/model/extra_metric.h"
#include "kline/model/indicator_params.h"
#include "kline/model/kline_bar.h"
#include "kline/model/vl_period.h"
#include "design/theme/vl_theme.h"

namespace vl {

class VlChart;
class VlEdgePointTicker;
class VlEdgeSafeTicker;
class VlGraph;
class VlPanel;
struct VlPointAxis;

// The chart preferences applied in one call.
struct VlChartPrefs {
    VlCandleStyle candleStyle = VlCandleStyle::solid;
    VlChartMode mode = VlChartMode::candle;
    QSet<VlOverlay> overlays{VlOverlay::ma};
    VlIndicatorParams params;
    VlPeriod period = VlPeriod::day;
    VlPriceAxis priceAxis = VlPriceAxis::normal;
    QSet<VlSubIndicator> subs;
};

// How many oscillator panels and whether the volume panel get room.
struct VlChartFit {
    int subs = 0;
    bool volume = false;

    bool operator==(const VlChartFit&) const = default;
};

class VlChartController : public QObject {
    Q_OBJECT
public:
    explicit VlChartController(const QList<KlineBar>& initialBars = {}, QObject* parent = nullptr);
    ~VlChartController() override;

    const RevealDataSource& source() const { return _source; }
    // The built chart; none before the view's first build and after dispose().
    VlChart* chart() const { return _chart.get(); }

    // The chart text scale (1 … 1.22 by window width); the view sets it before each build.
    qreal scale() const { return _scale; }
    void setScale(qreal scale) { _scale = scale; }

    // --- Bars and preferences ---
    // Replaces the revealed bars and clears selection, marks, drill and drawings.
    void reset(const QList<KlineBar>& bars);
    // Appends the bars after the last revealed one; returns how many were taken.
    int reveal(const QList<KlineBar>& bars);
    // Follows a whole answer's bars: new ones are revealed, and from the first revealed bar the answer
    // gives otherwise on the rows are built again; selection, marks and drawings stay. The bars the
    // lineage says were kept from the list followed last are not compared again.
    void follow(const QList<KlineBar>& bars, const VlBarsLineage& lineage = {});
    void setWarmup(const QList<KlineBar>& bars);
    // Ignored when empty; otherwise the current period is brought into the list.
    void setPeriods(const QList<VlPeriod>& periods);
    const QList<VlPeriod>& periods() const { return _periods; }
    void setPeriod(VlPeriod period);
    VlPeriod period() const { return _source.period(); }
    void setExtraMetric(const std::optional<VlExtraMetric>& metric);
    const std::optional<VlExtraMetric>& extraMetric() const { return _extraMetric; }
    void setParams(const VlIndicatorParams& params);
    void setOverlays(const QSet<VlOverlay>& overlays);
    const QSet<VlOverlay>& overlays() const { return _overlays; }
    void setSubIndicators(const QSet<VlSubIndicator>& subs);
    const QSet<VlSubIndicator>& subIndicators() const { return _subs; }
    void setPriceAxis(VlPriceAxis axis);
    VlPriceAxis priceAxis() const { return _priceAxis; }
    void setCandleStyle(VlCandleStyle style);
    VlCandleStyle candleStyle() const { return _candleStyle; }
    void setChartMode(VlChartMode mode);
    VlChartMode chartMode() const { return _mode; }
    // Overlays, oscillators, price axis, candle style, parameters, period and mode, in this order.
    void applyPrefs(const VlChartPrefs& prefs);
    // Nothing before the chart is built.
    void applyTheme(const VlTheme& theme);
    // Shows every revealed row from now on.
    void fitAll();
    // The last n bars of a review are the tail after quitting, kept out of the high and low labels.
    void setTailBars(int bars);

    int revealedRows() const { return _source.rowCount(); }
    int revealedCount() const { return _source.barCount(); }
    // The session bar index shown in a row; none outside the rows.
    std::optional<int> sessionRowOf(int row) const;
    // None, negative or past the rows clears the selection.
    void selectBar(std::optional<int> row);
    std::optional<int> selectedRow() const { return _selectedRow; }
    bool hasIntradayAt(int row) const;
    bool hasVolume() const { return _source.hasVolume(); }
    bool volumeHiddenForRoom() const;
    // Chosen oscillator panels that did not fit the height, 0 … 99.
    int hiddenSubCount() const;
    // A whole number without decimals, any other value with `precision` decimals.
    static QString formatAxisLevel(double value, int precision);

    // Drops the chart and every pending after-frame call; the controller then only keeps state.
    void dispose();
    bool disposed() const { return _disposed; }

    // --- Marks ---
    void setPositionMarks(const VlPositionMarks& marks);
    const VlPositionMarks& positionMarks() const { return _positionMarks; }
    void setStrategyMarks(const QList<VlStrategyMark>& marks);
    const QList<VlStrategyMark>& strategyMarks() const { return _strategyMarks; }
    // One flag per revealed session bar: whether that day has minute bars.
    void setMinuteDays(const QList<bool>& days);

    // --- Drill ---
    // Selects the day bars a week or month row covers and publishes the hint.
    void setDrillSpan(int row);
    void clearDrill();
    const std::optional<BarSpan>& drillSpan() const { return _drill; }
    const std::optional<QString>& drillHint() const { return _drillHint; }
    // The selected row when inside the rows, else the last row; none with fewer than two rows.
    std::optional<int> drillRow() const;

    // --- Drawings ---
    void beginDraw(VlDrawTool tool);
    // A click in chart pixels while a tool is active; true when it completed a drawing.
    bool feedDrawPoint(QPointF position);
    void updateDrawPreview(QPointF position);
    void cancelDraw();
    const std::optional<VlDrawTool>& drawTool() const { return _drawTool; }
    int drawPointCount() const { return int(_drawPoints.size()); }
    // A draggable horizontal line at a finite price above 0.
    void addRefLine(double price);
    void addTrendLine();
    void addFib();
    void undoRefLine();
    void clearRefLines();
    int refLineCount() const;

    // --- Readout ---
    QList<VlLegendEntry> legendEntries(const VlTheme& theme) const;
    std::optional<VlBarReadout> readout() const;
    std::optional<QList<VlPaneRow>> paneReadoutRows(const QString& panelId, const VlTheme& theme) const;
    std::optional<VlPaneHit> paneAtPosition(QPointF position) const;
    // The row under a position in any shown panel / in the price panel only.
    std::optional<int> hoverRowAt(QPointF position) const;
    std::optional<int> rowAtPosition(QPointF position) const;
    void setHoverRow(std::optional<int> row);
    std::optional<int> hoverRow() const { return _hoverRow; }
    // The mouse over the chart (none for pens, fingers and after the mouse left).
    void setPointerPosition(std::optional<QPointF> position);
    const std::optional<QPointF>& pointerPosition() const { return _pointerPosition; }

    // --- The view's calls ---
    // Builds the chart once per view with the theme, then schedules the fit-all pass.
    VlChart& buildChart(const VlTheme& theme);
    // The height the view has for the chart; a change of the fit relayouts once after the frame.
    void setViewHeight(double height);
    // Room at the top of the price panel that widgets laid over the chart (legend, tools) take:
    // candles, labels and level lines stay below it.
    void setTopInset(double inset);
    double topInset() const { return _topInset; }
    const std::optional<VlChartFit>& appliedFit() const { return _layout; }

signals:
    // New data, and every change the legend, readouts or tools follow.
    void dataChanges();
    void selectedRowChanged();
    void drillHintChanged();
    void pointerPositionChanged();

private:
    friend class VlDrawingDrag;

    // Build
    void addPricePanel(const VlTheme& theme);
    void addOscillatorPanels(const VlTheme& theme);
    void addVolumePanel();
    // The graphs drawn in palette colours; the indicator lines keep theirs in both palettes.
    void stylePaletteGraphs(const VlTheme& theme);
    QString formatPrice(double value, int precision) const;
    void applyPriceDigits();
    VlEdgeSafeTicker& volumeTicker();
    std::shared_ptr<VlPointAxis> pointAxis();

    // Visibility, fit and scaling
    QList<VlSubIndicator> effectiveSubs() const;
    // The oscillator of a panel with its own entries; none for the price, volume and extra panels.
    static VlSubIndicator subOfPanel(QStringView panelId);
    VlChartFit fit() const;
    void applyVisibility();
    void applyCandleStyle();
    void rescaleVisiblePanels();
    void rescaleAll(bool follow = false);
    void frameNewPeriod();
    void applyFitAll();
    VlRange fitAllRange() const;
    void applyPointAxis();
    void watchViewPort();
    void onViewPortChanged();
    VlRowRange visibleRows() const;
    int tailStartRow() const;

    // Marks and chrome
    VlGraph* candleGraph() const;
    // Whether a fill or wave refers to a bar at or past the first `bars` session bars.
    bool marksReachPast(int bars) const;
    // The position marks, made again where they stood in the drawing order (under the dots).
    void applyMarks();
    // The marks and every dot, after the rows changed.
    void applyMarksAndDots();
    // The dots of the rows from `fromRow` on are made again; those before it stay.
    void applyMinuteDots(int fromRow);
    // The selected row, shaded under its candle.
    void applySelection();
    void applyChrome();
    // A chrome marker on the panel's first graph.
    void addChrome(VlPanel& panel, std::shared_ptr<VlMarker> marker);
    void addPanelTitles();
    void addExtremes();
    void addStartLine();
    void addTailFrame();
    double labelDodge(const QRectF& area, const QRectF& box) const;
    QString drillHintFor(int from, int to, VlPeriod period) const;

    // Drawings
    VlGraph* drawGraph() const;
    QList<std::shared_ptr<VlMarker>> refMarkers() const;
    std::optional<VlCoord> coordAt(QPointF position) const;
    void addDrawing(std::shared_ptr<VlMarker> marker);
    void reanchor(const VlMarker& marker);
    void remapDrawings();
    void drawPreview(std::optional<QPointF> pointer);
    void clearPreview();
    void afterDraw();
    QString nextRefId();

    // Readout
    int shownRow() const;
    // Where the crosshair stands: the mouse over the chart, also while it drags; none otherwise.
    std::optional<QPointF> crosshairAt() const;
    // The chart moved under the crosshair (a step, a zoom, a pan): the row now under it is hovered,
    // as the mouse's next move would give.
    void followPointer();
    QList<VlLegendEntry> subEntries(VlSubIndicator sub) const;
    std::optional<double> volumeRatioAt(int row) const;
    double seriesAt(QStringView key, int row) const;

    // Follows the answer's bars from the first one given otherwise (none: only new ones).
    void followFrom(std::optional<int> changed, const QList<KlineBar>& bars);
    void bump();
    void afterFrame(std::function<void()> work);
    void repaint(bool relayout = false);

    RevealDataSource _source;
    RevealChartData _data{_source};
    std::unique_ptr<VlChart> _chart;
    VlLabelRects _labelRects;
    std::optional<VlTheme> _theme;
    VlPriceAxis _priceAxis = VlPriceAxis::normal;
    VlCandleStyle _candleStyle = VlCandleStyle::solid;
    VlChartMode _mode = VlChartMode::candle;
    qreal _scale = 1;
    QList<VlPeriod> _periods{VlPeriod::day, VlPeriod::week, VlPeriod::month};
    std::optional<VlExtraMetric> _extraMetric;
    QHash<QString, QList<int>> _anchors;
    QSet<VlOverlay> _overlays{VlOverlay::ma};
    QSet<VlSubIndicator> _subs;
    std::shared_ptr<VlPointAxis> _pointAxis;
    std::shared_ptr<VlEdgePointTicker> _pointTicker;
    std::shared_ptr<VlEdgeSafeTicker> _volumeValueTicker;
    std::optional<double> _viewHeight;
    double _topInset = 0;
    std::optional<VlChartFit> _layout;
    std::shared_ptr<QStringList> _priceScaleKeys = std::make_shared<QStringList>(QStringList{"h", "l"});
    VlPositionMarks _positionMarks;
    QList<VlStrategyMark> _strategyMarks;
    QList<int> _minuteDotRows;  // the rows that have their minute-bar dot now
    // The markers the marks and (by panel id) the chrome added, so that they go again, and labels
    // dodge them, without a look at the thousands of dots beside them.
    QList<std::shared_ptr<VlMarker>> _marks;
    QHash<QString, QSet<QString>> _chromeIds;
    std::optional<BarSpan> _drill;
    std::optional<QString> _drillHint;
    std::optional<int> _selectedRow;
    // The serial of the list last followed while the revealed bars are exactly its bars; 0 otherwise.
    quint64 _followedSerial = 0;
    int _tailBars = 0;
    std::optional<VlRowRange> _lastVisibleRows;
    std::optional<std::pair<qint64, qint64>> _lastPriceRange;
    std::optional<QPointF> _pointerPosition;
    std::optional<int> _hoverRow;
    bool _relayoutPending = false;
    bool _fitAllMode = false;
    std::optional<VlDrawTool> _drawTool;
    QList<VlCoord> _drawPoints;
    int _refSeq = 0;
    bool _disposed = false;
    QList<quint64> _pendingFrames;
};

}  // namespace vl
