// The lobby's suggestion of the day and one page of the session history.

#include <QtTest>

#include "features/lobby/model/history_feed.h"
#include "features/lobby/model/train_suggestion.h"

using namespace vl;

namespace {

// Checks how JSON is read into a TrainSuggestion and a HistoryFeed, and when a suggestion is
// shown. Inputs go through parseJson to a fromJson reader, and the tests compare the resulting
// fields or expect a JsonReadError. Absent fields fall back to defaults, while the wrongly typed
// ones tried here mostly throw. Qt Test runs each private slot, and a slot with a matching _data
// slot runs once per table row. The tests share no state, so their order does not matter.
Json js(const char* text) { return parseJson(QByteArray(text)); }

// Builds a history item with the fields the reader needs, created_at among them, so that tests
// vary only the id and mode.
Json row(const char* id, const char* mode) {
    Json r = js(R"({"mode_label": "L", "status": "finished", "total_bars": 10, "cursor": 10, "created_at": "2024-01-01T00:00:00Z"})");
    r["session_id"] = id;
    r["mode"] = mode;
    return r;
}

}  // namespace

class LobbyFeedsTest : public QObject {
    Q_OBJECT
private slots:
    void suggestion() {
        const TrainSuggestion none = TrainSuggestion::fromJson(js("{}"));
        QCOMPARE(none.kind, SuggestionKind::none);
        QVERIFY(none.action.empty());
        QVERIFY(!none.canAct());
        const TrainSuggestion s = TrainSuggestion::fromJson(
            js(R"({"kind": "resume", "title": "T", "action": {"lesson": "l1"}, "today_swapped": 2.7})"));
        // A fractional count is cut, not rounded: 2.7 reads as 2.
        QCOMPARE(s.todaySwapped, 2);
        // Having an action is not enough: a lesson alone leaves nothing to act on, whereas the
        // goal below suffices even without a kind.
        QVERIFY(!s.canAct());
        QVERIFY(TrainSuggestion::fromJson(js(R"({"action": {"goal": "g"}})")).canAct());
        QVERIFY_THROWS_EXCEPTION(JsonReadError, TrainSuggestion::fromJson(js(R"({"action": "mode=a"})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, TrainSuggestion::fromJson(js(R"({"title": 1})")));
    }

    void shows_data() {
        QTest::addColumn<QByteArray>("json");  // "" for no suggestion
        QTest::addColumn<bool>("hideResume");
        QTest::addColumn<bool>("shows");
        QTest::newRow("none at all") << QByteArray() << false << false;
        QTest::newRow("kind none") << QByteArray(R"({"kind": "none", "title": "T"})") << false << false;
        QTest::newRow("empty title") << QByteArray(R"({"kind": "pattern"})") << false << false;
        QTest::newRow("resume in lobby") << QByteArray(R"({"kind": "resume", "title": "T"})") << false << true;
        QTest::newRow("resume on home") << QByteArray(R"({"kind": "resume", "title": "T"})") << true << false;
        QTest::newRow("other kind on home") << QByteArray(R"({"kind": "goal", "title": "T"})") << true << true;
        QTest::newRow("kind in capitals is another kind")
            << QByteArray(R"({"kind": "RESUME", "title": "T"})") << true << true;
    }

    void shows() {
        QFETCH(QByteArray, json);
        QFETCH(bool, hideResume);
        QFETCH(bool, shows);
        // Empty bytes never reach the parser; they become nullopt, which tests the absent
        // suggestion apart from one of kind none.
        const std::optional<TrainSuggestion> s =
            json.isEmpty() ? std::nullopt : std::optional(TrainSuggestion::fromJson(parseJson(json)));
        QCOMPARE(TrainSuggestion::shows(s, hideResume), shows);
    }

    void historyFeed() {
        Json data = Json::object();
        data["items"] = Json::array({row("a", "m1"), row("b", "m2")});
        data["offset"] = 0;
        // Five entries give two modes: 3 is no object and 7 is no string, so both are skipped. m2
        // has no label and falls back to its own id. The repeated m1 keeps its first place but
        // takes the later label.
        data["modes"] = js(R"([{"mode": "m1", "label": "一"}, 3, {"mode": 7}, {"mode": "m2"}, {"mode": "m1", "label": "再"}])");
        const HistoryFeed feed = HistoryFeed::fromJson(data);
        QCOMPARE(feed.items.size(), 2);
        // No total was sent, so it falls back to the two items read.
        QCOMPARE(feed.total, 2);
        QCOMPARE(feed.modes.size(), 2);
        QCOMPARE(feed.modes[0], (std::pair<QString, QString>("m1", "再")));
        QCOMPARE(feed.modes[1], (std::pair<QString, QString>("m2", "m2")));
        // A whole number sent as a double is still accepted as a total.
        data["total"] = 40.0;
        QCOMPARE(HistoryFeed::fromJson(data).total, 40);
        QVERIFY(HistoryFeed::fromJson(js("{}")).items.isEmpty());
    }

    void historyFeedFailures_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("item not object") << QByteArray(R"({"items": [1]})");
        QTest::newRow("item missing created_at") << QByteArray(R"({"items": [{"session_id": "a", "mode": "m", "mode_label": "L", "status": "active", "total_bars": 1, "cursor": 0}]})");
        QTest::newRow("total as text") << QByteArray(R"({"total": "3"})");
        QTest::newRow("offset as text") << QByteArray(R"({"offset": "0"})");
        // A label of the wrong type throws, although a mode of the wrong type only drops its entry
        // in historyFeed.
        QTest::newRow("label as number") << QByteArray(R"({"modes": [{"mode": "m", "label": 1}]})");
    }

    void historyFeedFailures() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, HistoryFeed::fromJson(parseJson(json)));
    }
};

QTEST_GUILESS_MAIN(LobbyFeedsTest)
#include "test_lobby_feeds.moc"
