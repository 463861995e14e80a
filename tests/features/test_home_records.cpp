/*
 * Feeds JSON literals to the fromJson readers of the leaderboard, the achievement book and the
 * wallet summary, then compares the models that come back. The first two readers throw
 * JsonReadError on the mistyped members tried here, while the wallet throws its own
 * WalletParseException and drops log entries it cannot read. Where a slot has a partner ending in
 * _data, that partner fills the table and Qt runs the slot once per row. Each test builds its own
 * input, so the tests share no state and can run in any order.
 */
#include "features/home/model/achievements.h"
#include "features/home/model/leaderboard.h"
#include "features/home/model/wallet.h"

#include <QtTest>

using namespace vl;

namespace {
Json js(const char* text) { return parseJson(QByteArray(text)); }

// Each node is parsed on its own and appended to the empty array, so a malformed literal fails at
// its own node. The key is "s" every time, so a book built from several of these holds series with
// equal keys.
Json seriesWith(std::initializer_list<const char*> nodes) {
    Json s = js(R"({"key": "s", "nodes": []})");
    for (const char* node : nodes) s["nodes"].push_back(js(node));
    return s;
}
}  // namespace

class TestHomeRecords : public QObject {
    Q_OBJECT
private slots:
    void emptyLeaderboard() {
        // An empty object is valid input: the window and the minimum take their defaults, and the
        // optional members stay unset rather than becoming empty values.
        const Leaderboard b = Leaderboard::fromJson(Json::object());
        QCOMPARE(b.windowDays, 30);
        QCOMPARE(b.minGames, 5);
        QVERIFY(b.rows.isEmpty());
        QCOMPARE(b.total, 0);
        QVERIFY(!b.me);
        QVERIFY(!b.note);
    }

    void leaderboardRowsAndMe() {
        const Leaderboard b = Leaderboard::fromJson(js(R"({
            "window_days": 14, "total": 57, "note": "",
            "rows": [{"rank": 1, "name": "老周", "games": 23, "net_wins": 9.8, "tier": {"label": "稳手"}, "achievements": 7, "avg_excess_pct": 1.2},
                     {"rank": 4, "name": "你", "games": 6, "net_wins": -1, "tier": "稳手", "me": true}],
            "me": {"games": 2}})"));
        QCOMPARE(b.windowDays, 14);
        // The fraction is cut off, not rounded: 9.8 reads as 9.
        QCOMPARE(b.rows[0].netWins, 9);
        QCOMPARE(b.rows[0].tierLabel.value(), QStringLiteral("稳手"));
        QCOMPARE(b.rows[0].achievements.value(), 7);
        // A tier sent as bare text gives no label and no error. A tier object whose label is not
        // text does throw, as the "tier label number" row below shows.
        QVERIFY(!b.rows[1].tierLabel);
        QVERIFY(!b.rows[1].achievements);
        QVERIFY(b.rows[1].me);
        // A note sent as "" is set and empty, which differs from the missing note of the empty
        // leaderboard.
        QCOMPARE(b.note.value(), QString());
        // The object holds nothing but a game count, so the rank stays unset and the minimum falls
        // back to 5.
        QVERIFY(!b.me->rank);
        QCOMPARE(b.me->minGames, 5);
        // A "me" that is not an object counts as absent instead of failing the whole board.
        QVERIFY(!Leaderboard::fromJson(js(R"({"me": 3})")).me);
    }

    // Each row puts one value of the wrong type into otherwise acceptable input, so a failure
    // points at the check for that member.
    void leaderboardMistyped_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("games text") << QByteArray(R"({"rows": [{"games": "3"}]})");
        QTest::newRow("row not object") << QByteArray(R"({"rows": [1]})");
        QTest::newRow("tier label number") << QByteArray(R"({"rows": [{"tier": {"label": 2}}]})");
        QTest::newRow("dropped excess text") << QByteArray(R"({"rows": [{"avg_excess_pct": "1%"}]})");
        QTest::newRow("me flag text") << QByteArray(R"({"rows": [{"me": "true"}]})");
    }
    void leaderboardMistyped() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Leaderboard::fromJson(parseJson(json)));
    }

    void achievementTotalsFallBackToSums() {
        // No totals are sent at first, so they come from the nodes: 3 + 4 + 1 = 8 in total and 2 +
        // 0 + 1 = 3 earned. The last node has an empty session_id and still counts as earned, so
        // the presence of the member decides, not its content.
        Json book = Json::object();
        book["series"] = Json::array({seriesWith({R"({"session_id": "a"})", R"({"session_id": "b"})", R"({})"}),
                                      seriesWith({R"({})", R"({})", R"({})", R"({})"}),
                                      seriesWith({R"({"session_id": ""})"})});
        const AchievementBook b = AchievementBook::fromJson(book);
        QCOMPARE(b.earned, 3);
        QCOMPARE(b.total, 8);
        QVERIFY(b.series[2].lit());
        QVERIFY(!b.series[1].lit());
        // Totals that are sent win over the sums of 3 and 8. A real number is cut to a whole one,
        // so 2.9 becomes 2.
        book["earned"] = 2.9;
        book["total"] = 10.0;
        const AchievementBook sent = AchievementBook::fromJson(book);
        QCOMPARE(sent.earned, 2);
        QCOMPARE(sent.total, 10);
        QCOMPARE(AchievementBook::fromJson(Json::object()).total, 0);
    }

    void nodeFraction_data() {
        QTest::addColumn<QByteArray>("node");
        // Real fractions are held within 0 to 1, so -1 cannot be mistaken for one.
        QTest::addColumn<double>("fraction");  // -1: none
        // A need of 0 gives no fraction, which keeps the division from being attempted.
        QTest::newRow("need 0") << QByteArray(R"({"done": 1, "need": 0})") << -1.0;
        QTest::newRow("need absent") << QByteArray(R"({"done": 1})") << -1.0;
        QTest::newRow("done absent") << QByteArray(R"({"need": 5})") << -1.0;
        QTest::newRow("over") << QByteArray(R"({"done": 7, "need": 5})") << 1.0;
        QTest::newRow("negative") << QByteArray(R"({"done": -1, "need": 5})") << 0.0;
        QTest::newRow("part") << QByteArray(R"({"done": 3, "need": 5})") << 0.6;
    }
    void nodeFraction() {
        QFETCH(QByteArray, node);
        // QTEST fetches the expected value from the named column itself, so that column needs no
        // QFETCH.
        QTEST(AchievementNode::fromJson(parseJson(node)).fraction().value_or(-1), "fraction");
    }

    void nextAchievement_data() {
        QTest::addColumn<QByteArray>("series");
        QTest::addColumn<QString>("next");  // "series/node", "" for none
        // Both candidates stand at 3/5 = 0.6; a later series must score strictly higher to replace
        // an earlier one.
        QTest::newRow("equal scores first wins") << QByteArray(R"([
            {"key": "a", "nodes": [{"node": "a1", "done": 3, "need": 5}]},
            {"key": "b", "nodes": [{"node": "b1", "done": 3, "need": 5}]}])") << "a/a1";
        // Progress of 0/3 is known and ranks above a node without any figures, even though that
        // node comes first.
        QTest::newRow("known zero beats unknown") << QByteArray(R"([
            {"key": "a", "nodes": [{"node": "a1"}]},
            {"key": "b", "nodes": [{"node": "b1", "done": 0, "need": 3}]}])") << "b/b1";
        // A node without figures can still be chosen when the other series has nothing left to
        // earn.
        QTest::newRow("unknown beats nothing") << QByteArray(R"([
            {"key": "a", "nodes": [{"node": "a1"}]},
            {"key": "b", "nodes": [{"node": "b1", "session_id": "s"}]}])") << "a/a1";
        // Only the first unearned node of a series competes: a2 at 1/4 is chosen although a3
        // stands at 3/4.
        QTest::newRow("first unearned node of a series") << QByteArray(R"([
            {"key": "a", "nodes": [{"node": "a1", "session_id": "s"}, {"node": "a2", "done": 1, "need": 4}, {"node": "a3", "done": 3, "need": 4}]}])") << "a/a2";
        // An earned series and one without nodes both offer no candidate, so the result is unset.
        QTest::newRow("all earned") << QByteArray(R"([{"key": "a", "nodes": [{"node": "a1", "session_id": "s"}]}, {"key": "b"}])") << "";
    }
    void nextAchievement() {
        QFETCH(QByteArray, series);
        Json book = Json::object();
        book["series"] = parseJson(series);
        const auto next = AchievementBook::fromJson(book).next();
        QTEST(next ? next->series.key + u'/' + next->node.node : QString(), "next");
    }

    void achievementActionAndTypes() {
        // An action that is not an object is replaced by an empty one; the list here has an
        // element, so empty() could not hold if it were kept.
        QVERIFY(AchievementSeries::fromJson(js(R"({"action": [1]})")).action.empty());
        QVERIFY(AchievementSeries::fromJson(js(R"({"action": "x"})")).action.empty());
        QCOMPARE(AchievementSeries::fromJson(js(R"({"action": {"mode": "blind_a"}})")).action["mode"], Json("blind_a"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, AchievementBook::fromJson(js(R"({"series": [{"current": 1}]})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, AchievementBook::fromJson(js(R"({"series": [{"nodes": [{"need": "5"}]}]})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, AchievementBook::fromJson(js(R"({"series": {}})")));
    }

    void walletStrictFields_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");  // "" reads
        // 12.0 has no fractional part and is accepted as a whole number, while 12.5 below is
        // refused.
        QTest::newRow("whole real") << QByteArray(R"({"balance": 12.0, "awards": 3})") << "";
        QTest::newRow("fraction") << QByteArray(R"({"balance": 12.5, "awards": 3})") << "balance";
        QTest::newRow("text") << QByteArray(R"({"balance": "12", "awards": 3})") << "balance";
        QTest::newRow("missing") << QByteArray(R"({"awards": 3})") << "balance";
        // Both members are bad and the error names balance, so balance has to be checked before
        // awards.
        QTest::newRow("both bad") << QByteArray(R"({"balance": null, "awards": true})") << "balance";
        QTest::newRow("awards bad") << QByteArray(R"({"balance": 1, "awards": 0.5})") << "awards";
        // With no object there is no member to name, so the field carries a sentence about the
        // whole payload.
        QTest::newRow("list") << QByteArray(R"([1])") << "整份不是对象";
    }
    void walletStrictFields() {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        try {
            const WalletSummary w = WalletSummary::fromJson(parseJson(json));
            // Reaching this line means the payload was read, which is right only for the row with
            // an empty field name.
            QVERIFY(field.isEmpty());
            QCOMPARE(w.balance, qint64(12));
        } catch (const WalletParseException& e) {
            QCOMPARE(e.field(), field);
            QCOMPARE(e.text(), QStringLiteral("爆竹账本读不懂：") + field);
        }
    }

    void walletLogAndRules() {
        const WalletSummary w = WalletSummary::fromJson(js(R"({"balance": 40, "awards": 3,
            "log": [
                {"delta": 3.0, "before": 37, "after": 40, "biz_type": "settle", "biz_id": "s-1", "at": "2026-03-01T08:00:00Z", "label": "   "},
                {"delta": "3", "before": 0, "after": 3, "biz_type": "settle", "at": "x"},
                {"delta": 3, "after": 3, "biz_type": "settle", "at": "x"},
                {"delta": 3, "before": 0, "after": 3, "biz_type": "", "at": "x"},
                {"delta": 3, "before": 0, "after": 3, "biz_type": "settle"},
                {"delta": 20, "before": 0, "after": 20, "biz_type": "opening", "biz_id": 7, "at": "2026-02-01"},
                {"delta": -2, "before": 2, "after": 0, "biz_type": "fee", "at": "y", "label": " 手续费 "},
                "x"],
            "rules": ["  每打完一局 +1  ", "   ", 3, "跑赢再 +1"]})"));
        // Three of the eight entries survive: the first, the opening and the fee. The others fall
        // out for a text delta, a missing "before", an empty biz_type, a missing "at" and not
        // being an object.
        QCOMPARE(w.log.size(), 3);
        QCOMPARE(w.log[0].delta, qint64(3));
        // A label of spaces counts as none, so the text comes from the biz_type.
        QCOMPARE(w.log[0].label(), QStringLiteral("打完一局"));
        // A numeric biz_id reads as empty text and does not cost the row its place.
        QCOMPARE(w.log[1].bizId, QString());
        QCOMPARE(w.log[1].label(), QStringLiteral("开局启动金"));
        QCOMPARE(w.log[2].label(), QStringLiteral("手续费"));
        const auto labelOf = [](const char* row) { return WalletLogRow::fromJson(js(row))->label(); };
        // Without a label of its own, a biz_type that has no wording gets the general text; the
        // match is case-sensitive, so "SETTLE" ends there too.
        QCOMPARE(labelOf(R"({"delta": 1, "before": 0, "after": 1, "biz_type": "fee", "at": "y"})"), QStringLiteral("爆竹变动"));
        QCOMPARE(labelOf(R"({"delta": 1, "before": 0, "after": 1, "biz_type": "SETTLE", "at": "y"})"), QStringLiteral("爆竹变动"));
        // Blank and non-text rules are dropped, but kept rules retain their outer spaces, unlike
        // log labels, which are trimmed.
        QCOMPARE(w.rules, (QStringList{"  每打完一局 +1  ", "跑赢再 +1"}));
        // A log or rules member of the wrong type gives an empty list, whereas a bad balance or
        // awards throws.
        const WalletSummary bare = WalletSummary::fromJson(js(R"({"balance": 0, "awards": 0, "log": {}, "rules": "x"})"));
        QVERIFY(bare.log.isEmpty() && bare.rules.isEmpty());
    }

    void walletParseIsNotAReadError() {
        // The retry policy treats JsonReadError as a programming error; a wallet payload may be retried.
        try {
            WalletSummary::fromJson(Json::array());
            QFAIL("no exception");
        } catch (const JsonReadError&) {
            // Handlers are tried in order, so a wallet exception derived from JsonReadError would
            // land here before the empty handler below could accept it.
            QFAIL("a wallet failure must not be a JsonReadError");
        } catch (const WalletParseException&) {
        }
    }
};

// The models need no windows, so the tests run on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestHomeRecords)
#include "test_home_records.moc"
