/*
 * Shows one chart in a widget and turns mouse and wheel input into changes of its viewports,
 * pointer and active marker. The chart answers with signals: baseChanged marks the cached picture
 * for rebuilding at the next paint, while overlayChanged repaints over the picture as it is. A
 * left press tries a marker drag, then a value axis drag, then a pan; moves follow the one that
 * began and the release clears it.
 */
#include "kline/chart/kit/chart_view.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_painter.h"
#include "kline/chart/kit/value_viewport.h"
#include "design/feedback/vl_snackbar.h"

namespace vl {

VlChartView::VlChartView(QWidget* parent) : QWidget(parent) {
    // The crosshair and marker hover need move events while no button is held.
    setMouseTracking(true);
    // The cached picture may have transparent pixels, so Qt must still draw what lies behind the
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The trainee points at bars and presses them: a notice over the page stands clear of the chart.
    VlSnackbarHost::keepClearOf(this);
}

void VlChartView::setChart(VlChart* chart) {
    // The crosshair is this view's pointer: a chart it lets go of keeps none.
    if (_chart) {
        // Disconnecting first keeps the old chart's signal, sent when its pointer is cleared, out
        // of this view. It also prevents double connections when the same chart is set again.
        disconnect(_chart, nullptr, this, nullptr);
        if (_chart != chart) _chart->setPointer(std::nullopt);
    }
    _chart = chart;
    if (chart) {
        connect(chart, &VlChart::baseChanged, this, &VlChartView::baseChanged);
        connect(chart, &VlChart::overlayChanged, this, &VlChartView::overlayChanged);
        chart->setSize(size());
    }
    // Called directly, because setSize returns without a signal when the chart already has this
    // size, and a null chart sends none.
    baseChanged();
}

void VlChartView::baseChanged() {
    // Only a flag is set, so several changes before the next paint cost one rebuild.
    _baseDirty = true;
    update();
}

void VlChartView::overlayChanged() {
    if (!_chart) return;
    QRegion dirty;
    // The old place is repainted to wipe the crosshair shown there, the new one to draw it.
    if (_shownPointer) dirty += vlCrosshairRegion(*_chart, *_shownPointer);
    if (_chart->pointer()) dirty += vlCrosshairRegion(*_chart, *_chart->pointer());
    // Handles and a dragged marker may sit anywhere.
    if (_chart->activeMarker() || dirty.isEmpty()) update();
    else update(dirty);
}

void VlChartView::rebuildBase() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // At a ratio of 1.5 a widget of 800 × 600 gets 1200 × 900 pixels. The image is reused while
    // that size holds and must be cleared below: it still has the last picture, and a new QImage
    // starts uninitialised.
    if (_base.size() != pixels) _base = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    _base.setDevicePixelRatio(ratio);
    _base.fill(Qt::transparent);
    QPainter painter(&_base);
    vlPaintChartBase(painter, *_chart);
    // Cleared after the painting: the pre-paint hook may raise baseChanged, and this picture
    // already includes what the hook changed.
    _baseDirty = false;
}

void VlChartView::paintEvent(QPaintEvent* event) {
    if (!_chart) return;
    if (_baseDirty) rebuildBase();
    QPainter painter(this);
    vlPaintBaseFromCache(painter, _base, event->region());
    // Set after the copy, which goes through the region rect by rect, to keep the overlay within
    // the area just refreshed.
    painter.setClipRegion(event->region());
    vlPaintChartOverlay(painter, *_chart);
    // Kept so that the next overlayChanged knows which place to wipe.
    _shownPointer = _chart->pointer();
}

void VlChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_chart) _chart->setSize(size());
}

void VlChartView::movePointer(std::optional<QPointF> position, bool mouse) {
    // Input other than a mouse places no crosshair, but an empty position hides it in either case.
    // hovered is sent regardless.
    if (_chart && (mouse || !position)) _chart->setPointer(position);
    emit hovered(position, mouse);
}

void VlChartView::mouseMoveEvent(QMouseEvent* event) {
    if (!_chart) return;
    const QPointF position = event->position();
    if (_markerDrag) {
        _markerDrag->update(position);
        // Asked for here, since setActiveMarker is not called during the drag. The crosshair
        // stands still and no hovered is sent until the release.
        _chart->repaintOverlay();
        return;
    }
    if (_scaledPanel && (event->buttons() & Qt::LeftButton)) {
        scaleValues(position.y());
        return;
    }
    // The crosshair moves first: the rows a pan brings under it are read where it now stands.
    const bool mouse = event->pointingDevice() == nullptr ||
                       event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
    movePointer(position, mouse);
    if (_panFrom && (event->buttons() & Qt::LeftButton)) {
        const auto& panels = _chart->layout().panels;
        // Pans by the step since the last move: x going 100, 104, 110 gives 4 and then 6. The
        // first panel's width serves for all, because the layout gives every graph area the same
        // width.
        if (!panels.isEmpty()) _chart->pointViewport().pan(position.x() - _panFrom->x(), panels.front().graphArea.width());
        _panFrom = position;
    } else {
        hoverMarker(position);
        setCursor(_chart->layout().valueAxisAt(position) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }
}

void VlChartView::hoverMarker(QPointF position) {
    const std::optional<VlMarkerHit> hit = _chart->markerAt(position);
    // Only a marker with a drag handler becomes active; anything else under the pointer clears the
    // active marker and its handles.
    _chart->setActiveMarker(hit && hit->marker->dragHandler ? hit->marker : nullptr, false);
}

bool VlChartView::startMarkerDrag(QPointF position) {
    const std::optional<VlMarkerHit> hit = _chart->markerAt(position);
    if (!hit || !hit->marker->dragHandler) return false;
    VlValueViewport* values = hit->panel->panel->valueViewport(hit->graph->valueViewportId());
    // The same fallback as in VlChart::viewportOf, so the drag works on the scale the marker is
    // drawn with.
    if (!values && !hit->panel->panel->valueViewports().empty()) values = hit->panel->panel->valueViewports().front().get();
    if (!values) return false;
    _markerDrag = hit->marker->dragHandler->tryScale(hit->panel->graphArea, *hit->marker, _chart->pointViewport(),
                                                     position, *values);
    // The handler may decline; the press then goes on as an axis drag or a pan.
    if (!_markerDrag) return false;
    _chart->setActiveMarker(hit->marker, true);
    return true;
}

void VlChartView::mousePressEvent(QMouseEvent* event) {
    if (!_chart || event->button() != Qt::LeftButton) return;
    // From here until the pointer leaves, the wheel zooms without Ctrl even inside a scrolling
    // page.
    _engaged = true;
    const QPointF position = event->position();
    _pressAt = position;
    // Marker and axis drags keep the press to themselves. For the rest pressed is sent, even
    // outside the graph areas, where no pan starts.
    if (startMarkerDrag(position)) return;
    if (const VlPanelLayout* axis = _chart->layout().valueAxisAt(position)) {
        _scaledPanel = axis->panel;
        _scaleFromY = position.y();
        return;
    }
    if (_chart->layout().panelAt(position)) _panFrom = position;
    emit pressed(position);
}

void VlChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (!_chart || event->button() != Qt::LeftButton) return;
    const QPointF position = event->position();
    if (_markerDrag) {
        // Copied and cleared before end() runs, so an event that end() sets off finds no drag in
        // progress.
        const VlDragCallbacks drag = *_markerDrag;
        _markerDrag.reset();
        drag.end();
        // The marker stays active and keeps its handles; the changed drag flag moves it back into
        // the base picture.
        _chart->setActiveMarker(_chart->activeMarker(), false);
    } else if (!_scaledPanel && _pressAt &&
               QLineF(*_pressAt, position).length() <= _chart->style().input.dragThreshold) {
        // A press at 100, 100 released at 103, 104 is 5 away: a click if the threshold is at least
        // 5. Marker and axis drags give none.
        emit clicked(position);
    }
    _pressAt.reset();
    _panFrom.reset();
    _scaledPanel = nullptr;
}

// Down makes the values' range taller (the candles shorter), up makes it shorter, about the middle.
void VlChartView::scaleValues(double y) {
    const VlPanelLayout* panel = _chart->layout().panelOf(_scaledPanel);
    // The layout has no entry for a panel that was hidden after the press.
    if (!panel || panel->graphArea.height() <= 0) return;
    // The factor is axisDragZoom to the power of the upward move over the height: with 4 and a
    // height of 400, 100 pixels down give 4^(-0.25), about 0.71. Exponents add up, so many small
    // moves equal one large one, and the factors of a drag back to its start multiply to 1.
    const double per = std::log(_chart->style().input.axisDragZoom) / panel->graphArea.height();
    const double factor = std::exp((_scaleFromY - y) * per);
    _scaleFromY = y;
    for (const auto& values : _scaledPanel->valueViewports()) values->zoom(factor, 0.5);
}

void VlChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!_chart || event->button() != Qt::LeftButton) return;
    const VlPanelLayout* axis = _chart->layout().valueAxisAt(event->position());
    if (!axis) {
        // Elsewhere a double click is one more press, as QWidget has it by default.
        mousePressEvent(event);
        return;
    }
    // Every value viewport of the panel is set back, just as scaleValues stretches them all.
    for (const auto& values : axis->panel->valueViewports()) values->setAutoScale(true);
    _chart->rescaleValues();
    // rescaleValues asks for no repaint itself.
    _chart->repaint();
}

// A chart inside a scrolling page would trap the page's wheel: there the wheel scrolls the page,
// and zooms only with Ctrl held or once the chart has been clicked.
QAbstractScrollArea* VlChartView::enclosingScrollArea() const {
    // The nearest scroll area counts only if the chart lies in its viewport, the part that
    // scrolls.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()->isAncestorOf(this)) return area;
    return nullptr;
}

void VlChartView::wheelEvent(QWheelEvent* event) {
    if (!_chart) return;
    if (!_engaged && !(event->modifiers() & Qt::ControlModifier))
        if (QAbstractScrollArea* area = enclosingScrollArea()) {
            // The position is mapped into the viewport's coordinates. The original is accepted
            // afterwards, since an ignored wheel event goes on to the parents and could scroll the
            // page again.
            QWheelEvent page(area->viewport()->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                             event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(), event->phase(),
                             event->inverted(), event->source(), event->pointingDevice());
            QCoreApplication::sendEvent(area->viewport(), &page);
            event->accept();
            return;
        }
    const VlPanelLayout* panel = _chart->layout().panelAt(event->position());
    // One notch of an ordinary wheel is 120, so a delta of 60 is half a step; with a wheelZoomStep
    // of 1.1, two notches give 1.21.
    const double steps = event->angleDelta().y() / double(QWheelEvent::DefaultDeltasPerStep);
    if (!panel || steps == 0) return;
    const ChartInputStyle& input = _chart->style().input;
    const QRectF& area = panel->graphArea;
    // The second argument is the pointer's place across the graph, which the panelAt test keeps
    // from 0 up to 1: 300 in a width of 1200 is 0.25.
    _chart->pointViewport().zoom(std::pow(input.wheelZoomStep, steps), (event->position().x() - area.left()) / area.width(),
                                 area.width(), input.minRowWidth, input.maxRowWidth);
    event->accept();
}

void VlChartView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    _engaged = false;
    // A marker drag goes on outside the widget, so its marker must stay active until the release.
    if (_markerDrag) return;
    if (_chart) _chart->setActiveMarker(nullptr, false);
    movePointer(std::nullopt, true);
}

}  // namespace vl
