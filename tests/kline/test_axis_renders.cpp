// Crosshair value labels stay inside their own panel's axis, clear of the axis labels recorded for
// the panels above and below.
#include <QtTest>

#include <QImage>
#include <QPainter>

#include "design/theme/vl_theme.h"
#include "kline/chart/axis_renders.h"
#include "kline/chart/chart_preview.h"
#include "kline/chart/kit/chart_painter.h"

using namespace vl;

Q_DECLARE_METATYPE(VlLabelRects)

namespace {

constexpr double kInset = 3;
constexpr double kLabel = 16;  // label height in these cases

// Axis areas of three stacked panels: above (0 … 100), the panel itself (101 … 200), below (201 … 300).
const QRectF kAbove(400, 0, 60, 100);
const QRectF kHere(400, 101, 60, 99);
const QRectF kBelow(400, 201, 60, 99);
const QRectF kGraph(0, 101, 400, 99);

// Labels as the axis render records them: the one of the panel above reaches down to 106, the one
// of the panel below up to 195.
VlLabelRects neighbours() {
    return {{kAbove, QRectF(405, 40, 40, 16)},
            {kAbove, QRectF(405, 90, 40, 16)},
            {kBelow, QRectF(405, 195, 40, 16)},
            {kBelow, QRectF(405, 260, 40, 16)}};
}

void paintFrame(VlPreviewChart& preview, QSize size) {
    preview.chart->setSize(size);
    preview.chart->rescaleValues();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    vlPaintChartBase(painter, *preview.chart);
}

}  // namespace

class AxisRendersTest : public QObject {
    Q_OBJECT
private slots:
    void boundsFromTheNearestNeighbours() {
        const VlLabelBounds bounds = vlLabelBoundsFor(neighbours(), kGraph, kInset);
        QCOMPARE(bounds.top, std::optional<double>(106 + kInset));
        QCOMPARE(bounds.bottom, std::optional<double>(195 - kInset));
        const VlLabelBounds none = vlLabelBoundsFor({}, kGraph, kInset);
        QVERIFY(!none.top && !none.bottom);
    }

    void labelPlacement_data() {
        QTest::addColumn<VlLabelRects>("records");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("centre");
        // At the very top of the panel the label sits 3 px below the label reaching down from above.
        QTest::newRow("top of panel, under the neighbour") << neighbours() << kHere << 101.0 << 106 + kInset + kLabel / 2;
        QTest::newRow("bottom, over the neighbour below") << neighbours() << kHere << 200.0 << 195 - kInset - kLabel / 2;
        QTest::newRow("middle follows the pointer") << neighbours() << kHere << 150.0 << 150.0;
        // The bottom panel has nothing below: only its own 3 px inset limits the label.
        QTest::newRow("bottom panel") << VlLabelRects{{kHere, QRectF(405, 95, 40, 16)}} << kBelow << 300.0
                                      << 300 - kInset - kLabel / 2;
        // Too short between its bounds: centred in its axis area.
        QTest::newRow("too short") << neighbours() << QRectF(400, 101, 60, 20) << 105.0 << 111.0;
    }
    void labelPlacement() {
        QFETCH(VlLabelRects, records);
        QFETCH(QRectF, area);
        QFETCH(double, y);
        QFETCH(double, centre);
        const QRectF graph(0, area.top(), 400, area.height());
        const VlLabelBounds bounds = vlLabelBoundsFor(records, graph, kInset);
        QCOMPARE(vlInsetToPanel(area, bounds, kLabel, y, kInset), centre);
    }

    // Every drawn label with text is recorded, once per frame; a resize leaves only the new frame's.
    void recordsHoldExactlyTheFrameBeingPainted() {
        const auto preview = vlPreviewChart(vlPreviewBars(200), VlTheme::dark(), {});
        paintFrame(*preview, QSize(900, 700));
        const VlLabelRects first = preview->labels;
        QVERIFY(first.size() > 4);
        paintFrame(*preview, QSize(900, 700));
        QCOMPARE(preview->labels.size(), first.size());
        paintFrame(*preview, QSize(700, 420));
        const VlChartLayout& layout = preview->chart->layout();
        for (const VlLabelRect& r : std::as_const(preview->labels)) {
            bool current = false;
            for (const VlPanelLayout& panel : layout.panels) current = current || panel.valueAxisArea == r.axisArea;
            QVERIFY(current);
            QVERIFY(!r.label.isEmpty());
        }
    }

    void emptyLabelsAreNeitherDrawnNorRecorded() {
        const auto preview = vlPreviewChart(vlPreviewBars(200), VlTheme::light(), {});
        VlPanel* kdj = preview->chart->panel(QStringLiteral("p-kdj"));
        QVERIFY(kdj);
        // Only 50 keeps its text: 20 and 80 are blank.
        kdj->valueAxis(QStringLiteral("osc-kdj"))->formatter = [](double v, int) {
            return v == 50 ? QStringLiteral("50") : QString();
        };
        paintFrame(*preview, QSize(900, 700));
        const QRectF kdjAxis = preview->chart->layout().panelOf(kdj)->valueAxisArea;
        int kdjLabels = 0;
        for (const VlLabelRect& r : std::as_const(preview->labels)) kdjLabels += r.axisArea == kdjAxis ? 1 : 0;
        QCOMPARE(kdjLabels, 1);
    }
};

QTEST_MAIN(AxisRendersTest)
#include "test_axis_renders.moc"
