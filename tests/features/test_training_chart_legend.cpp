// The chart legend: the readout items of one row, and the legend over a real chart controller.

#include <QtTest>

#include "design/layout/vl_scroll_fade.h"
#include "features/training/ui/chart_legend.h"
#include "features/training/ui/ref_line_tools.h"
#include "kline/chart/candle_chart.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_preview.h"
#include "kline/chart/chart_theme.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_view.h"
#include "support/mouse_input.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <limits>

using namespace vl;

namespace {

const ChartLegendStyle& style() { return vlStyle<ChartLegendStyle>(); }
const VlPalette& palette() { return VlThemeController::instance().theme().palette(); }

VlBarReadout readoutOf(double volume, std::optional<double> change, std::optional<double> ratio) {
    VlBarReadout r;
    r.open = 10.1;
    r.high = 10.6;
    r.low = 9.95;
    r.close = 10.5;
    r.volume = volume;
    r.changePct = change;
    r.volumeRatio = ratio;
    return r;
}

QStringList texts(const QList<LegendItem>& items) {
    QStringList out;
    for (const LegendItem& item : items) out.append(plainText(item.spans));
    return out;
}

// `count` bars of an instrument that moves by `tick`, each opening a tick below the next one; the
// last opens at `last` and closes a tick lower.
QList<KlineBar> stepping(double last, double tick, int count) {
    QList<KlineBar> list;
    for (int i = 0; i < count; ++i) {
        const double open = last - tick * (count - 1 - i);
        list.append(KlineBar(i, open, open + tick, open - 2 * tick, open - tick, 1000));
    }
    return list;
}

// The item whose text starts with `prefix`.
LegendItem itemStarting(const QList<LegendItem>& items, const QString& prefix) {
    for (const LegendItem& item : items)
        if (plainText(item.spans).startsWith(prefix)) return item;
    return {};
}

}  // namespace

class TrainingChartLegendTest : public QObject {
    Q_OBJECT
private slots:
    void noReadoutNoItems() { QVERIFY(legendReadoutItems(std::nullopt, std::nullopt, style()).isEmpty()); }

    void fullReadout() {
        VlBarReadout r = readoutOf(123456789, 0.0, 1.0);
        r.barNumber = 12;
        r.warmup = true;
        r.hasMinute = true;
        r.extra = 3.14159;
        const VlExtraMetric metric{QStringLiteral("turnover"), QStringLiteral("换手"), QStringLiteral("%"), 2};
        const QList<LegendItem> items = legendReadoutItems(r, metric, style());
        QCOMPARE(texts(items), (QStringList{"第 12 根 #12", "预热段", "双击看分时", "开 10.10", "高 10.60", "低 9.95",
                                           "收 10.50", "涨跌 +0.00%", "量 1.23亿", "量比 1.00", "换手 3.14%"}));
        QCOMPARE(items[0].key, QStringLiteral("legend-barno"));
        QCOMPARE(items[2].key, QStringLiteral("readout-intraday"));
        QCOMPARE(itemStarting(items, "涨跌").spans.last().color, style().up);  // a change of 0 rises
        QCOMPARE(itemStarting(items, "量比").spans.last().color, style().up);  // a ratio of exactly 1 too
    }

    void valuesAndColours_data() {
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("change");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("volumeText");
        QTest::addColumn<QString>("changeText");
        QTest::addColumn<bool>("changeUp");
        QTest::addColumn<bool>("ratioUp");
        QTest::newRow("ten thousands") << 56789.0 << -1.5 << 0.99 << "量 5.7万" << "涨跌 -1.50%" << false << false;
        QTest::newRow("small") << 9999.0 << 2.0 << 1.5 << "量 9999" << "涨跌 +2.00%" << true << true;
        QTest::newRow("no volume") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 0.5 << "量 —" << "涨跌 +0.00%"
                                   << true << false;
        // What is printed decides: a fall too small to show reads +0.00% and rises, a ratio that
        // prints as 1.00 rises as 1 does.
        QTest::newRow("a fall that prints +0.00%") << 9999.0 << -0.004 << 0.996 << "量 9999" << "涨跌 +0.00%" << true << true;
        QTest::newRow("a rise that prints +0.00%") << 9999.0 << 0.004 << 0.994 << "量 9999" << "涨跌 +0.00%" << true << false;
    }
    void valuesAndColours() {
        QFETCH(double, volume);
        QFETCH(double, change);
        QFETCH(double, ratio);
        QFETCH(QString, volumeText);
        QFETCH(QString, changeText);
        QFETCH(bool, changeUp);
        QFETCH(bool, ratioUp);
        const QList<LegendItem> items = legendReadoutItems(readoutOf(volume, change, ratio), std::nullopt, style());
        QVERIFY(texts(items).contains(volumeText));
        const LegendItem changeItem = itemStarting(items, "涨跌");
        QCOMPARE(plainText(changeItem.spans), changeText);
        QCOMPARE(changeItem.spans.last().color, changeUp ? palette().up : palette().down);
        QCOMPARE(itemStarting(items, "量比").spans.last().color, ratioUp ? palette().up : palette().text);
    }

    void extraNeedsAMetric() {
        VlBarReadout r = readoutOf(100, std::nullopt, std::nullopt);
        r.extra = 2.5;
        QCOMPARE(texts(legendReadoutItems(r, std::nullopt, style())), (QStringList{"开 10.10", "高 10.60", "低 9.95", "收 10.50", "量 100"}));
    }

    void followsTheController() {
        VlChartController empty;
        ChartLegend nothing(&empty, std::nullopt, ChartLegend::Form::line);
        QVERIFY(nothing.isHidden());
        QVERIFY(nothing.itemTexts().isEmpty());

        VlChartController controller(vlPreviewBars(40));
        ChartLegend legend(&controller, std::nullopt, ChartLegend::Form::line);
        QVERIFY(!legend.isHidden());
        QVERIFY(legend.findChild<QWidget*>(QStringLiteral("readout-scroll")));
        const QStringList before = legend.itemTexts();
        QVERIFY(before.size() > 5);
        QVERIFY(before.contains(QStringLiteral("开 ") +
                                vlPrice(controller.readout()->open, controller.readout()->prices)));
        controller.setHoverRow(3);
        QCoreApplication::processEvents();
        QVERIFY(legend.itemTexts().contains(
            QStringLiteral("开 ") + vlPrice(controller.readout()->open, controller.readout()->prices)));
    }

    // The inline row too narrow for its items keeps every item whole and scrolls sideways to the
    // rest: a wheel over it, turned down (a mouse) or sideways (a touchpad), brings the last item
    // in whole and the fade at the trailing edge goes; at the end the wheel goes on to the page.
    void theInlineRowScrollsToItsLastItem_data() {
        QTest::addColumn<QPoint>("turn");
        QTest::newRow("a wheel turned down") << QPoint(0, -120);
        QTest::newRow("a sideways swipe") << QPoint(-120, 0);
    }
    void theInlineRowScrollsToItsLastItem() {
        QFETCH(QPoint, turn);
        VlChartController controller(vlPreviewBars(40));
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto* legend = new ChartLegend(&controller, std::nullopt, ChartLegend::Form::line);
        column->addWidget(legend);
        column->addStretch(1);
        host.resize(260, 80);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto* fade = legend->findChild<VlScrollFade*>();
        QVERIFY(fade);
        const QList<SpanLabel*> labels = fade->findChildren<SpanLabel*>();
        QCOMPARE(labels.size(), legend->itemTexts().size());
        for (const SpanLabel* label : labels)
            QVERIFY2(label->isVisibleTo(legend) && label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        QVERIFY(fade->more());

        QWidget* viewport = fade->area()->viewport();
        const QPoint middle = viewport->rect().center();
        for (int notch = 0; notch < 60 && fade->more(); ++notch) QVERIFY(test::wheelOver(viewport, middle, turn));
        QVERIFY(!fade->more());
        const SpanLabel* last = labels.last();
        const QRect lastAt(last->mapTo(viewport, QPoint()), last->size());
        QVERIFY2(viewport->rect().contains(lastAt), qPrintable(last->text()));
        QWidget* taker = test::wheelOver(viewport, middle, turn);
        QVERIFY2(!taker || !legend->isAncestorOf(taker), taker ? taker->metaObject()->className() : "");
    }

    // A fund moving in thousandths reads 1.398 and 1.397 apart in the legend and in the card beside
    // the mouse; a share at 56.19 keeps two decimals.
    void pricesReadApart_data() {
        QTest::addColumn<double>("last");
        QTest::addColumn<double>("tick");
        QTest::addColumn<QStringList>("prices");
        QTest::newRow("a fund") << 1.398 << 0.001
                                << QStringList{"开 1.398", "高 1.399", "低 1.396", "收 1.397"};
        QTest::newRow("a share") << 56.19 << 0.01
                                 << QStringList{"开 56.19", "高 56.20", "低 56.17", "收 56.18"};
    }
    void pricesReadApart() {
        QFETCH(double, last);
        QFETCH(double, tick);
        QFETCH(QStringList, prices);
        VlChartController controller(stepping(last, tick, 40));
        VlCandleChart view(controller);
        view.resize(800, 600);
        auto* legend = new ChartLegend(&controller, std::nullopt, ChartLegend::Form::box, &view);
        view.show();
        QCoreApplication::processEvents();
        const VlPanelLayout& price = controller.chart()->layout().panels.front();
        const QPointF at(controller.chart()->viewportOf(price).xOf(39), price.graphArea.center().y());
        QMouseEvent move(QEvent::MouseMove, at, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view.chartView(), &move);
        QCoreApplication::processEvents();
        const QStringList items = legend->itemTexts();
        QCOMPARE(items.mid(items.indexOf(prices.first()), 4), prices);
        QVERIFY(view.readoutCard());
        QString card;
        for (const QLabel* label : view.readoutCard()->findChildren<QLabel*>()) card += label->text();
        for (const QString& p : prices) QVERIFY2(card.contains(p), qPrintable(card));
    }

    // The pointer moving onto a row with more or fewer items keeps the labels there: they show the
    // new items in order, and only missing ones are made.
    void anItemComingOrGoingKeepsTheLabels_data() {
        QTest::addColumn<bool>("inlineRow");
        QTest::newRow("box") << false;
        QTest::newRow("inline") << true;
    }
    void anItemComingOrGoingKeepsTheLabels() {
        QFETCH(bool, inlineRow);
        VlChartController controller(vlPreviewBars(40));
        ChartLegend legend(&controller, std::nullopt, inlineRow ? ChartLegend::Form::line : ChartLegend::Form::box);
        const auto shown = [&] {
            QStringList texts;
            for (const SpanLabel* label : legend.findChildren<SpanLabel*>()) texts << label->text();
            return texts;
        };
        controller.setHoverRow(0);  // the first row has no change against a row before it
        QCoreApplication::processEvents();
        const QList<SpanLabel*> fewer = legend.findChildren<SpanLabel*>();
        QCOMPARE(shown(), legend.itemTexts());
        controller.setHoverRow(10);
        QCoreApplication::processEvents();
        const QList<SpanLabel*> more = legend.findChildren<SpanLabel*>();
        QCOMPARE(shown(), legend.itemTexts());
        QVERIFY(more.size() > fewer.size());
        QCOMPARE(more.mid(0, fewer.size()), fewer);
        controller.setHoverRow(0);
        QCoreApplication::processEvents();
        QCOMPARE(legend.findChildren<SpanLabel*>(), fewer);
        QCOMPARE(shown(), legend.itemTexts());
    }

    // The chart outlives its views and reports changes while a window holding the legend and the
    // tools is being torn down (the sanitizer build checks no view is touched once gone). The
    // controller goes on with the next change, and a legend made afterwards shows it.
    void survivesTheWindowGoingFirst() {
        VlChartController controller(vlPreviewBars(40));
        auto* window = new QWidget();
        auto* view = new VlCandleChart(controller, std::nullopt, {}, {}, window);
        auto* legend = new ChartLegend(&controller, std::nullopt, ChartLegend::Form::box, view);
        new RefLineToolsOverlay(&controller, 4, std::nullopt, view);
        window->resize(600, 400);
        window->show();
        QCoreApplication::processEvents();
        controller.setHoverRow(5);
        QCoreApplication::processEvents();
        QVERIFY(legend->itemTexts().contains(QStringLiteral("开 ") + vlPrice(vlPreviewBars(40).at(5).open)));
        delete window;
        controller.setHoverRow(6);
        QCoreApplication::processEvents();
        QCOMPARE(controller.hoverRow(), std::optional<int>(6));
        ChartLegend after(&controller, std::nullopt, ChartLegend::Form::box);
        QVERIFY(after.itemTexts().contains(QStringLiteral("开 ") + vlPrice(vlPreviewBars(40).at(6).open)));
    }

    void boxLetsThePointerThrough() {
        VlChartController controller(vlPreviewBars(40));
        QWidget chart;
        chart.resize(600, 300);
        auto* legend = new ChartLegend(&controller, std::nullopt, ChartLegend::Form::box, &chart);
        legend->setGeometry(0, 0, 600, 60);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QCOMPARE(chart.childAt(20, 10), nullptr);  // the chart beneath, not the legend, gets the pointer
    }
};

QTEST_MAIN(TrainingChartLegendTest)
#include "test_training_chart_legend.moc"
