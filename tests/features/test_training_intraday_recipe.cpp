// A day's minute bars and the stored data recipe with its verdict.

#include <QtTest>
#include <cmath>

#include "core/network/failure_policy.h"
#include "features/training/model/data_recipe.h"
#include "features/training/model/intraday_view.h"

using namespace vl;

namespace {
// Turns a literal into the parsed tree the readers take. The row-driven tests below call parseJson
// themselves, because their rows hold bytes.
Json js(const char* text) { return parseJson(QByteArray(text)); }
}  // namespace

// Reads small JSON answers into IntradayView, DataRecipe and DataRecipeView and checks what comes
// out. Each slot ending in _data fills a table, and Qt Test then runs the slot of the same name
// once per row. No state passes from one slot to another.
class TrainingIntradayRecipeTest : public QObject {
    Q_OBJECT
private slots:
    void emptyIntraday() {
        // An empty object is a valid answer: absent fields keep their defaults and nothing is
        // thrown.
        const IntradayView v = IntradayView::fromJson(js("{}"));
        QVERIFY(!v.available && !v.reason && !v.prevClose);
        QCOMPARE(v.scaleLabel, QString());
        QVERIFY(v.ticks.isEmpty() && v.bars.isEmpty());
        QVERIFY(!v.hasAvg());
    }

    void intradaySeries() {
        const IntradayView v = IntradayView::fromJson(js(R"({"available": true, "prev_close": 10, "bar_index": 3,
            "ticks": [{"at": 1.9, "label": "10:30"}],
            "bars": [{"t": "09:31", "c": 10.1, "avg": 10.05}, {"c": 10.2}, {"c": 10.3, "v": 5, "avg": 10.1}]})"));
        // A tick's position loses its fraction: 1.9 reads as 1, where rounding would give 2.
        QCOMPARE(v.ticks[0].at, 1);
        QCOMPARE(v.closes(), (QList<double>{10.1, 10.2, 10.3}));
        // One average per bar, so its indexes line up with closes(). The second bar has none and
        // holds NaN in its place.
        const QList<double> avgs = v.avgs();
        QCOMPARE(avgs.size(), 3);
        QVERIFY(std::isnan(avgs[1]));
        QCOMPARE(avgs[2], 10.1);
        // Two of the three bars carry an average, yet the answer is no: a single gap is enough.
        // The one complete bar below gives yes.
        QVERIFY(!v.hasAvg());
        // Volume and time may be missing and read as 0 and an empty text. A missing close is
        // refused, as the failure rows show.
        QCOMPARE(v.bars[1].v, 0.0);
        QCOMPARE(v.bars[1].t, QString());
        QVERIFY(IntradayView::fromJson(js(R"({"bars": [{"c": 1, "avg": 1}]})")).hasAvg());
    }

    void intradayFailures_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("close null") << QByteArray(R"({"bars": [{"c": null}]})");
        QTest::newRow("close missing") << QByteArray(R"({"bars": [{"t": "09:31"}]})");
        QTest::newRow("volume as text") << QByteArray(R"({"bars": [{"c": 1, "v": "5"}]})");
        QTest::newRow("time as number") << QByteArray(R"({"bars": [{"c": 1, "t": 931}]})");
        QTest::newRow("tick not object") << QByteArray(R"({"ticks": [1]})");
        QTest::newRow("available as text") << QByteArray(R"({"available": "true"})");
    }

    void intradayFailures() {
        QFETCH(QByteArray, json);
        // The rows are well-formed JSON, so the throw comes from reading a field that is absent or
        // of the wrong type.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, IntradayView::fromJson(parseJson(json)));
    }

    void recipeVerdict_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("verdict");
        const QString lost = QStringLiteral(" —— 原盘面无法完整重建");
        QTest::newRow("no recipe") << QByteArray("{}") << "这一局没存下数据配方" + lost;
        // A digest of blanks counts as none. The trimmed note then takes the place of the standard
        // opening words.
        QTest::newRow("blank digest, note") << QByteArray(R"({"data_recipe": {"ts_code": "600000.SH", "digest": "  "}, "note": " 旧局 "})")
                                           << "旧局" + lost;
        QTest::newRow("consistent") << QByteArray(R"({"data_recipe": {"ts_code": "X", "digest": "abc"}, "consistent": true})")
                                    << "与存档一致 —— 这份数字就是当时那份";
        // The text "true" is not taken for the boolean: the verdict is that nothing can be
        // compared, neither a match nor a change.
        QTest::newRow("consistent as text") << QByteArray(R"({"data_recipe": {"ts_code": "X", "digest": "abc"}, "consistent": "true"})")
                                            << "配方里没有可比的那一份" + lost;
        QTest::newRow("changed with note") << QByteArray(R"({"data_recipe": {"ts_code": "X", "digest": "abc"}, "consistent": false, "note": "  复权变了 "})")
                                           << "※ 复权变了";
        // A note that is no text is passed over, and the standard sentence stands in for it.
        QTest::newRow("changed without note") << QByteArray(R"({"data_recipe": {"ts_code": "X", "digest": "abc"}, "consistent": false, "note": 5})")
                                              << "※ 原始盘面已变更 —— 图与数字可能已不是当时那份";
    }

    void recipeVerdict() {
        QFETCH(QByteArray, json);
        QFETCH(QString, verdict);
        QCOMPARE(DataRecipeView::fromJson(parseJson(json)).verdict(), verdict);
    }

    void recipeFields() {
        // Fields of the wrong type, such as total_bars "x", do not spoil the recipe.
        const auto recipe = DataRecipe::tryParse(js(R"({"ts_code": " 600000.SH ", "digest": "123456789",
            "window": {"start": "  2020-01-02 ", "end": "2020-06-30", "total_bars": "x"}, "adj_anchor": 3,
            "sampled_at": 17, "game_digest": []})"));
        QVERIFY(recipe);
        QCOMPARE(recipe->tsCode, QStringLiteral("600000.SH"));
        // The first eight characters: "123456789" gives "12345678". The partial recipe's digest of
        // exactly eight comes back whole.
        QCOMPARE(recipe->shortDigest(), QStringLiteral("12345678"));
        QCOMPARE(recipe->windowLabel().value(), QStringLiteral("2020-01-02 ~ 2020-06-30"));
        QCOMPARE(recipe->adjAnchor.value(), 3.0);

        const auto partial = DataRecipe::tryParse(js(R"({"ts_code": "X", "digest": "12345678", "window": {"start": "2020"}, "adj_anchor": "1"})"));
        QCOMPARE(partial->shortDigest(), QStringLiteral("12345678"));
        // A window needs both ends to have a label; this one has a start alone.
        QVERIFY(!partial->windowLabel());
        // The text "1" is not converted to a number, so the anchor stays empty.
        QVERIFY(!partial->adjAnchor);
        QVERIFY(!DataRecipe::tryParse(js(R"({"ts_code": "X"})")));
        QVERIFY(!DataRecipe::tryParse(js(R"("X")")));
    }

    // An answer that is no object fails the read, and is tried again as a server failure is: the
    // next answer may be a sound one. It was given up at once.
    void recipeNotObjectIsTriedAgain() {
        // Keeps the exception alive after the catch block ends, since the retry policy is asked
        // about it further down.
        std::exception_ptr failure;
        try {
            DataRecipeView::fromJson(js("[1]"));
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("数据配方：响应不是一个对象"));
            failure = std::current_exception();
        }
        QVERIFY2(failure, "a list must not read");
        const auto delay = vlRetryPolicy(0, failure, std::chrono::milliseconds(0));
        // -1 stands for "no retry", so a policy that gives up fails by comparison and its empty
        // answer is never dereferenced.
        QCOMPARE(delay ? int(delay->count()) : -1, 300);
    }
};

// Nothing here draws, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TrainingIntradayRecipeTest)
#include "test_training_intraday_recipe.moc"
