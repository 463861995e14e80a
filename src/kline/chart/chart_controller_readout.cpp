// What the chart controller reads out for the hovered (else the last) row.

#include <cmath>
#include <limits>

#include "core/text/number_format.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_theme.h"
#include "kline/chart/volume_ratio.h"
#include "kline/chart/kit/chart.h"

namespace vl {

namespace {

// Stands for a figure that cannot be worked out; VlLegendEntry::text() turns it into a dash.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kRatioRows = 5;

// The indicator colours are the same in both palettes.
const ChartSeriesColors& seriesColors() {
    // Built on the first call and kept until the program ends, so callers can hold the reference.
    static const ChartSeriesColors colors = buildChartTheme(VlTheme::dark(), 1).series;
    return colors;
}

}  // namespace

// Without a metric the answer is 2 digits. A configured precision is held to 0 through 8, so -1
// gives 0 and 12 gives 8.
int vlMetricDigits(const std::optional<VlExtraMetric>& metric) { return metric ? std::clamp(metric->precision, 0, 8) : 2; }

QString vlMetricText(const VlExtraMetric& metric, double value) {
    return formatFixed(value, vlMetricDigits(metric)) + metric.unit;
}

// A fixed digit count wins. Without one, the digits follow from the value itself and the price
// rule in prices. The suffix is left off when there is no value.
QString VlLegendEntry::text() const {
    if (std::isnan(value)) return QStringLiteral("—");
    return formatFixed(value, digits.value_or(vlPriceDigits(value, prices))) + suffix;
}

// Returns the top left corner for a card of the given size. The card sits right of and below the
// pointer until it passes 62% of the area, then flips to the other side. With an area 1000 wide, a
// pointer at x 700 and a card 150 wide, 712 exceeds 620, so left becomes 700 - 8 - 150 = 542.
QPointF vlCursorReadoutRect(QPointF pointer, QSizeF area, double height, double width) {
    double left = pointer.x() + 12;
    if (left > 0.62 * area.width()) left = pointer.x() - 8 - width;
    // The flipped card can still stick out of a small area. The inner max keeps the upper bound at
    // 0 or more, which std::clamp needs when the card is wider than the area; the card then starts
    // at 0.
    left = std::clamp(left, 0.0, std::max(0.0, area.width() - width));
    double top = pointer.y() + 12;
    if (top > 0.62 * area.height()) top = pointer.y() - 8 - height;
    top = std::clamp(top, 0.0, std::max(0.0, area.height() - height));
    return {left, top};
}

int vlCursorReadoutLines(const VlBarReadout& r, int legendLines, bool extraLine, bool compact) {
    // Two price rows and the volume, with the bar number only when the row has one (a warm-up row has none).
    const int core = 3 + int(r.barNumber.has_value()) + int(r.changePct.has_value()) + int(r.warmup);
    // The compact card drops the legend, volume ratio, extra and minute lines but keeps the core
    // ones.
    if (compact) return core;
    return core + legendLines + int(r.volumeRatio.has_value()) + int(extraLine && r.extra) + int(r.hasMinute);
}

// Measures the full card, not the compact one, so the choice does not depend on its own result.
bool vlCursorReadoutCompact(const VlBarReadout& r, int legendLines, bool extraLine, double panelHeight) {
    return vlReadoutCardHeight(vlCursorReadoutLines(r, legendLines, extraLine, false)) > panelHeight;
}

// Needs at least one row, since with none the upper bound would be -1, below the lower one;
// callers test rowCount() first. The clamp also covers a hover row left over from a longer series.
int VlChartController::shownRow() const {
    const int rows = _source.rowCount();
    return std::clamp(_hoverRow.value_or(rows - 1), 0, rows - 1);
}

double VlChartController::seriesAt(QStringView key, int row) const {
    return _source.value(RevealDataSource::columnOf(key), row);
}

// Entries come out in a fixed order, overlays first and then the sub-indicators, whatever order
// _overlays holds. All values are read from the same shown row.
QList<VlLegendEntry> VlChartController::legendEntries(const VlTheme& theme) const {
    QList<VlLegendEntry> entries;
    if (_source.rowCount() == 0) return entries;
    const int row = shownRow();
    const ChartSeriesColors& colors = seriesColors();
    auto labelOf = [this](const QString& key) {
        const int column = RevealDataSource::columnOf(key);
        return _source.seriesProperties().value(column).label;
    };
    const VlPriceDigits prices = _source.priceDigits();
    // Leaves the digit count open and passes the source's price digits, so text() formats these
    // entries as prices.
    auto priceEntry = [&](const QString& name, double value, const QColor& color) {
        entries.append({name, value, color, QString(), std::nullopt, prices});
    };
    if (_overlays.contains(VlOverlay::ma)) {
        const QStringList keys{"ma5", "ma10", "ma20"};
        for (int i = 0; i < 3; ++i) priceEntry(labelOf(keys[i]), seriesAt(keys[i], row), colors.ma[i]);
    }
    if (_overlays.contains(VlOverlay::ema)) {
        const QStringList keys{"e5", "e10", "e20"};
        for (int i = 0; i < 3; ++i) priceEntry(labelOf(keys[i]), seriesAt(keys[i], row), colors.ema[i]);
    }
    if (_overlays.contains(VlOverlay::boll)) {
        priceEntry(QStringLiteral("上轨"), seriesAt(u"bu", row), colors.boll);
        priceEntry(QStringLiteral("中轨"), seriesAt(u"bm", row), colors.boll);
        priceEntry(QStringLiteral("下轨"), seriesAt(u"bl", row), colors.boll);
    }
    if (_overlays.contains(VlOverlay::benchmark)) {
        const double bench = seriesAt(u"bench", row);
        // The gap between close and benchmark in percent: a close of 11 against 10 gives 10. The
        // test is false for NaN as well as for zero, so a missing benchmark reads as a dash and
        // never divides.
        const double value = bench > 0 ? (seriesAt(u"c", row) / bench - 1) * 100 : kNaN;
        entries.append({QStringLiteral("对大盘"), value, colors.benchmark, QStringLiteral("%"), 2, {}});
    }
    if (_overlays.contains(VlOverlay::sar)) {
        // The value sits in one of two columns, and the one that is filled also picks the colour.
        // When both are NaN the entry stays, in the down colour, with a dash.
        const double rising = seriesAt(u"sru", row);
        const bool up = !std::isnan(rising);
        priceEntry(QStringLiteral("SAR"), up ? rising : seriesAt(u"srd", row),
                   up ? theme.palette().up : theme.palette().down);
    }
    for (const VlSubIndicator sub : effectiveSubs()) entries.append(subEntries(sub));
    return entries;
}

// Also feeds paneReadoutRows(), so the legend and a pane's own readout show the same figures. It
// checks for an empty source itself because it can be called without legendEntries().
QList<VlLegendEntry> VlChartController::subEntries(VlSubIndicator sub) const {
    QList<VlLegendEntry> entries;
    if (_source.rowCount() == 0) return entries;
    const int row = shownRow();
    const ChartSeriesColors& colors = seriesColors();
    auto labelOf = [this](const QString& key) {
        return _source.seriesProperties().value(RevealDataSource::columnOf(key)).label;
    };
    auto add = [&](const QString& name, const QString& key, const QColor& color, std::optional<int> digits) {
        entries.append({name, seriesAt(key, row), color, QString(), digits, {}});
    };
    switch (sub) {
    case VlSubIndicator::macd:
        add(QStringLiteral("DIF"), QStringLiteral("mdif"), colors.osc[0], 3);
        add(QStringLiteral("DEA"), QStringLiteral("mdea"), colors.osc[1], 3);
        break;
    case VlSubIndicator::kdj:
        add(QStringLiteral("K"), QStringLiteral("k"), colors.osc[0], 1);
        add(QStringLiteral("D"), QStringLiteral("d"), colors.osc[1], 1);
        add(QStringLiteral("J"), QStringLiteral("j"), colors.osc[2], 1);
        break;
    case VlSubIndicator::rsi:
        add(labelOf("r6"), QStringLiteral("r6"), colors.osc[0], 1);
        add(labelOf("r12"), QStringLiteral("r12"), colors.osc[1], 1);
        break;
    case VlSubIndicator::atr: add(labelOf("atr"), QStringLiteral("atr"), colors.atr, 3); break;
    case VlSubIndicator::cci: add(labelOf("cci"), QStringLiteral("cci"), colors.cci, 1); break;
    case VlSubIndicator::bias:
        // No fixed digits here, so text() falls back to vlPriceDigits() with default price digits.
        add(labelOf("b6"), QStringLiteral("b6"), colors.osc[0], std::nullopt);
        add(labelOf("b12"), QStringLiteral("b12"), colors.osc[1], std::nullopt);
        add(labelOf("b24"), QStringLiteral("b24"), colors.osc[2], std::nullopt);
        break;
    case VlSubIndicator::wr: add(labelOf("wr"), QStringLiteral("wr"), colors.williamsR, 1); break;
    // Neither has entries here; paneReadoutRows() builds the extra metric's row itself.
    case VlSubIndicator::none:
    case VlSubIndicator::extra: break;
    }
    return entries;
}

// Volume of the row divided by the mean of the five rows before it, the row itself left out. Five
// rows of 100 followed by 150 give 1.5. Row 5 is the first that can have a ratio.
std::optional<double> VlChartController::volumeRatioAt(int row) const {
    if (row < kRatioRows) return std::nullopt;
    double sum = 0;
    for (int r = row - kRatioRows; r < row; ++r) {
        const double v = seriesAt(u"v", r);
        // One gap in the window voids the ratio, as a mean over fewer rows would not compare with
        // the others.
        if (std::isnan(v)) return std::nullopt;
        sum += v;
    }
    const double volume = seriesAt(u"v", row);
    // Five rows without trade sum to 0 and would make the division meaningless.
    if (!(sum > 0) || std::isnan(volume)) return std::nullopt;
    return volume / (sum / kRatioRows);
}

// Takes everything from one row, so the parts of the readout belong together. Empty only when the
// source has no rows; single missing parts stay unset inside the result.
std::optional<VlBarReadout> VlChartController::readout() const {
    if (_source.rowCount() == 0) return std::nullopt;
    const int row = shownRow();
    VlBarReadout r;
    r.row = row;
    r.open = seriesAt(u"o", row);
    r.high = seriesAt(u"h", row);
    r.low = seriesAt(u"l", row);
    r.close = seriesAt(u"c", row);
    r.volume = seriesAt(u"v", row);
    if (row > 0) {
        const double previous = seriesAt(u"c", row - 1);
        // Change against the close one row earlier, in percent: 10 to 10.5 gives 5. The first row
        // has no predecessor and a NaN or zero predecessor fails the test, so changePct stays
        // unset.
        if (previous > 0 && !std::isnan(r.close)) r.changePct = (r.close / previous - 1) * 100;
    }
    r.warmup = row < _source.warmupCount();
    r.volumeRatio = volumeRatioAt(row);
    const auto bar = _source.barAtRow(row);
    if (bar) {
        r.extra = bar->extra;
        // Bar numbers count from 1 while index counts from 0; a negative index gets no number.
        if (bar->index >= 0) r.barNumber = bar->index + 1;
    }
    r.hasMinute = _source.hasMinuteDayAt(row);
    r.prices = _source.priceDigits();
    return r;
}

// No value means the pane has nothing to read out, as with an empty source or a panel that maps to
// no sub-indicator.
std::optional<QList<VlPaneRow>> VlChartController::paneReadoutRows(const QString& panelId, const VlTheme& theme) const {
    const std::optional<VlBarReadout> r = readout();
    if (!r) return std::nullopt;
    const VlPalette& p = theme.palette();
    QList<VlPaneRow> rows;
    if (panelId == QLatin1String("p-vol")) {
        rows.append({p.text, QStringLiteral("量"), vlVolumeText(r->volume)});
        if (r->volumeRatio)
            rows.append({vlVolumeRatioRises(*r->volumeRatio) ? p.up : p.text, QStringLiteral("量比"), vlVolumeRatioText(*r->volumeRatio)});
        return rows;
    }
    if (panelId == QLatin1String("p-extra")) {
        if (!_extraMetric || !r->extra) return std::nullopt;
        rows.append({p.text, _extraMetric->label, vlMetricText(*_extraMetric, *r->extra)});
        return rows;
    }
    const VlSubIndicator sub = subOfPanel(panelId);
    if (sub == VlSubIndicator::none) return std::nullopt;
    for (const VlLegendEntry& e : subEntries(sub)) rows.append({e.color, e.name, e.text()});
    return rows;
}

std::optional<VlPaneHit> VlChartController::paneAtPosition(QPointF position) const {
    if (!_chart) return std::nullopt;
    const VlPanelLayout* panel = _chart->layout().panelAt(position);
    if (!panel) return std::nullopt;
    return VlPaneHit{panel->graphArea, panel->panel->id() == QLatin1String("p-price"), panel->panel->id()};
}

// Works in any pane, because all of them share the chart's point range. Gives no row outside the
// panes or before a valid range is set.
std::optional<int> VlChartController::hoverRowAt(QPointF position) const {
    const std::optional<VlPaneHit> pane = paneAtPosition(position);
    if (!pane || !_chart->pointViewport().hasRange() || !_chart->pointViewport().range().valid()) return std::nullopt;
    // Only x is converted, so the value range {0, 1} is a filler.
    const VlViewport mapping(pane->area, _chart->pointViewport().range(), {0, 1});
    // Rows are centred on whole points, so 4.4 picks row 4 and 4.6 picks row 5. Rounding can land
    // outside the data, as in a gap after the last bar, hence the bounds test.
    const int row = int(std::lround(mapping.pointAt(position.x())));
    if (row < 0 || row >= _source.rowCount()) return std::nullopt;
    return row;
}

// Narrows hoverRowAt() to the price pane.
std::optional<int> VlChartController::rowAtPosition(QPointF position) const {
    const std::optional<VlPaneHit> pane = paneAtPosition(position);
    if (!pane || !pane->isPrice) return std::nullopt;
    return hoverRowAt(position);
}

// An out-of-range row counts as no hover, which makes shownRow() fall back to the last row. bump()
// runs only on a real change, so pointer moves within one bar cost nothing further.
void VlChartController::setHoverRow(std::optional<int> row) {
    if (row && (*row < 0 || *row >= _source.rowCount())) row.reset();
    if (row == _hoverRow) return;
    _hoverRow = row;
    bump();
}

std::optional<QPointF> VlChartController::crosshairAt() const {
    return _chart ? _chart->pointer() : std::nullopt;
}

// With a pointer that is over no row the hover is cleared; with no pointer at all it is left as it
// was.
void VlChartController::followPointer() {
    if (const std::optional<QPointF> at = crosshairAt()) setHoverRow(hoverRowAt(*at));
}

// Stores the position and signals only when it differs; the hover row is not touched here.
void VlChartController::setPointerPosition(std::optional<QPointF> position) {
    if (position == _pointerPosition) return;
    _pointerPosition = position;
    emit pointerPositionChanged();
}

}  // namespace vl
