// A strategy's level lines measured on the warm-up bars.

#include <QtTest>
#include <cmath>

#include "features/strategy/model/strategy_levels.h"
#include "kline/engine/indicators.h"

using namespace vl;

namespace {

Json js(const char* text) { return parseJson(QByteArray(text)); }

// Bars whose high is close + 1 and low close - 1; closes wander deterministically.
QList<KlineBar> bars(int count, double base = 10) {
    QList<KlineBar> out;
    for (int i = 0; i < count; ++i) {
        // The wave stays within 2 of base and the drift only adds, so with base 10 no low is under
        // 7 and the levels come out positive. Nothing is random: each run gets the same bars.
        const double close = base + std::sin(i * 0.7) * 2 + i * 0.01;
        // The indexes run from -count to -1, so the warm-up ends just before bar 0.
        out.push_back(KlineBar(i - count, close, close + 1, close - 1, close));
    }
    return out;
}

// With the four prices equal, the high and low of a window are known beforehand, so a test can
// move one price and see its effect alone.
QList<KlineBar> flat(int count, double close) {
    QList<KlineBar> out;
    for (int i = 0; i < count; ++i) out.push_back(KlineBar(i, close, close, close, close));
    return out;
}

// The rules go through StrategySpec::fromJson, so the level code gets them as read from JSON, not
// built by hand.
StrategySpec spec(const char* entry, const char* exit) {
    Json j = Json::object();
    j["entry"] = js(entry);
    j["exit"] = js(exit);
    return StrategySpec::fromJson(j);
}

}  // namespace

class StrategyLevelsTest : public QObject {
    Q_OBJECT
private slots:
    void sharesTheEngine_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("k");
        QTest::newRow("20 x 2") << 20 << 2.0;
        QTest::newRow("60 x 1.5") << 60 << 1.5;
        // The window is as long as the warm-up, the largest n before there are too few bars.
        QTest::newRow("all bars") << 120 << 2.0;
    }

    // The chart's band and average at the last bar are the levels drawn.
    void sharesTheEngine() {
        QFETCH(int, n);
        QFETCH(double, k);
        const QList<KlineBar> warmup = bars(120);
        std::vector<double> closes;
        for (const KlineBar& bar : warmup) closes.push_back(bar.close);
        // The expected values come from the chart's own functions, so a formula changed on one
        // side alone fails here. The optionals are opened unchecked, which holds while n stays
        // within the 120 bars.
        QCOMPARE(*bollUpperOf(warmup, n, k), boll(closes, n, k).upper.back());
        QCOMPARE(*movingAvgOf(warmup, n), movingAverage(closes, n).back());
    }

    void helpers() {
        const QList<KlineBar> warmup = bars(30);
        // No n, 0, and more than the 30 bars there are all give no value: a window is not
        // shortened to what is at hand. Exactly 30 still works.
        QVERIFY(!highestHighOf(warmup, std::nullopt));
        QVERIFY(!highestHighOf(warmup, 0));
        QVERIFY(!highestHighOf(warmup, 31));
        QVERIFY(highestHighOf(warmup, 30));
        QVERIFY(!lowestLowOf({}, 1));
        // The last 3 of 30 bars start at position 27, and the bar there carries the index -3.
        QCOMPARE(warmupTail(warmup, 3).first().index, warmup[27].index);
        QVERIFY(!bollUpperOf(warmup, 31, 2));
        QVERIFY(!movingAvgOf(warmup, 0));
        QCOMPARE(*lowestLowOf(flat(5, 7), 5), 7.0);
    }

    void levels_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("exit");
        QTest::addColumn<int>("bars");
        QTest::addColumn<QStringList>("labels");
        // The entry's level comes before the exit's. n written as 20.0 is taken as 20 and printed
        // without a fraction.
        QTest::newRow("donchian both sides") << QByteArray(R"({"kind": "indicator", "id": "donchian_high_break", "params": {"n": 20.0}})")
                                             << QByteArray(R"({"kind": "rule", "rule": "donchian_low_break", "params": {"n": 10}})") << 30
                                             << QStringList{"前20根高 · 突破进场", "前10根低 · 止损"};
        // The entry wants 31 bars and there are 30, so its line is left out; the exit wants 30 and
        // is drawn without it.
        QTest::newRow("fewer bars than n") << QByteArray(R"({"kind": "indicator", "id": "high60_vol", "params": {"n": 31}})")
                                           << QByteArray(R"({"kind": "rule", "rule": "swing_low_break", "params": {"swing": 30}})") << 30
                                           << QStringList{"前低 · 跌破离场"};
        QTest::newRow("volume breakout") << QByteArray(R"({"kind": "indicator", "id": "high60_vol", "params": {"n": 60}})")
                                         << QByteArray(R"({"kind": "rule", "rule": "hold"})") << 60 << QStringList{"前60根高 · 放量突破"};
        // A missing n is not replaced by a default, so the entry draws nothing, and that does not
        // stop the exit's line.
        QTest::newRow("entry n missing") << QByteArray(R"({"kind": "indicator", "id": "donchian_high_break"})")
                                         << QByteArray(R"({"kind": "rule", "rule": "boll_mid_break", "params": {"n": 60}})") << 80
                                         << QStringList{"中轨 · 跌破离场"};
        // Both lines fall out: the upper band has no k, and the middle line is not drawn for n 59
        // although 80 bars would do. With 60, the row above draws it.
        QTest::newRow("boll without k") << QByteArray(R"({"kind": "indicator", "id": "boll_break_upper", "params": {"n": 20}})")
                                        << QByteArray(R"({"kind": "rule", "rule": "boll_mid_break", "params": {"n": 59}})") << 80 << QStringList{};
        QTest::newRow("boll upper") << QByteArray(R"({"kind": "indicator", "id": "boll_break_upper", "params": {"n": 20, "k": 2}})")
                                    << QByteArray(R"({"kind": "pattern", "id": "p"})") << 80 << QStringList{"上轨 · 突破进场"};
        // An average of 250 bars has a label of its own, 年线, where the next row's 120 is labelled
        // by its number.
        QTest::newRow("year line") << QByteArray(R"({"kind": "pattern", "id": "sperandeo_123_reversal", "params": {"swing": 5}})")
                                   << QByteArray(R"({"kind": "rule", "rule": "ma_break", "params": {"ma": 250}})") << 300
                                   << QStringList{"前高 · 反抽不过", "年线 · 跌破离场"};
        QTest::newRow("MA120") << QByteArray(R"({"kind": "pattern", "id": "x"})")
                               << QByteArray(R"({"kind": "rule", "rule": "ma_break", "params": {"ma": 120}})") << 300 << QStringList{"MA120 · 跌破离场"};
        // 300 bars are plenty for an average of 20, so it is the period that keeps this line away,
        // not a lack of bars.
        QTest::newRow("MA20 draws nothing") << QByteArray(R"({"kind": "pattern", "id": "x"})")
                                            << QByteArray(R"({"kind": "rule", "rule": "ma_break", "params": {"ma": 20}})") << 300 << QStringList{};
        QTest::newRow("unknown entry, hold exit") << QByteArray(R"({"kind": "pattern", "id": "hammer"})")
                                                  << QByteArray(R"({"kind": "rule", "rule": "hold", "params": {"hold_bars": 5}})") << 300 << QStringList{};
    }

    void levels() {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, exit);
        QFETCH(int, bars);
        QFETCH(QStringList, labels);
        QStringList got;
        // The fetched int called bars hides the helper of the same name, so the call has to be
        // written ::bars.
        const QList<StrategyLevel> levels = strategyLevelsFor(spec(entry.constData(), exit.constData()), ::bars(bars));
        for (const StrategyLevel& level : levels) {
            QVERIFY(level.price > 0);
            got << level.label;
        }
        QCOMPARE(got, labels);
    }

    void nearbyLevelsMerge_data() {
        QTest::addColumn<double>("exitLow");
        QTest::addColumn<int>("count");
        // At a price of 10, levels 0.0005 apart become one and levels 0.002 apart stay two, so the
        // tolerance lies between those distances.
        QTest::newRow("within tolerance") << 10.0005 << 1;
        QTest::newRow("apart") << 10.002 << 2;
    }

    void nearbyLevelsMerge() {
        QFETCH(double, exitLow);
        QList<KlineBar> warmup = flat(20, 10.0);
        // The exit looks back n = 1 bar and so takes this low directly, while the highest high of
        // the 20 bars stays 10.0. The distance between the levels is then exitLow - 10.
        warmup.last().low = exitLow;  // the entry level is the high, 10.0
        const auto levels = strategyLevelsFor(
            spec(R"({"kind": "indicator", "id": "donchian_high_break", "params": {"n": 20}})",
                 R"({"kind": "rule", "rule": "donchian_low_break", "params": {"n": 1}})"),
            warmup);
        QFETCH(int, count);
        QCOMPARE(levels.size(), count);
        // When the two merge, the entry's label is the one that stays; when they do not, it still
        // comes first.
        QCOMPARE(levels.first().label, QStringLiteral("前20根高 · 突破进场"));
    }

    void noSpecOrBars() {
        // Without a spec, or without bars, the answer is an empty list and not an error. The exit
        // {} used below adds no level, so those checks depend on the entry alone.
        QVERIFY(strategyLevelsFor(std::nullopt, bars(30)).isEmpty());
        QVERIFY(strategyLevelsFor(spec(R"({"kind": "indicator", "id": "donchian_high_break", "params": {"n": 2}})", "{}"), {}).isEmpty());
        // A zero price is never drawn.
        QVERIFY(strategyLevelsFor(spec(R"({"kind": "indicator", "id": "donchian_high_break", "params": {"n": 2}})", "{}"), flat(3, 0)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(StrategyLevelsTest)
#include "test_strategy_levels.moc"
