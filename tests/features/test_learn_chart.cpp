// The lesson figure's layout (slots, price range, axis, mark rows, tags, levels, pane labels) and
// its colour rules, and a painted figure checked for its candle colours.

#include <QtTest>

#include "design/theme/vl_palette.h"
#include "design/theme/vl_theme.h"
#include "features/learn/ui/learn_chart_layout.h"
#include "features/learn/ui/learn_chart_painter.h"
#include "features/learn/ui/learn_chart_view.h"
#include "features/learn/ui/learn_style.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>

using namespace vl;

namespace {

// Open, high, low and close are all the same price, so the data has no price range of its own.
LearnChartData flatBars(int n, double price = 10) {
    LearnChartData data;
    for (int i = 0; i < n; ++i) data.bars.append(KlineBar(i, price, price, price, price));
    return data;
}

// Bar i runs from low 9.5 + i to high 10.5 + i and closes at 10.4 + i, above its open 10 + i.
// Eight bars therefore span 9.5 to 17.5.
LearnChartData rising(int n) {
    LearnChartData data;
    for (int i = 0; i < n; ++i) data.bars.append(KlineBar(i, 10 + i, 10.5 + i, 9.5 + i, 10.4 + i, 100 * (i + 1)));
    return data;
}

// Keeps the order of the layout's labels; the tests pick marks, tags and legend entries by index.
QList<LearnChartLabel> labelsOf(const LearnChartLayout& layout, LearnLabelKind kind) {
    QList<LearnChartLabel> out;
    for (const LearnChartLabel& label : layout.labels)
        if (label.kind == kind) out.append(label);
    return out;
}

}  // namespace

class LearnChartTest : public QObject {
    Q_OBJECT

private slots:
    // On a canvas too narrow for the axis the plot is the whole width.
    void candleSlots_data() {
        QTest::addColumn<int>("bars");
        QTest::addColumn<double>("slot");
        QTest::addColumn<double>("body");
        // The width of 60 is shared among the bars, at most 40 each, and the body is 0.7 of the
        // slot: 40 gives 28 and 60 / 40 = 1.5 gives 1.05. For 200 bars the slot is 0.3, and its
        // body of 0.21 is raised to 1.
        QTest::newRow("one bar is capped and centred") << 1 << 40.0 << 28.0;
        QTest::newRow("40 bars") << 40 << 1.5 << 1.05;
        QTest::newRow("200 bars keep a body of 1") << 200 << 0.3 << 1.0;
    }
    void candleSlots() {
        QFETCH(int, bars);
        QFETCH(double, slot);
        QFETCH(double, body);
        const LearnChartLayout layout = LearnChartLayout::compute(rising(bars), 1, 60);
        QCOMPARE(layout.price.width(), 60.0);
        QVERIFY(qFuzzyCompare(layout.slot, slot));
        QVERIFY(qFuzzyCompare(layout.bodyWidth(), body));
        if (bars == 1) QCOMPARE(layout.xOf(0), 30.0);
    }

    void flatPricesAreWidened() {
        const LearnChartLayout layout = LearnChartLayout::compute(flatBars(3), 1, 600);
        // A flat 10 is first widened by 0.1 each way to 9.9 and 10.1, then by 4% of that 0.2
        // range, 0.008, which gives 9.892 and 10.108.
        QVERIFY(qAbs(layout.low - 9.892) < 1e-9);
        QVERIFY(qAbs(layout.high - 10.108) < 1e-9);
        const auto axis = labelsOf(layout, LearnLabelKind::axis);
        QCOMPARE(axis.size(), 1);
        QCOMPARE(axis[0].text, QStringLiteral("10.00"));
        const LearnChartLayout zero = LearnChartLayout::compute(flatBars(3, 0), 1, 600);
        // At price 0 a share of the price would widen nothing, so 0.01 each way is used: the range
        // is 0.02 and the top is 0.01 + 0.0008 = 0.0108.
        QVERIFY(qAbs(zero.high - (0.01 + 0.02 * 0.04)) < 1e-9);
    }

    void narrowCanvasDropsTheAxis() {
        const LearnChartLayout layout = LearnChartLayout::compute(rising(5), 1, 60);
        QVERIFY(layout.axisYs.isEmpty());
        QVERIFY(labelsOf(layout, LearnLabelKind::axis).isEmpty());
        QCOMPARE(layout.price.width(), 60.0);
    }

    // Four marks on one bar take rows 0, 1, 2 and 2, and the price pane moves down by three rows.
    void marksStackInThreeRows() {
        LearnChartData data = rising(8);
        const LearnChartLayout bare = LearnChartLayout::compute(data, 1, 400);
        for (int k = 0; k < 4; ++k) data.marks.append({3, QStringLiteral("标记%1").arg(k), true});
        const LearnChartLayout layout = LearnChartLayout::compute(data, 1, 400);
        const auto marks = labelsOf(layout, LearnLabelKind::mark);
        QCOMPARE(marks.size(), 4);
        // y grows downwards, so the second mark sits one row above the first. The row height is
        // taken from this distance, which keeps the check independent of font sizes.
        const qreal row = marks[0].rect.top() - marks[1].rect.top();
        QVERIFY(row > 0);
        QCOMPARE(marks[2].rect.top(), marks[3].rect.top());
        QVERIFY(bare.price.top() < layout.price.top());
        // The pane's top is a fixed 4 plus the three mark rows.
        QCOMPARE(layout.price.top(), 4 + 3 * row);
    }

    void tagLabelsDoNotOverlap() {
        LearnChartData data = rising(8);
        data.tags.append({5, 15.0, QStringLiteral("高点")});
        // Neighbouring bars and almost equal prices, so that the two labels compete for the same
        // place.
        data.tags.append({6, 14.99, QStringLiteral("次高")});
        const auto tags = labelsOf(LearnChartLayout::compute(data, 1, 400), LearnLabelKind::tag);
        QCOMPARE(tags.size(), 2);
        QVERIFY(tags[0].leader && tags[1].leader);
        // Stretched up by 1, the second label meets the first when the gap between them is under
        // 1. Labels that are already clear of each other skip the comparison.
        if (tags[0].rect.intersects(tags[1].rect.adjusted(0, -1, 0, 0)))
            QCOMPARE(tags[1].rect.top(), tags[0].rect.bottom() + 1);
    }

    // A tag's leader runs from the body edge that faces the label's near end, so it never crosses
    // its own candle, also when the label is pushed back over the candle at the plot's edge.
    void tagLeaderStartsOnTheFacingBodyEdge_data() {
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("text");
        QTest::newRow("beside the candle") << 5 << QStringLiteral("高点");
        // Bar 9 is the last of ten, and the long text doesn't fit to its right, so the label is
        // moved back over the candle.
        QTest::newRow("pushed back at the right edge") << 9 << QStringLiteral("突破后回踩确认的位置");
        QTest::newRow("pushed back at the left edge") << 0 << QStringLiteral("突破后回踩确认的位置");
    }
    void tagLeaderStartsOnTheFacingBodyEdge() {
        QFETCH(int, bar);
        QFETCH(QString, text);
        LearnChartData data = flatBars(10);
        data.tags.append({bar, 12.0, text});
        const LearnChartLayout layout = LearnChartLayout::compute(data, 1, 400);
        const auto tags = labelsOf(layout, LearnLabelKind::tag);
        QCOMPARE(tags.size(), 1);
        QVERIFY(tags[0].leader);
        const QLineF leader = *tags[0].leader;
        const qreal x = layout.xOf(bar);
        const qreal half = layout.bodyWidth() / 2;
        // The first point is the candle's end of the leader and the second the label's end. A
        // label end to the right of the candle's centre starts the line at x + half, otherwise at
        // x - half.
        QCOMPARE(leader.p1().x(), leader.p2().x() > x ? x + half : x - half);
        // The leader starts at the tag's own price, 12.0, although the candles are flat at 10.
        QCOMPARE(leader.p1().y(), layout.yOf(12.0));
    }

    // Every label stays inside the canvas.
    void labelsStayInTheCanvas() {
        LearnChartData data = rising(8);
        // Each item strains a different edge: the level lies above the highest price of 17.5, the
        // tag sits at the top of the last bar, and the zone covers all eight bars.
        data.levels.append({20.0, QStringLiteral("很高的一条线")});
        data.tags.append({7, 17.5, QStringLiteral("右边缘的标签")});
        data.zones.append({0, 7, QStringLiteral("整段")});
        const LearnChartLayout layout = LearnChartLayout::compute(data, 1, 300);
        const QRectF canvas(QPointF(0, 0), layout.size);
        for (const LearnChartLabel& label : layout.labels) QVERIFY2(canvas.contains(label.rect), qPrintable(label.text));
    }

    void paneLevelTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 70.0 << "70";
        // The sign is the typographic minus U+2212, not a hyphen.
        QTest::newRow("negative") << -20.0 << "\u221220";
        QTest::newRow("fraction") << 0.5 << "0.50";
        // Neither a negative zero nor a value that rounds to zero shows a sign. Whole numbers have
        // no decimals, others have two: -0.0 gives "0" and -0.001 gives "0.00".
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("rounds to zero") << -0.001 << "0.00";
    }
    void paneLevelTexts() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(learnSubLevelText(value), text);
    }

    void indicatorPaneLegendWraps() {
        LearnChartData data = rising(8);
        LearnChartSub sub;
        sub.kind = QStringLiteral("kdj");
        // Six long names can't share one row at width 300, which forces the legend to wrap. Each
        // series has one value for each of the eight bars.
        for (int k = 0; k < 6; ++k) sub.series.append({QStringLiteral("一个很长的指标名%1").arg(k), LearnValues(8, 50.0)});
        data.sub = sub;
        const LearnChartLayout layout = LearnChartLayout::compute(data, 1, 300);
        const auto legend = labelsOf(layout, LearnLabelKind::subLegend);
        QCOMPARE(legend.size(), 6);
        QVERIFY(legend.last().rect.top() > legend.first().rect.top());
        // The pane begins below the last legend row, so a legend of more rows pushes it down.
        QVERIFY(layout.sub->top() > legend.last().rect.bottom());
        // A wrapped entry still points to its own series.
        QCOMPARE(legend.last().seriesIndex, 5);
    }

    // The figure is one image to assistive technology, named by its caption ("K 线示意图" without
    // one); its legend and canvas are not read as parts of their own.
    void chartIsOneImage_data() {
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("caption") << true << QStringLiteral("放量突破前高") << QStringLiteral("放量突破前高");
        QTest::newRow("no caption") << false << QString() << QStringLiteral("K 线示意图");
        QTest::newRow("empty caption") << true << QString() << QStringLiteral("K 线示意图");
    }
    void chartIsOneImage() {
        QFETCH(bool, given);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        LearnChartData data = rising(8);
        // With a line the figure has a legend, so the child count of 0 below really shows that it
        // is kept out.
        data.lines.append({QStringLiteral("MA5"), LearnValues(8, 11.0)});
        // No caption and an empty caption are different inputs here; both must end in the default
        // name.
        LearnChart chart(data, given ? std::optional<QString>(caption) : std::nullopt);
        chart.resize(480, 300);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&chart);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::Graphic);
        QCOMPARE(node->text(QAccessible::Name), name);
        QCOMPARE(node->childCount(), 0);
    }

    void lineAndBarColours() {
        const LearnChartStyle& s = LearnStyle::build(VlStyleContext{VlTheme::light(), VlPalette::light(), 1}).chart;
        // A known label decides the colour whatever the line's position: MA20 is violet at 0 and
        // MA5 keeps its own colour at 2. A line without a label is coloured by its position.
        QCOMPARE(learnLineColor(s, QStringLiteral("MA20"), 0), s.violet);
        QCOMPARE(learnLineColor(s, QString(), 1), s.accent);
        QCOMPARE(learnLineColor(s, QStringLiteral("MA5"), 2), s.ma5);
        QCOMPARE(learnLineColor(s, QString(), 4), s.ma5);
        // Every bar opens and closes at the same price, so only the close before it can decide the
        // colour: the first has none and is muted, 9 after 10 is down, and 10 after 9 is up.
        QList<KlineBar> bars{KlineBar(0, 10, 11, 9, 10), KlineBar(1, 9, 10, 8, 9), KlineBar(2, 10, 11, 9, 10)};
        QCOMPARE(learnBarColor(s, bars, 0), s.muted);
        QCOMPARE(learnBarColor(s, bars, 1), s.down);
        QCOMPARE(learnBarColor(s, bars, 2), s.up);
    }

    // The painted figure shows rising candles in the up colour and follows the palette.
    void paintsInThePalette() {
        const LearnChartData data = rising(6);
        const LearnChartLayout layout = LearnChartLayout::compute(data, 1, 320);
        // Pointers are used so that the address tells which palette is in turn, and the matching
        // theme can be chosen below.
        for (const VlPalette* palette : {&VlPalette::light(), &VlPalette::dark()}) {
            QImage image(layout.size.toSize(), QImage::Format_ARGB32);
            image.fill(palette->surface);
            QPainter p(&image);
            paintLearnChart(p, data, layout, LearnStyle::build(VlStyleContext{palette == &VlPalette::light() ? VlTheme::light() : VlTheme::dark(), *palette, 1}).chart);
            // Painting must be finished before the image's pixels are read.
            p.end();
            // The middle of the body is away from its edges, where the colour could be blended
            // with the background.
            const QPointF centre = layout.candles[2].body.center();
            QCOMPARE(QColor(image.pixel(centre.toPoint())), palette->up);
        }
    }
};

// LearnChart is a widget and the layouts measure text, so this test needs a full GUI application,
// unlike tests that run with QTEST_GUILESS_MAIN.
QTEST_MAIN(LearnChartTest)
#include "test_learn_chart.moc"
