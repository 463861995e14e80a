// The marks, the chrome and the drill of the chart controller.

#include <QFontMetricsF>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/text/number_format.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_theme.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/painters.h"

namespace vl {

namespace {

// Alignments count in half boxes from the anchor: 0 centres the box on it, 1 sets it wholly to one
// side, and 3 leaves room for one more box between, which is how fills are stacked. Positive x is
// to the right and positive y is down.
const QPointF kBottomCentre(0, 1);
const QPointF kTopCentre(0, -1);
const QPointF kBottomRight(1, 1);
const QPointF kBottomLeft(-1, 1);
constexpr double kDodgeGap = 4;
// Moves that differ by less than this are alike: the two sides of one box, each measured apart.
constexpr double kSameMove = 1e-6;

std::shared_ptr<VlMarker> marker(const QString& id, VlMarkerKind kind, QList<VlCoord> coords, ChartMarkerStyle style,
                                 bool hitTest = false) {
    auto m = std::make_shared<VlMarker>(id, kind, std::move(coords));
    m->style = std::move(style);
    m->hitTest = hitTest;
    return m;
}

std::shared_ptr<VlMarker> label(const QString& id, VlCoord at, const QString& text, QPointF alignment,
                                ChartMarkerStyle style, bool hitTest = false) {
    auto m = marker(id, VlMarkerKind::label, {at}, std::move(style), hitTest);
    m->text = text;
    m->alignment = alignment;
    return m;
}

ChartMarkerStyle dashedLine(const VlTheme& theme, const QColor& color, qreal opacity, QList<qreal> dash) {
    ChartMarkerStyle style = refLineTheme(theme);
    style.line = {vlAlpha(color, opacity), 1, std::move(dash)};
    return style;
}

QString waveText(const VlWaveMark& wave) {
    // The single decimal here has to match the one given to printedSign in applyMarks, or the
    // colour could contradict the written sign.
    return formatSignedPercent(wave.changePct, 1);
}

// Wave labels and fill chips on narrow bars reach over the neighbouring bars' labels (a sell's "S"
// over the sign of "-3.5%"): at any width, a later one moves out of the way of the earlier ones.
std::shared_ptr<VlMarker> clearOfOthers(std::shared_ptr<VlMarker> m) {
    m->keepsClear = true;
    return m;
}

QString minuteDotId(int row) { return QStringLiteral("mday-%1").arg(row); }

// The candle graph's layers of markers: the marks under the minute-day dots, then the selected row,
// then the chrome, as a whole rebuild draws them; each layer is made again without a walk over the
// others.
constexpr int kMarksDepth = -3;
constexpr int kDotsDepth = -2;
constexpr int kSelectionDepth = -1;

// A style without a label part measures as an empty size.
QSizeF blockSize(const QString& text, const ChartMarkerStyle& style) {
    return style.label ? vlLabelSize(*style.label, text) : QSizeF();
}

}  // namespace

// Takes the candle graph from the front panel alone, and gives null with no chart or no panels;
// callers use that as their check that there is something to draw on.
VlGraph* VlChartController::candleGraph() const {
    if (!_chart || _chart->panels().empty()) return nullptr;
    return _chart->panels().front()->graph(u"candle");
}

void VlChartController::setPositionMarks(const VlPositionMarks& marks) {
    if (marks == _positionMarks) return;
    _positionMarks = marks;
    // Marks go before the chrome, because the high and low labels dodge the boxes of the markers
    // that applyMarks leaves in _marks.
    applyMarks();
    applyChrome();
}

void VlChartController::setStrategyMarks(const QList<VlStrategyMark>& marks) {
    if (marks == _strategyMarks) return;
    _strategyMarks = marks;
    // The chrome is not rebuilt here: strategy labels are not marked keepsClear, so the high and
    // low labels do not dodge them.
    applyMarks();
}

// Finds the first day whose flag differs and remakes the dots from there on. Going from {1,0,1} to
// {1,0,1,1} gives from = 3, and with a warmup of 60 the dots are redone from row 63, leaving the
// earlier ones alone.
void VlChartController::setMinuteDays(const QList<bool>& days) {
    const QList<bool> before = _source.minuteDays().value_or(QList<bool>{});
    const qsizetype common = std::min(before.size(), days.size());
    const int from = int(std::mismatch(before.begin(), before.begin() + common, days.begin()).first - before.begin());
    // Days that were not set yet differ from an empty list, so the first call goes through even
    // when it brings no days.
    if (_source.minuteDays() && from == before.size() && from == days.size()) return;
    // Has to be read before setMinuteDays, which can change the answer. When the dots appear or
    // vanish as a whole, the rebuild starts at row 0 instead of at the first changed day.
    const bool wasVisible = _source.minuteDotsVisible();
    _source.setMinuteDays(days);
    applyMinuteDots(wasVisible == _source.minuteDotsVisible() ? _source.warmupCount() + from : 0);
    repaint();
}

// Tells whether a fill or either end of a wave refers to a bar index outside the first bars ones.
// With 50 bars, index 49 is within and index 50 is past.
bool VlChartController::marksReachPast(int bars) const {
    const auto past = [bars](int index) { return index >= bars; };
    return std::any_of(_positionMarks.fills.begin(), _positionMarks.fills.end(), [&](const VlFillMark& f) { return past(f.barIndex); }) ||
           std::any_of(_positionMarks.waves.begin(), _positionMarks.waves.end(),
                       [&](const VlWaveMark& w) { return past(w.fromIndex) || past(w.toIndex); });
}

// Makes the whole layer of marks anew from the stored positions, strategies and drill span. Bar
// indexes are turned into rows of the present view here, so it has to run again when the rows
// change.
void VlChartController::applyMarks() {
    VlGraph* graph = candleGraph();
    if (!graph || !_theme) return;
    const VlTheme& theme = *_theme;
    const VlPalette& p = theme.palette();
    QList<std::shared_ptr<VlMarker>> marks;
    const auto add = [&marks](std::shared_ptr<VlMarker> m) { marks.append(std::move(m)); };
    const int rows = _source.rowCount();
    // Horizontal lines are hung on the last row. With no rows this is -1, hence the row checks in
    // front of each use.
    const double last = rows - 1;
    if (_positionMarks.cost && *_positionMarks.cost > 0 && rows >= 1)
        add(marker(QStringLiteral("pos-cost"), VlMarkerKind::hLine, {{last, *_positionMarks.cost}},
                   costLineTheme(theme)));
    const std::array<std::tuple<const char*, std::optional<double>, QColor>, 2> brackets{
        {{"pos-tp", _positionMarks.takeProfit, p.up}, {"pos-sl", _positionMarks.stopLoss, p.down}}};
    for (const auto& [id, price, color] : brackets)
        if (price && *price > 0 && rows >= 1)
            add(marker(QLatin1String(id), VlMarkerKind::hLine, {{last, *price}},
                       dashedLine(theme, color, 0.8, {2, 3})));
    for (qsizetype i = 0; i < _strategyMarks.size() && rows > 0; ++i) {
        const VlStrategyMark& mark = _strategyMarks[i];
        if (!(mark.price > 0)) continue;
        const QString id = QStringLiteral("strat-%1").arg(i);
        const ChartMarkerStyle style = strategyLevelLineTheme(theme, _scale);
        add(marker(id, VlMarkerKind::hLine, {{last, mark.price}}, style));
        // The label can be hit by the pointer, while the line itself can not.
        add(label(id + "-t", {last, mark.price}, mark.label, {0, 0}, style, true));
    }
    // Labels on one side of one row stack outwards in the order given: a later mark on the same bar
    // (a rule's point in a review) leaves the earlier one (a wave's label, the trainee's fill) in sight.
    QMap<std::pair<int, bool>, int> stacked;
    for (qsizetype j = 0; j < _positionMarks.waves.size(); ++j) {
        const VlWaveMark& wave = _positionMarks.waves[j];
        // The colour follows the written sign: a move too small to show reads +0.0% in the muted
        // colour, neither rising nor falling; its label still stands on the side of its direction.
        const QString text = waveText(wave);
        const int sign = printedSign(wave.changePct, 1);
        // When the printed sign is 0 the raw change picks the side: slightly negative counts as
        // falling and goes above, and exactly zero counts as rising and goes below.
        const bool rising = sign != 0 ? sign > 0 : !(wave.changePct < 0);
        const QColor color = sign > 0 ? p.up : sign < 0 ? p.down : p.muted;
        const std::array<int, 2> ends{wave.fromIndex, wave.toIndex};
        // The ends are checked one by one, so a wave that starts or stops outside the rows still
        // shows the line of its other end.
        for (int end = 0; end < 2; ++end) {
            const int row = _source.viewRowOfBarIndex(ends[std::size_t(end)]);
            if (row < 0 || row >= rows) continue;
            add(marker(QStringLiteral("pos-wave-%1-%2").arg(j).arg(end), VlMarkerKind::vLine,
                       {{double(row), 0}}, dashedLine(theme, color, 0.45, {4, 4})));
        }
        const int row = _source.viewRowOfBarIndex(wave.fromIndex);
        if (row < 0 || row >= rows || !(wave.labelPrice > 0)) continue;
        // Waves are counted before the fills, so they take the place nearest the bar. After one
        // rising wave on row 40, the first buy on that row gets out = 1 + 2 * 1 = 3 and the next
        // one 5. A rising wave and a buy share the key because both hang below.
        ++stacked[{row, rising}];
        add(clearOfOthers(label(QStringLiteral("pos-wave-%1-t").arg(j), {double(row), wave.labelPrice}, text,
                                rising ? kBottomCentre : kTopCentre, waveLabelTheme(theme, color, _scale))));
    }
    for (qsizetype j = 0; j < _positionMarks.fills.size(); ++j) {
        const VlFillMark& fill = _positionMarks.fills[j];
        const int row = _source.viewRowOfBarIndex(fill.barIndex);
        const double out = 1 + 2 * stacked[{row, fill.isBuy}]++;  // the k-th hangs k boxes further out
        add(clearOfOthers(label(QStringLiteral("pos-fill-%1").arg(j), {double(row), fill.price}, fill.label,
                                QPointF(0, fill.isBuy ? out : -out), fillMarkTheme(theme, fill.forced, fill.isBuy, _scale))));
    }
    // The drill span is held in bar positions with the warmup counted, which equal row numbers in
    // the daily view; in other periods the lines would land on the wrong rows.
    if (_drill && _source.period() == VlPeriod::day) {
        const std::array<int, 2> ends{_drill->from, _drill->to};
        for (int k = 0; k < 2; ++k) {
            const int position = ends[std::size_t(k)];
            if (position < 0 || position >= rows) continue;
            add(marker(QStringLiteral("drill-%1").arg(k), VlMarkerKind::vLine, {{double(position), 0}},
                       dashedLine(theme, p.muted, 0.85, {1, 3})));
        }
    }
    // Kept for labelDodge, which measures these labels later. The copy has to come before the list
    // is moved into the layer, and both lists share the same markers.
    _marks = marks;
    graph->layer(kMarksDepth).markers = std::move(marks);
    // This also repaints, so the marks need no repaint of their own.
    applySelection();
}

void VlChartController::applyMarksAndDots() {
    // Row 0 throws every dot away, as is needed when rows no longer mean the same bars. Dots go
    // first, so that the repaint at the end of applyMarks shows them too.
    applyMinuteDots(0);
    applyMarks();
}

void VlChartController::applySelection() {
    VlGraph* graph = candleGraph();
    if (!graph || !_theme) return;
    QList<std::shared_ptr<VlMarker>>& selection = graph->layer(kSelectionDepth).markers;
    selection.clear();
    if (_selectedRow)
        selection.append(marker(QStringLiteral("select-row"), VlMarkerKind::band,
                                {{*_selectedRow - 0.5, 0}, {*_selectedRow + 0.5, 0}}, selectedRowTheme(*_theme)));
    repaint();
}

// The dot under each day with minute bars. A step that reveals a day or flags one more only adds
// its dot: with thousands of days, making every dot again on each step would cost more than the
// step itself.
void VlChartController::applyMinuteDots(int fromRow) {
    VlGraph* graph = candleGraph();
    if (!graph || !_theme) return;
    VlMarkerLayer& dots = graph->layer(kDotsDepth);
    dots.byPoint = true;
    // _minuteDotRows and the layer's markers run in parallel, one row number per dot, and must be
    // cut and extended together. The search needs the rows ascending, which the loop below keeps.
    // With dots on rows 60, 61, 64 and 70 and fromRow 64, the first two stay and the rest are made
    // again.
    const qsizetype kept = std::lower_bound(_minuteDotRows.begin(), _minuteDotRows.end(), fromRow) - _minuteDotRows.begin();
    _minuteDotRows.resize(kept);
    dots.markers.resize(kept);
    // Comes after the cut, so a call with row 0 clears the layer when dots are hidden. A higher
    // fromRow would leave the earlier dots standing, which is why setMinuteDays passes 0 when
    // visibility changes.
    if (!_source.minuteDotsVisible()) return;
    for (int row = std::max(fromRow, 0); row < _source.rowCount(); ++row) {
        if (!_source.hasMinuteDayAt(row)) continue;
        const std::optional<KlineBar> bar = _source.barAtRow(row);
        dots.markers.append(label(minuteDotId(row), {double(row), bar->low}, QStringLiteral("·"), kBottomCentre, minuteDayDotTheme(*_theme)));
        _minuteDotRows.append(row);
    }
}

// --- Chrome ---

void VlChartController::applyChrome() {
    if (!_chart || !_theme) return;
    // take() hands over the recorded ids and empties the record in one go, so the steps below
    // start from nothing. Removal looks in the panel's first graph, the same one addChrome adds
    // to; the two must stay in step.
    for (const auto& panel : _chart->panels())
        if (!panel->graphs().empty()) panel->graphs().front()->removeMarkers(_chromeIds.take(panel->id()));
    addPanelTitles();
    addExtremes();
    addStartLine();
    addTailFrame();
    repaint();
}

void VlChartController::addChrome(VlPanel& panel, std::shared_ptr<VlMarker> marker) {
    // The id is recorded before the marker is moved away, and without this record applyChrome
    // could not remove the marker again. The panel must have at least one graph.
    _chromeIds[panel.id()].insert(marker->id);
    panel.graphs().front()->addMarker(std::move(marker));
}

void VlChartController::addPanelTitles() {
    const VlIndicatorParams& q = _source.params();
    for (const auto& panel : _chart->panels()) {
        if (!panel->shown() || panel->graphs().empty()) continue;
        const QString& id = panel->id();
        QString title;
        // The numbers come from the current parameters, so a parameter change shows up once
        // applyChrome runs again. A panel that matches none of these ids, such as the price panel,
        // keeps an empty title and is skipped.
        if (id == QLatin1String("p-macd"))
            title = QStringLiteral("MACD(%1,%2,%3)").arg(q.macdFast()).arg(q.macdSlow()).arg(q.macdSignal());
        else if (id == QLatin1String("p-kdj")) title = QStringLiteral("KDJ(%1,3,3)").arg(q.kdj);
        else if (id == QLatin1String("p-rsi")) title = QStringLiteral("RSI(%1,%2)").arg(q.rsi[0]).arg(q.rsi[1]);
        else if (id == QLatin1String("p-atr")) title = QStringLiteral("ATR(%1)").arg(q.atr);
        else if (id == QLatin1String("p-cci")) title = QStringLiteral("CCI(%1)").arg(q.cci);
        else if (id == QLatin1String("p-bias"))
            title = QStringLiteral("BIAS(%1,%2,%3)").arg(q.bias[0]).arg(q.bias[1]).arg(q.bias[2]);
        else if (id == QLatin1String("p-wr")) title = QStringLiteral("WR(%1)").arg(q.wr);
        else if (id == QLatin1String("p-extra") && _extraMetric)
            title = _extraMetric->label + (_extraMetric->unit.isEmpty() ? QString() : "(" + _extraMetric->unit + ")");
        if (title.isEmpty()) continue;
        auto m = label("chrome-title-" + id, {}, title, kBottomRight, panelTitleTheme(*_theme, _scale));
        m->place = VlPanelPlace{{0, 0}, {8, 2}};
        addChrome(*panel, std::move(m));
    }
}

void VlChartController::addExtremes() {
    const int r = _source.rowCount();
    const int w = _source.warmupCount();
    // A high and a low need at least two rows after the warmup.
    if (r - w <= 1) return;
    const VlRowRange visible = visibleRows();
    // Warmup rows and the tail are left out of the search. With rows 40 to 130 visible, 120 rows,
    // a warmup of 60 and a tail from row 115, the search runs from 60 to 114.
    const int from = std::max(visible.first, w);
    const int to = std::min({visible.last, r - 1, tailStartRow() - 1});
    if (from >= to) return;
    const auto extent = _source.extentOf(from, to);
    // If all the bars searched share one price, neither label is drawn.
    if (!extent || !(extent->hi > extent->lo)) return;
    VlGraph* graph = candleGraph();
    VlPanel* panel = _chart->panel(u"p-price");
    const VlValueViewport* price = panel ? panel->valueViewport(u"price") : nullptr;
    const VlPointViewport& points = _chart->pointViewport();
    // The pixel mapping below and the one in labelDodge both need these ranges.
    if (!graph || !price || !points.hasRange() || !points.range().valid() || !price->hasRange() || !price->range().valid())
        return;
    const VlPanelLayout* layout = _chart->layout().panelOf(panel);
    if (!layout || layout->graphArea.width() <= 0) return;
    const QRectF area = layout->graphArea;
    const VlViewport mapping(area, points.range(), price->range());
    const VlPalette& p = _theme->palette();
    struct Extreme {
        const char* name;
        int row;
        double price;
        bool high;
        QColor color;
    };
    for (const Extreme& e : {Extreme{"hi", extent->hiRow, extent->hi, true, p.up},
                             Extreme{"lo", extent->loRow, extent->lo, false, p.down}}) {
        const QString text = vlPrice(e.price, _source.priceDigits());
        // Measured with a dodge of 0, because the real dodge is worked out from this very box; the
        // style is then made again with the result.
        const QSizeF size = blockSize(text, extremeLabelTheme(*_theme, e.color, _scale, 0));
        const QPointF anchor(mapping.xOf(e.row), mapping.yOf(e.price));
        const double x = anchor.x() - area.left();
        const double u = size.width() / 2;
        QPointF alignment = e.high ? kTopCentre : kBottomCentre;
        // Centred on a bar near the panel's edge, the label would stick out, so it moves to one
        // side. A label 60 wide has u = 30, so on a bar 10 pixels from the left edge it is set to
        // the right of the bar.
        if (x - u < 0) alignment = e.high ? QPointF(1, -1) : kBottomRight;
        else if (x + u > area.width()) alignment = kBottomLeft;
        const double dodge = labelDodge(area, vlAlignedBox(anchor, size, alignment));
        addChrome(*panel, label(QStringLiteral("chrome-") + QLatin1String(e.name), {double(e.row), e.price},
                                text, alignment, extremeLabelTheme(*_theme, e.color, _scale, dodge)));
    }
}

// The sideways shift that takes a price label clear of the wave labels and the fill chips, the
// smallest that keeps it inside the panel; with no room either side it goes to the far side.
double VlChartController::labelDodge(const QRectF& area, const QRectF& box) const {
    // Relies on addExtremes having checked the price panel, its viewport and both ranges; any
    // other caller has to do the same first.
    const VlPanel* panel = _chart->panel(u"p-price");
    const VlViewport mapping(area, _chart->pointViewport().range(), panel->valueViewport(u"price")->range());
    // Only the marks that can reach into the panel: measuring a long game's every chip would cost
    // more than the step.
    QList<QRectF> taken;
    const QList<QRectF> boxes = vlLayerLabelBoxes(mapping, _chart->style().marker, _marks);
    // boxes runs parallel to _marks, and a null box belongs to a marker that takes up no room in
    // the panel. Only markers passed through clearOfOthers count as obstacles.
    for (qsizetype i = 0; i < _marks.size(); ++i)
        if (_marks[i]->keepsClear && !boxes[i].isNull()) taken << boxes[i];
    const auto clear = [&](double dx) {
        const QRectF moved = box.translated(dx, 0);
        return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(moved); });
    };
    if (clear(0)) return 0;
    QList<double> shifts;
    // Every obstacle offers two moves, just past its right side and just past its left. A label
    // from 100 to 160 against a box from 90 to 130 can go 130 - 100 + 4 = 34 to the right or 90 -
    // 160 - 4 = -74, and 34 is tried first.
    for (const QRectF& t : taken) shifts << t.right() - box.left() + kDodgeGap << t.left() - box.right() - kDodgeGap;
    // The smaller move first; of two alike (a label centred over the mark), the move to the left.
    const auto size = [](double move) { return std::round(std::abs(move) / kSameMove); };
    std::sort(shifts.begin(), shifts.end(), [&](double a, double b) { return std::pair(size(a), a) < std::pair(size(b), b); });
    // A move past one obstacle can end on another, so each candidate is tested against all of them
    // again.
    for (double dx : shifts)
        if (box.left() + dx >= area.left() && box.right() + dx <= area.right() && clear(dx)) return dx;
    // The last resort puts the label against the opposite edge of the panel: one right of the
    // centre goes to the left edge, any other to the right edge. Overlap is accepted here.
    return box.center().x() > area.center().x() ? area.left() - box.left() : area.right() - box.right();
}

// Draws the line between the last warmup row and the first row after it: a warmup of 60 puts it at
// 59.5. Without a warmup or without bars after it there is no line.
void VlChartController::addStartLine() {
    const int w = _source.warmupCount();
    VlGraph* graph = candleGraph();
    if (!graph || w < 1 || _source.barCount() < 1) return;
    addChrome(*_chart->panel(u"p-price"), marker(QStringLiteral("chrome-start"), VlMarkerKind::vLine,
                                                 {{w - 0.5, 0}}, startLineTheme(*_theme)));
}

// The review's bars after the settlement, framed by a dashed box.
void VlChartController::addTailFrame() {
    VlGraph* graph = candleGraph();
    const int rows = _source.rowCount();
    if (!graph || _tailBars < 1 || rows < 1) return;
    // The clamp keeps the frame on existing rows, so it covers at least the last one. With 120
    // rows and a tail from row 115 the box runs from 114.5 to 119.5.
    const int first = std::clamp(tailStartRow(), 0, rows - 1);
    addChrome(*_chart->panel(u"p-price"),
              marker(QStringLiteral("chrome-tail"), VlMarkerKind::band, {{first - 0.5, 0}, {rows - 0.5, 0}},
                     tailFrameTheme(*_theme)));
}

// --- Drill ---

void VlChartController::setDrillSpan(int row) {
    // A row without a span leaves the earlier drill as it was.
    const auto span = _source.spanOfRow(row);
    if (!span) return;
    _drill = *span;
    // The hint is worded for the period shown at this moment, so the span has to be set before the
    // switch to the daily view. applyMarks draws the two lines once that view is on.
    _drillHint = drillHintFor(span->from, span->to, _source.period());
    emit drillHintChanged();
    applyMarks();
}

void VlChartController::clearDrill() {
    // With nothing to clear, neither the signal nor a rebuild of the marks follows.
    if (!_drill && !_drillHint && !_selectedRow) return;
    _drill.reset();
    // Remembered before the reset, so that the signal goes out only if a hint really vanished, and
    // listeners already find it gone.
    const bool hadHint = _drillHint.has_value();
    _drillHint.reset();
    selectBar(std::nullopt);
    if (hadHint) emit drillHintChanged();
    applyMarks();
}

std::optional<int> VlChartController::drillRow() const {
    const int rows = _source.rowCount();
    if (rows < 2) return std::nullopt;
    // The selection can point past the end after the rows have changed, so it is used only when it
    // lies within them; otherwise the last row stands in.
    if (_selectedRow && *_selectedRow >= 0 && *_selectedRow < rows) return _selectedRow;
    return rows - 1;
}

// Words the span for the reader, with from and to as bar positions that count the warmup. Any
// period but the month is called a week. With a warmup of 60, a span of 58 to 62 is cut to start
// at 60 and the text says so, while a span ending at 59 lies wholly before the start and gets no
// dates.
QString VlChartController::drillHintFor(int from, int to, VlPeriod period) const {
    const int w = int(_source.warmupBars().size());
    const QString unit = period == VlPeriod::month ? QStringLiteral("这一个月") : QStringLiteral("这一周");
    const bool cut = from < w;
    const int start = cut ? w : from;
    if (to < start) return unit + QStringLiteral("在日线上是开局之前的那几根");
    // formatPoint is given indexes counted from the end of the warmup, so position 62 with a
    // warmup of 60 is passed as 2.
    auto labelOf = [w](int position) { return RevealDataSource::formatPoint(position - w, std::nullopt); };
    // The written labels are compared, not the positions, so two ends that read alike do not come
    // out as a range from a label to itself.
    if (labelOf(start) == labelOf(to)) return unit + QStringLiteral("在日线上只有 ") + labelOf(start) + QStringLiteral(" 这一根");
    return unit + QStringLiteral("在日线上是 ") + labelOf(start) + QStringLiteral("–") + labelOf(to) +
           (cut ? QStringLiteral(" 这几根（开头几根在开局之前）") : QStringLiteral(" 这几根"));
}

}  // namespace vl
