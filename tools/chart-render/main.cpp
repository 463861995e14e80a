// Renders the candle chart of a made-up session in the light and the dark theme to PNG files:
//     vorlane-chart-render [output folder]
//     vorlane-chart-render --golden <folder>   (writes the candle pictures the golden tests compare)
// Each theme gives a full chart with the crosshair on a bar, the same with hollow rising candles, and
// a close-up of a few candles at twice the pixel density. Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include "design/theme/vl_theme.h"
#include "kline/chart/chart_preview.h"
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
    return 0;
}
