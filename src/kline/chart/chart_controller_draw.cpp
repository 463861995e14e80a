// The user's drawings on the price panel: horizontal lines, trend lines and retracements, placed by
// clicks or in one step, dragged, undone and kept on their bars when the period changes.

#include <algorithm>
#include <cmath>

#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_theme.h"
#include "kline/chart/kit/chart.h"

namespace vl {

namespace {

// refMarkers tells placed drawings from the graph's other markers by this prefix alone, so undo,
// clear and remap all depend on it. The preview prefix must not start with it, or a half-placed
// drawing would be counted and undone like a finished one.
const QString kRefPrefix = QStringLiteral("ref-");
const QString kPreviewPrefix = QStringLiteral("draw-preview-");
constexpr double kPreviewDotSize = 4;

// Reads the number behind the prefix: "ref-12" gives 12. An id with no number there gives -1,
// which ranks below the counter's values when undoRefLine looks for the newest.
int refSeqOf(const VlMarker& marker) {
    bool ok = false;
    const int n = marker.id.mid(kRefPrefix.size()).toInt(&ok);
    return ok ? n : -1;
}

}  // namespace

// Moves a drawing by one anchor or as a whole, and re-anchors it on its bars when the drag ends.
class VlDrawingDrag : public VlDragHandler {
public:
    explicit VlDrawingDrag(VlChartController& controller) : _controller(&controller) {}

    // Begins a drag, or declines it when there are no anchors or a viewport has no range to map
    // pixels with. The marker and both viewports are kept as raw pointers and the callbacks
    // capture this handler, so all of them have to outlive the drag.
    std::optional<VlDragCallbacks> tryScale(const QRectF& area, VlMarker& marker, VlPointViewport& points,
                                            QPointF position, VlValueViewport& values) override {
        if (marker.coords.isEmpty() || !points.hasRange() || !values.hasRange()) return std::nullopt;
        _marker = &marker;
        _points = &points;
        _values = &values;
        _area = area;
        _start = position;
        _startAnchors = marker.coords;
        _grabbed.reset();
        const VlViewport mapping = this->mapping();
        // The first anchor within the grab radius wins, so of two overlapping anchors the one with
        // the lower index is taken. With none in reach _grabbed stays empty and update moves the
        // whole drawing.
        for (qsizetype i = 0; i < marker.coords.size(); ++i) {
            const QPointF at = mapping.positionOf(marker.coords[i].point, marker.coords[i].value);
            if (QLineF(at, position).length() <= _controller->_chart->style().input.anchorGrabRadius) {
                _grabbed = int(i);
                break;
            }
        }
        return VlDragCallbacks{[this](QPointF p) { update(p); }, [this] { end(); }};
    }

private:
    // Built again on each call from the viewports' present ranges, so a range that changes during
    // the drag is followed; the area stays the one from the start of the drag.
    VlViewport mapping() const { return VlViewport(_area, _points->range(), _values->range()); }

    void update(QPointF position) {
        if (!_marker || !_points || !_values) return;
        const VlViewport m = mapping();
        if (!_grabbed) {
            // The shift is measured from the start position and added to the anchors saved at the
            // start, not to the last moved ones, so errors do not add up over many moves. A
            // pointer that went from point 10 to 13.5 gives dp 3.5, and anchors at 8 and 12 go to
            // 11.5 and 15.5.
            const double dp = m.pointAt(position.x()) - m.pointAt(_start.x());
            const double dv = m.valueAt(position.y()) - m.valueAt(_start.y());
            const qsizetype n = std::min(_marker->coords.size(), _startAnchors.size());
            for (qsizetype i = 0; i < n; ++i)
                _marker->coords[i] = {_startAnchors[i].point + dp, _startAnchors[i].value + dv};
        } else if (*_grabbed < _marker->coords.size()) {
            _marker->coords[*_grabbed] = {m.pointAt(position.x()), m.valueAt(position.y())};
        }
        if (_controller->_chart) _controller->_chart->repaintOverlay();
    }

    void end() {
        // Bars are looked up once, when the drag is over; until then _anchors still holds the old
        // ones. Clearing _marker afterwards makes a late update return without touching the
        // drawing.
        if (_marker) _controller->reanchor(*_marker);
        _marker = nullptr;
        _grabbed.reset();
    }

    VlChartController* _controller;
    VlMarker* _marker = nullptr;
    VlPointViewport* _points = nullptr;
    VlValueViewport* _values = nullptr;
    QRectF _area;
    std::optional<int> _grabbed;
    QPointF _start;
    QList<VlCoord> _startAnchors;
};

VlGraph* VlChartController::drawGraph() const {
    if (!_chart) return nullptr;
    const VlPanel* price = _chart->panel(u"p-price");
    return price ? price->graph(u"draw") : nullptr;
}

// Returns a list of its own that shares ownership of the markers, so callers can remove them from
// the graph while walking it.
QList<std::shared_ptr<VlMarker>> VlChartController::refMarkers() const {
    QList<std::shared_ptr<VlMarker>> drawings;
    if (const VlGraph* graph = drawGraph())
        for (const auto& marker : graph->markers())
            if (marker->id.startsWith(kRefPrefix)) drawings.append(marker);
    return drawings;
}

int VlChartController::refLineCount() const { return int(refMarkers().size()); }

// Undoing a drawing does not give its number back, so a higher number means a later drawing.
QString VlChartController::nextRefId() { return kRefPrefix + QString::number(_refSeq++); }

std::optional<VlCoord> VlChartController::coordAt(QPointF position) const {
    if (!_chart) return std::nullopt;
    for (const VlPanelLayout& panel : _chart->layout().panels) {
        // The first panel with a candle graph settles the answer: a position outside its graph
        // area gives nothing, and no further panel is tried.
        if (!panel.panel->graph(u"candle")) continue;
        if (!panel.graphArea.contains(position) || !_chart->pointViewport().hasRange()) return std::nullopt;
        const VlValueViewport* price = panel.panel->valueViewport(u"price");
        if (!price || !price->hasRange() || !price->range().valid()) return std::nullopt;
        const VlViewport mapping = _chart->viewportOf(panel, u"price");
        return VlCoord{mapping.pointAt(position.x()), mapping.valueAt(position.y())};
    }
    return std::nullopt;
}

void VlChartController::beginDraw(VlDrawTool tool) {
    // Choosing the active tool a second time switches it off. Choosing another one drops the
    // points placed so far, since they belonged to the earlier tool.
    if (_drawTool == tool) {
        cancelDraw();
        return;
    }
    _drawTool = tool;
    _drawPoints.clear();
    clearPreview();
    bump();
}

void VlChartController::cancelDraw() {
    if (!_drawTool && _drawPoints.isEmpty()) return;
    _drawTool.reset();
    _drawPoints.clear();
    clearPreview();
    bump();
}

// Returns true when this click finishes the drawing. False covers both a click that was ignored
// (no tool, or off the price panel) and one that placed a point while more are needed.
bool VlChartController::feedDrawPoint(QPointF position) {
    if (!_drawTool || !_chart || !_theme) return false;
    const std::optional<VlCoord> at = coordAt(position);
    if (!at) return false;
    _drawPoints.append(*at);
    // The switch below reads _drawPoints[1] for fib and trend, so vlPointsNeeded has to give at
    // least 2 for these and at least 1 for a horizontal line.
    if (_drawPoints.size() < vlPointsNeeded(*_drawTool)) {
        drawPreview(std::nullopt);
        bump();
        return false;
    }
    clearPreview();
    if (drawGraph()) {
        const QString id = nextRefId();
        std::shared_ptr<VlMarker> drawing;
        switch (*_drawTool) {
        case VlDrawTool::fib:
            drawing = std::make_shared<VlMarker>(id, VlMarkerKind::fib, QList<VlCoord>{_drawPoints[0], _drawPoints[1]});
            drawing->style = fibTheme(*_theme, _scale);
            break;
        case VlDrawTool::trend:
            drawing = std::make_shared<VlMarker>(id, VlMarkerKind::segment, QList<VlCoord>{_drawPoints[0], _drawPoints[1]});
            drawing->style = refLineTheme(*_theme);
            break;
        case VlDrawTool::hLine:
            drawing = std::make_shared<VlMarker>(id, VlMarkerKind::hLine, QList<VlCoord>{_drawPoints[0]});
            drawing->style = refLineTheme(*_theme);
            break;
        }
        addDrawing(std::move(drawing));
    }
    // The tool is dropped after one drawing; the next one needs beginDraw again.
    _drawTool.reset();
    _drawPoints.clear();
    afterDraw();
    return true;
}

void VlChartController::updateDrawPreview(QPointF position) {
    if (_drawTool && !_drawPoints.isEmpty() && _chart && _theme) drawPreview(position);
}

void VlChartController::drawPreview(std::optional<QPointF> pointer) {
    VlGraph* graph = drawGraph();
    if (!graph || _drawPoints.isEmpty() || !_theme) return;
    // The old preview goes first, so repeated pointer moves leave one dot and at most one line
    // instead of a trail.
    graph->removeMarkersWhere([](const QString& id) { return id.startsWith(kPreviewPrefix); });
    auto dot = std::make_shared<VlMarker>(kPreviewPrefix + "dot", VlMarkerKind::circle, QList<VlCoord>{_drawPoints[0]});
    dot->size = kPreviewDotSize;
    dot->style = refLineTheme(*_theme);
    dot->style->fill = dot->style->line.color;
    // Neither preview marker takes part in hit testing, as the line ends right under the pointer.
    dot->hitTest = false;
    graph->addMarker(dot);
    // With the pointer off the price panel coordAt gives nothing, and the dot stands alone until
    // it returns.
    if (pointer)
        if (const std::optional<VlCoord> at = coordAt(*pointer)) {
            auto line = std::make_shared<VlMarker>(kPreviewPrefix + "line", VlMarkerKind::segment,
                                                   QList<VlCoord>{_drawPoints[0], *at});
            line->style = refLineTheme(*_theme);
            line->hitTest = false;
            graph->addMarker(line);
        }
    repaint();
}

void VlChartController::clearPreview() {
    VlGraph* graph = drawGraph();
    if (graph && graph->removeMarkersWhere([](const QString& id) { return id.startsWith(kPreviewPrefix); })) repaint();
}

void VlChartController::afterDraw() {
    repaint();
    bump();
}

void VlChartController::addDrawing(std::shared_ptr<VlMarker> marker) {
    VlGraph* graph = drawGraph();
    if (!graph) return;
    // A drag handler keeps the state of one drag, so every drawing gets its own. It points back to
    // this controller, which therefore has to outlive the drag.
    marker->dragHandler = std::make_shared<VlDrawingDrag>(*this);
    marker->hitTest = true;
    graph->addMarker(marker);
    // Anchored at once, so that a drawing nobody has dragged can still be found by remapDrawings.
    reanchor(*marker);
}

// Ties each coordinate to a bar position that does not depend on the period. With 120 rows, point
// 41.6 goes to row 42, and 130.4 is clamped to row 119. The last bar of the row's span is stored:
// a row over bars 20 to 24 stores 24. One entry is written per coordinate, even with no rows, so
// the indexes match those in remapDrawings.
void VlChartController::reanchor(const VlMarker& marker) {
    QList<int> anchors;
    const int rows = _source.rowCount();
    for (const VlCoord& coord : marker.coords) {
        if (rows == 0) {
            anchors.append(0);
            continue;
        }
        const int row = std::clamp(int(std::lround(coord.point)), 0, rows - 1);
        const auto span = _source.spanOfRow(row);
        anchors.append(span ? span->to : 0);
    }
    _anchors.insert(marker.id, anchors);
}

// Puts the drawings back on their bars in the source's present view, so the source must already
// hold the new period. Values stay as they are. _anchors is read but not rewritten, so going to a
// longer period and back returns to the same bar.
void VlChartController::remapDrawings() {
    const int warmup = int(_source.warmupBars().size());
    for (const auto& drawing : refMarkers()) {
        const auto anchors = _anchors.constFind(drawing->id);
        if (anchors == _anchors.constEnd()) continue;
        const qsizetype n = std::min(drawing->coords.size(), anchors->size());
        for (qsizetype i = 0; i < n; ++i) {
            const int position = anchors->at(i);
            if (position < 0) continue;
            // Anchors count the warmup bars and viewRowOfBarIndex does not: with 60 warmup bars,
            // anchor 75 is bar index 15.
            drawing->coords[i].point = _source.viewRowOfBarIndex(position - warmup);
        }
    }
}

void VlChartController::addRefLine(double price) {
    VlGraph* graph = drawGraph();
    // A price that is not a finite number above 0 can not be drawn or dragged.
    if (!graph || !_theme || !std::isfinite(price) || price <= 0 || _source.rowCount() < 1) return;
    // The line hangs on the last row; the rowCount check above keeps that index from being -1.
    auto line = std::make_shared<VlMarker>(nextRefId(), VlMarkerKind::hLine,
                                           QList<VlCoord>{{double(_source.rowCount() - 1), price}});
    line->style = refLineTheme(*_theme);
    addDrawing(std::move(line));
    afterDraw();
}

// Joins the close of the first visible row to the close of the last one.
void VlChartController::addTrendLine() {
    if (!drawGraph() || !_theme) return;
    const VlRowRange rows = visibleRows();
    const auto extent = _source.extentOf(rows.first, rows.last);
    if (!extent) return;
    auto line = std::make_shared<VlMarker>(
        nextRefId(), VlMarkerKind::segment,
        QList<VlCoord>{{double(rows.first), extent->firstClose}, {double(rows.last), extent->lastClose}});
    line->style = refLineTheme(*_theme);
    addDrawing(std::move(line));
    afterDraw();
}

void VlChartController::addFib() {
    if (!drawGraph() || !_theme) return;
    const VlRowRange rows = visibleRows();
    // Two rows are left out at each edge, so rows 10 to 30 are searched from 12 to 28. If that
    // would leave nothing, the right edge is kept: rows 10 to 13 give 12 to 13.
    const int from = rows.first + 2;
    const int to = rows.last - 2 < from ? rows.last : rows.last - 2;
    const auto e = _source.extentOf(from, to);
    // A flat stretch has no height to divide, so nothing is drawn.
    if (!e || !(e->hi > e->lo)) return;
    const VlCoord high{double(e->hiRow), e->hi};
    const VlCoord low{double(e->loRow), e->lo};
    // The earlier extreme comes first, which gives the retracement its direction: low then high
    // for a rise, high then low for a fall. When one bar holds both, the low goes first.
    const QList<VlCoord> coords = e->hiRow >= e->loRow ? QList<VlCoord>{low, high} : QList<VlCoord>{high, low};
    auto fib = std::make_shared<VlMarker>(nextRefId(), VlMarkerKind::fib, coords);
    fib->style = fibTheme(*_theme, _scale);
    addDrawing(std::move(fib));
    afterDraw();
}

void VlChartController::undoRefLine() {
    VlGraph* graph = drawGraph();
    if (!graph) return;
    QList<std::shared_ptr<VlMarker>> drawings = refMarkers();
    if (drawings.isEmpty()) return;
    // Compared as numbers, because as text "ref-10" would rank before "ref-9". The position in the
    // graph is not relied on.
    const auto newest = std::max_element(drawings.begin(), drawings.end(),
                                         [](const auto& a, const auto& b) { return refSeqOf(*a) < refSeqOf(*b); });
    _anchors.remove((*newest)->id);
    graph->removeMarker(newest->get());
    repaint();
    bump();
}

void VlChartController::clearRefLines() {
    VlGraph* graph = drawGraph();
    if (!graph) return;
    // A preview in progress stays, as its id lacks the drawings' prefix.
    for (const auto& drawing : refMarkers()) {
        _anchors.remove(drawing->id);
        graph->removeMarker(drawing.get());
    }
    repaint();
    bump();
}

}  // namespace vl
