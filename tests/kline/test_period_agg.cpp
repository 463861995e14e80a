/*
 * Tests aggregate, which folds bars into the bars of a longer period and reports the span of input
 * positions behind each. The groups table fixes where groups begin and end, with spans flattened
 * to text such as "0-4,5-6" for easy reading, and groupBarFields fixes what the bar of a group
 * contains. The input is made by barsWithBits, which sets one kind of start bit at chosen
 * positions.
 */
#include <QtTest>

#include "kline/engine/period_agg.h"

using namespace vl;

Q_DECLARE_METATYPE(VlPeriod)

namespace {

// Bars at positions 0 … count−1, with `bit` set at the given positions.
std::vector<KlineBar> barsWithBits(int count, int bit, const QList<int>& marked) {
    std::vector<KlineBar> bars;
    // Indexes start at 100 so that an index cannot be mistaken for a position, and prices rise by
    // 1 per bar so that each bar is recognisable: position 3 has index 103 and open 13.
    for (int i = 0; i < count; ++i)
        bars.emplace_back(100 + i, 10.0 + i, 11.0 + i, 9.0 + i, 10.5 + i, 1, 0, std::nullopt, std::nullopt,
                          marked.contains(i) ? bit : 0);
    return bars;
}

QString spansText(const std::vector<BarSpan>& spans) {
    QStringList parts;
    for (const BarSpan& s : spans) parts << QStringLiteral("%1-%2").arg(s.from).arg(s.to);
    return parts.join(QLatin1Char(','));
}

}  // namespace

class PeriodAggTest : public QObject {
    Q_OBJECT
private slots:
    void groups_data() {
        QTest::addColumn<VlPeriod>("period");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bit");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QString>("spans");
        QTest::newRow("week without bits: every 5") << VlPeriod::week << 7 << 1 << QList<int>{} << "0-4,5-6";
        // A single start bit of the right kind switches from counting to marks: seven bars marked
        // at 0, 3 and 6 give groups of 3, 3 and 1 instead of 5 and 2. Bits of another kind, as in
        // the next row, change nothing.
        QTest::newRow("week by its bits") << VlPeriod::week << 7 << 1 << QList<int>{0, 3, 6} << "0-2,3-5,6-6";
        QTest::newRow("week ignores month bits") << VlPeriod::week << 7 << 2 << QList<int>{3} << "0-4,5-6";
        // The bars ahead of the first mark are kept as a group of their own, here 0-1.
        QTest::newRow("month first group without bit") << VlPeriod::month << 6 << 2 << QList<int>{2, 5}
                                                       << "0-1,2-4,5-5";
        QTest::newRow("month without bits: every 20") << VlPeriod::month << 45 << 2 << QList<int>{}
                                                      << "0-19,20-39,40-44";
        // For minute periods the day mark restarts the count but does not replace it: each day of
        // 7 bars splits into 5 and 2, and no group crosses into the next day.
        QTest::newRow("5 minutes, two days of 7") << VlPeriod::min5 << 14 << 4 << QList<int>{0, 7}
                                                  << "0-4,5-6,7-11,12-13";
        QTest::newRow("5 minutes, day mark mid-way") << VlPeriod::min5 << 9 << 4 << QList<int>{3} << "0-2,3-7,8-8";
        QTest::newRow("15 minutes without day marks") << VlPeriod::min15 << 20 << 4 << QList<int>{} << "0-14,15-19";
        QTest::newRow("30 minutes, short days") << VlPeriod::min30 << 6 << 4 << QList<int>{0, 2, 4} << "0-1,2-3,4-5";
        QTest::newRow("day is the bars themselves") << VlPeriod::day << 3 << 1 << QList<int>{0} << "0-0,1-1,2-2";
        QTest::newRow("one minute is the bars themselves") << VlPeriod::min1 << 2 << 4 << QList<int>{0} << "0-0,1-1";
        QTest::newRow("empty") << VlPeriod::week << 0 << 1 << QList<int>{} << "";
    }
    void groups() {
        QFETCH(VlPeriod, period);
        QFETCH(int, count);
        QFETCH(int, bit);
        QFETCH(QList<int>, marked);
        QFETCH(QString, spans);
        const std::vector<KlineBar> bars = barsWithBits(count, bit, marked);
        const Aggregation result = aggregate(bars, period, true);
        QCOMPARE(spansText(result.spans), spans);
        QCOMPARE(result.bars.size(), result.spans.size());
        for (size_t i = 0; i < result.bars.size(); ++i) {
            // A group takes the index of its last bar and the open of its first: for the span 0-4
            // that is index 104 and open 10.
            QCOMPARE(result.bars[i].index, bars[size_t(result.spans[i].to)].index);
            QCOMPARE(result.bars[i].open, bars[size_t(result.spans[i].from)].open);
        }
    }

    void groupBarFields() {
        const std::vector<KlineBar> week{
            KlineBar(5, 10, 12, 9, 11, 100, 1000, QStringLiteral("d1"), 1.1, vlWeekStart | vlMonthStart, 1.0),
            KlineBar(6, 11, 14, 8, 13, 200, 2600, QStringLiteral("d2"), 1.2, 0, std::nullopt),
            KlineBar(7, 13, 14, 8, 12, 300, 3600, QStringLiteral("d3"), std::nullopt, 0, 3.0),
        };
        const KlineBar sum = aggregate(week, VlPeriod::week, true).bars.at(0);
        // High and low are the extremes, volume and amount are sums, and the close and date come
        // from the last bar. The benchmark is empty because the last bar has none; the earlier 1.2
        // is not carried over. The extras add up to 1 + 3 = 4, skipping the bar without one.
        QCOMPARE(sum, KlineBar(7, 10, 14, 8, 12, 600, 7200, QStringLiteral("d3"), std::nullopt,
                               vlWeekStart | vlMonthStart, 4.0));
        // With the flag false the extra is the last one, 3, instead of the sum.
        QCOMPARE(aggregate(week, VlPeriod::week, false).bars.at(0).extra, std::optional(3.0));

        std::vector<KlineBar> noExtras = week;
        for (KlineBar& bar : noExtras) bar.extra.reset();
        // A sum over no extras at all has to stay empty; 0 would look like a real reading.
        QVERIFY(!aggregate(noExtras, VlPeriod::week, true).bars.at(0).extra);
    }
};

QTEST_GUILESS_MAIN(PeriodAggTest)
#include "test_period_agg.moc"
