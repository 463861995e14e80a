// Renders the candle chart of a made-up session in the light and the dark theme to PNG files:
//     vorlane-chart-render [output folder]
//     vorlane-chart-render --golden <folder>   (writes the candle pictures the golden tests compare)
// Each theme gives a full chart with the crosshair on a bar, the same with hollow rising candles, and
// a close-up of a few candles at twice the pixel density, and a training session in the candle chart
// view: position and strategy marks, a trend line, a retracement, and the readout card at the
// pointer. Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "design/theme/vl_theme.h"
#include "kline/chart/candle_chart.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_preview.h"
#include "kline/chart/kit/chart_view.h"
#include "kline/chart/kit/chart_painter.h"

using namespace vl;

namespace {

struct Shot {
    const char* name;
    QSize size;
    VlPreviewOptions options;
    qreal pixelRatio;
    double pointerRow;  // rows back from the last row; negative: no crosshair
};

QImage render(const VlTheme& theme, const Shot& shot) {
    const auto preview = vlPreviewChart(vlPreviewBars(400), theme, shot.options);
    VlChart& chart = *preview->chart;
    chart.setSize(shot.size);
    chart.rescaleValues();
    if (shot.pointerRow >= 0) {
        const VlPanelLayout& price = chart.layout().panels.front();
        const VlViewport viewport = chart.viewportOf(price);
        const double row = preview->source.rowCount() - 1 - shot.pointerRow;
        chart.setPointer(QPointF(viewport.xOf(row), price.graphArea.bottom() + 6));
    }
    QImage image((QSizeF(shot.size) * shot.pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(shot.pixelRatio);
    image.fill(theme.palette().bg);
    QPainter painter(&image);
    vlPaintChartBase(painter, chart);
    vlPaintChartOverlay(painter, chart);
    return image;
}

// A session of 140 revealed bars after 60 warm-up bars, held with marks and drawings, the pointer
// resting on a bar of the price panel.
QImage renderSession(VlBrightness brightness, QSize size) {
    // Built in the other theme and switched, so the picture also shows the chart re-themed.
    VlThemeController::instance().setBrightness(brightness == VlBrightness::dark ? VlBrightness::light : VlBrightness::dark);
    QList<KlineBar> all = vlPreviewBars(200);
    for (int i = 0; i < all.size(); ++i) all[i].index = i - 60;  // warm-up bars come before bar 0
    const QList<KlineBar> warmup = all.mid(0, 60);
    const QList<KlineBar> session = all.mid(60);
    VlChartController controller;
    controller.setWarmup(warmup);
    controller.reset(session);
    controller.applyPrefs({VlCandleStyle::solid, VlChartMode::candle, {VlOverlay::ma, VlOverlay::boll}, {},
                           VlPeriod::day, VlPriceAxis::normal, {VlSubIndicator::macd, VlSubIndicator::kdj}});
    VlCandleChart view(controller);
    view.resize(size);
    view.show();
    QCoreApplication::processEvents();
    VlThemeController::instance().setBrightness(brightness);
    const KlineBar& entry = session[118];
    VlPositionMarks marks;
    marks.cost = entry.close;
    marks.takeProfit = entry.close * 1.06;
    marks.stopLoss = entry.close * 0.96;
    marks.fills = {VlFillMark{118, entry.close, true, false, QStringLiteral("B")},
                   VlFillMark{104, session[104].close, false, false, QStringLiteral("S")}};
    controller.setPositionMarks(marks);
    controller.setStrategyMarks({{entry.close * 1.03, QStringLiteral("目标位")}});
    controller.addTrendLine();
    controller.addFib();
    const VlPanelLayout& price = controller.chart()->layout().panels.front();
    const QPointF at(controller.chart()->viewportOf(price).xOf(controller.revealedRows() - 30),
                     price.graphArea.top() + price.graphArea.height() * 0.3);
    QMouseEvent move(QEvent::MouseMove, at, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.chartView(), &move);
    QCoreApplication::processEvents();
    return view.grab().toImage();
}

int writeGolden(const QString& out) {
    for (const auto& [name, theme] : {std::pair{"light", &VlTheme::light()}, std::pair{"dark", &VlTheme::dark()}}) {
        const QString path = out + QStringLiteral("/candles-%1.png").arg(QLatin1String(name));
        if (!vlPreviewCandles(*theme).save(path)) return 1;
        qInfo("%s", qPrintable(path));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const bool golden = argc > 2 && QByteArray(argv[1]) == "--golden";
    const QString out = golden ? QString::fromLocal8Bit(argv[2])
                        : argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QStringLiteral(VL_CHART_RENDER_OUT_DIR);
    QDir().mkpath(out);
    if (golden) return writeGolden(out);
    const QList<Shot> shots{
        {"chart", QSize(1360, 860), {120, false, 1}, 1, 20},
        {"chart-hollow", QSize(1360, 860), {250, true, 1}, 1, -1},
        {"closeup", QSize(480, 360), {24, false, 1}, 2, 5},
    };
    for (const auto& [themeName, theme] : {std::pair{"light", &VlTheme::light()}, std::pair{"dark", &VlTheme::dark()}})
        for (const Shot& shot : shots) {
            const QString path = out + QStringLiteral("/%1-%2.png").arg(QLatin1String(shot.name), QLatin1String(themeName));
            if (!render(*theme, shot).save(path)) return 1;
            qInfo("%s", qPrintable(path));
        }
    for (const auto& [themeName, brightness] : {std::pair{"light", VlBrightness::light}, std::pair{"dark", VlBrightness::dark}})
        for (const auto& [sizeName, size] : {std::pair{"wide", QSize(1360, 860)}, std::pair{"narrow", QSize(720, 560)}}) {
            const QString path = out + QStringLiteral("/session-%1-%2.png").arg(QLatin1String(sizeName), QLatin1String(themeName));
            if (!renderSession(brightness, size).save(path)) return 1;
            qInfo("%s", qPrintable(path));
        }
    return 0;
}
