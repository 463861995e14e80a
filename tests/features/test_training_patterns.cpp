// Trainable patterns and the wording of their backtest verdicts.

#include <QtTest>

#include "features/training/model/train_pattern.h"

using namespace vl;

namespace {

Json js(const char* text) { return parseJson(QByteArray(text)); }

// Builds a verdict without going through JSON, so the wording tests can set edge and t freely. The
// 5 set here is the hold length that the exit lines print as 再拿 5 根.
PatternVerdict verdict(double edge, double t) {
    PatternVerdict v;
    v.edge = edge;
    v.t = t;
    v.holdBars = 5;
    return v;
}

}  // namespace

class TrainingPatternsTest : public QObject {
    Q_OBJECT
private slots:
    void patternReading() {
        const TrainPattern p = TrainPattern::fromJson(js(R"({"id": "p", "name": "N", "unit": " 例 ", "side": "EXIT"})"));
        // With both flags absent from the JSON, a pattern reads as trainable but not ready.
        QVERIFY(p.trainable);
        QVERIFY(!p.ready);
        QCOMPARE(p.unit, QStringLiteral("例"));
        // The side match is case sensitive: "EXIT" is not recognised and falls back to entry,
        // while the lowercase "exit" below is accepted.
        QCOMPARE(p.side, PatternSide::entry);
        QVERIFY(!p.verdict);
        QVERIFY(TrainPattern::fromJson(js(R"({"side": "exit"})")).isExit());
        // A side of the wrong type also falls back to entry instead of throwing, unlike a numeric
        // name, which badReadsFail expects to be rejected.
        QCOMPARE(TrainPattern::fromJson(js(R"({"side": 3})")).side, PatternSide::entry);
    }

    // A verdict exists only when edge and t are both there. A missing or null number, or JSON that
    // is not an object, gives an empty optional rather than an exception.
    void verdictPresence_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::newRow("both numbers") << QByteArray(R"({"edge_local_pp": 1, "edge_local_t": 2})") << true;
        QTest::newRow("no t") << QByteArray(R"({"edge_local_pp": 1})") << false;
        QTest::newRow("null edge") << QByteArray(R"({"edge_local_pp": null, "edge_local_t": 2})") << false;
        QTest::newRow("list") << QByteArray(R"([1, 2])") << false;
        QTest::newRow("text") << QByteArray(R"("x")") << false;
    }

    void verdictPresence() {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QCOMPARE(PatternVerdict::tryFrom(parseJson(json)).has_value(), present);
    }

    // The counterpart of verdictPresence: a value that is there but has the wrong type must throw.
    // A null edge means no verdict, whereas an edge of "1" is an error, and an error inside the
    // nested verdict fails the whole pattern read.
    void badReadsFail_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("edge as text") << QByteArray(R"({"verdict": {"edge_local_pp": "1", "edge_local_t": 2}})");
        QTest::newRow("trades as text") << QByteArray(R"({"verdict": {"edge_local_pp": 1, "edge_local_t": 2, "n_trades": "9"}})");
        QTest::newRow("run up as text") << QByteArray(R"({"verdict": {"edge_local_pp": 1, "edge_local_t": 2, "run_up_pct": "x"}})");
        QTest::newRow("name as number") << QByteArray(R"({"name": 3})");
        QTest::newRow("pool size as text") << QByteArray(R"({"pool_size": "3"})");
    }

    void badReadsFail() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, TrainPattern::fromJson(parseJson(json)));
    }

    void words_data() {
        QTest::addColumn<double>("edge");
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("exit");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("line");
        // Rounding happens only in the text: 1.234 prints as 1.23 and t 2.46 as 2.5.
        QTest::newRow("entry better") << 1.234 << 2.46 << false << 1 << "回测跑赢" << "回测：剥掉择时后每笔多赚 1.23 个点（t=2.5）";
        // The word 少赚 carries the sign of the loss, so the edge prints as 0.50 without a minus,
        // while t keeps its own.
        QTest::newRow("entry worse") << -0.5 << -3.0 << false << -1 << "回测跑输" << "回测：剥掉择时后每笔少赚 0.50 个点（t=-3.0）";
        // The cutoff is applied to the unrounded t. 1.99 prints as 2.0 yet stays unclear, while
        // the exact 2.0 in the "exit better" row counts as significant. With no gain or loss word
        // to carry the sign, the edge keeps its minus here.
        QTest::newRow("entry unclear") << -0.5 << 1.99 << false << 0 << "分不出" << "回测：跟同期随机入场分不出差别（-0.50 个点，t=2.0）";
        // The exit flag changes the wording but not the direction. A negative edge is still -1,
        // but for an exit it means that holding on earned less than random, so the signal to sell
        // was right.
        QTest::newRow("exit worse") << -0.5 << -3.0 << true << -1 << "回测该卖"
                                    << "回测：这根之后不卖、再拿 5 根，每笔比随机少赚 0.50 个点（t=-3.0）—— 该卖";
        QTest::newRow("exit better") << 0.7 << 2.0 << true << 1 << "回测该拿"
                                     << "回测：这根之后不卖、再拿 5 根，每笔比随机多赚 0.70 个点（t=2.0）—— 信号偏假，该拿";
        QTest::newRow("exit unclear") << 0.7 << 0.4 << true << 0 << "分不出"
                                      << "回测：这根之后不卖、再拿 5 根，跟同期随机分不出差别（0.70 个点，t=0.4）";
        // An edge that prints as 0.00 is neither a gain nor a loss, however sure the t.
        QTest::newRow("significant zero edge") << 0.0 << -2.0 << false << 0 << "分不出"
                                               << "回测：跟同期随机入场分不出差别（0.00 个点，t=-2.0）";
        // The edge is judged as it prints: -0.004 rounds to zero at two decimals, so direction is
        // 0 despite t=-2.5, and the text must read 0.00 rather than -0.00.
        QTest::newRow("significant edge that prints as zero from below") << -0.004 << -2.5 << false << 0 << "分不出"
                                                                         << "回测：跟同期随机入场分不出差别（0.00 个点，t=-2.5）";
        QTest::newRow("significant exit edge that prints as zero from above") << 0.004 << 3.0 << true << 0 << "分不出"
                                                                              << "回测：这根之后不卖、再拿 5 根，跟同期随机分不出差别（0.00 个点，t=3.0）";
    }

    void words() {
        QFETCH(double, edge);
        QFETCH(double, t);
        QFETCH(bool, exit);
        QFETCH(int, direction);
        QFETCH(QString, tag);
        QFETCH(QString, line);
        const PatternVerdict v = verdict(edge, t);
        QCOMPARE(v.direction(), direction);
        QCOMPARE(v.tagFor(exit), tag);
        QCOMPARE(v.lineFor(exit), line);
    }

    void rulerLine() {
        // The fractional universe_n of 300.9 is cut to 300, not rounded up to 301, and the market
        // name loses its surrounding spaces.
        const auto v = PatternVerdict::tryFrom(js(R"({"edge_local_pp": 1, "edge_local_t": 2, "n_trades": 812,
            "measured_at": "2024-05-01", "hold_bars": 10, "universe_n": 300.9, "year_from": 2015, "market": " A股 "})"));
        QCOMPARE(v->market.value(), QStringLiteral("A股"));
        QCOMPARE(v->rulerLine(), QStringLiteral("2015 年起 · A股 · 300 只 · 持 10 根 · 812 笔 · 2024-05-01"));
        // A market of spaces only counts as absent and its segment disappears together with its
        // separator. Missing numbers read as 0, and a missing date leaves the last separator
        // dangling.
        const auto blank = PatternVerdict::tryFrom(js(R"({"edge_local_pp": 1, "edge_local_t": 2, "market": "   "})"));
        QVERIFY(!blank->market);
        QCOMPARE(blank->rulerLine(), QStringLiteral("0 年起 · 0 只 · 持 0 根 · 0 笔 · "));
        // A market of the wrong type is dropped without failing the read, unlike n_trades, which
        // throws when it is text.
        QVERIFY(!PatternVerdict::tryFrom(js(R"({"edge_local_pp": 1, "edge_local_t": 2, "market": 5})"))->market);
    }
};

QTEST_GUILESS_MAIN(TrainingPatternsTest)
#include "test_training_patterns.moc"
