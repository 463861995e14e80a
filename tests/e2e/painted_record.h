#pragma once
// What a window paints, read back as texts and filled shapes with their colours and boxes in the
// window: each visible widget is rendered on its own, without its children, into a paint device
// that records instead of drawing. So a figure painted on a chart, in a button or on a coloured tag
// is read as it is drawn, whoever draws it. A chart, which shows its base from a picture it keeps,
// is painted afresh: base, then what lies over it.

#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_painter.h"
#include "kline/chart/kit/chart_view.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>
#include <climits>

namespace vl::test {

struct PaintedItem {
    enum class Kind { text, fill };
    Kind kind;
    QRectF box;  // in the coordinates of the painting widget's window
    QColor colour;  // the pen of a text, the brush of a fill
    QString text;
    const QWidget* painter = nullptr;  // the widget that painted it
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QList<PaintedItem> items;
    const QWidget* widget = nullptr;
    QPoint offset;  // of the widget in the window

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & DirtyPen) _pen = state.pen();
        if (dirty & DirtyBrush) _brush = state.brush();
        if (dirty & DirtyTransform) _transform = state.transform();
    }

    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QFontMetricsF metrics(item.font());
        const QRectF local(at.x(), at.y() - metrics.ascent(), item.width(), metrics.ascent() + metrics.descent());
        add(PaintedItem::Kind::text, _transform.mapRect(local), _pen.color(), item.text());
    }
    void drawPath(const QPainterPath& path) override { fill(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (mode != PolylineMode) fill(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) fill(rects[i]);
    }
    void drawEllipse(const QRectF& rect) override { fill(rect); }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

private:
    void fill(const QRectF& local) {
        if (_brush.style() == Qt::NoBrush || _brush.color().alpha() == 0) return;
        add(PaintedItem::Kind::fill, _transform.mapRect(local), _brush.color(), {});
    }
    void add(PaintedItem::Kind kind, const QRectF& box, const QColor& colour, const QString& text) {
        items.append({kind, box.translated(offset), colour, text, widget});
    }

    QPen _pen;
    QBrush _brush;
    QTransform _transform;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : _size(size) {}
    RecordingEngine engine;
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return _size.width();
        case PdmHeight: return _size.height();
        case PdmWidthMM: return _size.width() * 254 / 960;
        case PdmHeightMM: return _size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    QSize _size;
};

// Everything the visible widgets inside `window` paint, parents before their children. A dialog
// that is a window of its own has boxes in its own coordinates.
inline QList<PaintedItem> paintedIn(QWidget* window) {
    RecordingDevice device(window->size());
    QList<QWidget*> widgets{window};
    widgets += window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->size().isEmpty()) continue;
        device.engine.widget = w;
        device.engine.offset = w->mapTo(w->window(), QPoint());
        QPainter painter(&device);
        if (auto* chart = qobject_cast<VlChartView*>(w); chart && chart->chart()) {
            vlPaintChartBase(painter, *chart->chart());
            vlPaintChartOverlay(painter, *chart->chart());
        } else {
            w->render(&painter, QPoint(), QRegion(), {});
        }
    }
    return device.engine.items;
}

}  // namespace vl::test
