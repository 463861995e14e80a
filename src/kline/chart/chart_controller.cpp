/*
 * Holds one chart together with the bars, indicators and preferences it shows, and keeps them in
 * step. Setters store their value whether or not a chart exists, and buildChart() later applies
 * what was stored. Changes to the data pass through the reveal source, whose signal repaints and
 * is sent on as dataChanges. Which panels show is decided from the view's height, after which the
 * value scales and the chart's decorations are redone. Work that needs a later turn of the event
 * loop goes through afterFrame(), which dispose() cancels.
 */
#include "kline/chart/chart_controller.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "core/async/scheduler.h"
#include "core/text/number_format.h"
#include "kline/chart/chart_theme.h"
#include "kline/chart/chart_tickers.h"
#include "kline/chart/kit/chart.h"

namespace vl {

namespace {

// Heights are shares of the sum of weights. A price panel, two oscillators and a shared volume
// panel add up to 3 + 3 + 0.75 = 6.75, so the price panel gets 3 / 6.75 of the height.
constexpr double kPricePanelWeight = 3;
constexpr double kSubPanelWeight = 1.5;
constexpr double kVolumeWeightAlone = 1;
constexpr double kVolumeWeightShared = 0.75;
constexpr double kPanelChrome = 24;
constexpr double kSubPanelMinimum = 56;
constexpr double kVolumePanelMinimum = 20;
constexpr double kAxisFont = 10;
constexpr double kPointLabelDistance = 100;
constexpr double kValueTickSpacing = 26;
constexpr double kPriceMarginTop = 44;
constexpr double kPriceMarginBottom = 0.1;
constexpr int kPricePrecision = 2;
constexpr int kLargestRightGap = 8;
constexpr int kSmallestRightGap = 2;
constexpr double kNarrowestRow = 10;
constexpr double kSarRadius = 1.8;
constexpr double kSarOutline = 0.5;
constexpr double kCloseLineWidth = 1.4;
constexpr double kWidestRow = 100;

// The oscillator panels by the priority that decides which survive when room is short.
const QList<VlSubIndicator>& subPriority() {
    static const QList<VlSubIndicator> order{VlSubIndicator::macd, VlSubIndicator::kdj, VlSubIndicator::rsi,
                                             VlSubIndicator::extra, VlSubIndicator::wr, VlSubIndicator::cci,
                                             VlSubIndicator::bias, VlSubIndicator::atr};
    return order;
}

struct SubPanel {
    const char* id;
    VlSubIndicator sub;
};

// The oscillator panels in build (screen) order.
const std::array<SubPanel, 8>& subPanels() {
    // Screen order and priority are separate lists: ATR stands fourth here but is the first to go
    // when room is short. A new oscillator has to be entered in both.
    static const std::array<SubPanel, 8> panels{{{"p-macd", VlSubIndicator::macd},
                                                 {"p-kdj", VlSubIndicator::kdj},
                                                 {"p-rsi", VlSubIndicator::rsi},
                                                 {"p-atr", VlSubIndicator::atr},
                                                 {"p-cci", VlSubIndicator::cci},
                                                 {"p-bias", VlSubIndicator::bias},
                                                 {"p-wr", VlSubIndicator::wr},
                                                 {"p-extra", VlSubIndicator::extra}}};
    return panels;
}

std::shared_ptr<const QStringList> keyList(QStringList keys) { return std::make_shared<const QStringList>(std::move(keys)); }

VlRange latestOrFit(const VlChart& chart, const VlPanel& panel, const VlPointViewport& viewport) {
    const VlPanelLayout* layout = chart.layout().panelOf(&panel);
    const double width = layout ? layout->graphArea.width() : 0;
    if (width <= 0) return {};
    const int rows = chart.data().rowCount();
    double end = rows - 1;
    if (rows == 0 && viewport.hasRange() && viewport.range().valid()) end = viewport.range().end;
    // The free space to the right is a tenth of the rows, held between 2 and 8: 30 rows leave 3,
    // 200 rows leave 8.
    const int gap = std::clamp(int(std::lround(rows * 0.1)), kSmallestRightGap, kLargestRightGap);
    const double most = std::ceil(width / kNarrowestRow);
    end += gap;
    if (rows == 0) return {end - most, end};
    const double start = -0.5;
    const double span = end - start;
    // At width 800 at most 80 rows fit at 10 pixels each. With 200 rows the end is 199 + 8 = 207,
    // and the range becomes 127 to 207.
    if (span >= most) return {end - most, end};
    // The second term stops a few bars from growing very wide. Three rows at width 800 would span
    // 4.5, but 800 / 100 = 8 is larger, so the range runs from -0.5 to 7.5.
    return {start, start + std::max(span, width / kWidestRow)};
}

}  // namespace

VlChartController::VlChartController(const QList<KlineBar>& initialBars, QObject* parent) : QObject(parent) {
    // The digits and the hovered row are brought up to date before the signal goes out, so
    // listeners read values that match the new data.
    connect(&_source, &RevealDataSource::changed, this, [this] {
        if (_chart) _chart->repaint();
        applyPriceDigits();
        if (const std::optional<QPointF> at = crosshairAt()) _hoverRow = hoverRowAt(*at);
        emit dataChanges();
    });
    if (!initialBars.isEmpty()) _source.reset(initialBars);
}

VlChartController::~VlChartController() { dispose(); }

void VlChartController::dispose() {
    // Set first, so that nothing called from here on can queue more work or emit dataChanges. A
    // second call does no harm, which the destructor relies on.
    _disposed = true;
    for (const quint64 id : std::as_const(_pendingFrames)) Scheduler::current().cancel(id);
    _pendingFrames.clear();
    _chart.reset();
}

void VlChartController::afterFrame(std::function<void()> work) {
    if (_disposed) return;
    // The timer's id is known only after singleShot returns, yet the callback has to remove it
    // from the pending list. The shared number lets the callback read it later.
    auto id = std::make_shared<quint64>(0);
    *id = Scheduler::current().singleShot(0, [this, self = QPointer<VlChartController>(this), id, work = std::move(work)] {
        if (!self) return;
        _pendingFrames.removeOne(*id);
        if (!_disposed) work();
    });
    _pendingFrames.append(*id);
}

void VlChartController::bump() {
    if (!_disposed) emit dataChanges();
}

void VlChartController::repaint(bool relayout) {
    if (_chart) _chart->repaint(relayout);
}

// --- Bars and preferences ---

void VlChartController::reset(const QList<KlineBar>& bars) {
    // Zero stands for no followed list, so the next follow() compares from the first bar.
    _followedSerial = 0;
    // Cleared while the old bars are still in place, because the selection is a row number that
    // would point at another bar afterwards.
    selectBar(std::nullopt);
    _source.reset(bars);
    // The new bars may change whether a volume panel is wanted, and that alters the heights of all
    // panels.
    if (_chart && _layout && fit().volume != _layout->volume) applyVisibility();
    _positionMarks = {};
    _tailBars = 0;
    _strategyMarks.clear();
    clearDrill();
    applyMarksAndDots();
    applyChrome();
    clearRefLines();
    if (!_chart) return;
    rescaleAll(true);
    VlChart* chart = _chart.get();
    // The captured chart pointer is compared and not followed: if the chart was rebuilt in the
    // meantime, the call does nothing.
    afterFrame([this, chart] {
        if (_chart.get() == chart) rescaleAll();
    });
}

int VlChartController::reveal(const QList<KlineBar>& bars) {
    _followedSerial = 0;
    // Both counts are taken before the append, since the steps below need to know which bars and
    // rows were already shown.
    const int shownBefore = _source.revealedCount();
    const int rowsBefore = _source.rowCount();
    const int taken = _source.appendBars(bars);
    // A fill on a bar that was not shown yet was placed on the last row shown then.
    if (taken > 0) applyMinuteDots(rowsBefore);
    if (taken > 0 && marksReachPast(shownBefore)) applyMarks();
    if (taken > 0 && _chart) {
        if (_layout && fit().volume != _layout->volume) applyVisibility();
        rescaleAll(true);
        applyChrome();
    }
    return taken;
}

void VlChartController::follow(const QList<KlineBar>& bars, const VlBarsLineage& lineage) {
    // The lineage says how many leading bars were kept from an earlier list. That helps only if
    // the earlier list is the one followed here; otherwise the comparison starts at 0. With 120
    // kept and 100 shown, 100 are taken as known.
    const int known = lineage.keptFrom != 0 && lineage.keptFrom == _followedSerial
                          ? int(std::min<qsizetype>(lineage.kept, _source.revealedCount()))
                          : 0;
    // Read before followFrom(), which can change the count.
    const int shown = _source.revealedCount();
    const std::optional<int> changed = _source.firstChangedBar(bars, known);
    followFrom(changed, bars);
    // The answer's order decides what was taken: only a list now held bar for bar names the bars.
    const int same = changed.value_or(shown);
    const bool holdsAll = _source.revealedCount() == bars.size() && !_source.firstChangedBar(bars, same);
    // Has to come after followFrom(), because reveal() resets the serial. Storing it for a list
    // that was only partly taken would let the next call skip bars that differ.
    _followedSerial = holdsAll ? lineage.serial : 0;
}

void VlChartController::followFrom(std::optional<int> changed, const QList<KlineBar>& bars) {
    // No shown bar differs, so only the bars past the shown ones are appended. A list no longer
    // than what is shown adds nothing.
    if (!changed) {
        reveal(bars.mid(_source.revealedCount()));
        return;
    }
    _source.replaceFrom(*changed, bars);
    // The replacement may leave fewer rows, so a selection past the new end is dropped.
    if (_selectedRow && *_selectedRow >= revealedRows()) selectBar(std::nullopt);
    // Bar numbers start after the warm-up rows: with 20 warm-up bars, a change at bar 5 redoes the
    // dots from row 25. A change at bar 0 redoes them from the first row.
    applyMinuteDots(*changed == 0 ? 0 : _source.warmupCount() + *changed);
    applyMarks();
    if (!_chart) return;
    if (_layout && fit().volume != _layout->volume) applyVisibility();
    rescaleAll(true);
    applyChrome();
}

void VlChartController::setWarmup(const QList<KlineBar>& bars) {
    _source.setWarmup(bars);
    applyPriceDigits();
}

void VlChartController::setPeriods(const QList<VlPeriod>& periods) {
    if (periods.isEmpty()) return;
    _periods = periods;
    // Runs the current period through the new list, which switches it if it is no longer offered.
    // An empty list was turned away above, so there is one to choose from.
    setPeriod(_source.period());
}

void VlChartController::setPeriod(VlPeriod wanted) {
    const VlPeriod period = vlWithin(wanted, _periods);
    if (period == _source.period()) return;
    // The drilled span marks a stretch of days, so it survives a switch to days and is dropped for
    // other periods.
    if (period != VlPeriod::day) clearDrill();
    // Rows mean something else in the next period, so the selection goes before the source
    // switches.
    selectBar(std::nullopt);
    _source.setPeriod(period);
    remapDrawings();
    applyMarksAndDots();
    applyChrome();
    if (_chart) frameNewPeriod();
    // The hovered row was a row of the other period.
    if (!crosshairAt()) _hoverRow.reset();
    bump();
}

void VlChartController::setExtraMetric(const std::optional<VlExtraMetric>& metric) {
    if (metric == _extraMetric) return;
    _extraMetric = metric;
    _source.setExtraMetric(metric);
    if (_chart) {
        if (VlPanel* panel = _chart->panel(u"p-extra"))
            if (VlValueAxis* axis = panel->valueAxis(u"osc-extra")) {
                // The formatter carries the digits as a copy, so another metric needs another
                // formatter.
                const int digits = vlMetricDigits(metric);
                axis->formatter = [digits](double v, int) { return formatAxisLevel(v, digits); };
            }
    }
    // Having a metric or not decides whether the extra panel counts as chosen, so the panels are
    // fitted again.
    applyVisibility();
    applyChrome();
}

void VlChartController::setParams(const VlIndicatorParams& params) {
    if (params == _source.params()) return;
    _source.setParams(params);
    applyChrome();
}

void VlChartController::setOverlays(const QSet<VlOverlay>& overlays) {
    _overlays = overlays;
    applyVisibility();
}

void VlChartController::setSubIndicators(const QSet<VlSubIndicator>& subs) {
    _subs = subs;
    _subs.remove(VlSubIndicator::none);
    applyVisibility();
    applyChrome();
}

void VlChartController::setPriceAxis(VlPriceAxis axis) {
    // Choosing an axis also leaves the timeshare mode, so in that mode even the axis already set
    // is not a no-op.
    if (axis == _priceAxis && _mode != VlChartMode::timeshare) return;
    _priceAxis = axis;
    if (_mode == VlChartMode::timeshare) {
        _mode = VlChartMode::candle;
        applyCandleStyle();
    }
    repaint();
    bump();
}

void VlChartController::setCandleStyle(VlCandleStyle style) {
    if (style == _candleStyle && _mode != VlChartMode::timeshare) return;
    _candleStyle = style;
    if (_mode == VlChartMode::timeshare) _mode = VlChartMode::candle;
    applyCandleStyle();
    bump();
}

void VlChartController::setChartMode(VlChartMode mode) {
    if (mode == _mode) return;
    _mode = mode;
    applyCandleStyle();
    // The timeshare mode adds the average line to the price scale, and the list of scale keys is
    // rebuilt there.
    applyVisibility();
}

void VlChartController::applyPrefs(const VlChartPrefs& prefs) {
    // The mode has to be set last: setting the price axis or the candle style leaves the timeshare
    // mode, and would undo it if done afterwards.
    setOverlays(prefs.overlays);
    setSubIndicators(prefs.subs);
    setPriceAxis(prefs.priceAxis);
    setCandleStyle(prefs.candleStyle);
    setParams(prefs.params);
    setPeriod(prefs.period);
    setChartMode(prefs.mode);
}

void VlChartController::applyTheme(const VlTheme& theme) {
    if (!_chart) return;
    _theme = theme;
    _chart->setStyle(buildChartTheme(theme, _scale));
    // The tickers are kept apart from the chart's style and hold their own font size, so a new
    // scale has to be handed to them.
    if (_pointTicker) _pointTicker->setFontSize(kAxisFont * _scale);
    if (_volumeValueTicker) _volumeValueTicker->setFontSize(kAxisFont * _scale);
    stylePaletteGraphs(theme);
    applyCandleStyle();
    applyMarksAndDots();
    applyChrome();
}

void VlChartController::stylePaletteGraphs(const VlTheme& theme) {
    const VlPalette& p = theme.palette();
    for (const auto& panel : _chart->panels())
        for (const auto& graph : panel->graphs()) {
            // The id's prefix decides which graph class the cast assumes. A new graph whose id
            // begins with one of these prefixes must be of the matching class, or the cast is
            // invalid.
            const QString& id = graph->id();
            if (id.startsWith(QLatin1String("sar-"))) {
                const QColor color = id.endsWith(QLatin1String("sru")) ? p.up : p.down;
                ChartSeriesStyle style;
                style.line = {color, kSarOutline, {}};
                // The values are drawn as separate dots, with no line between them.
                style.connect = false;
                style.pointRadius = kSarRadius;
                style.pointFill = color;
                style.pointOutline = ChartLineStyle{color, kSarOutline, {}};
                static_cast<VlLineGraph*>(graph.get())->setStyle(style);
            } else if (id == QLatin1String("close-line")) {
                static_cast<VlLineGraph*>(graph.get())->setStyle(indicatorLineTheme(theme, p.text, _scale, kCloseLineWidth));
            } else if (id == QLatin1String("macd-zero") || id.endsWith(QLatin1String("-ref"))) {
                static_cast<VlGridGraph*>(graph.get())->setStyle(referenceGridTheme(theme));
            } else if (id.startsWith(QLatin1String("macd-hist-"))) {
                static_cast<VlBarGraph*>(graph.get())->setStyle(macdBarTheme(theme, id.endsWith(QLatin1String("up"))));
            } else if (id.startsWith(QLatin1String("vol-"))) {
                const QColor color = id == QLatin1String("vol-up") ? p.up : id == QLatin1String("vol-down") ? p.down : p.muted;
                static_cast<VlBarGraph*>(graph.get())->setStyle(volumeBarTheme(theme, color));
            }
        }
}

void VlChartController::fitAll() {
    _fitAllMode = true;
    if (_chart) applyFitAll();
}

void VlChartController::setTailBars(int bars) {
    bars = std::max(0, bars);
    if (bars == _tailBars) return;
    _tailBars = bars;
    applyChrome();
}

std::optional<int> VlChartController::sessionRowOf(int row) const {
    const auto bar = _source.barAtRow(row);
    if (!bar) return std::nullopt;
    return bar->index;
}

void VlChartController::selectBar(std::optional<int> row) {
    // A row outside the shown ones clears the selection; it does not leave the old one standing.
    if (row && (*row < 0 || *row >= revealedRows())) row.reset();
    if (row == _selectedRow) return;
    _selectedRow = row;
    // The chart is updated before the signal, so listeners find the new selection in place.
    applySelection();
    emit selectedRowChanged();
}

bool VlChartController::hasIntradayAt(int row) const { return _source.hasMinuteDayAt(row); }

bool VlChartController::volumeHiddenForRoom() const { return hasVolume() && !fit().volume; }

int VlChartController::hiddenSubCount() const {
    // With six oscillators chosen and room for four, the answer is 2.
    return std::clamp(int(effectiveSubs().size()) - fit().subs, 0, 99);
}

QString VlChartController::formatAxisLevel(double value, int precision) {
    // Whole levels lose their decimals, so 50 reads "50" whatever the precision. Infinite values
    // and NaN skip this branch, as rounding says nothing about them.
    if (std::isfinite(value) && value == std::round(value)) return formatFixed(value, 0);
    return formatFixed(value, std::clamp(precision, 0, 8));
}

// The value axis and the crosshair write the session's prices as the readouts do.
void VlChartController::applyPriceDigits() {
    if (!_chart) return;
    if (VlValueViewport* price = _chart->panel(u"p-price")->valueViewport(u"price"))
        price->setPrecision(_source.priceDigits().digits(kPricePrecision));
}

QString VlChartController::formatPrice(double value, int precision) const {
    const double base = _source.baseClose();
    // Written as a negated comparison so that a NaN base also falls back to the plain price.
    if ((_mode == VlChartMode::candle && _priceAxis == VlPriceAxis::normal) || !(base > 0))
        return formatFixed(value, precision);
    // With a base close of 10, a price of 10.5 is shown as plus 5 percent. The axis formatter
    // calls this method with the current mode, so switching the axis needs a repaint and no new
    // formatter.
    return formatSignedPercent((value / base - 1) * 100, 1);
}

// --- Build ---

VlEdgeSafeTicker& VlChartController::volumeTicker() {
    if (!_volumeValueTicker) _volumeValueTicker = std::make_shared<VlEdgeSafeTicker>(kAxisFont * _scale, kValueTickSpacing);
    return *_volumeValueTicker;
}

std::shared_ptr<VlPointAxis> VlChartController::pointAxis() {
    // Made once and kept over chart rebuilds. All panels deal with this same object, which is how
    // applyPointAxis() can move it from one to another.
    if (!_pointAxis) {
        _pointTicker = std::make_shared<VlEdgePointTicker>(
            [this](double point) { return _data.pointLabel(point); }, kAxisFont * _scale, kPointLabelDistance);
        _pointAxis = std::make_shared<VlPointAxis>(VlPointAxis{_pointTicker});
    }
    return _pointAxis;
}

VlChart& VlChartController::buildChart(const VlTheme& theme) {
    _theme = theme;
    _chart = std::make_unique<VlChart>(_data);
    _chart->setStyle(buildChartTheme(theme, _scale));
    _chart->setCrosshairRender(std::make_shared<PanelInsetCrosshairRender>(_labelRects));
    // The automatic range is asked of this rule. In fit-all mode it frames all rows, but with too
    // few rows for a valid range it falls back to the latest ones.
    _chart->pointViewport().setScaleRule([this](const VlChart& chart, const VlPanel& panel, const VlPointViewport& viewport) {
        const VlRange all = _fitAllMode ? fitAllRange() : VlRange{};
        return all.valid() ? all : latestOrFit(chart, panel, viewport);
    });
    _chart->setTopInset(_topInset);
    addPricePanel(theme);
    addOscillatorPanels(theme);
    addVolumePanel();
    stylePaletteGraphs(theme);
    VlLabelRects* labels = &_labelRects;
    // The label list holds one frame. Without the clearing, labels of earlier frames would go on
    // limiting the crosshair's label.
    _chart->setPrePaint([labels] { labels->clear(); });
    // Comes after the panels are added, because it looks up the price panel.
    watchViewPort();
    applyVisibility();
    // These lists describe what was added to the previous chart. The new chart has none of it, so
    // they are emptied before marks, dots and decorations are applied again.
    _marks.clear();
    _chromeIds.clear();
    _minuteDotRows.clear();
    applyMarksAndDots();
    applyChrome();
    applyCandleStyle();
    if (_fitAllMode) {
        VlChart* chart = _chart.get();
        afterFrame([this, chart] {
            if (_chart.get() == chart && _fitAllMode) applyFitAll();
        });
    }
    return *_chart;
}

void VlChartController::addPricePanel(const VlTheme& theme) {
    VlPanel& panel = _chart->addPanel(QStringLiteral("p-price"), kPricePanelWeight);
    const QString id = QStringLiteral("price");
    VlValueViewport& price = panel.addValueViewport(id, _source.priceDigits().digits(kPricePrecision));
    // The viewport gets the shared list itself, so applyVisibility() can change the keys in place
    // without setting them again.
    price.setScaleKeys(_priceScaleKeys);
    price.setMargins({kPriceMarginTop, false}, {kPriceMarginBottom, true});
    panel.addValueAxis({id, nullptr, [this](double v, int precision) { return formatPrice(v, precision); },
                        std::make_shared<RecordingValueAxisRender>(_labelRects)});
    // Up, down and flat bars are three graphs with their own keys, because a style belongs to a
    // whole graph; applyCandleStyle() gives each its own.
    const std::array<std::pair<const char*, const char*>, 3> groups{
        {{"candle", "cu"}, {"candle-down", "cd"}, {"candle-flat", "cf"}}};
    for (const auto& [graphId, prefix] : groups) {
        const QString k = QLatin1String(prefix);
        auto& candles = panel.addGraph(
            std::make_unique<VlOhlcGraph>(QLatin1String(graphId), id, QStringList{k + "o", k + "h", k + "l", k + "c"}));
        candles.setHighlightKeys({QStringLiteral("h"), QStringLiteral("l")});
    }
    const ChartSeriesColors& colors = _chart->style().series;
    auto addLine = [&](const QString& graphId, const QString& key, const QColor& color, qreal width, bool dashed,
                       bool visible) {
        auto& line = panel.addGraph(std::make_unique<VlLineGraph>(graphId, id, key));
        line.setStyle(indicatorLineTheme(theme, color, _scale, width, dashed));
        line.setVisible(visible);
    };
    const QStringList ma{"ma5", "ma10", "ma20"};
    for (int i = 0; i < 3; ++i) addLine("ma-" + ma[i], ma[i], colors.ma[i], 1.2, false, true);
    const QStringList boll{"bu", "bm", "bl"};
    // The middle band is solid and the outer two are dashed. All three start hidden until
    // applyVisibility() reads the chosen overlays.
    for (const QString& key : boll) addLine("boll-" + key, key, colors.boll, 1.0, key != QLatin1String("bm"), false);
    const QStringList ema{"e5", "e10", "e20"};
    for (int i = 0; i < 3; ++i) addLine("ema-" + ema[i], ema[i], colors.ema[i], 1.2, false, false);
    addLine(QStringLiteral("close-line"), QStringLiteral("c"), theme.palette().text, kCloseLineWidth, false, false);
    addLine(QStringLiteral("avg-line"), QStringLiteral("avg"), colors.average, 1.2, false, false);
    addLine(QStringLiteral("bm-line"), QStringLiteral("bench"), colors.benchmark, 1.0, false, false);
    for (const QString& key : {QStringLiteral("sru"), QStringLiteral("srd")})
        panel.addGraph(std::make_unique<VlLineGraph>("sar-" + key, id, key)).setVisible(false);
    // Starts with no levels, so it draws nothing until it is given some.
    panel.addGraph(std::make_unique<VlGridGraph>(QStringLiteral("draw"), id, std::make_shared<VlFixedTicker>(QList<double>{})));
}

void VlChartController::addOscillatorPanels(const VlTheme& theme) {
    const ChartSeriesColors& c = _chart->style().series;
    struct Line {
        QString key;
        QColor color;
    };
    struct Spec {
        const char* panel;
        const char* name;
        int precision;
        QList<double> levels;
        QList<Line> lines;
        std::optional<double> fixedStart;
        std::optional<double> fixedEnd;
    };
    // Each row lists panel, name, precision, reference levels, lines and the fixed ends of the
    // scale. RSI is pinned to 0 to 100 and WR to -100 to 0; where the ends are left empty, no
    // fixed end is set.
    const QList<Spec> specs{
        {"p-kdj", "kdj", 1, {20, 50, 80}, {{"k", c.osc[0]}, {"d", c.osc[1]}, {"j", c.osc[2]}}, {}, {}},
        {"p-rsi", "rsi", 1, {30, 50, 70}, {{"r6", c.osc[0]}, {"r12", c.osc[1]}}, 0.0, 100.0},
        {"p-atr", "atr", 3, {}, {{"atr", c.atr}}, {}, {}},
        {"p-cci", "cci", 1, {-100, 0, 100}, {{"cci", c.cci}}, {}, {}},
        {"p-bias", "bias", 2, {0}, {{"b6", c.osc[0]}, {"b12", c.osc[1]}, {"b24", c.osc[2]}}, {}, {}},
        {"p-wr", "wr", 1, {-80, -50, -20}, {{"wr", c.williamsR}}, -100.0, 0.0},
        {"p-extra", "extra", 2, {}, {{"ex", c.extra}}, {}, {}},
    };
    auto recording = [this] { return std::make_shared<RecordingValueAxisRender>(_labelRects); };

    // MACD: its own viewport id, two lines and the histogram.
    {
        // Weight 0 gives the panel no share of the height; applyVisibility() hands out the real
        // weights later. The other oscillator panels start the same way.
        VlPanel& panel = _chart->addPanel(QStringLiteral("p-macd"), 0);
        const QString id = QStringLiteral("macd");
        panel.addValueViewport(id, 3).setScaleKeys(keyList({"mdif", "mdea", "mhu", "mhd"}));
        // The axis and the grid share one ticker, which keeps the zero label and the zero line at
        // the same level.
        const auto zero = std::make_shared<VlFixedTicker>(QList<double>{0});
        panel.addValueAxis({id, zero, {}, recording()});
        panel.addGraph(std::make_unique<VlGridGraph>(QStringLiteral("macd-zero"), id, zero));
        panel.addGraph(std::make_unique<VlLineGraph>(QStringLiteral("macd-dif"), id, QStringLiteral("mdif")))
            .setStyle(indicatorLineTheme(theme, c.osc[0], _scale));
        panel.addGraph(std::make_unique<VlLineGraph>(QStringLiteral("macd-dea"), id, QStringLiteral("mdea")))
            .setStyle(indicatorLineTheme(theme, c.osc[1], _scale));
        panel.addGraph(std::make_unique<VlBarGraph>(QStringLiteral("macd-hist-up"), id, QStringLiteral("mhu")));
        panel.addGraph(std::make_unique<VlBarGraph>(QStringLiteral("macd-hist-down"), id, QStringLiteral("mhd")));
    }
    for (const Spec& spec : specs) {
        VlPanel& panel = _chart->addPanel(QLatin1String(spec.panel), 0);
        const QString name = QLatin1String(spec.name);
        const QString id = "osc-" + name;
        QStringList keys;
        for (const Line& line : spec.lines) keys.append(line.key);
        VlValueViewport& viewport = panel.addValueViewport(id, spec.precision);
        viewport.setScaleKeys(keyList(keys));
        viewport.setFixedStart(spec.fixedStart);
        viewport.setFixedEnd(spec.fixedEnd);
        const bool extra = name == QLatin1String("extra");
        const int digits = extra ? vlMetricDigits(_extraMetric) : spec.precision;
        VlValueFormatter formatter = [digits](double v, int) { return formatAxisLevel(v, digits); };
        std::shared_ptr<const VlValueTicker> ticker;
        // Panels with reference levels use them both as axis ticks and as grid lines. Panels
        // without get evenly spaced ticks and no grid graph.
        if (!spec.levels.isEmpty()) {
            ticker = std::make_shared<VlFixedTicker>(spec.levels);
            panel.addGraph(std::make_unique<VlGridGraph>(name + "-ref", id, ticker));
        } else {
            ticker = std::make_shared<VlDefaultValueTicker>(kValueTickSpacing);
        }
        panel.addValueAxis({id, ticker, formatter, recording()});
        for (const Line& line : spec.lines)
            panel.addGraph(std::make_unique<VlLineGraph>(name + "-" + line.key, id, line.key))
                .setStyle(indicatorLineTheme(theme, line.color, _scale));
    }
}

void VlChartController::addVolumePanel() {
    VlPanel& panel = _chart->addPanel(QStringLiteral("p-vol"), kVolumeWeightAlone);
    const QString id = QStringLiteral("volume");
    VlValueViewport& volume = panel.addValueViewport(id, 0);
    volume.setScaleKeys(keyList({"v"}));
    // Volume starts at zero, so the heights of the bars can be compared directly.
    volume.setFixedStart(0);
    // Called for its side effect: it creates the ticker that the next statement passes on, which
    // would otherwise be null on the first build.
    volumeTicker();
    panel.addValueAxis({id, _volumeValueTicker, [](double v, int) { return vlVolumeText(v); },
                        std::make_shared<RecordingValueAxisRender>(_labelRects)});
    const std::array<std::pair<const char*, const char*>, 3> bars{{{"vol-up", "vu"}, {"vol-down", "vd"}, {"vol-flat", "vf"}}};
    for (const auto& [graphId, key] : bars)
        panel.addGraph(std::make_unique<VlBarGraph>(QLatin1String(graphId), id, QLatin1String(key)));
}

// --- Visibility, fit and scaling ---

VlSubIndicator VlChartController::subOfPanel(QStringView panelId) {
    // The extra panel gives `none`, just as an unknown id does.
    for (const SubPanel& p : subPanels())
        if (p.sub != VlSubIndicator::extra && panelId == QLatin1String(p.id)) return p.sub;
    return VlSubIndicator::none;
}

QList<VlSubIndicator> VlChartController::effectiveSubs() const {
    QList<VlSubIndicator> subs;
    // The result is in priority order, so taking the first few of it keeps the most important
    // panels. An extra indicator without a metric does not count.
    for (const VlSubIndicator sub : subPriority())
        if (_subs.contains(sub) && (sub != VlSubIndicator::extra || _extraMetric)) subs.append(sub);
    return subs;
}

VlChartFit VlChartController::fit() const {
    const int n = int(effectiveSubs().size());
    const bool volume = hasVolume();
    // Until a usable height is known, everything chosen is shown.
    if (!_viewHeight || !std::isfinite(*_viewHeight) || *_viewHeight <= 0) return {n, volume};
    const double h = *_viewHeight;
    // Tries the most oscillators first and, for each number, drops volume before dropping another
    // oscillator. At height 400, two oscillators with volume pass: 64.9 and 20.4 pixels remain
    // after the chrome, against 56 and 20. At 300, two fail either way; one with volume leaves the
    // volume panel 18.9, so the result is one without volume.
    for (int k = n; k >= 0; --k) {
        const QList<bool> choices = volume ? QList<bool>{true, false} : QList<bool>{false};
        for (const bool withVolume : choices) {
            const double w = k == 0 ? kVolumeWeightAlone : kVolumeWeightShared;
            const double total = kPricePanelWeight + kSubPanelWeight * k + (withVolume ? w : 0);
            const bool subsFit = k == 0 || h * kSubPanelWeight / total - kPanelChrome >= kSubPanelMinimum;
            const bool volumeFits = !withVolume || w * h / total - kPanelChrome >= kVolumePanelMinimum;
            if (subsFit && volumeFits) return {k, withVolume};
        }
    }
    return {0, false};
}

void VlChartController::applyVisibility() {
    if (!_chart) return;
    {
        // One relayout and one repaint for the whole pass.
        const QSignalBlocker quiet(_chart.get());
        VlPanel* price = _chart->panel(u"p-price");
        const std::array<std::pair<const char*, VlOverlay>, 5> prefixes{{{"ma-", VlOverlay::ma},
                                                                          {"ema-", VlOverlay::ema},
                                                                          {"boll-", VlOverlay::boll},
                                                                          {"sar-", VlOverlay::sar},
                                                                          {"bm-", VlOverlay::benchmark}}};
        // Graphs that match no prefix, such as the candles and the close line, keep their state;
        // applyCandleStyle() looks after those.
        for (const auto& graph : price->graphs())
            for (const auto& [prefix, overlay] : prefixes)
                if (graph->id().startsWith(QLatin1String(prefix))) graph->setVisible(_overlays.contains(overlay));
        // A reference into the shared list: assigning through it changes what the price viewport
        // scales by.
        QStringList& keys = *_priceScaleKeys;
        keys = {QStringLiteral("h"), QStringLiteral("l")};
        if (_overlays.contains(VlOverlay::ma)) keys << "ma5" << "ma10" << "ma20";
        if (_overlays.contains(VlOverlay::ema)) keys << "e5" << "e10" << "e20";
        // The middle band lies between the outer two, so it cannot widen the scale and is left
        // out.
        if (_overlays.contains(VlOverlay::boll)) keys << "bu" << "bl";
        if (_overlays.contains(VlOverlay::sar)) keys << "sru" << "srd";
        if (_overlays.contains(VlOverlay::benchmark)) keys << "bench";
        if (_mode == VlChartMode::timeshare) keys << "avg";

        const VlChartFit f = fit();
        const QList<VlSubIndicator> shown = effectiveSubs().mid(0, f.subs);
        for (const SubPanel& p : subPanels())
            _chart->panel(QString::fromLatin1(p.id))->setHeightWeight(shown.contains(p.sub) ? kSubPanelWeight : 0);
        // Remembers the fit that was applied. Later calls compare against it to see whether a new
        // height or new bars call for another pass.
        _layout = f;
        _chart->panel(u"p-vol")->setHeightWeight(!f.volume ? 0 : f.subs == 0 ? kVolumeWeightAlone : kVolumeWeightShared);
        // Runs after the weights are set, since they can change which panel is the lowest one
        // shown.
        applyPointAxis();
        _chart->invalidateLayout();
        rescaleVisiblePanels();
    }
    // The chart's signals were blocked above, so the repaint has to be asked for once the block
    // has ended.
    repaint();
    bump();
    VlChart* chart = _chart.get();
    afterFrame([this, chart] {
        if (_chart.get() == chart) rescaleVisiblePanels();
    });
}

void VlChartController::applyCandleStyle() {
    if (!_chart || !_theme) return;
    VlPanel* price = _chart->panel(u"p-price");
    // The timeshare mode draws a line without touching the stored style, so leaving the mode
    // brings the chosen candles back.
    const VlCandleStyle style = _mode == VlChartMode::timeshare ? VlCandleStyle::line : _candleStyle;
    const bool line = style == VlCandleStyle::line;
    const std::array<std::pair<const char*, VlBarTrend>, 3> candles{
        {{"candle", VlBarTrend::up}, {"candle-down", VlBarTrend::down}, {"candle-flat", VlBarTrend::flat}}};
    for (const auto& [id, trend] : candles) {
        auto* graph = static_cast<VlOhlcGraph*>(price->graph(QString::fromLatin1(id)));
        graph->setVisible(!line);
        graph->setStyle(candleTheme(*_theme, style == VlCandleStyle::hollow, trend));
    }
    price->graph(u"close-line")->setVisible(line);
    price->graph(u"avg-line")->setVisible(_mode == VlChartMode::timeshare);
    repaint();
}

void VlChartController::rescaleVisiblePanels() {
    if (!_chart || !_chart->pointViewport().hasRange() || !_chart->pointViewport().range().valid()) return;
    _chart->rescaleValues();
}

void VlChartController::rescaleAll(bool follow) {
    if (!_chart) return;
    if (_fitAllMode) {
        applyFitAll();
        return;
    }
    VlPointViewport& points = _chart->pointViewport();
    // `follow` asks for the rescale even after the user has zoomed or panned by hand; without it,
    // a range set by hand stays.
    if (points.autoScale() || follow) {
        const auto& panels = _chart->layout().panels;
        if (!panels.isEmpty()) points.rescale(*_chart, *panels.front().panel);
    }
    rescaleVisiblePanels();
}

// The range a zoom or pan left is counted in rows of the old period, which would show another stretch
// of the new one, or none at all: the new period's rows are shown up to the latest, and a zoom in
// keeps its row width while it still shows fewer rows than the automatic range.
void VlChartController::frameNewPeriod() {
    VlPointViewport& points = _chart->pointViewport();
    const auto& panels = _chart->layout().panels;
    if (_fitAllMode || points.autoScale() || !points.hasRange() || panels.isEmpty()) {
        rescaleAll();
        return;
    }
    const VlRange latest = latestOrFit(*_chart, *panels.front().panel, points);
    if (!latest.valid()) return;
    const double zoomed = points.range().widened().span();
    if (zoomed < latest.span()) {
        // The zoom keeps its width but ends at the latest rows. A span of 40 against an automatic
        // range of 127 to 207 becomes 167 to 207.
        points.setRange({latest.end - zoomed, latest.end});
    } else {
        // The old zoom was at least as wide as the automatic range, so the chart returns to
        // automatic scaling.
        points.setAutoScale(true);
        points.setRange(latest);
    }
    rescaleVisiblePanels();
}

// Every row stays framed as the chart's width changes, until the user's own zoom or pan.
void VlChartController::applyFitAll() {
    if (!_chart) return;
    const VlRange range = fitAllRange();
    if (!range.valid()) return;
    VlPointViewport& points = _chart->pointViewport();
    points.setAutoScale(true);
    points.setRange(range);
    rescaleVisiblePanels();
}

VlRange VlChartController::fitAllRange() const {
    const int warmup = _source.warmupCount();
    const int n = _source.rowCount() - warmup;
    // With one row or none there is nothing to frame. The empty range is not valid, which callers
    // test for.
    if (n <= 1) return {};
    // Half a row is added at each end so that the outer bars are not cut. With 20 warm-up rows out
    // of 80, the range runs from 19.5 to 79.5.
    return {warmup - 0.5, warmup + n - 0.5};
}

void VlChartController::setTopInset(double inset) {
    if (inset == _topInset) return;
    // Kept even without a chart; buildChart() hands it to the next one.
    _topInset = inset;
    if (!_chart) return;
    _chart->setTopInset(inset);
    rescaleVisiblePanels();
    applyChrome();
}

void VlChartController::setViewHeight(double height) {
    if (!std::isfinite(height) || height <= 0 || _viewHeight == height) return;
    _viewHeight = height;
    if (!_chart) return;
    // Most height changes leave the same panels fitting, and those need no pass. While one is
    // queued, further changes wait for it, so a run of resizes costs one pass that uses the last
    // height.
    if ((_layout && fit() == *_layout) || _relayoutPending) return;
    _relayoutPending = true;
    afterFrame([this] {
        // Cleared before the pass, so that a height change arising during it can queue another.
        _relayoutPending = false;
        applyVisibility();
    });
}

void VlChartController::applyPointAxis() {
    if (!_chart) return;
    VlPanel* target = nullptr;
    for (const auto& panel : _chart->panels())
        if (panel->shown()) target = panel.get();
    const std::shared_ptr<VlPointAxis> axis = pointAxis();
    for (const auto& panel : _chart->panels()) {
        if (panel.get() == target) panel->addPointAxis(axis);
        else panel->removePointAxis(axis.get());
    }
}

void VlChartController::watchViewPort() {
    VlChart* chart = _chart.get();
    // The callbacks compare the captured chart with the current one, so a signal from a replaced
    // chart is ignored.
    connect(&chart->pointViewport(), &VlPointViewport::changed, this, [this, chart] {
        if (_chart.get() == chart) onViewPortChanged();
    });
    if (VlValueViewport* price = chart->panel(u"p-price")->valueViewport(u"price"))
        connect(price, &VlValueViewport::changed, this, [this, chart] {
            if (_chart.get() == chart) onViewPortChanged();
        });
}

void VlChartController::onViewPortChanged() {
    followPointer();
    const VlRowRange rows = visibleRows();
    std::optional<std::pair<qint64, qint64>> range;
    const VlValueViewport* price = _chart->panel(u"p-price")->valueViewport(u"price");
    // Prices are compared in hundredths: 12.341 and 12.344 both become 1234, so a smaller shift
    // does not redo the decorations.
    if (price && price->hasRange() && price->range().valid())
        range = std::pair{qint64(std::llround(price->range().start * 100)), qint64(std::llround(price->range().end * 100))};
    // Scrolling by less than a row ends here. The pointer has already been followed above, since
    // it has to keep up with each change.
    if (_lastVisibleRows == rows && _lastPriceRange == range) return;
    _lastVisibleRows = rows;
    _lastPriceRange = range;
    applyChrome();
}

VlRowRange VlChartController::visibleRows() const {
    const int last = _source.rowCount() - 1;
    if (_chart && _chart->pointViewport().hasRange() && _chart->pointViewport().range().valid()) {
        const VlRange& r = _chart->pointViewport().range();
        // Counts rows whose centre lies in the range: 126.5 to 207 with last row 199 gives 127 to
        // 199. A range that holds no row falls through to all rows, and an empty source gives 0 to
        // -1.
        const int a = std::max(0, int(std::ceil(r.start)));
        const int b = std::min(int(std::floor(r.end)), last);
        if (b >= a) return {a, b};
    }
    return {0, last};
}

int VlChartController::tailStartRow() const {
    // Without a tail the start lies one past the last row, so no row belongs to it.
    if (_tailBars < 1) return _source.rowCount();
    // With 100 bars shown and a tail of 10, the tail starts at bar 90, turned into a row of the
    // current period. A tail as long as the shown bars or longer starts at row 0.
    const int k = _source.revealedCount() - _tailBars;
    return k > 0 ? _source.viewRowOfBarIndex(k) : 0;
}

}  // namespace vl
