// Training modes, the small catalogue records, the daily question and the order-reason pick.

#include <QtTest>
#include <functional>

#include "features/training/model/catalogue.h"
#include "features/training/model/daily_question.h"
#include "features/training/model/reason_pick.h"
#include "features/training/model/train_mode.h"

using namespace vl;

namespace {

// Shorthand for JSON written as a literal in a test; rows that carry their JSON as a QByteArray
// call parseJson themselves.
Json js(const char* text) { return parseJson(QByteArray(text)); }

using Reader = std::function<void(const Json&)>;

// Finds a reader by the short name a data row carries, since the records' fromJson functions
// return different types. Results are dropped because only a throw matters to the caller. The map
// is built once, on the first call.
const QMap<QString, Reader>& readers() {
    static const QMap<QString, Reader> all{
        {"mode", [](const Json& j) { TrainMode::fromJson(j); }},
        {"goal", [](const Json& j) { TrainGoal::fromJson(j); }},
        {"reason", [](const Json& j) { TrainReason::fromJson(j); }},
        {"focus", [](const Json& j) { TrainFocus::fromJson(j); }},
        {"active", [](const Json& j) { ActivePointer::fromJson(j); }},
        {"week", [](const Json& j) { TrainWeek::fromJson(j); }},
        {"settings", [](const Json& j) { StandingGoalSettings::fromJson(j); }},
        {"daily", [](const Json& j) { DailyQuestion::fromJson(j); }},
    };
    return all;
}

// Builds the reason through fromJson, so the side text goes through the same reading as real data,
// including a side no case knows, such as "other". The id doubles as the label.
TrainReason reason(const char* id, const char* side) {
    Json json = Json::object();
    json["id"] = id;
    json["label"] = id;
    json["side"] = side;
    return TrainReason::fromJson(json);
}

}  // namespace

class TrainingCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    // Only the mode and its label are given. Most absent flags read as false, but tPlusOne reads
    // as true and the leverage as 1.0, and the pool sizes stay unset instead of becoming 0.
    void modeDefaults() {
        const TrainMode m = TrainMode::fromJson(js(R"({"mode": "blind_a", "label": "盲练"})"));
        QCOMPARE(m.mode, QStringLiteral("blind_a"));
        QVERIFY(!m.ready);
        QCOMPARE(m.reason, QString());
        QVERIFY(!m.allowShort && !m.canBacktest && !m.eventSampled);
        QCOMPARE(m.barFreq, BarFreq::daily);
        QVERIFY(m.tPlusOne);
        QCOMPARE(m.maxLeverage, 1.0);
        QVERIFY(!m.poolSize && !m.backtestPoolSize);
    }

    void modeValues() {
        const TrainMode m = TrainMode::fromJson(js(R"({"mode": "m", "label": "L", "t_plus_one": false,
            "max_leverage": 2, "pool_size": 12.7, "backtest_pool_size": null, "lot_size": 100,
            "ready": true, "can_backtest": true, "reason": "因为", "backtest_reason": ""})"));
        QVERIFY(!m.tPlusOne);
        QCOMPARE(m.maxLeverage, 2.0);
        // A fractional count loses its fraction and is not rounded: 12.7 gives 12, not 13.
        QCOMPARE(m.poolSize.value(), 12);
        QVERIFY(!m.backtestPoolSize);
        QVERIFY(m.backtestable());
        // An empty backtest_reason counts as none given, so the mode's general reason is used in
        // its place.
        QCOMPARE(m.backtestBlockedReason(), QStringLiteral("因为"));
        // An explicit null reads like an absent key, so it yields the default of true and not
        // false.
        QVERIFY(TrainMode::fromJson(js(R"({"mode": "m", "label": "L", "t_plus_one": null})")).tPlusOne);
    }

    // A required key that is absent, or a value of the wrong type, fails the whole read. This
    // holds even for lot_size, ts_code, week and day in the rows marked as dropped, so a wrong
    // type there is not silently ignored.
    void badReadsFail_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("mode without label") << "mode" << QByteArray(R"({"mode": "m"})");
        QTest::newRow("mode label not text") << "mode" << QByteArray(R"({"mode": "m", "label": 3})");
        QTest::newRow("mode ready as text") << "mode" << QByteArray(R"({"mode": "m", "label": "L", "ready": "yes"})");
        QTest::newRow("mode leverage as text") << "mode" << QByteArray(R"({"mode": "m", "label": "L", "max_leverage": "2"})");
        QTest::newRow("mode dropped lot size as text") << "mode" << QByteArray(R"({"mode": "m", "label": "L", "lot_size": "100"})");
        QTest::newRow("goal title as number") << "goal" << QByteArray(R"({"title": 1})");
        QTest::newRow("reason side as number") << "reason" << QByteArray(R"({"side": 1})");
        QTest::newRow("focus dropped ts_code as number") << "focus" << QByteArray(R"({"ts_code": 600000})");
        QTest::newRow("focus since_games as text") << "focus" << QByteArray(R"({"since_games": "3"})");
        QTest::newRow("active without cursor") << "active" << QByteArray(R"({"session_id": "s", "mode": "m", "total_bars": 9})");
        QTest::newRow("active without session id") << "active" << QByteArray(R"({"mode": "m", "cursor": 1, "total_bars": 9})");
        QTest::newRow("active played_bars as text") << "active" << QByteArray(R"({"session_id": "s", "mode": "m", "cursor": 1, "total_bars": 9, "played_bars": "x"})");
        QTest::newRow("week theme id as number") << "week" << QByteArray(R"({"theme": {"id": 3, "name": "n"}})");
        QTest::newRow("week dropped week as number") << "week" << QByteArray(R"({"week": 12})");
        QTest::newRow("week played as text") << "week" << QByteArray(R"({"mine": {"played": "2"}})");
        QTest::newRow("settings goal as number") << "settings" << QByteArray(R"({"standing_goal": 5})");
        QTest::newRow("daily board item not object") << "daily" << QByteArray(R"({"mode": "m", "board": [3]})");
        QTest::newRow("daily dropped day as number") << "daily" << QByteArray(R"({"day": 20240101})");
        QTest::newRow("daily rank as text") << "daily" << QByteArray(R"({"my_rank": "1"})");
    }

    void badReadsFail() {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        // A misspelt reader name cannot pass by accident: the const map returns an empty function
        // for it, and calling that throws std::bad_function_call, which is not the expected type.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, readers()[reader](parseJson(json)));
    }

    // An absent side means both. A text side that is not known, such as "hold", is still read
    // without an error but fits neither opening nor closing, while a side that is a number fails
    // the read in badReadsFail.
    void reasonsAndFocus() {
        const TrainReason both = TrainReason::fromJson(js(R"({"id": "r", "label": "L"})"));
        QCOMPARE(both.side, ReasonSide::both);
        QVERIFY(both.forOpen() && both.forClose());
        const TrainReason open = TrainReason::fromJson(js(R"({"id": "r", "side": "open"})"));
        QVERIFY(open.forOpen() && !open.forClose());
        const TrainReason unknown = TrainReason::fromJson(js(R"({"id": "r", "side": "hold"})"));
        QVERIFY(!unknown.forOpen() && !unknown.forClose());

        // The note loses the spaces around it, and a null ts_code is accepted where a number would
        // fail.
        const TrainFocus focus = TrainFocus::fromJson(js(R"({"note": "  守住止损  ", "ts_code": null})"));
        QCOMPARE(focus.sessionId, QString());
        QCOMPARE(focus.note, QStringLiteral("守住止损"));

        // The cursor 12.9 becomes 12, a null played_bars is let through, and the label that was
        // not sent reads as an empty string.
        const ActivePointer p = ActivePointer::fromJson(
            js(R"({"session_id": "s1", "mode": "blind_a", "cursor": 12.9, "total_bars": 60, "played_bars": null})"));
        QCOMPARE(p.cursor, 12);
        QCOMPARE(p.modeLabel, QString());
    }

    void week_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("theme");  // "" for none
        QTest::addColumn<int>("played");
        QTest::addColumn<QString>("last");  // "name/played", "" for none
        QTest::newRow("empty") << QByteArray("{}") << "" << 0 << "";
        // A theme needs a name to count: with an empty one the week has no theme at all.
        QTest::newRow("theme without name") << QByteArray(R"({"theme": {"id": "t", "name": ""}})") << "" << 0 << "";
        // A theme that is not an object is taken as absent, yet an object whose id is a number
        // fails the read in badReadsFail. The outer shape is lenient and the fields inside are
        // strict.
        QTest::newRow("theme not object") << QByteArray(R"({"theme": "t"})") << "" << 0 << "";
        QTest::newRow("mine a number") << QByteArray(R"({"theme": {"id": "t", "name": "N"}, "mine": 5})") << "N" << 0 << "";
        QTest::newRow("mine real") << QByteArray(R"({"mine": {"played": 2.6}})") << "" << 2 << "";
        QTest::newRow("last with plays")
            << QByteArray(R"({"last": {"id": "t0", "name": "旧", "mine": {"played": 4}}})") << "" << 0 << "旧/4";
        // Without a name the last week is dropped whole, its 4 plays included.
        QTest::newRow("last without name") << QByteArray(R"({"last": {"id": "t0", "mine": {"played": 4}}})") << "" << 0 << "";
    }

    void week() {
        QFETCH(QByteArray, json);
        QFETCH(QString, theme);
        QFETCH(int, played);
        QFETCH(QString, last);
        const TrainWeek w = TrainWeek::fromJson(parseJson(json));
        QCOMPARE(w.theme ? w.theme->name : QString(), theme);
        QCOMPARE(w.mine.played, played);
        // Flattens the optional last week into one string, so that the absent case can be compared
        // too: the name "旧" with 4 plays becomes "旧/4".
        QCOMPARE(w.last ? w.last->theme.name + "/" + QString::number(w.last->mine.played) : QString(), last);
    }

    void weekThemeDefaults() {
        const auto theme = WeekTheme::tryFrom(js(R"({"id": "t", "name": "N", "unit": "  只 "})"));
        // tryFrom may come back empty, so this check has to precede the dereferences below.
        QVERIFY(theme);
        QCOMPARE(theme->hint, QString());
        QCOMPARE(theme->poolSize, 0);
        QCOMPARE(theme->unit, QStringLiteral("只"));
    }

    void standingGoal() {
        // A record that is text is treated as missing and the goal's id is still read, whereas an
        // id of the wrong type fails the whole read.
        const auto textRecord = StandingGoalSettings::fromJson(js(R"({"standing_goal": "g", "standing_goal_record": "x"})"));
        QCOMPARE(textRecord.id.value(), QStringLiteral("g"));
        QVERIFY(!textRecord.record && !textRecord.title);
        // A record with just one count is kept, and the counts it lacks are 0.
        const auto partial = StandingGoalSettings::fromJson(js(R"({"standing_goal_record": {"done": 3}})"));
        QCOMPARE(partial.record->done, 3);
        QCOMPARE(partial.record->judged, 0);
        QCOMPARE(partial.record->streak, 0);
    }

    void dailyQuestion() {
        // The empty mode alone decides that there is no question, even though played and joined
        // carry values.
        const DailyQuestion none = DailyQuestion::fromJson(js(R"({"mode": "", "played": true, "joined": 9})"));
        QVERIFY(!none.hasQuestion());
        const DailyQuestion q = DailyQuestion::fromJson(
            js(R"({"mode": "blind_a", "streak": 3, "board": [{"rank": 1, "is_me": true}], "day": null})"));
        QVERIFY(q.hasQuestion());
        QVERIFY(!q.playBars && !q.sessionId && !q.myRank);
        // The JSON gave the number 3, but a streak has to be an object, so it is left unset
        // without an error.
        QVERIFY(!q.streak);
        QCOMPARE(q.board.size(), 1);
        QCOMPARE(q.board[0].nickname, QString());
        QCOMPARE(q.board[0].excessPct, 0.0);
        QVERIFY(q.board[0].isMe);
        const DailyQuestion streak = DailyQuestion::fromJson(js(R"({"streak": {"days": 4}})"));
        QCOMPARE(streak.streak->days, 4);
        QVERIFY(!streak.streak->playedToday);
    }

    // Each row taps reasons in order, starting from nothing picked, and names the ids then held
    // for opening and closing, with "" for none.
    void reasonPick_data() {
        QTest::addColumn<QStringList>("taps");  // "id:side"
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::newRow("open then close keeps both") << QStringList{"a:open", "c:close"} << "a" << "c";
        QTest::newRow("both sets both sides") << QStringList{"b:both"} << "b" << "b";
        QTest::newRow("both twice clears") << QStringList{"b:both", "b:both"} << "" << "";
        // Tapping a both-sided reason clears it only when it already holds both sides. Here b
        // holds just the opening side, so the tap adds the closing side instead of taking b away.
        QTest::newRow("both while open holds it") << QStringList{"b:open", "b:both"} << "b" << "b";
        QTest::newRow("selected open unselects") << QStringList{"a:open", "a:open"} << "" << "";
        QTest::newRow("second open replaces first") << QStringList{"a:open", "x:open"} << "x" << "";
        // A side that is neither open nor both lands on the closing side: z is picked there, and a
        // stays for opening.
        QTest::newRow("unknown side acts on close") << QStringList{"a:open", "z:other"} << "a" << "z";
    }

    void reasonPick() {
        QFETCH(QStringList, taps);
        QFETCH(QString, open);
        QFETCH(QString, close);
        ReasonPick pick = ReasonPick::empty();
        for (const QString& tap : taps) {
            const QStringList parts = tap.split(':');
            // withPick returns the new pick, so it must be assigned back for the next tap to build
            // on it. The qPrintable pointers last until the end of this full expression, which
            // covers the call to reason().
            pick = pick.withPick(reason(qPrintable(parts[0]), qPrintable(parts[1])));
        }
        QCOMPARE(pick.openId.value_or(QString()), open);
        QCOMPARE(pick.closeId.value_or(QString()), close);
        // The hint depends on whether anything is held after the last tap, so a row that picks and
        // then clears, such as b tapped twice, must show the opening prompt again.
        QCOMPARE(reasonTierHint(pick), pick.isEmpty() ? QStringLiteral("选个理由，或者直接买")
                                                      : QStringLiteral("已记下 —— 会进复盘与画像"));
    }
};

// No widget is created here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TrainingCatalogueTest)
#include "test_training_catalogue.moc"
