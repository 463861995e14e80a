/*
 * Runs the indicator functions on small charts and generated walks and compares the results with
 * hand-worked values, direct window scans and long-double references. Most tests come in pairs: a
 * `_data` slot fills a table, and Qt Test then calls the slot of the same name once for each row.
 * Indicators with different arguments are wrapped as `Line` functions, so that one test body can
 * serve them all. The list functions are also held against the step objects, which keep state and
 * have to be fed rows in order from row 0. The comparison helpers differ in strictness, from a
 * relative tolerance down to equal bits, and each test picks the one its promise needs.
 */
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "kline/engine/indicator_steps.h"
#include "kline/engine/indicators.h"

using namespace vl;

namespace {

// Stands for "no value in this row" in the expected series. NaN is unequal even to itself, so the
// helpers below have to test for it apart from `==`.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Highs, lows and closes of one small chart, with volumes.
struct Rows {
    // The order matters: `sample()` fills the members by position, so swapping two of them would
    // exchange their data without a compile error.
    Series highs, lows, closes, volumes;
};

const Rows& sample() {
    // Eight rows, and the table in `definedFrom_data` counts on that: period 8 is the longest
    // window that still fits and 9 the first that does not. Adding a row here changes those
    // expectations.
    static const Rows rows{
        {10.4, 10.9, 11.2, 10.8, 11.5, 12.0, 11.7, 11.9},
        {9.8, 10.1, 10.6, 10.2, 10.7, 11.3, 11.0, 11.2},
        {10.0, 10.7, 10.9, 10.5, 11.4, 11.6, 11.1, 11.8},
        {100, 120, 90, 80, 150, 160, 70, 110},
    };
    return rows;
}

// One line of an indicator over rows, for tables that treat every indicator alike.
using Line = std::function<Series(const Rows&, int period)>;

// NaN-aware exact comparison of whole series.
bool sameSeries(const Series& a, const Series& b) {
    // The sizes have to agree first, because the loop indexes `b` by the length of `a`.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

// Compares up to a tolerance of 1e-9 relative to the expected value `b`, but never less than 1e-9
// absolute. An expected 0.5 allows 1e-9, an expected 3000 allows 3e-6. The arguments are therefore
// not interchangeable: the expected series goes second.
bool closeSeries(const Series& a, const Series& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // NaN needs its own branch: a difference with NaN in it is never greater than the
        // tolerance, so a missing value would otherwise pass as a match.
        if (std::isnan(a[i]) || std::isnan(b[i])) {
            if (std::isnan(a[i]) != std::isnan(b[i])) return false;
        } else if (std::abs(a[i] - b[i]) > 1e-9 * std::max(1.0, std::abs(b[i]))) {
            return false;
        }
    }
    return true;
}

// Seventeen significant digits tell any two different doubles apart, so a failure message never
// shows two equal-looking numbers for a mismatch.
QByteArray show(const Series& s) {
    QStringList parts;
    for (double v : s) parts << QString::number(v, 'g', 17);
    return parts.join(QStringLiteral(", ")).toUtf8();
}

// Index of the first entry that is not NaN; −1 for an empty series as well as for one that is NaN
// throughout.
int firstDefined(const Series& s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (!std::isnan(s[i])) return static_cast<int>(i);
    return -1;
}

// The same double bit for bit, the sign of a zero included; any NaN equals any NaN.
bool sameBits(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // `==` takes 0.0 and -0.0 as equal, so the sign bit is compared too.
    return a == b && std::signbit(a) == std::signbit(b);
}

// A random walk of `count` values around `level`, from a fixed seed.
Series walk(int count, double level, std::uint32_t seed) {
    Series out;
    double v = level;
    for (int i = 0; i < count; ++i) {
        // The multiplication wraps modulo 2^32, which is well defined for unsigned types, so a
        // seed gives the same values on every run.
        seed = seed * 1664525u + 1013904223u;
        // The 16 bits above the lowest eight are scaled to 0..1 and centred on 0, so one step is
        // at most 1% of `level`: with level 3000, up to 30 either way. The step depends on the
        // start level, not on the current value.
        v += (double(seed >> 8 & 0xFFFF) / 65535.0 - 0.5) * 0.02 * level;
        out.push_back(v);
    }
    return out;
}

// Highs, lows and closes of a walk of `count` closes from `level` by steps up to `tick` either way.
Rows tickWalk(int count, double level, double tick, std::uint32_t seed) {
    Rows rows;
    double close = level;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The centred factor runs from −0.5 to 0.5, so with tick 0.5 one close differs from the
        // last by at most 0.25.
        close += (double(seed >> 8 & 0xFFFF) / 65535.0 - 0.5) * tick;
        rows.closes.push_back(close);
        // High and low keep a fixed distance from the close, so each row spans 0.7 of a tick and
        // no row is flat by itself.
        rows.highs.push_back(close + 0.3 * tick);
        rows.lows.push_back(close - 0.4 * tick);
    }
    return rows;
}

// The commodity channel index of one window, summed the plain way: for checking the fast form.
double plainCci(const Series& typical, size_t last, int n) {
    // Needs `last + 1 >= n`; with fewer rows the unsigned subtraction would wrap round. The
    // callers skip the rows before the first full window.
    const size_t from = last + 1 - size_t(n);
    double sum = 0;
    for (size_t i = from; i <= last; ++i) sum += typical[i];
    const double mean = sum / n;
    double deviation = 0;
    for (size_t i = from; i <= last; ++i) deviation += std::abs(typical[i] - mean);
    deviation /= n;
    // A window without spread gives 0 instead of a division by zero, which covers every window of
    // period 1. For {1, 3} the mean is 2 and the deviation 1, so the result is 1 / 0.015, about
    // 66.67.
    return deviation < 1e-12 ? 0 : (typical[last] - mean) / (0.015 * deviation);
}

}  // namespace

// Qt Test stores table cells by metatype, so both types have to be declared before `addColumn` and
// `QFETCH` use them. The macro specialises a Qt template and so has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Line)
Q_DECLARE_METATYPE(Series)

class IndicatorsTest : public QObject {
    Q_OBJECT
private slots:
    // Where each indicator starts to have values, and the periods that give none at all.
    void definedFrom_data() {
        // The cells of a row are streamed in the order the columns are added, and `QFETCH` finds
        // them by these names and exact types.
        QTest::addColumn<Line>("line");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("first");  // −1: no entry defined
        const auto add = [](const char* name, Line line, int period, int first) {
            QTest::newRow(name) << line << period << first;
        };
        const Line ma = [](const Rows& r, int n) { return movingAverage(r.closes, n); };
        const Line ema = [](const Rows& r, int n) { return exponentialMovingAverage(r.closes, n); };
        const Line bollUpper = [](const Rows& r, int n) { return boll(r.closes, n).upper; };
        // One number drives all three lengths: 3 becomes 3, 4, 3 and 0 becomes 0, 1, 0, so in the
        // period 0 row one usable length must not be enough to give values.
        const Line macdHist = [](const Rows& r, int n) { return macd(r.closes, n, n + 1, n).hist; };
        const Line kdjJ = [](const Rows& r, int n) { return kdj(r.highs, r.lows, r.closes, n).j; };
        const Line rsiLine = [](const Rows& r, int n) { return rsi(r.closes, n); };
        const Line atrLine = [](const Rows& r, int n) { return atr(r.highs, r.lows, r.closes, n); };
        const Line cciLine = [](const Rows& r, int n) { return cci(r.highs, r.lows, r.closes, n); };
        const Line biasLine = [](const Rows& r, int n) { return bias(r.closes, n); };
        const Line wr = [](const Rows& r, int n) { return williamsR(r.highs, r.lows, r.closes, n); };
        // Here the number is the row the average starts from, not a window length, so the expected
        // first row equals the number itself.
        const Line avg = [](const Rows& r, int start) { return averagePrice(r.closes, r.volumes, start); };
        // Takes no period. The points are reduced to their values, so the same size and NaN checks
        // apply to them as to a plain series.
        const Line sar = [](const Rows& r, int) {
            Series out;
            for (const SarPoint& p : parabolicSar(r.highs, r.lows)) out.push_back(p.value);
            return out;
        };
        const Line tr = [](const Rows& r, int) { return trueRange(r.highs, r.lows, r.closes); };

        // Window indicators have their first value at row period − 1, when the window is first
        // full: period 3 starts at row 2.
        add("ma", ma, 3, 2);
        add("ma period 1", ma, 1, 0);
        add("ma longer than rows", ma, 9, -1);
        add("ma whole rows", ma, 8, 7);
        add("ma period 0", ma, 0, -1);
        // The exponential average is seeded by the first close, so it has a value from row 0 even
        // when the period is longer than the chart.
        add("ema", ema, 3, 0);
        add("ema longer than rows", ema, 30, 0);
        add("ema period 0", ema, 0, -1);
        add("boll", bollUpper, 3, 2);
        add("boll longer than rows", bollUpper, 9, -1);
        add("boll negative period", bollUpper, -2, -1);
        add("macd", macdHist, 3, 0);
        add("macd period 0", macdHist, 0, -1);
        add("kdj", kdjJ, 3, 2);
        add("kdj longer than rows", kdjJ, 9, -1);
        add("kdj period 0", kdjJ, 0, -1);
        // The index works on changes between closes, and three changes need four closes, hence row
        // 3. With eight closes period 7 just fits, at the last row, and period 8 never does.
        add("rsi", rsiLine, 3, 3);
        add("rsi one row short", rsiLine, 7, 7);
        add("rsi period equals rows", rsiLine, 8, -1);
        add("rsi period 0", rsiLine, 0, -1);
        add("atr", atrLine, 3, 2);
        add("atr longer than rows", atrLine, 9, -1);
        add("atr period 0", atrLine, 0, -1);
        add("cci", cciLine, 3, 2);
        add("cci longer than rows", cciLine, 9, -1);
        add("cci period 0", cciLine, 0, -1);
        add("bias", biasLine, 3, 2);
        add("bias period 0", biasLine, 0, -1);
        add("williams", wr, 3, 2);
        add("williams period 0", wr, 0, -1);
        add("average price", avg, 3, 3);
        // A negative start counts as row 0, while a start past the last row leaves every entry
        // NaN.
        add("average price negative start", avg, -4, 0);
        add("average price start past rows", avg, 20, -1);
        // The first four rows give the stop no value, so it starts at row 4 whatever the number
        // passed.
        add("sar", sar, 0, 4);
        add("true range", tr, 0, 0);
    }
    void definedFrom() {
        QFETCH(Line, line);
        QFETCH(int, period);
        QFETCH(int, first);
        const Series all = line(sample(), period);
        // The result is as long as the input even when no entry is defined, so a caller can index
        // it by chart row.
        QCOMPARE(all.size(), sample().closes.size());
        QCOMPARE(firstDefined(all), first);
        // Once an indicator has begun it must have no gaps on this chart, which holds no NaN
        // itself.
        if (first >= 0)
            for (size_t i = size_t(first); i < all.size(); ++i) QVERIFY2(!std::isnan(all[i]), show(all));
        // No rows must give no entries for every period in the table, 0 and negative ones
        // included.
        QVERIFY(line(Rows{}, period).empty());
    }

    // The indicators run here, while the table is being built; the test slot only compares the two
    // finished series.
    void handChecked_data() {
        QTest::addColumn<Series>("actual");
        QTest::addColumn<Series>("expected");
        QTest::newRow("ma") << movingAverage(Series{1, 2, 3, 4}, 2) << Series{NaN, 1.5, 2.5, 3.5};
        QTest::newRow("ma too long") << movingAverage(Series{1, 2, 3, 4}, 5) << Series{NaN, NaN, NaN, NaN};
        // Period 3 weighs the new value by 2 / (3 + 1) = 0.5, so 10 followed by 20 gives 15.
        QTest::newRow("ema seeded by first value") << exponentialMovingAverage(Series{10, 20}, 3) << Series{10, 15};
        const BollLines b = boll(Series{1, 2, 3, 4, 5}, 3);
        // Three consecutive whole numbers lie −1, 0 and 1 from their mean, so the variance is 2/3
        // when divided by the count and not by the count less one. Two deviations come to about
        // 1.633.
        const double band = 2 * std::sqrt(2.0 / 3.0);
        QTest::newRow("boll middle") << b.middle << Series{NaN, NaN, 2, 3, 4};
        QTest::newRow("boll upper") << b.upper << Series{NaN, NaN, 2 + band, 3 + band, 4 + band};
        QTest::newRow("boll lower, multiplier 1")
            << boll(Series{1, 2, 3, 4, 5}, 3, 1).lower << Series{NaN, NaN, 2 - band / 2, 3 - band / 2, 4 - band / 2};
        QTest::newRow("boll flat") << boll(Series{7, 7, 7}, 2).upper << Series{NaN, 7, 7};
        // At prices near 1e9 a running sum of squares would be off by far more than this.
        QTest::newRow("boll at high prices") << boll(Series{1e9 + 1, 1e9 + 2, 1e9 + 3}, 3).upper
                                             << Series{NaN, NaN, 1e9 + 2 + band};
        // The average of period 1 follows the closes, 10 and 11, and that of period 3 gives 10 and
        // 10.5, so the difference is 0 and 0.5. Smoothing it with period 3 gives 0.25, and the
        // histogram is twice the gap: 2 * (0.5 − 0.25) = 0.5.
        const MacdLines m = macd(Series{10, 11}, 1, 3, 3);
        QTest::newRow("macd dif") << m.dif << Series{0, 0.5};
        QTest::newRow("macd dea") << m.dea << Series{0, 0.25};
        QTest::newRow("macd hist doubled") << m.hist << Series{0, 0.5};
        // The last window spans 8 to 12 and closes at 11, which is 75% of the way up. From 50, k
        // becomes (2 * 50 + 75) / 3 = 175/3, d becomes (2 * 50 + 175/3) / 3 = 475/9, and j is 3k −
        // 2d = 625/9.
        const KdjLines k = kdj(Series{10, 10, 12}, Series{10, 10, 8}, Series{10, 10, 11}, 2);
        QTest::newRow("kdj k, flat first window") << k.k << Series{NaN, 50, 175.0 / 3};
        QTest::newRow("kdj d") << k.d << Series{NaN, 50, 475.0 / 9};
        QTest::newRow("kdj j") << k.j << Series{NaN, 50, 625.0 / 9};
        // The changes are +1, −1, +1. The first two average to a gain and a loss of 0.5 each,
        // which reads 50. Then the gain becomes (0.5 + 1) / 2 = 0.75 and the loss (0.5 + 0) / 2 =
        // 0.25, a ratio of 3, which reads 75.
        QTest::newRow("rsi wilder") << rsi(Series{1, 2, 1, 2}, 2) << Series{NaN, NaN, 50, 75};
        QTest::newRow("rsi rising") << rsi(Series{1, 2, 3, 4}, 2) << Series{NaN, NaN, 100, 100};
        // No loss reads 100 even when there was no gain either, so a flat chart gives neither NaN
        // nor 50.
        QTest::newRow("rsi flat") << rsi(Series{5, 5, 5, 5}, 2) << Series{NaN, NaN, 100, 100};
        // The shortest input that gives period 6 a value: six changes with five gains and one
        // loss, so a ratio of 5 and about 83.33.
        QTest::newRow("rsi 7 closes period 6")
            << rsi(Series{1, 2, 3, 2, 3, 4, 5}, 6) << Series{NaN, NaN, NaN, NaN, NaN, NaN, 100 - 100 / (5.0 / 1 + 1)};
        // In the second row the range itself is only 1, but its low lies 3 below the close before,
        // 9, and the largest distance counts.
        QTest::newRow("true range with gap") << trueRange(Series{10, 7}, Series{8, 6}, Series{9, 6.5}) << Series{2, 3};
        QTest::newRow("true range, close before above the high")
            << trueRange(Series{10, 7}, Series{8, 6}, Series{9.5, 6.5}) << Series{2, 3.5};
        QTest::newRow("true range, close before inside the row")
            << trueRange(Series{10, 9}, Series{8, 6}, Series{7, 6.5}) << Series{2, 3};
        QTest::newRow("true range passes over a NaN close")
            << trueRange(Series{10, 9, 8}, Series{8, 6, 7}, Series{NaN, NaN, 7.5}) << Series{2, 3, 1};
        // The true ranges are 2, 2 and 4: the first average is 2 and the next (2 + 4) / 2 = 3.
        QTest::newRow("atr") << atr(Series{5, 6, 9}, Series{3, 4, 5}, Series{4, 5, 6}, 2) << Series{NaN, 2, 3};
        QTest::newRow("cci") << cci(Series{1, 3}, Series{1, 3}, Series{1, 3}, 2) << Series{NaN, 1 / 0.015};
        QTest::newRow("cci flat") << cci(Series{2, 2}, Series{2, 2}, Series{2, 2}, 2) << Series{NaN, 0};
        QTest::newRow("bias") << bias(Series{1, 3}, 2) << Series{NaN, 50};
        // The average of −1 and 1 is 0, and a distance relative to zero has no value, so the entry
        // is NaN and not infinite.
        QTest::newRow("bias over zero average") << bias(Series{-1, 1}, 2) << Series{NaN, NaN};
        // The window spans 8 to 12 and closes at 11, one below the high out of four: −25. A window
        // without a span reads −50, the middle of the scale, as the next row shows.
        QTest::newRow("williams") << williamsR(Series{12, 11}, Series{8, 9}, Series{10, 11}, 2) << Series{NaN, -25};
        QTest::newRow("williams flat") << williamsR(Series{3, 3}, Series{3, 3}, Series{3, 3}, 2) << Series{NaN, -50};
        // A later NaN high never replaces the window's highest high.
        QTest::newRow("williams skips NaN high")
            << williamsR(Series{12, NaN}, Series{8, 9}, Series{10, 11}, 2) << Series{NaN, -25};
        QTest::newRow("kdj skips equal and NaN lows")
            << kdj(Series{10, 10}, Series{8, NaN}, Series{9, 9}, 2).k << Series{NaN, (100 + 50.0) / 3};
        // A NaN inside the window is passed over and the numbers after it still count; a window that
        // starts at a NaN has none. The window's highest and lowest lost the numbers past a NaN.
        const Series highs{10, 11, NaN, 14, 12}, eights(5, 8), tens(5, 10);
        // The window of row 3 is 10, 11, NaN, 14, so the highest is 14 and the result −(14 − 10) /
        // (14 − 8) * 100 = −66.67. Row 4 still holds the 14 and reads the same.
        QTest::newRow("williams, NaN high inside the window")
            << williamsR(highs, eights, tens, 4) << Series{NaN, NaN, NaN, -200.0 / 3, -200.0 / 3};
        // `Series(5, 12)` with parentheses is five entries of 12; braces would make the two
        // entries 5 and 12.
        QTest::newRow("williams, NaN low inside the window")
            << williamsR(Series(5, 12), Series{8, 7, NaN, 4, 6}, tens, 4) << Series{NaN, NaN, NaN, -25, -25};
        // Row 1 starts at 12 and passes over the NaN; row 2 starts at the NaN and has no value;
        // row 3 starts at 14 and is defined again.
        QTest::newRow("williams, a window that starts at a NaN high")
            << williamsR(Series{12, NaN, 14, 13}, Series(4, 8), Series(4, 10), 2) << Series{NaN, -50, NaN, -200.0 / 3};
        // Both windows put the close a third of the way up, 33.33. From 50, k goes to (100 +
        // 33.33) / 3 = 400/9 and then to (800/9 + 33.33) / 3 = 1100/27.
        QTest::newRow("kdj k, NaN high inside the window")
            << kdj(highs, eights, tens, 4).k << Series{NaN, NaN, NaN, 400.0 / 9, 1100.0 / 27};
        // The average is a running one: once a NaN has entered it every later row is NaN. It came
        // back once the NaN had left the window.
        QTest::newRow("cci stays NaN after a NaN")
            << cci(Series{1, 3, NaN, 5, 7, 9}, Series{1, 3, NaN, 5, 7, 9}, Series{1, 3, NaN, 5, 7, 9}, 2)
            << Series{NaN, 1 / 0.015, NaN, NaN, NaN, NaN};
        QTest::newRow("cci, a NaN before the first window")
            << cci(Series{NaN, 1, 3, 5}, Series{NaN, 1, 3, 5}, Series{NaN, 1, 3, 5}, 2) << Series{NaN, NaN, NaN, NaN};
        // With no volume to weigh by, the closes from the start row on are averaged plainly: 4,
        // then (4 + 6) / 2, then (4 + 6 + 8) / 3.
        QTest::newRow("average price without volume")
            << averagePrice(Series{1, 2, 3, 4, 6, 8}, Series{0, 0, 0, 0, 0, 0}, 3) << Series{NaN, NaN, NaN, 4, 5, 6};
        // (10 * 1 + 20 * 3) / 4 = 17.5; the row with volume 0 adds nothing to either sum.
        QTest::newRow("average price weighted, zero volume keeps it")
            << averagePrice(Series{10, 20, 30}, Series{1, 3, 0}, 0) << Series{10, 17.5, 17.5};
        // The NaN close leaves a NaN in its own row only and stays out of the sums, so row 2 gives
        // (10 + 20) / 2 = 15. The last row has no volume entry and counts as one without volume,
        // which keeps 15.
        QTest::newRow("average price skips NaN close and short volume list")
            << averagePrice(Series{10, NaN, 20, 40}, Series{1, 1, 1}, 0) << Series{10, NaN, 15, 15};
    }
    void handChecked() {
        QFETCH(Series, actual);
        QFETCH(Series, expected);
        QVERIFY2(closeSeries(actual, expected), show(actual) + " != " + show(expected));
    }

    // A climb to 7, then a drop to 0.5, takes the stop through its start, one rising step, the
    // reversal and the first falling row. In that last row the stop would move down from 7 towards
    // the low, but the two highs before it are 7 and 5, so it stays at 7.
    void parabolicSarFollowsAndReverses() {
        const Series highs{2, 3, 4, 5, 6, 7, 5, 4};
        const Series lows{1, 2, 3, 4, 5, 6, 0.5, 0.4};
        const std::vector<SarPoint> sar = parabolicSar(highs, lows);
        QCOMPARE(sar.size(), size_t(8));
        // The rows without a value still carry a direction. They are tested by `isnan`, since
        // comparing them with a NaN point would not tell.
        for (int i = 0; i < 4; ++i) QVERIFY(sar[i].rising && std::isnan(sar[i].value));
        // The first stop of a rising chart is the lowest low so far, 1; the falling chart below
        // mirrors this with its highest high, 9.
        QCOMPARE(sar[4], (SarPoint{true, 1}));
        QCOMPARE(sar[5].rising, true);
        // The step is 0.02 of the way from the stop at 1 to the highest high of the rows before,
        // 6, which gives 1.1.
        QCOMPARE(sar[5].value, 1 + 0.02 * (6 - 1.0));
        // Row 6 falls through the stop: reversal at the extreme point 7.
        QCOMPARE(sar[6], (SarPoint{false, 7}));
        // Falling again from 7: the stop is lifted to the highs of the two rows before.
        QCOMPARE(sar[7], (SarPoint{false, 7}));

        // One row short of the first value: the result keeps its length, but no point has a stop.
        const std::vector<SarPoint> four = parabolicSar(Series{2, 3, 4, 5}, Series{1, 2, 3, 4});
        QCOMPARE(four.size(), size_t(4));
        for (const SarPoint& p : four) QVERIFY(p.rising && std::isnan(p.value));
        const std::vector<SarPoint> falling = parabolicSar(Series{9, 8, 7, 6, 5}, Series{8, 7, 6, 5, 4});
        QCOMPARE(falling[4], (SarPoint{false, 9}));
    }

    // After moving prices, a window of equal closes has bands exactly on the middle, at any price.
    void bollIsExactOnAFlatWindow_data() {
        QTest::addColumn<Series>("closes");
        // The last three closes are equal and the test uses period 3, so the final window is flat
        // while the ones before it are not.
        QTest::newRow("after a move") << Series{3000.1, 2999.7, 3000.3, 3000.3, 3000.3, 3000.3};
        QTest::newRow("high prices") << Series{1e9 + 0.7, 1e9 + 0.1, 1e9 + 0.1, 1e9 + 0.1, 1e9 + 0.1};
        QTest::newRow("flat from the start, long") << Series(50, 12.34);
    }
    void bollIsExactOnAFlatWindow() {
        QFETCH(Series, closes);
        const BollLines b = boll(closes, 3);
        const size_t last = closes.size() - 1;
        // `QCOMPARE` compares doubles with a relative tolerance, which shrinks to nothing against
        // 0.0, so this holds only when both bands are the same number.
        QCOMPARE(b.upper[last] - b.lower[last], 0.0);
        QCOMPARE(b.upper[last], b.middle[last]);
    }

    void movingAverageCarriesItsRunningSum() {
        // The running sums are carried forward, never re-summed per window: the same values as summing
        // in order, up to rounding.
        const Series values{0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
        const Series ma = movingAverage(values, 3);
        double sum = 0.1 + 0.2 + 0.3;
        QCOMPARE(ma[2], sum / 3);
        for (size_t j = 3; j < values.size(); ++j) {
            // The entering value less the leaving one is added as a single difference, so the sum
            // for row 3 gains 0.4 − 0.1. `QCOMPARE` forgives the last digits if the order of
            // additions differs.
            sum += values[j] - values[j - 3];
            QCOMPARE(ma[j], sum / 3);
        }
        // No tolerance here: the middle band has to be the very numbers the moving average gives,
        // with NaN in the same rows.
        QVERIFY(sameSeries(boll(values, 3).middle, ma));
    }

    // A list function gives, bit for bit, what its step gives fed one row at a time (the data source
    // extends its lines that way), over more rows than the list functions take at once and through a
    // flat stretch.
    void listEqualsItsStepRowByRow_data() {
        QTest::addColumn<Line>("list");
        QTest::addColumn<Line>("stepped");
        QTest::addColumn<int>("period");
        // Turns a step type into a `Line`: `makeStep` builds the step for a period and `value`
        // feeds it one row and picks the number to compare. A new step is made on every call, so
        // no state passes from one table row to the next.
        const auto byRow = [](auto makeStep, auto value) {
            return Line([makeStep, value](const Rows& r, int n) {
                auto step = makeStep(n);
                Series out;
                for (size_t row = 0; row < r.closes.size(); ++row) out.push_back(value(step, r, row));
                return out;
            });
        };
        const Line ma = [](const Rows& r, int n) { return movingAverage(r.closes, n); };
        const Line maStep = byRow([](int n) { return steps::MovingAverageStep(n); },
                                  [](auto& s, const Rows& r, size_t row) { return s.next(r.closes, row); });
        const Line biasLine = [](const Rows& r, int n) { return bias(r.closes, n); };
        const Line biasStep = byRow([](int n) { return steps::BiasStep(n); },
                                    [](auto& s, const Rows& r, size_t row) { return s.next(r.closes, row); });
        const Line bollUpper = [](const Rows& r, int n) { return boll(r.closes, n).upper; };
        // The step is given its multiplier, 2, while the list function uses its default. The two
        // have to stay the same for this comparison to hold.
        const Line bollStep =
            byRow([](int n) { return steps::BollStep(n, 2); },
                  [](auto& s, const Rows& r, size_t row) { return s.next(r.closes, row).upper; });
        const Line cciLine = [](const Rows& r, int n) { return cci(r.highs, r.lows, r.closes, n); };
        const Line cciStep =
            byRow([](int n) { return steps::CciStep(n); },
                  [](auto& s, const Rows& r, size_t row) { return s.next(r.highs, r.lows, r.closes, row); });
        const Line wr = [](const Rows& r, int n) { return williamsR(r.highs, r.lows, r.closes, n); };
        const Line wrStep =
            byRow([](int n) { return steps::WilliamsRStep(n); },
                  [](auto& s, const Rows& r, size_t row) { return s.next(r.highs, r.lows, r.closes, row); });
        const Line kdjK = [](const Rows& r, int n) { return kdj(r.highs, r.lows, r.closes, n).k; };
        const Line kdjStep = byRow(
            [](int n) { return steps::KdjStep(n); },
            [](auto& s, const Rows& r, size_t row) { return s.next(r.highs, r.lows, r.closes, row).k; });
        const Line tr = [](const Rows& r, int) { return trueRange(r.highs, r.lows, r.closes); };
        // The true range needs only the rows themselves and keeps nothing between calls, so a
        // plain 0 takes the place of the step object.
        const Line trStep = byRow([](int) { return 0; },
                                  [](int, const Rows& r, size_t row) {
                                      return steps::trueRangeAt(r.highs, r.lows, r.closes, row);
                                  });
        // Lengths that are multiples of four and lengths that are not, from a single row up to 20.
        // All of them are shorter than the flat stretch of 30 rows, so each also meets windows
        // that are flat throughout.
        for (int n : {1, 3, 4, 7, 14, 20}) {
            const QByteArray at = " " + QByteArray::number(n);
            QTest::newRow("ma" + at) << ma << maStep << n;
            QTest::newRow("bias" + at) << biasLine << biasStep << n;
            QTest::newRow("boll" + at) << bollUpper << bollStep << n;
            QTest::newRow("cci" + at) << cciLine << cciStep << n;
            QTest::newRow("williams" + at) << wr << wrStep << n;
            QTest::newRow("kdj" + at) << kdjK << kdjStep << n;
        }
        QTest::newRow("true range") << tr << trStep << 0;
    }
    void listEqualsItsStepRowByRow() {
        QFETCH(Line, list);
        QFETCH(Line, stepped);
        QFETCH(int, period);
        Rows rows;
        rows.closes = walk(300, 3000, 13);
        // Rows 100 to 129 share one close. With period 20 the windows ending at rows 119 to 129
        // lie wholly inside, and those around them enter and leave the stretch.
        std::fill(rows.closes.begin() + 100, rows.closes.begin() + 130, 3001.5);
        for (size_t i = 0; i < rows.closes.size(); ++i) {
            const bool flat = i >= 100 && i < 130;
            // High and low drop their distance from the close here, so the highest equals the
            // lowest and the indicators that divide by that span have to take their flat case.
            rows.highs.push_back(flat ? rows.closes[i] : rows.closes[i] * 1.01);
            rows.lows.push_back(flat ? rows.closes[i] : rows.closes[i] * 0.985);
        }
        const Series expected = stepped(rows, period);
        const Series actual = list(rows, period);
        QCOMPARE(actual.size(), expected.size());
        for (size_t row = 0; row < expected.size(); ++row)
            QVERIFY2(sameBits(actual[row], expected[row]), qPrintable(QStringLiteral("row %1: %2 != %3")
                                                                          .arg(row)
                                                                          .arg(actual[row], 0, 'g', 17)
                                                                          .arg(expected[row], 0, 'g', 17)));
    }

    // The sliding highest and lowest give, row by row, exactly what a scan of the whole window gives.
    void windowExtremesEqualAFullScan_data() {
        QTest::addColumn<Series>("values");
        QTest::addColumn<int>("period");
        QTest::newRow("random walk") << walk(300, 3000, 9) << 14;
        QTest::newRow("random walk, period 1") << walk(40, 50, 3) << 1;
        QTest::newRow("random walk, long period") << walk(300, 10, 5) << 60;
        QTest::newRow("flat") << Series(30, 12.5) << 5;
        QTest::newRow("rising") << Series{1, 2, 3, 4, 5, 6, 7, 8, 9} << 4;
        QTest::newRow("falling") << Series{9, 8, 7, 6, 5, 4, 3, 2, 1} << 4;
        QTest::newRow("plateaus of equal extremes") << Series{1, 3, 3, 2, 3, 1, 1, 3, 1, 1, 1, 2} << 3;
        // Zeros of either sign compare equal, so the result depends on which of the tied entries
        // is kept. `sameBits` makes that choice part of the check.
        QTest::newRow("signed zeros") << Series{0.0, -0.0, 0.0, -0.0, -0.0, 0.0, 0.0} << 3;
        QTest::newRow("fewer rows than the period") << Series{4, 2, 5} << 6;
        QTest::newRow("rows equal the period") << Series{4, 2, 5, 1} << 4;
        // With period 3 the window of row 3 is NaN, 7, 2 and so has no value, while that of row 2
        // is 5, NaN, 7 and gives 7 and 5.
        QTest::newRow("NaN inside and at window starts")
            << Series{5, NaN, 7, 2, NaN, NaN, 1, 9, 3, NaN, 4} << 3;
        QTest::newRow("NaN first") << Series{NaN, 1, 2, 3, 2, 1} << 2;
        // A window past a block's NaN: the numbers after the NaN in that block still count.
        QTest::newRow("NaN inside a block, a higher number after it") << Series{5, 6, NaN, 9, 1, 5, 5, 5, 5} << 4;
        QTest::newRow("NaN inside a block, a lower number after it") << Series{5, 4, NaN, 1, 9, 5, 5, 5, 5} << 4;
        QTest::newRow("NaN inside a long block") << Series{3, 8, 2, NaN, 1, 9, NaN, 4, 6, 5, 7, 2, 8, 3} << 7;
    }
    void windowExtremesEqualAFullScan() {
        QFETCH(Series, values);
        QFETCH(int, period);
        // The objects carry state from row to row, so each table row gets its own pair, fed every
        // row in order.
        steps::WindowHighest highest(period);
        steps::WindowLowest lowest(period);
        for (size_t row = 0; row < values.size(); ++row) {
            // Until a full window is there it starts at row 0: with period 3, row 1 scans rows 0
            // to 1 and row 4 scans rows 2 to 4. The comparison comes first because the unsigned
            // subtraction would otherwise wrap.
            const size_t from = row + 1 >= size_t(period) ? row + 1 - size_t(period) : 0;
            const double high = highest.next(values, row);
            const double low = lowest.next(values, row);
            QVERIFY2(sameBits(high, steps::highestOf(values, from, row)), qPrintable(QString::number(row)));
            QVERIFY2(sameBits(low, steps::lowestOf(values, from, row)), qPrintable(QString::number(row)));
        }
    }

    // The list functions built on the sliding extremes agree with the window scanned row by row.
    void williamsRAndKdjFollowTheWindowExtremes() {
        const Series closes = walk(200, 3000, 21);
        Series highs, lows;
        for (double c : closes) {
            highs.push_back(c * 1.01);
            lows.push_back(c * 0.985);
        }
        const int n = 9;
        const Series wr = williamsR(highs, lows, closes, n);
        const KdjLines lines = kdj(highs, lows, closes, n);
        // The smoothing starts at 50 and carries on from row to row, so the loop has to begin at
        // the first full window and must not skip a row.
        double k = 50;
        for (size_t row = n - 1; row < closes.size(); ++row) {
            const double high = steps::highestOf(highs, row + 1 - n, row);
            const double low = steps::lowestOf(lows, row + 1 - n, row);
            QCOMPARE(wr[row], -(high - closes[row]) / (high - low) * 100);
            // Two parts of the old k and one part of the new reading, the close's place between
            // lowest and highest in percent.
            k = (2 * k + (closes[row] - low) / (high - low) * 100) * (1.0 / 3);
            QCOMPARE(lines.k[row], k);
        }
    }

    // The commodity channel index of every window equals the plainly summed one, up to rounding.
    void cciEqualsThePlainSums_data() {
        QTest::addColumn<Series>("typical");
        QTest::addColumn<int>("period");
        QTest::newRow("random walk") << walk(200, 3000, 17) << 14;
        QTest::newRow("period not a multiple of four") << walk(60, 25, 4) << 7;
        QTest::newRow("period 4") << walk(60, 25, 8) << 4;
        QTest::newRow("high prices") << walk(80, 1e7, 2) << 20;
        // Only the last row, 13, has a value here; with five rows for the same period there is
        // none, and the test then asks for NaN throughout.
        QTest::newRow("rows equal the period") << walk(14, 3000, 6) << 14;
        QTest::newRow("fewer rows than the period") << walk(5, 3000, 6) << 14;
        // A single price has no spread, so every row is expected to read 0.
        QTest::newRow("period 1") << walk(10, 3000, 6) << 1;
    }
    void cciEqualsThePlainSums() {
        QFETCH(Series, typical);
        QFETCH(int, period);
        // Equal high, low and close make the typical price the value itself.
        const Series actual = cci(typical, typical, typical, period);
        QCOMPARE(actual.size(), typical.size());
        for (size_t row = 0; row < typical.size(); ++row) {
            // Rows before the first full window must be NaN. Leaving them here also keeps the
            // start index in `plainCci` from wrapping below zero.
            if (row + 1 < size_t(period)) {
                QVERIFY(std::isnan(actual[row]));
                continue;
            }
            const double expected = plainCci(typical, row, period);
            QVERIFY2(std::abs(actual[row] - expected) <= 1e-9 * std::max(1.0, std::abs(expected)),
                     qPrintable(QStringLiteral("row %1: %2 != %3")
                                    .arg(row)
                                    .arg(actual[row], 0, 'g', 17)
                                    .arg(expected, 0, 'g', 17)));
        }
    }

    // At high prices with small moves the index keeps its digits: within 1e-10 of a long-double
    // reference over the same typical prices (an index below 1 in size counted as 1), however long the
    // series.
    void cciIsExactAtHighPrices_data() {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("tick");
        QTest::addColumn<int>("period");
        QTest::newRow("1e5, half a unit") << 1e5 << 0.5 << 14;
        QTest::newRow("1e5, hundredths") << 1e5 << 0.01 << 20;
        QTest::newRow("1e6, period 5") << 1e6 << 1.0 << 5;
        QTest::newRow("3000, a cent") << 3000.0 << 0.01 << 14;
    }
    void cciIsExactAtHighPrices() {
        QFETCH(double, level);
        QFETCH(double, tick);
        QFETCH(int, period);
        // The length is the point: rounding errors left behind in a running sum would pile up over
        // 20000 rows and show against a reference that starts afresh in each window.
        const Rows rows = tickWalk(20000, level, tick, 7);
        const Series actual = cci(rows.highs, rows.lows, rows.closes, period);
        Series typical;
        for (size_t row = 0; row < rows.closes.size(); ++row)
            typical.push_back(steps::typicalPriceAt(rows.highs, rows.lows, rows.closes, row));
        double worst = 0;
        for (size_t last = size_t(period) - 1; last < typical.size(); ++last) {
            // Distances to the window's first price: the reference itself must not lose digits.
            const size_t from = last + 1 - size_t(period);
            long double sum = 0;
            // Prices this close together subtract without rounding in double, so the sums hold
            // only small, exact distances and not large prices that use up the digits.
            for (size_t i = from; i <= last; ++i) sum += typical[i] - typical[from];
            const long double mean = sum / period;
            long double deviation = 0;
            for (size_t i = from; i <= last; ++i) deviation += std::fabs(typical[i] - typical[from] - mean);
            deviation /= period;
            const long double expected = (typical[last] - typical[from] - mean) / (0.015L * deviation);
            // An expected index of 100 is judged by its relative error and one of 0.2 by its
            // absolute error, since near zero a relative measure would blow up tiny differences.
            worst = std::max(worst, double(std::fabs(actual[last] - expected) / std::max(1.0L, std::fabs(expected))));
        }
        QVERIFY2(worst <= 1e-10, qPrintable(QString::number(worst)));
    }

    // The bands lie two deviations from the middle, the deviation within 1e-8 of the band's width from a
    // long-double reference: at any price level and after a large move followed by a quiet stretch.
    void bollDeviationIsExact_data() {
        QTest::addColumn<Series>("closes");
        QTest::addColumn<int>("period");
        QTest::newRow("random walk") << walk(5000, 3000, 11) << 20;
        QTest::newRow("high prices, small moves") << tickWalk(5000, 1e5, 0.01, 5).closes << 20;
        // 200 closes around 100 are followed by 800 around 250 that move by at most 0.00005 a row.
        // Whatever the jump leaves behind in a running figure would be huge beside the deviation
        // of the quiet part.
        Series moved = walk(200, 100, 3);
        const Series quiet = tickWalk(800, 250, 1e-4, 9).closes;
        moved.insert(moved.end(), quiet.begin(), quiet.end());
        QTest::newRow("a move, then quiet") << moved << 7;
    }
    void bollDeviationIsExact() {
        QFETCH(Series, closes);
        QFETCH(int, period);
        const BollLines lines = boll(closes, period);
        double worst = 0;
        for (size_t last = size_t(period) - 1; last < closes.size(); ++last) {
            const size_t from = last + 1 - size_t(period);
            long double sum = 0;
            for (size_t i = from; i <= last; ++i) sum += closes[i] - closes[from];
            const long double mean = sum / period;
            long double squares = 0;
            for (size_t i = from; i <= last; ++i) squares += std::pow(closes[i] - closes[from] - mean, 2);
            // From the lower band to the upper one is four deviations, two on each side of the
            // middle.
            const long double width = 4 * std::sqrt(squares / period);
            // The error is taken relative to the width with no lower limit, so the closes in the
            // table must not contain a flat window, whose width is 0.
            worst = std::max(worst, double(std::fabs((lines.upper[last] - lines.lower[last]) - width) / width));
        }
        QVERIFY2(worst <= 1e-8, qPrintable(QString::number(worst)));
    }

    // The step keeps only the last typical prices; fed row by row it still gives the list's values bit
    // for bit, through a flat stretch, long past its first trims, and into the NaN that a price
    // that is no number leaves in every later row.
    void cciStepEqualsTheListThroughANaN() {
        Rows rows = tickWalk(400, 1e5, 0.5, 3);
        // Only the close of row 350 is NaN; its high and low stay numbers, and that is enough to
        // spoil the row's typical price.
        rows.closes[350] = NaN;
        // All three lists are set to the same price for rows 250 to 279, so that the typical price
        // is flat too and not just the close.
        std::fill(rows.closes.begin() + 250, rows.closes.begin() + 280, 1e5);
        std::fill(rows.highs.begin() + 250, rows.highs.begin() + 280, 1e5);
        std::fill(rows.lows.begin() + 250, rows.lows.begin() + 280, 1e5);
        for (int n : {1, 5, 14}) {
            const Series list = cci(rows.highs, rows.lows, rows.closes, n);
            steps::CciStep step(n);
            for (size_t row = 0; row < rows.closes.size(); ++row)
                QVERIFY2(sameBits(step.next(rows.highs, rows.lows, rows.closes, row), list[row]),
                         qPrintable(QStringLiteral("period %1 row %2").arg(n).arg(row)));
            // Row 279 ends the flat stretch, and even the longest period, 14, lies wholly inside
            // it.
            QCOMPARE(list[279], 0.0);
            QVERIFY(!std::isnan(list[349]));
            // The window of this row starts at 351 and no longer holds the NaN: with period 14 it
            // covers rows 351 to 364. The value is still NaN because the running sum has taken it
            // in.
            QVERIFY(std::isnan(list[350 + size_t(n)]));
            QVERIFY(std::isnan(list.back()));
        }
    }

    // A window of equal typical prices reads exactly 0 at any price, after moves.
    void cciIsZeroOnAFlatWindow_data() {
        QTest::addColumn<Series>("typical");
        // The last five values are equal and the test uses period 5, so only the final window is
        // flat.
        QTest::newRow("after a move") << Series{3000.1, 2999.7, 3000.3, 3000.3, 3000.3, 3000.3, 3000.3};
        QTest::newRow("high prices") << Series{1e9 + 0.7, 1e9 + 0.3, 1e9 + 0.1, 1e9 + 0.1,
                                               1e9 + 0.1, 1e9 + 0.1, 1e9 + 0.1};
    }
    void cciIsZeroOnAFlatWindow() {
        QFETCH(Series, typical);
        const Series line = cci(typical, typical, typical, 5);
        // Against 0.0 `QCOMPARE` leaves no tolerance, so a tiny remainder from the earlier moves
        // would fail.
        QCOMPARE(line.back(), 0.0);
    }
};

// Runs the tests under a `QCoreApplication`, so no display is needed. The class with `Q_OBJECT` is
// declared in a source file, which is why its generated moc code has to be included after it.
QTEST_GUILESS_MAIN(IndicatorsTest)
#include "test_indicators.moc"
