/*
 * Checks the kline value types: reading and writing bars as JSON, the trend of a row, enum texts,
 * price digits and steps, metrics, marks and indicator parameters. Bars are read along two paths,
 * KlineBar::fromJson and the local barByMembers, and compareOutcomes demands the same bar or the
 * same error message from both. Table-driven tests come in pairs: the slot ending in _data fills
 * the rows, and Qt Test then runs the slot of the same name once per row. The slots share nothing
 * but the constant default parameter text, so they can run in any order.
 */
#include <QtTest>

#include <QDirIterator>
#include <QFile>
#include <cmath>
#include <limits>
#include <variant>

#include "kline/model/chart_marks.h"
#include "kline/model/chart_options.h"
#include "kline/model/extra_metric.h"
#include "kline/model/indicator_params.h"
#include "kline/model/kline_bar.h"
#include "kline/model/price_digits.h"
#include "kline/model/price_step.h"
#include "kline/model/vl_period.h"

using namespace vl;

// Lets std::optional<QString> serve as a test column type, so that paramsDecode can tell an absent
// text from an empty one. The macro specialises a Qt template and has to stay at global scope,
// outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

Json json(const char* text) { return parseJson(QByteArray(text)); }

// A bar read member by member through the reader kit: what the one-pass bar reader must match.
KlineBar barByMembers(const Json& json) {
    // The order of the reads below matters. Each may throw, so with two faults the earlier read
    // decides the message: for {"o":"x", ... "d":7} the error is about "o". Reordering them
    // changes which error the one-pass reader is held to.
    KlineBar bar;
    bar.index = jstrict::integer(json, "i");
    bar.open = jstrict::num(json, "o");
    bar.high = jstrict::num(json, "h");
    bar.low = jstrict::num(json, "l");
    bar.close = jstrict::num(json, "c");
    // From here on the members may be missing or null, so the lenient readers are used: numbers
    // fall back to 0 and the optionals stay empty. A value of the wrong type, such as a text
    // volume, is still an error.
    bar.volume = jr::num(json, "v");
    bar.amount = jr::num(json, "a");
    bar.date = jr::optStr(json, "d");
    bar.benchmark = jr::optNum(json, "x");
    bar.groups = jr::integer(json, "g");
    bar.extra = jr::optNum(json, "e");
    return bar;
}

// The bar, or the message of the error it throws.
using BarOutcome = std::variant<KlineBar, std::string>;
// Turns a reader's result into a value that can be compared, whether it returned or threw. Only
// JsonReadError is caught; an exception of another type passes through and ends the test instead
// of being taken for an outcome.
template <class Read>
BarOutcome outcome(Read read, const Json& json) {
    try {
        return read(json);
    } catch (const JsonReadError& e) {
        return std::string(e.what());
    }
}

// Runs both readers on the same JSON. Variants compare equal only when they hold the same
// alternative with equal content, so a bar never matches an error, and two errors match only if
// their texts are the same. QFAIL returns from this helper alone: a loop in the caller goes on to
// its next bar, with the failure recorded.
void compareOutcomes(const Json& json) {
    const BarOutcome fast = outcome(KlineBar::fromJson, json);
    const BarOutcome reference = outcome(barByMembers, json);
    if (fast != reference) QFAIL(qPrintable(QStringLiteral("bar read differs: ") + QString::fromUtf8(dumpJson(json))));
}

// Every object holding "o" and "c" anywhere inside `json`.
void collectBars(const Json& json, QList<Json>& out) {
    // Only "o" and "c" are asked for, so an object lacking other members is collected too; both
    // readers must then report the same error for it. A match is still searched further down, as
    // bars may sit inside it.
    if (json.is_object() && json.contains("o") && json.contains("c")) out.push_back(json);
    if (json.is_structured())
        for (const Json& child : json) collectBars(child, out);
}

// Nineteen periods in the order encode() writes them: three for ma, three for ema, one for boll,
// two for rsi, one each for kdj, atr, cci and wr, three for bias and three for macd.
const QString kDefaultParams = QStringLiteral("5,10,20,5,10,20,20,6,12,9,14,14,14,6,12,24,12,26,9");

}  // namespace

class KlineModelTest : public QObject {
    Q_OBJECT
private slots:
    void barReadsMinimalJsonAndWritesAllKeys() {
        const KlineBar bar = KlineBar::fromJson(json(R"({"i":0,"o":10,"h":11,"l":9,"c":10.5})"));
        QCOMPARE(bar, KlineBar(0, 10, 11, 9, 10.5));
        QCOMPARE(bar.volume, 0.0);
        QVERIFY(!bar.date && !bar.benchmark && !bar.extra);
        // The comparison is on the exact bytes, so it fixes more than the values: the order of the
        // keys, the ".0" on whole prices and an explicit null for each absent optional. Changing
        // any of these in toJson breaks this check even if the bar still reads back well.
        QCOMPARE(dumpJson(bar.toJson()),
                 QByteArray(R"({"i":0,"o":10.0,"h":11.0,"l":9.0,"c":10.5,"v":0.0,"a":0.0,"d":null,"x":null,"g":0,"e":null})"));
    }

    void barRoundTripsEveryField() {
        // Every field gets a value other than its default, so a field forgotten in writing or
        // reading comes back as 0 or empty and breaks the equality. Equal bars must also hash
        // alike, or they would be lost as keys in a QHash.
        const KlineBar bar(7, 1.5, 2.5, 1.25, 2, 300, 4500.5, QStringLiteral("2020-01-02"), 1.02, 5, -3);
        const KlineBar back = KlineBar::fromJson(parseJson(dumpJson(bar.toJson())));
        QCOMPARE(back, bar);
        QCOMPARE(qHash(back), qHash(bar));
    }

    void barTruncatesIntegersAndReadsGroupBits() {
        // An index of 3.7 is cut to 3, not rounded to 4. The group value 5 is 1 + 4, the week and
        // day bits, while the month bit 2 is clear; a null "x" reads like a missing one.
        const KlineBar bar = KlineBar::fromJson(json(R"({"i":3.7,"o":1,"h":1,"l":1,"c":1,"g":5,"x":null})"));
        QCOMPARE(bar.index, 3);
        QVERIFY(bar.startsWeek());
        QVERIFY(bar.startsDay());
        QVERIFY(!bar.startsMonth());
        QVERIFY(!bar.benchmark);
    }

    void barRejectsBadJson_data() {
        QTest::addColumn<QString>("text");
        // Each row breaks one rule: a required member is missing, null or text, an optional one
        // has the wrong type, or the value is no object at all. Optional members may be left out,
        // but when present they have to be of their own type or null.
        QTest::newRow("missing index") << R"({"o":1,"h":1,"l":1,"c":1})";
        QTest::newRow("null close") << R"({"i":0,"o":1,"h":1,"l":1,"c":null})";
        QTest::newRow("text open") << R"({"i":0,"o":"1","h":1,"l":1,"c":1})";
        QTest::newRow("text volume") << R"({"i":0,"o":1,"h":1,"l":1,"c":1,"v":"9"})";
        QTest::newRow("number date") << R"({"i":0,"o":1,"h":1,"l":1,"c":1,"d":20200101})";
        QTest::newRow("not an object") << R"([1,2,3])";
    }
    void barRejectsBadJson() {
        QFETCH(QString, text);
        // All the texts are well-formed JSON, so the expected exception comes from reading the bar
        // and not from parsing the text.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, KlineBar::fromJson(parseJson(text.toUtf8())));
    }

    // The one-pass reader gives the same bar, or the same error, as reading member by member.
    void barReaderMatchesMemberReads_data() {
        QTest::addColumn<QString>("text");
        // The rows carry no expected result, because the member-by-member reader supplies it; a
        // new input shape needs just a name and a text. They mix valid bars, members in another
        // order, integers too large for the field, wrong types and top-level values that are not
        // objects.
        const char* rows[][2] = {
            {"every member", R"({"i":7,"o":1.5,"h":2.5,"l":1.25,"c":2,"v":300,"a":4500.5,"d":"2020-01-02","x":1.02,"g":5,"e":-3})"},
            {"members in another order", R"({"e":1,"c":2,"g":1,"x":0.5,"d":"2020-01-03","a":2,"v":1,"l":1,"h":3,"o":2,"i":4})"},
            {"only the required", R"({"i":0,"o":1,"h":1,"l":1,"c":1})"},
            {"nulls for optional", R"({"i":0,"o":1,"h":1,"l":1,"c":1,"v":null,"a":null,"d":null,"x":null,"g":null,"e":null})"},
            {"unknown and long keys", R"({"i":0,"o":1,"h":1,"l":1,"c":1,"oo":"x","z":[1,{"a":2}],"":3})"},
            {"real index truncates", R"({"i":-3.9,"o":1,"h":1,"l":1,"c":1,"g":2.5})"},
            {"huge index saturates", R"({"i":1e300,"o":1,"h":1,"l":1,"c":1,"g":-1e300})"},
            {"huge unsigned index", R"({"i":18446744073709551615,"o":1,"h":1,"l":1,"c":1})"},
            {"huge and tiny prices", R"({"i":0,"o":1e308,"h":-1e308,"l":5e-324,"c":-0.0,"v":-1e-300})"},
            {"missing index", R"({"o":1,"h":1,"l":1,"c":1})"},
            {"null index", R"({"i":null,"o":1,"h":1,"l":1,"c":1})"},
            {"missing low", R"({"i":0,"o":1,"h":1,"c":1})"},
            {"null close", R"({"i":0,"o":1,"h":1,"l":1,"c":null})"},
            {"text open", R"({"i":0,"o":"1","h":1,"l":1,"c":1})"},
            {"NaN as text", R"({"i":0,"o":"NaN","h":1,"l":1,"c":1})"},
            {"boolean high", R"({"i":0,"o":1,"h":true,"l":1,"c":1})"},
            {"text index", R"({"i":"0","o":1,"h":1,"l":1,"c":1})"},
            {"text volume", R"({"i":0,"o":1,"h":1,"l":1,"c":1,"v":"9"})"},
            {"number date", R"({"i":0,"o":1,"h":1,"l":1,"c":1,"d":20200101})"},
            {"array benchmark", R"({"i":0,"o":1,"h":1,"l":1,"c":1,"x":[1]})"},
            {"object groups", R"({"i":0,"o":1,"h":1,"l":1,"c":1,"g":{"w":1}})"},
            {"nested extra", R"({"i":0,"o":1,"h":1,"l":1,"c":1,"e":[[[1]]]})"},
            {"two faults, first wins", R"({"i":0,"o":"x","h":1,"l":1,"c":1,"d":7})"},
            {"not an object", R"([1,2,3])"},
            {"a number", R"(4)"},
            {"null", R"(null)"},
        };
        for (const auto& [name, text] : rows) QTest::newRow(name) << QString::fromUtf8(text);
    }
    void barReaderMatchesMemberReads() {
        QFETCH(QString, text);
        compareOutcomes(parseJson(text.toUtf8()));
    }

    void barReaderMatchesMemberReadsOverFixtures() {
        QList<Json> bars;
        // VL_STUB_FIXTURES_DIR comes from the build and must expand to a string literal, since
        // QStringLiteral accepts nothing else. Subdirectories are searched too, so a new JSON
        // fixture is picked up without touching this test.
        QDirIterator files(QStringLiteral(VL_STUB_FIXTURES_DIR), {QStringLiteral("*.json")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            collectBars(parseJson(file.readAll()), bars);
        }
        // Without this check a wrong or empty fixture directory would let the test pass with no
        // bar compared.
        QVERIFY(!bars.isEmpty());
        for (const Json& bar : bars) compareOutcomes(bar);
    }

    void barEqualityCoversEveryField() {
        const KlineBar a(1, 10, 11, 9, 10, 100, 1000);
        // The copy is reset to the original before each further change, so every inequality below
        // is caused by a single field.
        KlineBar b = a;
        QCOMPARE(a, b);
        b.amount = 1001;
        QVERIFY(a != b);
        b = a;
        // An extra of 0.0 is not the same as no extra, and an empty date below is not the same as
        // no date. Equality has to compare the optionals themselves and not their values with a
        // default filled in.
        b.extra = 0.0;
        QVERIFY(a != b);
        b = a;
        b.date = QString();
        QVERIFY(a != b);
    }

    void rowTrend_data() {
        QTest::addColumn<double>("open");
        QTest::addColumn<double>("close");
        QTest::addColumn<double>("previousClose");  // NaN: first row
        QTest::addColumn<VlBarTrend>("trend");
        // A table column of type double cannot be left out, so NaN marks the rows without a
        // previous bar; rowTrend turns it into a null pointer.
        const double none = std::numeric_limits<double>::quiet_NaN();
        // The previous close of 20 would point down, yet the result is up: open against close
        // decides first. The falling candle mirrors this with a previous close of 1.
        QTest::newRow("rising candle") << 10.0 << 11.0 << 20.0 << VlBarTrend::up;
        QTest::newRow("falling candle") << 11.0 << 10.0 << 1.0 << VlBarTrend::down;
        // With open equal to close the previous close decides: 10 after 9 is up, 10 after 11 is
        // down and 10 after 10 is flat. Without a previous bar there is nothing to compare with,
        // and the doji stays flat.
        QTest::newRow("doji after lower close") << 10.0 << 10.0 << 9.0 << VlBarTrend::up;
        QTest::newRow("doji after higher close") << 10.0 << 10.0 << 11.0 << VlBarTrend::down;
        QTest::newRow("doji after same close") << 10.0 << 10.0 << 10.0 << VlBarTrend::flat;
        QTest::newRow("first row doji") << 10.0 << 10.0 << none << VlBarTrend::flat;
        // Comparisons with NaN are false, so this bar counts as neither rising nor falling and is
        // settled like a doji: a close of 10 over the previous 9 gives up.
        QTest::newRow("open not a number") << none << 10.0 << 9.0 << VlBarTrend::up;
    }
    void rowTrend() {
        QFETCH(double, open);
        QFETCH(double, close);
        QFETCH(double, previousClose);
        QFETCH(VlBarTrend, trend);
        const KlineBar bar(1, open, 12, 8, close);
        const KlineBar previous(0, 10, 12, 8, previousClose);
        // A null pointer, not a bar with a NaN close, is how vlRowTrend is told that the row is
        // the first.
        QCOMPARE(vlRowTrend(bar, std::isnan(previousClose) ? nullptr : &previous), trend);
    }

    void enumNamesLabelsAndTextForms() {
        QCOMPARE(vlTextForm(VlBarTrend::flat), QStringLiteral("VlBarTrend.flat"));
        QCOMPARE(vlTextForm(VlPeriod::min15), QStringLiteral("VlPeriod.min15"));
        QCOMPARE(vlLabel(VlPeriod::month), QStringLiteral("月"));
        QCOMPARE(vlLabel(VlPeriod::min30), QStringLiteral("30分"));
        QCOMPARE(vlTextForm(VlOverlay::benchmark), QStringLiteral("VlOverlay.benchmark"));
        QCOMPARE(vlLabel(VlChartMode::timeshare), QStringLiteral("分时"));
        QCOMPARE(vlLabel(VlCandleStyle::hollow), QStringLiteral("空心"));
        QCOMPARE(vlLabel(VlPriceAxis::percent), QStringLiteral("百分比"));
        QCOMPARE(vlLabel(VlDrawTool::fib), QStringLiteral("黄金分割"));
        QCOMPARE(vlPointsNeeded(VlDrawTool::hLine), 1);
        QCOMPARE(vlInstruction(VlDrawTool::trend), QStringLiteral("点两下：先起点，再终点"));
        // The lookup goes by the enumerator's exact name, case included: "wr" is found while "WR"
        // gives no value rather than a default.
        QCOMPARE(vlFromName<VlSubIndicator>(u"wr"), std::optional(VlSubIndicator::wr));
        QCOMPARE(vlFromName<VlSubIndicator>(u"WR"), std::nullopt);
        QCOMPARE(vlEnumValues<VlSubIndicator>().size(), size_t(9));
    }

    void periodFamiliesAndFallback() {
        // vlWithin keeps a period that belongs to the given family and otherwise falls back, to
        // day among the daily periods and to min1 among the intraday ones. So min5 becomes day,
        // while week stays week.
        QCOMPARE(vlWithin(VlPeriod::min5, vlDailyPeriods()), VlPeriod::day);
        QCOMPARE(vlWithin(VlPeriod::week, vlDailyPeriods()), VlPeriod::week);
        QCOMPARE(vlWithin(VlPeriod::week, vlIntradayPeriods()), VlPeriod::min1);
        QVERIFY(!vlIsIntraday(VlPeriod::month));
        QVERIFY(vlIsIntraday(VlPeriod::min1));
        // The count is in base bars: 20 daily bars for a month, 15 one-minute bars for min15. The
        // aggregation tests expect groups of these lengths when no bar carries a start bit.
        QCOMPARE(vlBarsPer(VlPeriod::month), 20);
        QCOMPARE(vlBarsPer(VlPeriod::min15), 15);
    }

    // A session is written in thousandths once an open, high, low or close of its bars carries a
    // third decimal; prices in whole cents, binary noise and all, keep the usual rule. Its prices
    // step by a thousandth then, by a whole point when every one of them is whole, else by a cent.
    void priceDigitsFollowTheInstrumentsOwnPrices_data() {
        QTest::addColumn<QList<double>>("prices");  // open, high, low, close of one bar after another
        QTest::addColumn<bool>("thousandths");
        QTest::addColumn<double>("step");
        QTest::newRow("a share in cents") << QList<double>{56.19, 56.3, 55.0, 56.2} << false << 0.01;
        QTest::newRow("cents below 1") << QList<double>{0.5, 0.51, 0.49, 0.5} << false << 0.01;
        // 0.1 + 0.2 lies slightly above 0.3 in binary, so testing a price for an exact multiple of
        // 0.01 would wrongly find a third decimal here.
        QTest::newRow("cents with binary noise")
            << QList<double>{1.39, 0.1 + 0.2, 1.15 * 3, 4115.53} << false << 0.01;
        QTest::newRow("a fund's close") << QList<double>{1.39, 1.4, 1.38, 1.397} << true << 0.001;
        // Eight prices make two bars, and only the low of the second, 1.385, has a third decimal.
        // Looking at closes alone or at the first bar alone would miss it.
        QTest::newRow("a low in the second bar")
            << QList<double>{1.39, 1.4, 1.38, 1.39, 1.39, 1.4, 1.385, 1.39} << true << 0.001;
        QTest::newRow("a fourth decimal") << QList<double>{12.3456, 12.4, 12.3, 12.35} << true << 0.001;
        QTest::newRow("a future in whole points")
            << QList<double>{5724, 5731, 5719, 5728, 5728, 5740, 5722, 5736} << false << 1.0;
        // One close of 5736.5 is enough to give up the whole-point step for 0.01, but it has no
        // third decimal, so the prices keep two digits.
        QTest::newRow("whole but for one close")
            << QList<double>{5724, 5731, 5719, 5728, 5728, 5740, 5722, 5736.5} << false << 0.01;
        QTest::newRow("no bars") << QList<double>{} << false << 0.01;
    }
    void priceDigitsFollowTheInstrumentsOwnPrices() {
        QFETCH(QList<double>, prices);
        QFETCH(bool, thousandths);
        QFETCH(double, step);
        QList<KlineBar> list;
        // Four prices make one bar. The bound i + 3 < size keeps all four reads inside the list:
        // eight prices give bars at i = 0 and i = 4, and an empty list gives none.
        for (qsizetype i = 0; i + 3 < prices.size(); i += 4)
            list.append(KlineBar(int(i / 4), prices[i], prices[i + 1], prices[i + 2], prices[i + 3]));
        // The span only points into the list's storage, so the list must stay alive and unchanged
        // while bars is in use.
        const std::span<const KlineBar> bars(list.constData(), std::size_t(list.size()));
        QCOMPARE(VlPriceDigits::of(bars).thousandths(), thousandths);
        // The argument is the usual number of digits, which holds unless the session is in
        // thousandths; then it becomes 3, and 1.4 is written as "1.400" instead of "1.40".
        QCOMPARE(VlPriceDigits::of(bars).digits(2), thousandths ? 3 : 2);
        QCOMPARE(VlPriceDigits::of(bars).text(1.4, 2),
                 thousandths ? QStringLiteral("1.400") : QStringLiteral("1.40"));
        QCOMPARE(vlPriceStep(bars), step);
        // Bars joining later only ever turn a session to thousandths.
        const QList<KlineBar> fundBar{KlineBar(-1, 1.398, 1.4, 1.39, 1.4)};
        const std::span<const KlineBar> fund(fundBar.constData(), 1);
        // The bar with 1.398 carries the flag into the result from either side of the join.
        // Joining no bars, as in the last check, leaves the digits as they were.
        QVERIFY(VlPriceDigits::of(fund).with(bars).thousandths());
        QCOMPARE(VlPriceDigits::of(bars).with(fund).thousandths(), true);
        QCOMPARE(VlPriceDigits::of(bars).with({}), VlPriceDigits::of(bars));
    }

    void extraMetricReading() {
        const VlExtraMetric empty = VlExtraMetric::fromJson(json("{}"));
        QCOMPARE(empty, (VlExtraMetric{QString(), QString(), QString(), 2}));
        QVERIFY(empty.additive());
        // The precision 0.9 is cut to 0, not rounded to 1. The key "oi" makes the metric
        // non-additive, whereas the empty key above counts as additive; this decides whether a
        // longer period sums the extras or takes the last one.
        const VlExtraMetric oi = VlExtraMetric::fromJson(json(R"({"key":"oi","label":"持仓","precision":0.9})"));
        QVERIFY(!oi.additive());
        QCOMPARE(oi.precision, 0);
        QCOMPARE(oi.label, QStringLiteral("持仓"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, VlExtraMetric::fromJson(json(R"({"precision":"2"})")));
    }

    void positionMarksEquality() {
        const VlFillMark fill{3, 10.5, true, false, QStringLiteral("买")};
        const VlPositionMarks a{10.0, std::nullopt, 9.0, {fill}, {}};
        VlPositionMarks b{10.0, std::nullopt, 9.0, {fill}, {}};
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.waves.append(VlWaveMark{0, 3, 5.2, 0});
        QVERIFY(a != b);
        QVERIFY(!b.waves.first().hasLabel());
        // Going back to a removes the wave mark, so that takeProfit alone makes the next
        // difference.
        b = a;
        b.takeProfit = 12.0;
        QVERIFY(a != b);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // NaN is unequal to itself, so two strategy marks with a NaN value differ even when their
        // labels agree. Code that compares marks to detect a change will see one each time such a
        // mark is present.
        QVERIFY(!(VlStrategyMark{nan, QStringLiteral("MA")} == VlStrategyMark{nan, QStringLiteral("MA")}));
        QVERIFY((VlStrategyMark{1.0, QStringLiteral("MA")} == VlStrategyMark{1.0, QStringLiteral("MA")}));
    }

    void paramsDecode_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("absent") << std::optional<QString>() << kDefaultParams;
        QTest::newRow("empty") << std::optional(QString()) << kDefaultParams;
        QTest::newRow("defaults") << std::optional(kDefaultParams) << kDefaultParams;
        // Accepted text has to come back unchanged. The faulty rows below expect the complete
        // defaults, even where the text begins with 7: one bad piece discards the whole text and
        // no valid piece is kept.
        const QString changed = QStringLiteral("7,10,20,5,10,20,26,6,12,9,14,14,14,6,12,24,12,26,9");
        QTest::newRow("changed values") << std::optional(changed) << changed;
        QTest::newRow("18 pieces") << std::optional(QStringLiteral("5,10,20,5,10,20,20,6,12,9,14,14,14,6,12,24,12,26"))
                                   << kDefaultParams;
        QTest::newRow("20 pieces") << std::optional(kDefaultParams + ",3") << kDefaultParams;
        // The trailing comma leaves an empty twentieth piece, so this text fails although its
        // first nineteen numbers are good.
        QTest::newRow("trailing comma") << std::optional(kDefaultParams + ",") << kDefaultParams;
        QTest::newRow("zero piece") << std::optional(QStringLiteral("7,10,20,5,10,20,20,6,12,9,14,14,14,6,12,24,12,26,0"))
                                    << kDefaultParams;
        QTest::newRow("negative piece")
            << std::optional(QStringLiteral("7,10,20,5,10,20,20,6,12,9,-14,14,14,6,12,24,12,26,9")) << kDefaultParams;
        QTest::newRow("letter piece") << std::optional(QStringLiteral("7,10,20,5,x,20,20,6,12,9,14,14,14,6,12,24,12,26,9"))
                                      << kDefaultParams;
    }
    void paramsDecode() {
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, encoded);
        QCOMPARE(VlIndicatorParams::decode(text).encode(), encoded);
    }

    void paramsFieldsOrderCopyAndEquality() {
        // The values 7 to 25 are all different, so each one tells its position in the text; two
        // fields swapped in decode would show up at once.
        const VlIndicatorParams params =
            VlIndicatorParams::decode(QStringLiteral("7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25"));
        QCOMPARE(params.ma, (std::array<int, 3>{7, 8, 9}));
        QCOMPARE(params.ema, (std::array<int, 3>{10, 11, 12}));
        QCOMPARE(params.boll, 13);
        QCOMPARE(params.rsi, (std::array<int, 2>{14, 15}));
        QCOMPARE(params.kdj, 16);
        QCOMPARE(params.atr, 17);
        QCOMPARE(params.cci, 18);
        QCOMPARE(params.wr, 19);
        QCOMPARE(params.bias, (std::array<int, 3>{20, 21, 22}));
        QCOMPARE(params.macdFast(), 23);
        QCOMPARE(params.macdSlow(), 24);
        QCOMPARE(params.macdSignal(), 25);

        QCOMPARE(VlIndicatorParams{}, VlIndicatorParams::defaults());
        // Fields that are not named keep the values of the object copied from, as ma shows.
        // Designated initialisers have to follow the order in which the members are declared.
        const VlIndicatorParams copy = VlIndicatorParams::defaults().copyWith({.boll = 13, .wr = 19});
        QCOMPARE(copy.boll, 13);
        QCOMPARE(copy.wr, 19);
        QCOMPARE(copy.ma, VlIndicatorParams::defaults().ma);
        const VlIndicatorParams same = VlIndicatorParams::decode(copy.encode());
        QCOMPARE(same, copy);
        QCOMPARE(qHash(same), qHash(copy));
    }
};

// Provides a main without a GUI application, so the tests need no display. The .moc include after
// it is required because a Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(KlineModelTest)
#include "test_kline_model.moc"
