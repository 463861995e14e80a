// Extreme numbers from the server fed to every record that computes with what it reads: each number
// field alone and all of them at once at INT_MIN, INT_MAX, INT64_MIN, INT64_MAX, ±1e300 and -0. The
// figures stay sensible (finite, in range, readable as text), or the record refuses a figure it
// cannot hold; the sanitizer build checks that no arithmetic on them overflows.

#include <QtTest>

#include "core/json/json_bounded.h"
#include "features/strategy/model/strategy_records.h"
#include "features/strategy/model/strategy_rules.h"
#include "features/training/model/session_review.h"
#include "features/training/model/session_view.h"
#include "features/training/model/strategy_execution.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

using namespace vl;

namespace {

Json js(const char* text) { return parseJson(QByteArray(text)); }

Json extreme(const QString& name) {
    if (name == QLatin1String("INT_MIN")) return Json(INT_MIN);
    if (name == QLatin1String("INT_MAX")) return Json(INT_MAX);
    if (name == QLatin1String("INT64_MIN")) return Json(INT64_MIN);
    if (name == QLatin1String("INT64_MAX")) return Json(INT64_MAX);
    if (name == QLatin1String("1e300")) return Json(1e300);
    if (name == QLatin1String("-1e300")) return Json(-1e300);
    return Json(-0.0);
}

// A record's usual answer, the number fields a record computes with, and what it computes.
struct Record {
    const char* name;
    const char* usual;
    QList<const char*> fields;
    std::function<void(const Json&)> compute;
};

// A text that shows a figure: never "nan" or "inf" where a number should stand.
bool readable(const QString& text) {
    return !text.contains(QLatin1String("nan"), Qt::CaseInsensitive) &&
           !text.contains(QLatin1String("inf"), Qt::CaseInsensitive);
}

bool readable(const QList<ExecutionLine>& lines) {
    return std::all_of(lines.begin(), lines.end(),
                       [](const ExecutionLine& line) { return readable(line.toString()); });
}

void sessionViewFigures(const Json& json) {
    std::optional<SessionView> read;
    try {
        read = SessionView::fromJson(json);
    } catch (const JsonReadError&) {
        return;  // no game holds such a figure
    }
    const SessionView& v = *read;
    QVERIFY(v.remaining() >= 0 && v.remaining() <= std::max(v.totalBars, 0));
    for (const bool buy : {true, false}) {
        for (const double pct : {0.05, 0.5, 1.0}) {
            QVERIFY(v.qtyFor(buy, pct) >= 0);
            QVERIFY(v.closeQtyFor(pct) >= 0);
            QVERIFY(!v.closeRoundedUp(pct) || v.closeQtyFor(pct) >= 1);  // rounded up to something to close
        }
    }
    QVERIFY(std::isfinite(v.pnl()));
    QVERIFY(std::isfinite(v.pnlPct()));
    QVERIFY(std::isfinite(v.excessPct()));
    if (const std::optional<double> distance = v.liquidationDistance())
        QVERIFY(*distance >= 0 && *distance <= 1);
    // Every indicator keeps at least one period to offer, however short the warm-up.
    const VlIndicatorChoices choices = v.indicatorChoices();
    QVERIFY(!choices.ma.isEmpty() && !choices.ema.isEmpty() && !choices.boll.isEmpty() &&
            !choices.rsi.isEmpty() && !choices.kdj.isEmpty() && !choices.atr.isEmpty() &&
            !choices.cci.isEmpty() && !choices.wr.isEmpty() && !choices.bias.isEmpty() &&
            !choices.macd.isEmpty());
    QVERIFY(readable(sessionExecutionLines(v, nullptr)));
}

void sessionReviewFigures(const Json& json) {
    const SessionReview r = SessionReview::fromJson(json);
    if (const std::optional<double> share = r.inShare()) QVERIFY(std::isfinite(*share));
    for (const QString& text : {r.caughtHint(), r.missedHint(), r.gapTitle(), r.gapNote(), r.afterQuitHint()})
        QVERIFY2(readable(text), qPrintable(text));
}

// Either the strategy's own record stands, or a line says what is missing, with no count below 0.
void strategyStanding(const Json& json) {
    const StrategyBook book = StrategyBook::fromJson(json);
    QCOMPARE(book.items.size(), 1);
    const StrategyStanding standing = StrategyStanding::of(book.strategyMinN, book.items.first());
    QCOMPARE(standing.ok, standing.text.isEmpty());
    QVERIFY2(!standing.text.contains(QLatin1Char('-')), qPrintable(standing.text));
}

// A long strategy that holds ten bars, over bars and fills whose indices are read: the lines it
// gives are the known ones, with readable figures.
void strategyExecution(const Json& json) {
    const QList<KlineBar> bars = jr::list(json, "bars", KlineBar::fromJson);
    QList<TrainFill> fills;
    try {
        fills = jr::list(json, "fills", TrainFill::fromJson);
    } catch (const JsonReadError&) {
        return;  // no game holds such a fill
    }
    StrategySpec spec;
    spec.stopPct = 5;
    const QList<ExecutionLine> lines = strategyExecutionFor(bars, fills, spec, bars);
    const QStringList titles{QStringLiteral("进场位"), QStringLiteral("规则止损"), QStringLiteral("拿根数")};
    for (const ExecutionLine& line : lines) QVERIFY2(titles.contains(line.title), qPrintable(line.title));
    QVERIFY(readable(lines));
}

const QList<Record>& records() {
    static const QList<Record> all{
        {"session view",
         R"({"session_id": "s1", "mode": "blind_a", "cursor": 3, "total_bars": 60, "context_bars": 10,
             "initial_cash": 100000, "cash": 50000, "equity": 100000, "qty": 300, "sellable": 300,
             "lot_size": 100, "max_buy_qty": 1200, "warmup_bars": 250, "played_bars": 3, "last_close": 10,
             "liquidation_price": 8, "start_equity": 100000, "hold_return_pct": 2,
             "strategy": {"id": "st1", "name": "s"},
             "bars": [{"i": 0, "o": 10, "h": 11, "l": 9, "c": 10}, {"i": 3, "o": 10, "h": 11, "l": 9, "c": 10}],
             "fills": [{"bar_index": 1, "side": "buy", "qty": 300, "price": 10},
                       {"bar_index": 3, "side": "sell", "qty": 300, "price": 11}]})",
         {"cursor", "total_bars", "context_bars", "qty", "sellable", "lot_size", "max_buy_qty", "warmup_bars",
          "played_bars", "initial_cash", "cash", "equity", "last_close", "liquidation_price", "start_equity",
          "hold_return_pct"},
         sessionViewFigures},
        {"session review",
         R"({"in_bars": 10, "out_bars": 5, "caught_pct": 40, "missed_pct": 10, "avg_exposure": 50,
             "gap_total": 3, "gap_hidden_pp": 1.5, "after_quit_pct": 2, "after_quit_bars": 5,
             "after_quit_side": 1, "exit_judged": 2, "exit_early": 1, "exit_window_bars": 5})",
         {"in_bars", "out_bars", "caught_pct", "missed_pct", "avg_exposure", "gap_total", "gap_hidden_pp",
          "after_quit_pct", "after_quit_bars", "after_quit_side", "exit_judged", "exit_early", "exit_window_bars"},
         sessionReviewFigures},
        {"strategy standing",
         R"({"strategy_min_n": 20, "items": [{"id": "st1", "name": "s", "stats": {"n": 5, "reliable": false}}]})",
         {"strategy_min_n", "n"},
         strategyStanding},
        {"strategy execution",
         R"({"bars": [{"i": 0, "o": 10, "h": 11, "l": 9, "c": 10}, {"i": 12, "o": 10, "h": 11, "l": 9, "c": 10}],
             "fills": [{"bar_index": 1, "side": "buy", "qty": 300, "price": 10},
                       {"bar_index": 12, "side": "sell", "qty": 300, "price": 11}]})",
         {"i", "bar_index", "qty"},
         strategyExecution},
    };
    return all;
}

// Sets every member named `field`, at any depth, to `value`.
void setEverywhere(Json& json, const std::string& field, const Json& value) {
    if (json.is_array()) {
        for (Json& item : json) setEverywhere(item, field, value);
    } else if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it.key() == field) it.value() = value;
            else setEverywhere(it.value(), field, value);
        }
    }
}

const QStringList kExtremes{"INT_MIN", "INT_MAX", "INT64_MIN", "INT64_MAX", "1e300", "-1e300", "-0"};

SessionView viewWith(const char* members) {
    Json json = js(records().first().usual);
    const Json extra = js(members);
    for (auto it = extra.begin(); it != extra.end(); ++it) json[it.key()] = *it;
    return SessionView::fromJson(json);
}

}  // namespace

class ModelExtremes : public QObject {
    Q_OBJECT
private slots:
    void recordsComputeWithExtremes_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("field");  // "*": every field
        QTest::addColumn<QString>("value");
        for (int r = 0; r < records().size(); ++r) {
            QStringList fields{"*"};
            for (const char* field : records()[r].fields) fields << QString::fromLatin1(field);
            for (const QString& field : fields)
                for (const QString& value : kExtremes)
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(records()[r].name), field, value)))
                        << r << field << value;
        }
    }
    void recordsComputeWithExtremes() {
        QFETCH(int, record);
        QFETCH(QString, field);
        QFETCH(QString, value);
        const Record& r = records()[record];
        Json json = js(r.usual);
        if (field == QLatin1String("*")) {
            for (const char* each : r.fields) setEverywhere(json, each, extreme(value));
        } else {
            setEverywhere(json, field.toStdString(), extreme(value));
        }
        r.compute(json);
    }

    // What a release build showed: "不足 1 手" for a huge amount, nothing to close for a huge short,
    // "剩余 0 根" for a cursor far below zero. Such answers are refused now; the largest a game can
    // hold still computes.
    void sessionViewFiguresAtTheEdges_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<qint64>("buyAll");
        QTest::addColumn<qint64>("closeAll");
        QTest::addColumn<int>("remaining");
        const qint64 most = 1'000'000'000'000;
        QTest::newRow("buyable at the most, lots of one")
            << QByteArray(R"({"max_buy_qty": 1000000000000, "lot_size": 1})") << most << qint64(300) << 57;
        QTest::newRow("buyable at the most")
            << QByteArray(R"({"max_buy_qty": 1e12})") << most << qint64(300) << 57;
        QTest::newRow("sellable at the most, lots of one")
            << QByteArray(R"({"sellable": 1000000000000, "lot_size": 1})") << qint64(1200) << most << 57;
        QTest::newRow("short at the most")
            << QByteArray(R"({"allow_short": true, "qty": -1000000000000})") << qint64(1200) << most << 57;
        QTest::newRow("cursor at 0") << QByteArray(R"({"cursor": 0})") << qint64(1200) << qint64(300) << 60;
        QTest::newRow("total at the most") << QByteArray(R"({"cursor": 0, "total_bars": 1000000000})")
                                           << qint64(1200) << qint64(300) << kMaxCount;
    }
    void sessionViewFiguresAtTheEdges() {
        QFETCH(QByteArray, members);
        QFETCH(qint64, buyAll);
        QFETCH(qint64, closeAll);
        QFETCH(int, remaining);
        const SessionView v = viewWith(members.constData());
        QCOMPARE(v.qtyFor(true, 1.0), buyAll);
        QCOMPARE(v.closeQtyFor(1.0), closeAll);
        QCOMPARE(v.remaining(), remaining);
    }
};

QTEST_GUILESS_MAIN(ModelExtremes)
#include "test_model_extremes.moc"
