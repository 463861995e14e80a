// Renders the training chart's tools in the light and the dark theme to PNG files:
//     vorlane-training-render [output folder]
// Run with QT_QPA_PLATFORM=offscreen; the default folder is build/training-render.

#include "design/controls/mini_line_chart.h"
#include "features/training/ui/chart_legend.h"
#include "features/training/ui/ref_line_tools.h"
#include "kline/chart/candle_chart.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_preview.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_view.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"
#include "features/training/ui/chart_settings_sheet.h"
#include "features/training/ui/indicator_bar.h"
#include "features/training/ui/intraday_panel.h"
#include "render_kit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

using namespace vl;

namespace {

using render::caption;
using render::save;
using render::settle;

using render::Board;

// The render kit's board, on the card surface unless the piece brings its own ground.
Board board(int width, int height, bool surface = true) {
    // The surface colour is read from the theme once, here, and written into the window's palette,
    // so a board keeps the colours it was built with. Set the theme before calling this, and build
    // a new board for each theme.
    const Board b = render::board(width, height);
    if (surface) {
        QPalette palette = b.window->palette();
        palette.setColor(QPalette::Window, VlTheme::of(b.window).palette().surface);
        b.window->setPalette(palette);
    }
    return b;
}

// Long enough for the chips' colour fades to end.
constexpr int kSettleMs = 260;

// A sine that repeats about every 38 points (6 × 2π), on a climb of 0.02 a point. The climb
// outweighs a small amplitude: `wave(40, 1.05, 0.05, 0)` starts at 1.05 and ends near 1.84. With n
// at 0 the list is empty.
QList<double> wave(int n, double base, double amplitude, double phase) {
    QList<double> values;
    for (int i = 0; i < n; ++i) values.append(base + amplitude * std::sin(i / 6.0 + phase) + i * 0.02);
    return values;
}

// The series are picked by how they meet the baseline. In the first chart the 0.9 wave dips below
// 10 (about 9.76 at point 28) while the 0.6 wave stays just above it; in the second both lines
// stay above 1.
void renderMiniCharts() {
    Board b = board(560, 420);
    b.column->addWidget(caption(QStringLiteral("两条线 · 基线 10（灰）")));
    b.column->addWidget(new MiniLineChart({{MiniSeries{wave(60, 10.2, 0.6, 1), MiniInk{.fixed = QColor(0x5B, 0xB8, 0xD4)}, 2},
                                            MiniSeries{wave(60, 10.1, 0.9, 0), MiniInk{&VlPalette::text}, 1.6}},
                                           10,
                                           MiniInk{&VlPalette::muted, 0.5}},
                                          120));
    b.column->addWidget(caption(QStringLiteral("虚线（3 画 3 空）与实线 · 基线 1")));
    b.column->addWidget(new MiniLineChart({{MiniSeries{wave(40, 1.05, 0.05, 0), MiniInk{&VlPalette::up}, 2},
                                            MiniSeries{wave(40, 1.0, 0.04, 2), MiniInk{&VlPalette::muted}, 1.2, 3}},
                                           1,
                                           MiniInk{&VlPalette::faint}},
                                          80));
    b.column->addWidget(caption(QStringLiteral("全部等于基线：线贴底")));
    // Four equal values on an equal baseline leave a value range of zero, the case where scaling
    // by highest minus lowest would divide by zero.
    b.column->addWidget(new MiniLineChart({{MiniSeries{{5, 5, 5, 5}, MiniInk{&VlPalette::accent}, 2}}, 5, MiniInk{&VlPalette::muted}}, 56));
    b.column->addStretch(1);
    save(b.window, "mini-line-chart", kSettleMs);
}

void renderIndicatorBar(int width, const char* name) {
    Board b = board(width, 380);
    // `in` is taken by value, so moving it into the bar leaves the caller's `daily`, `note` and
    // `minute` whole. `daily` is still copied from after its own bar is built.
    const auto add = [&](const QString& title, IndicatorBarInputs in, std::optional<IndicatorBar::Group> open) {
        b.column->addWidget(caption(title));
        auto* bar = new IndicatorBar(std::move(in));
        b.column->addWidget(bar);
        if (open) {
            const QString key = *open == IndicatorBar::Group::overlay ? "bar-group-overlay" : "bar-group-sub";
            // The group is opened through its real button, found by object name, so those names
            // must match the ones the bar gives its buttons. Without a match the bar is drawn
            // collapsed and the picture is still saved.
            if (auto* button = bar->findChild<QAbstractButton*>(key)) button->click();
        }
    };
    IndicatorBarInputs daily;
    daily.maxHeight = 600;
    daily.period = VlPeriod::week;
    daily.periods = vlDailyPeriods();
    daily.onSettings = [] {};
    daily.overlays = {VlOverlay::ma, VlOverlay::ema, VlOverlay::boll};
    daily.subs = {VlSubIndicator::macd, VlSubIndicator::kdj, VlSubIndicator::rsi};
    daily.hasBenchmark = true;
    add(QStringLiteral("日线 · 收起"), daily, std::nullopt);
    IndicatorBarInputs note = daily;
    note.hiddenSubCount = 2;
    note.volumeHidden = true;
    add(QStringLiteral("主图展开 · 提示行"), note, IndicatorBar::Group::overlay);
    // Starts from `daily`, so the height limit, the overlays and the benchmark flag carry over;
    // only what is set below differs. A field added to `daily` shows up in all three bars.
    IndicatorBarInputs minute = daily;
    minute.periods = vlIntradayPeriods();
    minute.period = VlPeriod::min15;
    minute.onSettings = nullptr;
    minute.extraLabel = QStringLiteral("换手率");
    minute.subs = {VlSubIndicator::extra};
    add(QStringLiteral("分钟 · 副图展开 · 无设置按钮"), minute, IndicatorBar::Group::sub);
    b.column->addStretch(1);
    save(b.window, name, kSettleMs);
}

void renderSettingsSheet(int width, int height, const char* name) {
    Board b = board(width, height, false);
    b.column->addStretch(1);
    ChartSettingsInputs in;
    in.choices = VlIndicatorChoices::forWarmup(60);
    in.hasBenchmark = true;
    in.extraLabel = QStringLiteral("换手率");
    in.canStratLevels = true;
    in.overlays = {VlOverlay::ma, VlOverlay::boll};
    in.subs = {VlSubIndicator::kdj, VlSubIndicator::macd};
    in.style = VlCandleStyle::hollow;
    // The window is shown and its events are run before the sheet opens, so that the sheet meets a
    // window already laid out at its final size.
    b.window->show();
    settle(20);
    // Left open: the route goes with the window.
    [[maybe_unused]] auto shown = showChartSettingsSheet(b.window, in);
    save(b.window, name, kSettleMs);
}

IntradayView minuteDay() {
    IntradayView view;
    view.available = true;
    view.scaleLabel = QStringLiteral("2019-03-04 周一");
    view.prevClose = 10.0;
    double avgSum = 0;
    for (int i = 0; i < 240; ++i) {
        // Starts at 10.0, the previous close, and swings to both sides of it: about 10.29 at bar
        // 39 and 9.87 at bar 118. One picture thus shows prices above and below the reference.
        const double c = 10.0 + 0.25 * std::sin(i / 25.0) + i * 0.001;
        avgSum += c;
        const QString t = QStringLiteral("%1:%2").arg(9 + (i + 30) / 60 + (i >= 120 ? 1 : 0), 2, 10, QChar('0')).arg((i + 30) % 60, 2, 10, QChar('0'));
        // The last value is the running mean of the closes so far, without weighting by volume;
        // dividing by i + 1 keeps the first bar valid. Volume climbs from 1000 to 9843.
        view.bars.append(IntradayBar{t, c - 0.01, c + 0.02, c - 0.02, c, 1000.0 + i * 37, avgSum / (i + 1)});
    }
    // Ticks stand at bar indexes, not clock times. The midday break takes no width, so index 120
    // carries both its ends, and the last tick is at 239 because 240 bars end there.
    view.ticks = {{0, QStringLiteral("09:30")}, {60, QStringLiteral("10:30")}, {120, QStringLiteral("11:30/13:00")},
                  {180, QStringLiteral("14:00")}, {239, QStringLiteral("15:00")}};
    return view;
}

void renderIntradayPanel(int width, const char* name) {
    Board b = board(width, 340, false);
    auto* panel = new IntradayPanel(minuteDay(), {}, [] {});
    b.column->addWidget(panel, 1);
    b.window->show();
    settle(30);
    // `pointAt` is given a global position, which is only meaningful once the window is shown and
    // laid out, hence the `settle` before it.
    if (auto* chart = panel->findChild<QWidget*>(QStringLiteral("intraday-chart")))
        panel->pointAt(chart->mapToGlobal(QPoint(chart->width() * 2 / 3, chart->height() / 2)));
    save(b.window, name, kSettleMs);
}

// The chart frame as the training page lays it out: legend (a box over the chart when wide, a row
// above it when narrow), the candle chart with the drawing tools over it, and the indicator bar.
void renderChartFrame(QSize size, bool wide, double pointerHeightShare, const char* name) {
    Board b = board(size.width(), size.height(), false);
    b.column->setSpacing(4);
    QList<KlineBar> all = vlPreviewBars(200);
    // Numbers the 200 bars from -60 to 139, so the 60 warm-up bars are negative and the first bar
    // handed to `reset` is 0. The split at 60 below must match this offset.
    for (int i = 0; i < all.size(); ++i) all[i].index = i - 60;
    // The legend and the tools are given this local's address, so it must outlive every step that
    // draws or runs events, down to `save`.
    VlChartController controller;
    controller.setWarmup(all.mid(0, 60));
    controller.reset(all.mid(60));
    controller.applyPrefs({VlCandleStyle::solid, VlChartMode::candle, {VlOverlay::ma, VlOverlay::boll}, {},
                           VlPeriod::day, VlPriceAxis::normal, {VlSubIndicator::macd}});
    if (!wide) b.column->addWidget(new ChartLegend(&controller, std::nullopt, ChartLegend::Form::twoLines));
    auto* view = new VlCandleChart(controller);
    b.column->addWidget(view, 1);
    if (wide) {
        // Parented to the chart instead of added to the column, so it floats over the candles and
        // no layout sizes it; a 1360 wide frame gives it 1160.
        auto* legend = new ChartLegend(&controller, std::nullopt, ChartLegend::Form::box, view);
        legend->setGeometry(8, 4, size.width() - 200, 40);
    }
    auto* tools = new RefLineToolsOverlay(&controller, wide ? 24 : 4, std::nullopt, view);
    tools->setCurrentPrice(all.last().close);
    IndicatorBarInputs bar;
    bar.maxHeight = size.height();
    bar.period = VlPeriod::day;
    bar.periods = vlDailyPeriods();
    bar.onSettings = [] {};
    bar.overlays = {VlOverlay::ma, VlOverlay::boll};
    bar.subs = {VlSubIndicator::macd};
    b.column->addWidget(new IndicatorBar(bar));
    b.window->show();
    settle(60);
    controller.addTrendLine();
    // The layout is read only after the window has been shown and settled. `price` refers into the
    // chart's own layout, so the pointer position is worked out from it before any further event
    // is sent.
    const VlPanelLayout& price = controller.chart()->layout().panels.front();
    const QPointF at(controller.chart()->viewportOf(price).xOf(controller.revealedRows() - 40),
                     price.graphArea.top() + price.graphArea.height() * pointerHeightShare);
    // A hover with no button pressed, delivered straight to the inner chart view. `sendEvent`
    // returns after the handling, so the event can live on the stack.
    QMouseEvent move(QEvent::MouseMove, at, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->chartView(), &move);
    save(b.window, name, kSettleMs);
}

// The drawing menu as it pops up from the home row.
void renderRefMenu() {
    Board b = board(700, 400, false);
    VlChartController controller(vlPreviewBars(60));
    auto* view = new VlCandleChart(controller);
    b.column->addWidget(view, 1);
    auto* tools = new RefLineToolsOverlay(&controller, 4, std::nullopt, view);
    tools->setCurrentPrice(10);
    b.window->show();
    settle(60);
    // Drawing is begun and its events run before the pill is looked up, so the menu is opened from
    // the state the tools take on during a draw.
    controller.beginDraw(VlDrawTool::trend);
    settle(20);
    if (auto* pill = tools->findChild<QAbstractButton*>(QStringLiteral("ref-menu"))) pill->click();
    settle(120);
    if (auto* menu = tools->findChild<QWidget*>(QStringLiteral("ref-menu-popup"))) {
        // The popup is grabbed by itself instead of through `save`, so the theme goes into the
        // file name here; without it the dark pass would overwrite the light picture.
        const QString suffix = VlThemeController::instance().brightness() == VlBrightness::light ? "light" : "dark";
        menu->grab().save(QDir(render::outDir()).filePath("ref-menu-" + suffix + ".png"));
        menu->close();
    }
    // Closes the window and runs the pending events while the controller still exists, since it
    // goes when this function returns.
    b.window->close();
    settle(10);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    render::outDir() = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VL_TRAINING_RENDER_OUT_DIR);
    QDir().mkpath(render::outDir());
    for (VlBrightness brightness : {VlBrightness::light, VlBrightness::dark}) {
        // The theme is set and applied before any piece is built, because boards take their
        // colours on construction. Every render function therefore runs in full once per theme.
        VlThemeController::instance().setBrightness(brightness);
        VlThemeController::instance().apply();
        renderMiniCharts();
        renderIndicatorBar(900, "indicator-bar-wide");
        renderIndicatorBar(360, "indicator-bar-narrow");
        renderChartFrame(QSize(1360, 860), true, 0.02, "chart-frame-wide");
        renderChartFrame(QSize(520, 420), false, 0.02, "chart-frame-narrow");
        renderChartFrame(QSize(1000, 420), true, 0.05, "chart-frame-short");
        renderRefMenu();
        renderIntradayPanel(720, "intraday-panel-wide");
        renderIntradayPanel(340, "intraday-panel-narrow");
        renderSettingsSheet(1360, 860, "chart-settings-wide");
        renderSettingsSheet(420, 760, "chart-settings-narrow");
    }
    return 0;
}
