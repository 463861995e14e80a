// The indicator periods a warm-up length allows.

#include <QtTest>

#include "features/training/model/indicator_choices.h"

using namespace vl;

using Triples = QList<std::array<int, 3>>;

class TrainingChoicesTest : public QObject {
    Q_OBJECT
private slots:
    void fullWarmupKeepsEverything() {
        const VlIndicatorChoices c = VlIndicatorChoices::forWarmup(250);
        QCOMPARE(c.ma.size(), 5);
        // 250 warm-up bars are just enough for an average over 250 bars, so the longest triple is
        // still offered and stands last.
        QCOMPARE(c.ma.last(), (std::array<int, 3>{20, 60, 250}));
        QCOMPARE(c.ema, c.ma);
        QCOMPARE(c.boll.size(), 3);
        QCOMPARE(c.rsi.size(), 3);
        QCOMPARE(c.atr, (QList<int>{14, 20}));
        QCOMPARE(c.macd.size(), 3);
        QCOMPARE(c.bias.size(), 3);
    }

    void sixtyBars() {
        const VlIndicatorChoices c = VlIndicatorChoices::forWarmup(60);
        // The limit is inclusive: 10/20/60 stays at 60 bars while 20/60/250 goes. What remains
        // keeps its order, which is why 5/13/34 follows the longer triple.
        QCOMPARE(c.ma, (Triples{{5, 10, 20}, {5, 10, 30}, {10, 20, 60}, {5, 13, 34}}));
        QCOMPARE(c.rsi, (QList<std::array<int, 2>>{{6, 12}, {6, 14}}));
        QCOMPARE(c.atr, QList<int>{14});
        QCOMPARE(c.boll, (QList<int>{20, 26, 40}));
        QCOMPARE(c.kdj.size(), 3);
        QCOMPARE(c.cci.size(), 3);
        QCOMPARE(c.wr.size(), 3);
        QCOMPARE(c.bias.size(), 3);
        QCOMPARE(c.macd, (Triples{{12, 26, 9}}));  // none fits: the first stays
    }

    void zeroBarsKeepsFirstChoices() {
        const VlIndicatorChoices c = VlIndicatorChoices::forWarmup(0);
        // With no bars nothing fits, but a list is not left empty: its first choice stays, so
        // there is a value to show and to fall back on.
        for (qsizetype size : {c.ma.size(), c.ema.size(), c.boll.size(), c.rsi.size(), c.kdj.size(), c.atr.size(),
                               c.cci.size(), c.wr.size(), c.bias.size(), c.macd.size()})
            QCOMPARE(size, 1);
        QCOMPARE(c.boll.first(), 20);
    }

    void needs_data() {
        QTest::addColumn<int>("warmup");
        QTest::addColumn<int>("macdCount");
        QTest::addColumn<int>("rsiCount");
        // The rows stand on both sides of a limit: the second MACD choice appears between 85 and
        // 86 bars, the third RSI choice between 73 and 74.
        QTest::newRow("85") << 85 << 1 << 3;
        QTest::newRow("73") << 73 << 1 << 2;
        QTest::newRow("74 fits RSI 21") << 74 << 1 << 3;
        QTest::newRow("86") << 86 << 2 << 3;
        QTest::newRow("106") << 106 << 3 << 3;
    }

    void needs() {
        QFETCH(int, warmup);
        QFETCH(int, macdCount);
        QFETCH(int, rsiCount);
        const VlIndicatorChoices c = VlIndicatorChoices::forWarmup(warmup);
        QCOMPARE(c.macd.size(), macdCount);
        QCOMPARE(c.rsi.size(), rsiCount);
        QCOMPARE(neededForMacd({12, 26, 9}), 77);
        QCOMPARE(neededForRsi(21), 74);
        QCOMPARE(neededForRsi(-3), 0);
        // MACD 12/26/9 needs 77 bars, but at 76 it stays as the fallback, so the two lists are
        // equal. The next line shows that equality of the whole value covers more than this list.
        QVERIFY(VlIndicatorChoices::forWarmup(76).macd == VlIndicatorChoices::forWarmup(77).macd);
        QVERIFY(!(VlIndicatorChoices::forWarmup(76) == VlIndicatorChoices::forWarmup(77)));
    }

    void clampReplacesOnlyOutsiders() {
        const VlIndicatorChoices c = VlIndicatorChoices::forWarmup(60);
        const VlIndicatorParams params = VlIndicatorParams::defaults().copyWith(
            {.ma = std::array<int, 3>{5, 10, 60}, .boll = 26, .rsi = std::array<int, 2>{12, 21}, .macd = std::array<int, 3>{5, 34, 5}});
        const VlIndicatorParams clamped = c.clamp(params);
        // Periods are matched as a whole triple. In 5/10/60 each number fits into 60 bars, but the
        // triple is not on the list, so the first choice 5/10/20 replaces it. A listed value such
        // as BOLL 26 is kept.
        QCOMPARE(clamped.ma, (std::array<int, 3>{5, 10, 20}));
        QCOMPARE(clamped.boll, 26);
        QCOMPARE(clamped.rsi, (std::array<int, 2>{6, 12}));
        QCOMPARE(clamped.macd, (std::array<int, 3>{12, 26, 9}));
        QCOMPARE(clamped.ema, params.ema);
        QCOMPARE(clamped.kdj, params.kdj);
        QCOMPARE(VlIndicatorChoices::forWarmup(250).clamp(VlIndicatorParams::defaults()), VlIndicatorParams::defaults());
    }

    void equalValuesHashAlike() {
        // Two values built separately from the same warm-up must be equal and hash alike, as a
        // hash container requires.
        QCOMPARE(qHash(VlIndicatorChoices::forWarmup(120)), qHash(VlIndicatorChoices::forWarmup(120)));
        QVERIFY(VlIndicatorChoices::forWarmup(120) == VlIndicatorChoices::forWarmup(120));
    }
};

QTEST_GUILESS_MAIN(TrainingChoicesTest)
#include "test_training_choices.moc"
