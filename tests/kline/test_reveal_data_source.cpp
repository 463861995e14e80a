/*
 * Tests RevealDataSource, which turns warm-up bars and revealed session bars into chart rows with
 * a column for each series. The central method is comparison: a source fed step by step, or
 * patched after a bar has changed, must equal a second source built by one reset over the same
 * bars. compareSources does that check over rows, columns and index lookups. makeBars supplies
 * long repeatable sessions, and bar supplies short ones whose results can be worked out by hand.
 * Signal spies check which calls announce a change, and each slot builds its own sources.
 */
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "kline/chart/reveal_data_source.h"
#include "kline/engine/indicators.h"

using namespace vl;

// Needed for VlPeriod to be used as a column type in the test tables; it has to stand outside the
// anonymous namespace.
Q_DECLARE_METATYPE(VlPeriod)

namespace {

using DS = RevealDataSource;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A deterministic session: `count` daily or one-minute bars with start bits, volume, benchmark and
// extra values (some bars without), indexes from `firstIndex`.
QList<KlineBar> makeBars(int count, int firstIndex, bool minutes, std::uint32_t seed) {
    // Each bar depends only on the arguments and the bars before it, so a longer call with the
    // same seed begins with exactly the bars of a shorter one. aChangedBarRebuildsFromIt relies on
    // this when it compares 300 held bars with an answer of 303.
    QList<KlineBar> bars;
    double close = 1000 + seed % 97;
    for (int i = 0; i < count; ++i) {
        // The generator relies on 32-bit unsigned arithmetic wrapping around, which is well
        // defined; a signed or wider type would change the sequence or overflow. The fields below
        // are cut from different bits of this one value.
        seed = seed * 1664525u + 1013904223u;
        // Sixteen bits scaled to 0..1, less a half, times 4% of the close: the price moves by at
        // most 2% either way. At a close of 1000 that is between -20 and +20.
        const double move = (double(seed >> 8 & 0xFFFF) / 65535.0 - 0.5) * 0.04 * close;
        // At this point close still holds the previous bar's close, so this line must run before
        // the next one moves it.
        const double open = (seed & 7) == 0 ? close : close + move / 3;  // some dojis
        close = std::max(1.0, close + move);
        // High and low are measured outwards from the body, so high is never below open or close
        // and low is never above them, whatever the random bits are.
        const double high = std::max(open, close) + double(seed >> 24) / 50.0;
        const double low = std::min(open, close) - double(seed >> 20 & 0xF) / 20.0;
        // A warm-up from index -37 covers positions 963 to 999 and the session goes on at 1000, so
        // week, month and day starts run on across the join. The offset also keeps the remainders
        // below away from negative numbers.
        const int position = firstIndex + i + 1000;  // keeps calendars aligned across warm-up and session
        int groups = 0;
        if (minutes) {
            if (position % 12 == 0) groups |= vlDayStart;
        } else {
            if (position % 5 == 0) groups |= vlWeekStart;
            if (position % 21 == 0) groups |= vlMonthStart;
        }
        // Volume, benchmark and extra are each missing or zero for certain bit patterns, so the
        // comparisons also run over gaps. The volume, for example, is 0 whenever the low two bits
        // are 01.
        const double volume = (seed & 3) == 1 ? 0 : double(seed >> 12 & 0xFFF) * 10;
        std::optional<double> benchmark;
        if ((seed & 15) != 3) benchmark = 1 + double(i) / 1000;
        std::optional<double> extra;
        if ((seed & 5) != 4) extra = double(seed >> 16 & 0xFF);
        bars.append(KlineBar(firstIndex + i, open, high, low, close, volume, volume * close, QString::number(position),
                             benchmark, groups, extra));
    }
    return bars;
}

// NaN marks a cell without a value and is unequal to itself, so plain equality would fail on every
// gap two sources share.
bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Every observable row fact of two sources is identical, bit for bit.
void compareSources(const DS& actual, const DS& expected) {
    // The row count comes first because a mismatch returns at once, before the loops read rows
    // that one of the sources lacks. As with any check in a helper, the return leaves this
    // function only; callers that loop ask QTest::currentTestFailed.
    QCOMPARE(actual.rowCount(), expected.rowCount());
    QCOMPARE(actual.warmupCount(), expected.warmupCount());
    QCOMPARE(actual.baseClose(), expected.baseClose());
    QCOMPARE(actual.hasVolume(), expected.hasVolume());
    QCOMPARE(actual.seriesProperties(), expected.seriesProperties());
    for (int row = 0; row < expected.rowCount(); ++row) {
        QCOMPARE(actual.barAtRow(row), expected.barAtRow(row));
        QCOMPARE(actual.spanOfRow(row), expected.spanOfRow(row));
        QCOMPARE(actual.trendAt(row), expected.trendAt(row));
        QCOMPARE(actual.pointValue(row), expected.pointValue(row));
        for (int column = 0; column < DS::columnCount; ++column) {
            const double a = actual.value(column, row);
            const double e = expected.value(column, row);
            if (!sameNumber(a, e))
                QFAIL(qPrintable(QStringLiteral("row %1 series %2: %3 != %4")
                                     .arg(row)
                                     .arg(expected.seriesProperties()[column].key)
                                     .arg(a, 0, 'g', 17)
                                     .arg(e, 0, 'g', 17)));
        }
    }
    const int positions = int(expected.warmupBars().size() + expected.revealedBars().size());
    // The upper bound counts warm-up and session bars together, so the probed indexes run past the
    // last revealed bar and also cover lookups that have no bar of their own. With 37 warm-up bars
    // and 90 revealed, they reach 128 while the last index is 89.
    for (int index = -3; index < positions + 2; ++index)
        QCOMPARE(actual.viewRowOfBarIndex(index), expected.viewRowOfBarIndex(index));
}

KlineBar bar(int index, double open, double close, double volume = 100) {
    // High and low lie 1 outside the body, so expected values can be worked out by eye: bar(0, 10,
    // 11) has high 12 and low 9.
    return KlineBar(index, open, std::max(open, close) + 1, std::min(open, close) - 1, close, volume);
}

}  // namespace

class RevealDataSourceTest : public QObject {
    Q_OBJECT
private slots:
    // Revealing bars step by step gives exactly the rows a full rebuild over the same bars gives.
    void stepByStepEqualsFullRebuild_data() {
        QTest::addColumn<VlPeriod>("period");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<bool>("openInterest");
        for (VlPeriod period : vlEnumValues<VlPeriod>()) {
            const QByteArray name = vlName(period).toLatin1();
            QTest::newRow(name + " one at a time") << period << 1 << false;
            // The second variant reveals several bars per call and uses a non-additive metric, so
            // that grouped rows take the last extra instead of a sum while they are still growing.
            QTest::newRow(name + " three at a time, open interest") << period << 3 << true;
        }
    }
    void stepByStepEqualsFullRebuild() {
        QFETCH(VlPeriod, period);
        QFETCH(int, chunk);
        QFETCH(bool, openInterest);
        const bool minutes = vlIsIntraday(period);
        // The warm-up ends at index -1 and the session starts at 0, as the two lists have to join
        // without a gap or an overlap.
        const QList<KlineBar> warmup = makeBars(37, -37, minutes, 7);
        const QList<KlineBar> session = makeBars(90, 0, minutes, 11);
        const std::optional<VlExtraMetric> metric =
            openInterest ? std::optional(VlExtraMetric{QStringLiteral("oi"), QStringLiteral("持仓"), {}, 0})
                         : std::nullopt;
        // An average over 40 rows is longer than the 37 warm-up bars, so even with daily rows its
        // first value appears while bars are being revealed. That exercises the change from no
        // value to a value during a step.
        const VlIndicatorParams params = VlIndicatorParams::defaults().copyWith({.ma = {{3, 7, 40}}, .kdj = 5});

        DS stepped;
        stepped.setParams(params);
        stepped.setPeriod(period);
        stepped.setExtraMetric(metric);
        stepped.setWarmup(warmup);
        stepped.reset({});  // nothing revealed yet: the benchmark base arrives with the first bar
        for (int from = 0; from < session.size(); from += chunk) {
            QCOMPARE(stepped.appendBars(session.mid(from, chunk)), int(session.mid(from, chunk).size()));

            // The reference gets the same settings and warm-up but all bars revealed so far in one
            // reset, so it never goes through appendBars. A difference therefore points to the
            // incremental path.
            DS rebuilt;
            rebuilt.setParams(params);
            rebuilt.setPeriod(period);
            rebuilt.setExtraMetric(metric);
            rebuilt.setWarmup(warmup);
            rebuilt.reset(session.mid(0, from + chunk));
            compareSources(stepped, rebuilt);
            // A failed check in compareSources returns only from there. Without this test the loop
            // would carry on and bury the first wrong step under those that follow from it; the
            // warning names the step.
            if (QTest::currentTestFailed()) {
                qWarning("after revealing %d bars", int(from + chunk));
                return;
            }
        }
        QVERIFY(!std::isnan(stepped.value(DS::bench, 0)));  // warm-up rows carry the benchmark too
    }

    // An answer that gives a revealed bar otherwise (or no longer): the rows from that bar on are
    // built again, from the indicators' state a few rows before, and equal a full rebuild over the
    // answer, bit for bit.
    void aChangedBarRebuildsFromIt_data() {
        QTest::addColumn<VlPeriod>("period");
        QTest::addColumn<int>("changed");   // the bar given otherwise; none past the answer
        QTest::addColumn<int>("answered");  // bars in the answer
        QTest::addColumn<int>("first");     // the first bar that differs; -1 for none
        // These three stand for rows that are the bars themselves, groups of daily bars and groups
        // of minute bars.
        for (VlPeriod period : {VlPeriod::day, VlPeriod::week, VlPeriod::min5}) {
            const QByteArray name = vlName(period).toLatin1();
            QTest::newRow(name + ", the first bar") << period << 0 << 300 << 0;
            QTest::newRow(name + ", a bar after a checkpoint") << period << 131 << 301 << 131;
            QTest::newRow(name + ", the bar of a checkpoint row") << period << 128 << 300 << 128;
            QTest::newRow(name + ", the last bar") << period << 299 << 302 << 299;
            // Position 400 lies beyond the answer, so no bar is altered. The first difference is
            // 250, where the answer ends while the source still holds 300 bars.
            QTest::newRow(name + ", a shorter answer") << period << 400 << 250 << 250;
            // The answer merely adds three bars to the 300 already held, so there is no changed
            // bar and -1 is expected to come back as an empty optional.
            QTest::newRow(name + ", only new bars") << period << 400 << 303 << -1;
        }
    }
    void aChangedBarRebuildsFromIt() {
        QFETCH(VlPeriod, period);
        QFETCH(int, changed);
        QFETCH(int, answered);
        QFETCH(int, first);
        const bool minutes = vlIsIntraday(period);
        const QList<KlineBar> warmup = makeBars(37, -37, minutes, 7);
        QList<KlineBar> answer = makeBars(answered, 0, minutes, 11);
        if (changed < answered) {
            answer[changed].close *= 1.03;
            // The close has gone up by 3% and may now exceed the high, so the high is raised with
            // it to keep the bar consistent.
            answer[changed].high = std::max(answer[changed].high, answer[changed].close);
            answer[changed].volume += 10;
        }
        // Builds a source in one reset, used both for the starting state and for the reference. It
        // returns a pointer because a QObject can be neither copied nor moved.
        const auto source = [&](const QList<KlineBar>& bars) {
            auto made = std::make_unique<DS>();
            made->setPeriod(period);
            made->setWarmup(warmup);
            made->reset(bars);
            return made;
        };
        const auto held = source(makeBars(300, 0, minutes, 11));
        QCOMPARE(held->firstChangedBar(answer), first < 0 ? std::nullopt : std::optional<int>(first));
        // Pure growth takes the append path with just the bars beyond those held, for example
        // mid(300) of 303. Otherwise replaceFrom is given the whole answer together with the
        // position of the first change, not only the tail.
        if (first < 0) held->appendBars(answer.mid(held->revealedCount()));
        else held->replaceFrom(first, answer);
        compareSources(*held, *source(answer));
        // and it keeps following the steps after it
        const QList<KlineBar> more = makeBars(answered + 7, 0, minutes, 11).mid(answered);
        // Seven more bars, cut from a longer run of the same seed, continue at the index where the
        // answer ends. Comparing again shows that the state left by the patch is good enough to
        // carry on from, not only that the visible rows were right.
        held->appendBars(more);
        compareSources(*held, *source(answer + more));
    }

    // Bars counted out in fives until the first start bit arrives: from then on every group follows the
    // bits, as a full rebuild over the same bars has it.
    void stepByStepFollowsTheFirstStartBit_data() {
        QTest::addColumn<VlPeriod>("period");
        QTest::addColumn<int>("bit");
        QTest::newRow("week") << VlPeriod::week << int(vlWeekStart);
        QTest::newRow("month") << VlPeriod::month << int(vlMonthStart);
        QTest::newRow("5 minutes") << VlPeriod::min5 << int(vlDayStart);
    }
    void stepByStepFollowsTheFirstStartBit() {
        QFETCH(VlPeriod, period);
        QFETCH(int, bit);
        QList<KlineBar> session = makeBars(40, 0, vlIsIntraday(period), 5);
        // All generated bits are cleared and new ones set at 23, 26, 29 and so on, so the first 23
        // session bars are grouped by count alone. The bar at 23 brings the first mark, and rows
        // already built have to agree with the new grouping.
        for (int i = 0; i < session.size(); ++i) session[i].groups = i >= 23 && i % 3 == 2 ? bit : 0;
        DS stepped;
        stepped.setPeriod(period);
        // These four bars sit at positions 996 to 999, where makeBars starts neither a week nor a
        // month, so the warm-up brings no start bit of its own.
        stepped.setWarmup(makeBars(4, -4, false, 3));
        for (const KlineBar& bar : session) {
            stepped.appendBars({bar});
            DS rebuilt;
            rebuilt.setPeriod(period);
            rebuilt.setWarmup(makeBars(4, -4, false, 3));
            rebuilt.reset(session.mid(0, int(stepped.revealedCount())));
            compareSources(stepped, rebuilt);
            if (QTest::currentTestFailed()) return;
        }
    }

    // Each series holds the engine's line for it, computed over the rows' bars with the chosen periods.
    void rowsCarryTheEngineLines() {
        // The periods are short because 92 daily bars leave only about twenty weekly rows, and
        // long periods would leave the lines mostly without values. In order: ma 3,4,6; ema 2,5,7;
        // boll 4; rsi 3,5; kdj 4; atr 3; cci 6; wr 5; bias 2,3,4; macd 3,7,2.
        const VlIndicatorParams p = VlIndicatorParams::decode(
            QStringLiteral("3,4,6,2,5,7,4,3,5,4,3,6,5,2,3,4,3,7,2"));
        DS source;
        source.setParams(p);
        source.setPeriod(VlPeriod::week);
        source.setWarmup(makeBars(12, -12, false, 3));
        source.reset(makeBars(80, 0, false, 5));
        Series h, l, c, v;
        // The inputs are taken from the source's own weekly rows, so this test judges the
        // indicator columns given those rows; whether the grouping itself is right is left to the
        // other tests.
        for (int row = 0; row < source.rowCount(); ++row) {
            const KlineBar b = *source.barAtRow(row);
            h.push_back(b.high);
            l.push_back(b.low);
            c.push_back(b.close);
            v.push_back(b.volume);
        }
        const BollLines bands = boll(c, p.boll);
        const MacdLines m = macd(c, p.macdFast(), p.macdSlow(), p.macdSignal());
        const KdjLines k = kdj(h, l, c, p.kdj);
        const std::vector<SarPoint> sar = parabolicSar(h, l);
        Series histUp, histDown, sarUp, sarDown;
        // One engine line feeds two columns, and the unused side is filled differently: the
        // histogram puts 0 there, the SAR puts NaN. A histogram value of -0.4 gives 0 in the up
        // column and -0.4 in the down column, while a falling SAR point leaves the rising column
        // empty.
        for (size_t i = 0; i < c.size(); ++i) {
            histUp.push_back(m.hist[i] > 0 ? m.hist[i] : 0);
            histDown.push_back(m.hist[i] < 0 ? m.hist[i] : 0);
            sarUp.push_back(sar[i].rising ? sar[i].value : NaN);
            sarDown.push_back(sar[i].rising ? NaN : sar[i].value);
        }
        const std::vector<std::pair<int, Series>> expected{
            {DS::maOfFirstPeriod, movingAverage(c, p.ma[0])},
            {DS::maOfSecondPeriod, movingAverage(c, p.ma[1])},
            {DS::maOfThirdPeriod, movingAverage(c, p.ma[2])},
            {DS::emaOfFirstPeriod, exponentialMovingAverage(c, p.ema[0])},
            {DS::emaOfSecondPeriod, exponentialMovingAverage(c, p.ema[1])},
            {DS::emaOfThirdPeriod, exponentialMovingAverage(c, p.ema[2])},
            {DS::bollUpper, bands.upper},
            {DS::bollMiddle, bands.middle},
            {DS::bollLower, bands.lower},
            {DS::macdDif, m.dif},
            {DS::macdDea, m.dea},
            {DS::macdHistUp, histUp},
            {DS::macdHistDown, histDown},
            {DS::kdjK, k.k},
            {DS::kdjD, k.d},
            {DS::kdjJ, k.j},
            {DS::rsiOfFirstPeriod, rsi(c, p.rsi[0])},
            {DS::rsiOfSecondPeriod, rsi(c, p.rsi[1])},
            {DS::sarRising, sarUp},
            {DS::sarFalling, sarDown},
            {DS::atr, atr(h, l, c, p.atr)},
            {DS::cci, cci(h, l, c, p.cci)},
            {DS::biasOfFirstPeriod, bias(c, p.bias[0])},
            {DS::biasOfSecondPeriod, bias(c, p.bias[1])},
            {DS::biasOfThirdPeriod, bias(c, p.bias[2])},
            {DS::williamsR, williamsR(h, l, c, p.wr)},
            {DS::averagePrice, averagePrice(c, v, source.warmupCount())},
        };
        // averagePrice is given the number of warm-up rows, so there must be some; with none, a
        // source that ignored the session start could still pass.
        QVERIFY(source.warmupCount() > 0);
        for (const auto& [column, line] : expected) {
            const std::span<const double> actual = source.columnValues(column);
            // The sizes are compared first because the loop indexes the span by the expected
            // line's length.
            QCOMPARE(actual.size(), line.size());
            for (size_t i = 0; i < line.size(); ++i)
                QVERIFY2(sameNumber(actual[i], line[i]),
                         qPrintable(source.seriesProperties()[column].key + QStringLiteral(" row %1").arg(i)));
        }
    }

    void appendTakesOnlyNewBarsInIndexOrder() {
        DS source;
        source.reset({bar(0, 10, 11), bar(1, 11, 12)});
        // The spy is created after reset, so it counts only what the appends below announce.
        QSignalSpy spy(&source, &DS::changed);
        // Indexes 0 and 1 are already revealed, so nothing is taken, even though the prices
        // differ, and no change is announced. Correcting a revealed bar is the job of replaceFrom,
        // not of appendBars.
        QCOMPARE(source.appendBars({bar(1, 1, 2), bar(0, 1, 2)}), 0);
        QCOMPARE(source.appendBars({}), 0);
        QCOMPARE(spy.count(), 0);
        // The bars arrive as 4, 1, 2, 3: the known 1 is dropped and the rest are put in index
        // order, giving rows 2, 3 and 4. One call makes one notice, however many bars it adds.
        QCOMPARE(source.appendBars({bar(4, 14, 15), bar(1, 1, 2), bar(2, 12, 13), bar(3, 13, 14)}), 3);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(source.rowCount(), 5);
        for (int row = 0; row < 5; ++row) QCOMPARE(source.pointValue(row), double(row));
        QCOMPARE(source.value(DS::close, 2), 13.0);
    }

    void benchmarkBaseArrivesWithFirstRevealedBar() {
        DS source;
        KlineBar warm = bar(-1, 10, 10);
        warm.benchmark = 0.5;
        source.setWarmup({warm});
        source.reset({});
        // The benchmark line is scaled to the close of the first revealed bar, so until there is
        // one the warm-up row has no value, though its bar carries a benchmark.
        QVERIFY(std::isnan(source.value(DS::bench, 0)));
        KlineBar first = bar(0, 19, 20);
        first.benchmark = 1.0;
        source.appendBars({first});
        QCOMPARE(source.baseClose(), 20.0);
        // The base is now 20, so the warm-up row's 0.5 becomes 10 and the new row's 1.0 becomes
        // 20. Appending the first bar must therefore also refill rows that already existed.
        QCOMPARE(source.value(DS::bench, 0), 10.0);
        QCOMPARE(source.value(DS::bench, 1), 20.0);
    }

    // The warm-up is the same list when its length and every bar's close, high and low are: another
    // open or volume changes nothing (no rebuild, no notice, the rows keep what they showed).
    void warmupComparesLengthAndPrices_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("changes");
        QTest::newRow("the same list") << "none" << false;
        QTest::newRow("volume only") << "volume" << false;
        QTest::newRow("open only") << "open" << false;
        QTest::newRow("close") << "close" << true;
        QTest::newRow("high") << "high" << true;
        QTest::newRow("low") << "low" << true;
        QTest::newRow("one bar more") << "length" << true;
    }
    void warmupComparesLengthAndPrices() {
        QFETCH(QString, field);
        QFETCH(bool, changes);
        DS source;
        const QList<KlineBar> warmup{bar(-2, 10, 11, 100), bar(-1, 11, 12, 100)};
        source.setWarmup(warmup);
        source.reset({bar(0, 12, 13)});
        QSignalSpy spy(&source, &DS::changed);
        QList<KlineBar> next = warmup;
        // A reference into next, valid only until the list changes its storage. The prepend below
        // may do that, but last is not used afterwards.
        KlineBar& last = next[1];
        if (field == u"volume") last.volume = 900;
        if (field == u"open") last.open = 11.5;
        if (field == u"close") last.close = 12.5;
        if (field == u"high") last.high = 14;
        if (field == u"low") last.low = 9;
        if (field == u"length") next.prepend(bar(-3, 9, 10));
        source.setWarmup(next);
        // The spy was set up after the first warm-up and the reset, so one notice means that the
        // second setWarmup rebuilt the rows.
        QCOMPARE(spy.count(), changes ? 1 : 0);
        QCOMPARE(source.warmupCount(), int(changes ? next.size() : warmup.size()));
        if (!changes) {
            // An ignored list leaves the old figures in place: the volume stays 100 and not 900,
            // the open 11 and not 11.5.
            QCOMPARE(source.value(DS::volume, 1), 100.0);
            QCOMPARE(source.value(DS::open, 1), 11.0);
        }
    }

    void warmupWithoutRevealedBarsNotifiesNobody() {
        DS source;
        QSignalSpy spy(&source, &DS::changed);
        source.setWarmup({bar(-2, 10, 11), bar(-1, 11, 12)});
        // With no session bar revealed the warm-up is stored without a notice: warmupCount already
        // says 2 while barCount is still 0.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(source.warmupCount(), 2);
        QCOMPARE(source.barCount(), 0);
    }

    void weekStraddlingSessionStartIsSessionRow_data() {
        QTest::addColumn<int>("secondWeekStart");  // position of the second week's first bar
        // A row counts as warm-up only when all its bars come before the session. Session bars
        // start at position 3, so a second week from 2 gives 0-1 as warm-up and 2-6 as a session
        // row, while one from 5 makes 0-4 straddle the start and leaves no warm-up row.
        QTest::addColumn<int>("warmupRows");
        QTest::newRow("week straddles start") << 2 << 1;
        QTest::newRow("week starts with session") << 3 << 1;
        QTest::newRow("first week straddles start") << 5 << 0;
    }
    void weekStraddlingSessionStartIsSessionRow() {
        QFETCH(int, secondWeekStart);
        QFETCH(int, warmupRows);
        QList<KlineBar> all;
        for (int p = 0; p < 7; ++p) {
            // Position p has index p - 3, so the seven bars run from -3 to 3 and are split at
            // position 3 into warm-up and session.
            KlineBar b = bar(p - 3, 10 + p, 11 + p);
            if (p == 0 || p == secondWeekStart) b.groups = vlWeekStart;
            all.append(b);
        }
        DS source;
        source.setPeriod(VlPeriod::week);
        source.setWarmup(all.mid(0, 3));
        source.reset(all.mid(3));
        QCOMPARE(source.rowCount(), 2);
        QCOMPARE(source.warmupCount(), warmupRows);
        QCOMPARE(source.spanOfRow(0), std::optional(BarSpan{0, secondWeekStart - 1}));
        // With the second week at position 2 the first row ends at position 1, which is index -2.
        QCOMPARE(source.pointValue(0), double(secondWeekStart - 1 - 3));  // index of the last bar covered
        QCOMPARE(source.viewRowOfBarIndex(3), 1);
        QCOMPARE(source.viewRowOfBarIndex(-3), 0);
        // Indexes outside the bars are pulled to the nearest row: 99 gives the last, -99 the
        // first.
        QCOMPARE(source.viewRowOfBarIndex(99), 1);
        QCOMPARE(source.viewRowOfBarIndex(-99), 0);
    }

    void extraMetricAdditivityRebuildsOnlyAggregatedPeriods_data() {
        QTest::addColumn<VlPeriod>("period");
        QTest::addColumn<double>("sumThenLast");  // the first row's extra: sum before, then after
        QTest::addColumn<double>("after");
        QTest::newRow("week") << VlPeriod::week << 4.0 << 3.0;
        QTest::newRow("day") << VlPeriod::day << 1.0 << 1.0;
    }
    void extraMetricAdditivityRebuildsOnlyAggregatedPeriods() {
        QFETCH(VlPeriod, period);
        QFETCH(double, sumThenLast);
        QFETCH(double, after);
        QList<KlineBar> bars{bar(0, 1, 2), bar(1, 2, 3), bar(2, 3, 4)};
        // The middle bar has no extra, so the week sums 1 + 3 = 4 under the additive metric and
        // shows the last value, 3, under the other. A day row holds one bar and shows 1 either
        // way.
        bars[0].extra = 1.0;
        bars[2].extra = 3.0;
        DS source;
        source.setPeriod(period);
        source.setExtraMetric(VlExtraMetric{QStringLiteral("vol"), QStringLiteral("成交"), QStringLiteral("手"), 1});
        source.reset(bars);
        QCOMPARE(source.value(DS::extra, 0), sumThenLast);
        QSignalSpy spy(&source, &DS::changed);
        source.setExtraMetric(VlExtraMetric{QStringLiteral("oi"), QStringLiteral("持仓"), {}, 0});
        // One notice is due for the day period too: its values stay the same, but the label and
        // decimals of the column have changed.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(source.value(DS::extra, 0), after);
        QCOMPARE(source.seriesProperties()[DS::extra].label, QStringLiteral("持仓"));
        QCOMPARE(source.seriesProperties()[DS::extra].decimals, 0);
        // Without a metric the column remains and goes back to a general label and two decimals.
        source.setExtraMetric(std::nullopt);
        QCOMPARE(source.seriesProperties()[DS::extra].label, QStringLiteral("第三个数"));
        QCOMPARE(source.seriesProperties()[DS::extra].decimals, 2);
    }

    void candleGroupsHoldOnlyTheirTrend() {
        DS source;
        // Made to give one row of each trend: 10 to 11 rises, 12 to 11 falls, and 11 to 11 after a
        // close of 11 is flat.
        source.reset({bar(0, 10, 11), bar(1, 12, 11, 50), bar(2, 11, 11, 70)});
        const int c = DS::columnOf(u"c");
        const int cuc = DS::columnOf(u"cuc");
        const int cdc = DS::columnOf(u"cdc");
        const int cfh = DS::columnOf(u"cfh");
        const int vu = DS::columnOf(u"vu");
        const int vd = DS::columnOf(u"vd");
        const int vf = DS::columnOf(u"vf");
        QCOMPARE(source.trendAt(1), VlBarTrend::down);
        QCOMPARE(source.value(c, 1), 11.0);
        // In the columns of the other trends a price is NaN, so that nothing is drawn, while a
        // volume is 0.
        QVERIFY(std::isnan(source.value(cuc, 1)));
        QCOMPARE(source.value(cdc, 1), 11.0);
        QCOMPARE(source.value(vu, 1), 0.0);
        QCOMPARE(source.value(vd, 1), 50.0);
        QCOMPARE(source.trendAt(2), VlBarTrend::flat);  // doji at the previous close
        QCOMPARE(source.value(cfh, 2), 12.0);
        QCOMPARE(source.value(vf, 2), 70.0);
        // Row 3 is past the end, and asking for it is allowed: the trend is flat and the value
        // NaN. The same holds for column -1, which is what columnOf returns for an unknown key.
        QCOMPARE(source.trendAt(3), VlBarTrend::flat);
        QVERIFY(std::isnan(source.value(c, 3)));
        QVERIFY(std::isnan(source.value(-1, 0)));
    }

    void seriesKeysAndLabels() {
        DS source;
        // This is a reference to the source's own list, so the checks after setParams read the
        // updated labels without fetching the list again.
        const QList<VlSeriesProperty>& props = source.seriesProperties();
        QCOMPARE(props.size(), 49);
        QCOMPARE(props.first().key, QStringLiteral("o"));
        QCOMPARE(props.last().key, QStringLiteral("vf"));
        // The place of a property in the list is its column number, and code such as
        // compareSources indexes the list by column. Inserting a series shifts all those after it.
        for (int i = 0; i < props.size(); ++i) QCOMPARE(DS::columnOf(props[i].key), i);
        QCOMPARE(DS::columnOf(u"nope"), -1);
        QCOMPARE(props[DS::maOfFirstPeriod].label, QStringLiteral("MA5"));
        QCOMPARE(props[DS::rsiOfSecondPeriod].label, QStringLiteral("RSI12"));
        QCOMPARE(props[DS::macdDif].decimals, 3);
        QCOMPARE(props[DS::columnOf(u"cdl")].label, QStringLiteral("低"));

        QSignalSpy spy(&source, &DS::changed);
        source.setParams(VlIndicatorParams::defaults().copyWith({.ma = {{7, 10, 20}}, .wr = 21}));
        QCOMPARE(spy.count(), 1);
        // Keys are fixed names and do not follow the periods: "ma5" still finds the first average
        // after its period becomes 7, and only the label changes to MA7.
        QCOMPARE(props[DS::columnOf(u"ma5")].label, QStringLiteral("MA7"));
        QCOMPARE(props[DS::williamsR].label, QStringLiteral("WR21"));
        // Setting equal parameters again must not rebuild or notify, so the count stays at 1.
        source.setParams(VlIndicatorParams::defaults().copyWith({.ma = {{7, 10, 20}}, .wr = 21}));
        QCOMPARE(spy.count(), 1);
    }

    void pointLabels_data() {
        QTest::addColumn<double>("point");
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("first revealed bar") << 0.0 << std::optional<double>() << "#1";
        QTest::newRow("warm-up") << -1.0 << std::optional<double>() << "";
        // A whole value takes precedence over the point, and labels count from 1 while indexes
        // count from 0: 41 gives "#42". A negative value gives an empty label, as a warm-up point
        // does, and a fractional 2.5 is ignored in favour of point 5, giving "#6".
        QTest::newRow("value wins") << 2.0 << std::optional(41.0) << "#42";
        QTest::newRow("negative value") << 2.0 << std::optional(-3.0) << "";
        QTest::newRow("fractional value falls back to point") << 5.0 << std::optional(2.5) << "#6";
    }
    void pointLabels() {
        QFETCH(double, point);
        QFETCH(std::optional<double>, value);
        QFETCH(QString, label);
        QCOMPARE(DS::formatPoint(point, value), label);
    }

    void rowLabels() {
        DS source;
        source.setWarmup({bar(-2, 1, 2), bar(-1, 2, 3)});
        source.reset({bar(0, 3, 4), bar(1, 4, 5)});
        // Row numbers include the two warm-up rows, which have no label, so row 2 is the first
        // session bar and reads "#1".
        QCOMPARE(source.dailyLabelOfRow(1), QString());
        QCOMPARE(source.dailyLabelOfRow(2), QStringLiteral("#1"));
        QCOMPARE(source.pointLabelAt(0), QString());
        QCOMPARE(source.pointLabelAt(3), QStringLiteral("#2"));
    }

    void extentScansInOrder() {
        DS source;
        // Highs 11, 13, 13, 12; lows 9, 8, 8, 10.
        source.reset({KlineBar(0, 10, 11, 9, 10.5), KlineBar(1, 10, 13, 8, 12), KlineBar(2, 12, 13, 8, 12.5),
                      KlineBar(3, 12, 12, 10, 11)});
        // The range is cut to the rows that exist. The high of 13 and the low of 8 each occur in
        // rows 1 and 2, and the earlier row is reported.
        const std::optional<VlPriceExtent> all = source.extentOf(-5, 99);
        QVERIFY(all);
        QCOMPARE(all->hi, 13.0);
        QCOMPARE(all->hiRow, 1);
        QCOMPARE(all->lo, 8.0);
        QCOMPARE(all->loRow, 1);
        QCOMPARE(all->firstClose, 10.5);
        QCOMPARE(all->lastClose, 11.0);
        const std::optional<VlPriceExtent> tail = source.extentOf(2, 3);
        // The reported row is counted from the start of the source and not from the start of the
        // range: the first row of the range 2 to 3 comes back as 2, not 0.
        QCOMPARE(tail->hiRow, 2);
        QCOMPARE(tail->loRow, 2);
        // A reversed range has no rows and yields no extent, and neither does a source without
        // bars.
        QVERIFY(!source.extentOf(3, 2));
        QVERIFY(!DS().extentOf(0, 5));
    }

    void minuteDays() {
        DS source;
        source.setWarmup({bar(-1, 1, 2)});
        source.reset({bar(0, 2, 3), bar(1, 3, 4), bar(2, 4, 5)});
        QVERIFY(source.minuteDayRows().isEmpty());
        QVERIFY(!source.minuteDotsVisible());
        // Flags cover the whole session; the bars after the revealed ones have no row yet.
        source.setMinuteDays(QList<bool>{true, false, false, true, true});
        // The flags are counted from the first session bar, so flag 0 belongs to row 1, after the
        // single warm-up row. The true flags at 3 and 4 have no row yet and are left out.
        QCOMPARE(source.minuteDayRows(), (QList<int>{1}));
        QVERIFY(source.minuteDotsVisible());
        source.setMinuteDays(QList<bool>{true, true, true});
        // The dots were visible when one of three revealed days was flagged; when all three are,
        // they tell nothing apart and are hidden, while the list of rows is still complete.
        QVERIFY(!source.minuteDotsVisible());
        QCOMPARE(source.minuteDayRows(), (QList<int>{1, 2, 3}));
        // A week row is no single day, so the flags stop applying as soon as the period changes.
        source.setPeriod(VlPeriod::week);
        QVERIFY(source.minuteDayRows().isEmpty());
        QVERIFY(!source.minuteDotsVisible());
    }

    // One row's answer without listing them all: only revealed day rows whose flag is set.
    void hasMinuteDayAt_data() {
        QTest::addColumn<VlPeriod>("period");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("expected");
        QTest::newRow("warm-up row") << VlPeriod::day << 0 << false;
        QTest::newRow("flagged day") << VlPeriod::day << 1 << true;
        QTest::newRow("unflagged day") << VlPeriod::day << 2 << false;
        QTest::newRow("flagged, last revealed") << VlPeriod::day << 3 << true;
        QTest::newRow("flagged, not revealed yet") << VlPeriod::day << 4 << false;
        QTest::newRow("before the rows") << VlPeriod::day << -1 << false;
        QTest::newRow("week") << VlPeriod::week << 1 << false;
    }
    void hasMinuteDayAt() {
        QFETCH(VlPeriod, period);
        QFETCH(int, row);
        QFETCH(bool, expected);
        DS source;
        source.setWarmup({bar(-1, 1, 2)});
        source.reset({bar(0, 2, 3), bar(1, 3, 4), bar(2, 4, 5)});
        source.setMinuteDays(QList<bool>{true, false, true, true});
        // The period is set after the flags, so the week case shows that flags already given do
        // not leak into grouped rows.
        source.setPeriod(period);
        QCOMPARE(source.hasMinuteDayAt(row), expected);
        // Ties the quick answer for one row to the complete list, so the two methods cannot drift
        // apart, also for rows that do not exist.
        QCOMPARE(source.hasMinuteDayAt(row), source.minuteDayRows().contains(row));
    }

    void hasVolumeCountsRevealedBarsOnly() {
        DS source;
        // The warm-up trades 500 but the only session bar trades nothing, so the answer is no
        // until a revealed bar with volume arrives. Appending must update the flag, not only
        // reset.
        source.setWarmup({bar(-1, 1, 2, 500)});
        source.reset({bar(0, 2, 3, 0)});
        QVERIFY(!source.hasVolume());
        source.appendBars({bar(1, 3, 4, 5)});
        QVERIFY(source.hasVolume());
    }
};

// No display is needed, as the source is tested without a chart. The generated .moc has to be
// included here because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(RevealDataSourceTest)
#include "test_reveal_data_source.moc"
