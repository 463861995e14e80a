// The small line chart: when it draws at all, its shared scale and baseline, dashes, and when it
// repaints.

#include <QtTest>

#include "design/controls/mini_line_chart.h"

#include <cmath>
#include <limits>

using namespace vl;

namespace {

const QColor kLine(200, 0, 0);
const QColor kBase(0, 0, 200);

MiniSeries series(QList<double> values, std::optional<qreal> dash = std::nullopt) {
    return MiniSeries{std::move(values), MiniInk{.fixed = kLine}, 2, dash};
}

QImage render(const MiniLineData& data, QSize size = QSize(100, 50)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintMiniLines(painter, size, data, VlPalette::light(), MiniLineChartStyle{});
    return image;
}

// Tinted towards the line colour (anti-aliased edges blend with the white ground).
bool reddish(QRgb pixel) { return qRed(pixel) - qBlue(pixel) > 50; }
bool bluish(QRgb pixel) { return qBlue(pixel) - qRed(pixel) > 50; }

// The row of the strongest line colour in one column.
int rowOf(const QImage& image, int x, bool (*colour)(QRgb)) {
    for (int y = 0; y < image.height(); ++y)
        if (colour(image.pixel(x, y))) return y;
    return -1;
}

}  // namespace

class MiniLineChartTest : public QObject {
    Q_OBJECT
private slots:
    void ok_data() {
        QTest::addColumn<QList<MiniSeries>>("list");
        QTest::addColumn<bool>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("no series") << QList<MiniSeries>{} << false;
        QTest::newRow("one value") << QList<MiniSeries>{series({1})} << false;
        QTest::newRow("lengths differ") << QList<MiniSeries>{series({1, 2}), series({1, 2, 3})} << false;
        QTest::newRow("not a number") << QList<MiniSeries>{series({1, nan, 3})} << false;
        QTest::newRow("infinite in a later series") << QList<MiniSeries>{series({1, 2}), series({inf, 2})} << false;
        QTest::newRow("two equal series") << QList<MiniSeries>{series({1, 2}), series({3, 4})} << true;
    }
    void ok() {
        QFETCH(QList<MiniSeries>, list);
        QFETCH(bool, expected);
        QCOMPARE(MiniLineChart::ok(list), expected);
        MiniLineChart chart({list, 0, {}}, 56);
        QCOMPARE(chart.sizeHint(), expected ? QSize(0, 56) : QSize(0, 0));
    }

    void nonFiniteBaselineDrawsNothing() {
        MiniLineChart chart({{series({1, 2})}, std::numeric_limits<double>::quiet_NaN(), {}}, 56);
        QVERIFY(!chart.drawable());
        QCOMPARE(chart.sizeHint(), QSize(0, 0));
    }

    // Values all on the baseline: the span counts as 1, so both lines lie on the bottom edge.
    void flatSeriesOnTheBaselineSitsAtTheBottom() {
        const QImage image = render({{series({5, 5, 5})}, 5, MiniInk{.fixed = kBase}});
        QVERIFY(rowOf(image, 50, reddish) >= 48);
    }

    void baselineBelowEveryValueIsTheBottomEdge() {
        const QImage image = render({{series({10, 20})}, 0, MiniInk{.fixed = kBase}});
        QVERIFY(rowOf(image, 10, bluish) >= 48);
        QVERIFY(rowOf(image, 99, reddish) <= 2);                 // the maximum is at the top
        const int middle = rowOf(image, 50, reddish);            // halfway: 15 of 0..20
        QVERIFY2(std::abs(middle - 12) <= 2, qPrintable(QString::number(middle)));
    }

    void laterSeriesShareTheScale() {
        // The second series alone spans 0..1; with the first it is squeezed into the bottom tenth.
        const QImage image = render({{series({0, 10}), series({0, 1})}, 0, MiniInk{.fixed = kBase}});
        QVERIFY(rowOf(image, 99, reddish) <= 2);
        bool secondNearBottom = false;
        for (int y = 43; y < 50; ++y) secondNearBottom |= reddish(image.pixel(95, y));
        QVERIFY(secondNearBottom);
    }

    void dashesAreThreeOnThreeOff_data() {
        QTest::addColumn<qreal>("dash");
        QTest::newRow("dash 3") << 3.0;
        QTest::newRow("any other dash value") << 8.0;
    }
    void dashesAreThreeOnThreeOff() {
        QFETCH(qreal, dash);
        // A flat line in the middle: baseline 0, values 1 and a top of 2 from another series.
        MiniSeries top = series({2, 2});
        top.color = MiniInk{.fixed = Qt::white};
        const QImage image = render({{series({1, 1}, dash), top}, 0, MiniInk{.fixed = Qt::white}}, QSize(60, 40));
        const int row = 20;
        QString pattern;
        for (int x = 0; x < 24; ++x) pattern += reddish(image.pixel(x, row)) || reddish(image.pixel(x, row - 1)) ? '#' : '.';
        QCOMPARE(pattern, QStringLiteral("###...###...###...###..."));
    }

    void repaintsOnlyForAnotherPicture() {
        const QList<double> values{1, 2, 3};
        const MiniLineData base{{series(values)}, 0, {}};
        QVERIFY(!base.differsFrom(MiniLineData{{series(values)}, 0, {}}));  // the same list object
        MiniLineData wider = base;
        wider.series[0].strokeWidth = 4;
        QVERIFY(!wider.differsFrom(base));
        QVERIFY(MiniLineData({{series({1, 2, 3})}, 0, {}}).differsFrom(base));  // an equal but new list
        MiniLineData moved = base;
        moved.baseline = 1;
        QVERIFY(moved.differsFrom(base));
        MiniLineData dashed = base;
        dashed.series[0].dash = 3;
        QVERIFY(dashed.differsFrom(base));
        MiniLineData recoloured = base;
        recoloured.series[0].color = MiniInk{&VlPalette::accent};
        QVERIFY(recoloured.differsFrom(base));
    }
};

QTEST_MAIN(MiniLineChartTest)
#include "test_mini_line_chart.moc"
