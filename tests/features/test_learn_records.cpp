/*
 * Checks how the learning records are built from the server's JSON: the course map, a lesson with
 * its quiz, progress, review batches, and the links from a training session to a lesson. Apart
 * from the key pattern, a test writes a small JSON document, hands it to a record's fromJson or
 * tryFrom and compares the fields that come out. Two outcomes are kept apart: an unfit entry is
 * dropped or reads as absent while its neighbours stay, and a wrongly typed member in certain
 * places throws JsonReadError. A test with a _data companion runs once per row of it, and the
 * tests share no state.
 */
#include "features/learn/model/learn_course.h"
#include "features/learn/model/learn_lesson.h"
#include "features/learn/model/learn_links.h"
#include "features/learn/model/learn_review.h"

#include <QtTest>

using namespace vl;

namespace {
// Takes the literal up to its terminating null as raw bytes, so the Chinese text in the fixtures
// reaches the parser unconverted.
Json js(const char* text) { return parseJson(QByteArray(text)); }
}  // namespace

class TestLearnRecords : public QObject {
    Q_OBJECT
private slots:
    // The rows with 32 and 33 letters sit on either side of the length limit. The newline row
    // catches a pattern whose end anchor also matches just before a final newline, and the
    // full-width row catches a check that accepts Unicode letters beyond a to z. Dots and slashes
    // matter because a key becomes a segment of a lesson's path.
    void lessonKeyPattern_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "k-line-101" << true;
        QTest::newRow("32 letters") << QString(32, u'a') << true;
        QTest::newRow("33 letters") << QString(33, u'a') << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("upper case") << "Kline" << false;
        QTest::newRow("space") << "k line" << false;
        QTest::newRow("underscore") << "k_line" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("trailing newline") << "kline\n" << false;
        QTest::newRow("full-width letter") << "ｋline" << false;
    }
    void lessonKeyPattern() {
        QFETCH(QString, key);
        QTEST(isLearnLessonKey(key), "valid");
    }

    // Mixes good and unfit entries in one course. The stage without a key goes together with its
    // lesson "lost"; in "basics" the lesson with an empty key and the plain string go, which
    // leaves candle and volume. Values of a soft type fall back instead of failing: ready "true"
    // reads as false, minutes "5" as absent and an empty next as none.
    void courseReadsStagesProgressAndNext() {
        const LearnCourse c = LearnCourse::fromJson(js(R"({
            "stages": [
                {"key": "basics", "title": "看懂 K 线", "n": 1, "level": "入门", "lessons": [
                    {"key": "candle", "title": "一根 K 线", "num": 1, "ready": true, "minutes": 4.9, "has_quiz": true},
                    {"key": "volume", "title": "量", "num": 2.0, "ready": "true", "minutes": "5"},
                    {"key": "", "title": "没 key"},
                    "not an object"]},
                {"title": "没有 key 的阶段", "lessons": [{"key": "lost", "title": "丢了"}]},
                {"key": "trend", "title": "趋势", "lessons": [{"key": "candle", "title": "重复的 key", "ready": 1}]}],
            "progress": {"candle": {"read": true, "quiz_best": 2, "quiz_total": 3}, "volume": "x"},
            "next": "", "done": 1, "total": 12.8, "review_due": 2})"));
        QCOMPARE(c.stages.size(), 2);
        QCOMPARE(c.stages[0].lessons.size(), 2);
        const LearnLessonItem& first = c.stages[0].lessons[0];
        // Real numbers are cut, not rounded: 4.9 minutes gives 4, as a total of 12.8 gives 12
        // further down.
        QCOMPARE(first.minutes.value(), 4);
        QVERIFY(first.ready && first.hasQuiz && !first.hasPractice);
        const LearnLessonItem& second = c.stages[0].lessons[1];
        QCOMPARE(second.num, 2);
        QVERIFY(!second.ready);
        QVERIFY(!second.minutes);
        QVERIFY(!c.next);
        QCOMPARE(c.total, 12);
        QCOMPARE(c.reviewDue, 2);
        // A lesson key repeated in another stage is not merged: candle and volume from "basics"
        // plus the second candle from "trend" make 3. That second candle has ready 1, which is not
        // a JSON true, so the ready count stays at 1.
        QCOMPARE(c.lessons().size(), 3);
        QCOMPARE(c.readyCount(), 1);
        // With the key present in two stages, the lookup answers with the earlier one.
        QCOMPARE(c.locate(QStringLiteral("candle"))->stage.key, QStringLiteral("basics"));
        QVERIFY(!c.locate(std::nullopt));
        QVERIFY(!c.lessonByKey(QStringLiteral("lost")));
        QCOMPARE(c.progressOf("candle").quizBest.value(), 2);
        // An entry that is not an object reads the same as a lesson with no entry: default
        // progress, no exception.
        QCOMPARE(c.progressOf("volume"), LearnProgress{});
        QCOMPARE(c.progressOf("nowhere"), LearnProgress{});
    }

    // These members have no fallback, unlike ready or minutes in the test above. The difference
    // between missing and mistyped matters: a stage without a key is skipped, while a stage whose
    // key is the number 1 fails the whole course.
    void courseMistypedMemberFails_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("stage key number") << QByteArray(R"({"stages": [{"key": 1, "title": "x"}]})");
        QTest::newRow("lesson gist number") << QByteArray(R"({"stages": [{"key": "a", "title": "b", "lessons": [{"key": "c", "title": "d", "gist": 5}]}]})");
        QTest::newRow("done text") << QByteArray(R"({"done": "1"})");
        QTest::newRow("quiz total text") << QByteArray(R"({"progress": {"a": {"quiz_total": "3"}}})");
    }
    void courseMistypedMemberFails() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, LearnCourse::fromJson(parseJson(json)));
    }

    // The JSON type of a pick decides, not its value: 1.0 is refused although it is whole, because
    // the parser holds it as a real number. One such item makes the whole attempt absent, and so
    // does an empty list; no pick is dropped singly, which would shift the later picks onto other
    // questions.
    void attemptPicks_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::newRow("empty") << QByteArray(R"({"picks": []})") << false;
        QTest::newRow("real item") << QByteArray(R"({"picks": [0, 1.5]})") << false;
        QTest::newRow("whole real item") << QByteArray(R"({"picks": [0, 1.0]})") << false;
        QTest::newRow("integers") << QByteArray(R"({"picks": [0, 2, 1], "correct": 2, "total": 3, "at": "2026-03-01"})") << true;
    }
    void attemptPicks() {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        // The attempt is read through its parent, so the row's JSON is wrapped as the last_attempt
        // member of a progress object.
        Json progress = Json::object();
        progress["last_attempt"] = parseJson(json);
        const LearnProgress p = LearnProgress::fromJson(progress);
        QCOMPARE(p.lastAttempt.has_value(), present);
        if (present) QCOMPARE(p.lastAttempt->picks, (QList<int>{0, 2, 1}));
    }

    // Of the four questions only the first survives: the second has a single option, and the
    // answers 2 and -1 point outside lists of two. Block types are matched with their case, so
    // "Para" is dropped and one block remains. A null web_url is accepted here, while a number
    // there fails in the edge cases below.
    void lessonReadsContentQuizAndNeighbours() {
        const LearnLesson l = LearnLesson::fromJson(js(R"({
            "key": "candle", "num": 1, "web_url": null, "title": "一根 K 线", "minutes": 6,
            "stage": {"key": "basics", "n": 1, "title": "看懂 K 线"},
            "blocks": [{"type": "para", "text": "开盘、最高、最低、收盘。"}, {"type": "Para", "text": "x"}],
            "quiz": [
                {"q": "阳线表示？", "options": ["收盘高于开盘", null, 3], "answer": 0, "why": "红色是涨。"},
                {"q": "一个选项", "options": ["a"], "answer": 0},
                {"q": "越界", "options": ["a", "b"], "answer": 2},
                {"q": "负数", "options": ["a", "b"], "answer": -1}],
            "practice": {"action": {"mode": "blind_a", "route": "/training"}, "label": "盲练一局", "done_when": "打完"},
            "prev": {"key": "", "title": "x"},
            "next": {"key": "volume", "title": "量"},
            "progress": {"read": true}})"));
        QCOMPARE(l.stage->title, QStringLiteral("看懂 K 线"));
        QCOMPARE(l.blocks.size(), 1);
        QCOMPARE(l.quiz.size(), 1);
        // Options that are not text are turned into text in place, null into an empty one and 3
        // into "3". Dropping them would move the later options and make the answer index point at
        // another one.
        QCOMPARE(l.quiz[0].options, (QStringList{"收盘高于开盘", "", "3"}));
        QCOMPARE(l.quiz[0].why, QStringLiteral("红色是涨。"));
        QVERIFY(l.practice->hasRoute());
        QCOMPARE(l.practice->action.value("route", std::string()), std::string("/training"));
        // A neighbour with an empty key counts as no neighbour, though its title is present.
        QVERIFY(!l.prev);
        QCOMPARE(l.next->key, QStringLiteral("volume"));
        QVERIFY(l.progress.read);
    }

    // The row with the empty question text shows the order of reading: the question is rejected on
    // its text before "why" is looked at, so the number there does not throw. In the same way a
    // stage without a title is given up without its text "n" causing a failure.
    void lessonEdgeCases_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::newRow("answer text fails") << QByteArray(R"({"quiz": [{"q": "x", "options": ["a", "b"], "answer": "1"}]})") << true;
        QTest::newRow("web_url number fails") << QByteArray(R"({"web_url": 5})") << true;
        QTest::newRow("invalid question why not read") << QByteArray(R"({"quiz": [{"q": "", "options": ["a", "b"], "answer": 0, "why": 5}]})") << false;
        QTest::newRow("empty action") << QByteArray(R"({"practice": {"action": {}}})") << false;
        QTest::newRow("list action") << QByteArray(R"({"practice": {"action": [1]}})") << false;
        QTest::newRow("stage without title") << QByteArray(R"({"stage": {"key": "a", "n": "x"}})") << false;
    }
    void lessonEdgeCases() {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        // A row ends in one of two ways: the read throws, or it returns a record whose quiz,
        // practice and stage are all absent. The check right after the read catches a row that was
        // expected to throw and did not.
        try {
            const LearnLesson l = LearnLesson::fromJson(parseJson(json));
            QVERIFY(!fails);
            QVERIFY(l.quiz.isEmpty() && !l.practice && !l.stage);
        } catch (const JsonReadError&) {
            QVERIFY(fails);
        }
    }

    // The result's own "best" comes before the one inside progress, even when it is lower: 1 wins
    // over 3. With neither present the best stays absent and is not taken from "correct".
    void quizResultBest() {
        QVERIFY(!LearnQuizResult::fromJson(js(R"({"correct": 2, "total": 3})")).best);
        QCOMPARE(LearnQuizResult::fromJson(js(R"({"progress": {"quiz_best": 3}})")).best.value(), 3);
        QCOMPARE(LearnQuizResult::fromJson(js(R"({"best": 1, "progress": {"quiz_best": 3}})")).best.value(), 1);
    }

    // Five items go in and two come out: index -1, the empty lesson and the single option each
    // drop their item. The wrong_n text in the item with the empty lesson does not throw. The
    // index 2.7 is cut to 2. The total stays the server's 5 and is not recounted from the items
    // kept.
    void reviewBatch() {
        const LearnReviewBatch b = LearnReviewBatch::fromJson(js(R"({"total": 5, "items": [
            {"lesson": "candle", "lesson_title": "一根 K 线", "index": 0, "question": "阳线？", "options": ["涨", "跌"], "answer": 0, "wrong_n": 2},
            {"lesson": "candle", "index": -1, "question": "x", "options": ["a", "b"], "answer": 0},
            {"lesson": "", "index": 1, "question": "x", "options": ["a", "b"], "answer": 0, "wrong_n": "x"},
            {"lesson": "volume", "index": 1, "question": "x", "options": ["a"], "answer": 0},
            {"lesson": "volume", "index": 2.7, "question": "量？", "options": ["大", "小"], "answer": 1}]})"));
        QCOMPARE(b.total, 5);
        QCOMPARE(b.items.size(), 2);
        QCOMPARE(b.items[0].lessonTitle, QStringLiteral("一根 K 线"));
        QCOMPARE(b.items[0].question.q, QStringLiteral("阳线？"));
        QCOMPARE(b.items[1].index, 2);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, LearnReviewBatch::fromJson(js(R"({"items": [{"lesson": "a", "index": "0"}]})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, LearnReviewBatch::fromJson(js(R"({"items": [{"lesson": "a", "index": 0, "question": 3}]})")));
    }

    // A missing "left" reads as 0, and neither the text in "correct" nor a null answer fails the
    // read; a text answer does.
    void reviewResult() {
        QCOMPARE(LearnReviewResult::fromJson(js(R"({"correct": "yes"})")).left, 0);
        QCOMPARE(LearnReviewResult::fromJson(js(R"({"left": 4, "answer": null, "why": "因为"})")).left, 4);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, LearnReviewResult::fromJson(js(R"({"answer": "1"})")));
    }

    // Zero can stand for a skipped reference because a valid number starts at 1, as the "zero num"
    // row shows. Here a number given as text skips the reference and does not throw.
    void lessonRefs_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("num");  // 0: skipped
        QTest::newRow("valid") << QByteArray(R"({"key": "a", "num": 3, "title": "t"})") << 3;
        QTest::newRow("real num") << QByteArray(R"({"key": "a", "num": 3.7, "title": "t"})") << 3;
        QTest::newRow("text num") << QByteArray(R"({"key": "a", "num": "3", "title": "t"})") << 0;
        QTest::newRow("zero num") << QByteArray(R"({"key": "a", "num": 0, "title": "t"})") << 0;
        QTest::newRow("no key") << QByteArray(R"({"num": 3, "title": "t"})") << 0;
        QTest::newRow("empty title") << QByteArray(R"({"key": "a", "num": 3, "title": ""})") << 0;
    }
    void lessonRefs() {
        QFETCH(QByteArray, json);
        QFETCH(int, num);
        const auto ref = LearnLessonRef::tryFrom(parseJson(json));
        QCOMPARE(ref ? ref->num : 0, num);
    }

    // The rows fix the order in which a session's parts are tried: pattern, goal, strategy, mode.
    // A value missing from its map falls through to the next part, as the pattern "unknown" does
    // in the goal row. A strategy that is not listed takes the user_strategy lesson before the
    // mode gets its turn. Both "minute" and "etf" come from the modes map, yet their phrases
    // differ.
    void sessionLink_data() {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QString>("lesson");  // "" for none
        QTest::addColumn<QString>("phrase");
        QTest::newRow("pattern before goal") << "hold" << "blind_a" << "vol_break" << "" << "vol-lesson" << "这个形态";
        QTest::newRow("goal") << "hold" << "blind_a" << "unknown" << "" << "hold-lesson" << "这个任务";
        QTest::newRow("listed strategy") << "" << "blind_a" << "" << "turtle" << "turtle-lesson" << "这类战法";
        QTest::newRow("unlisted strategy before mode") << "" << "blind_a" << "" << "s-9" << "own-lesson" << "这类战法";
        QTest::newRow("practice mode") << "" << "minute" << "" << "" << "minute-lesson" << "这种练法";
        QTest::newRow("instrument mode") << "" << "etf" << "" << "" << "etf-lesson" << "这个品种";
        QTest::newRow("nothing") << "" << "us" << "" << "" << "" << "";
    }
    void sessionLink() {
        const LearnLinks links = LearnLinks::fromJson(js(R"({
            "patterns": {"vol_break": {"key": "vol-lesson", "num": 5, "title": "放量"}, "bad": {"key": "x", "num": 0, "title": "y"}},
            "goals": {"hold": {"key": "hold-lesson", "num": 7, "title": "拿得住"}},
            "strategies": {"turtle": {"key": "turtle-lesson", "num": 9, "title": "突破"}},
            "modes": {"minute": {"key": "minute-lesson", "num": 2, "title": "分钟"}, "etf": {"key": "etf-lesson", "num": 3, "title": "ETF"},
                      "blind_a": {"key": "blind-lesson", "num": 1, "title": "盲练"}},
            "user_strategy": {"key": "own-lesson", "num": 11, "title": "自建战法"}})"));
        // The pattern "bad" has the number 0 and is dropped while the map is read, so later
        // lookups do not meet it.
        QCOMPARE(links.patterns.entries.size(), 1);
        QFETCH(QString, goal);
        QFETCH(QString, mode);
        QFETCH(QString, pattern);
        QFETCH(QString, strategy);
        // The data columns hold plain strings, so an empty one is turned into an absent argument
        // here.
        auto opt = [](const QString& s) { return s.isEmpty() ? std::nullopt : std::optional<QString>(s); };
        const auto link = links.forSession(opt(goal), opt(mode), opt(pattern), opt(strategy));
        QFETCH(QString, lesson);
        QCOMPARE(link ? link->lesson.key : QString(), lesson);
        QTEST(link ? link->phrase : QString(), "phrase");
    }

    // The first argument "copy-1" is not listed, so the second one is looked up; with neither
    // listed and no user_strategy lesson the result is absent. A reference whose key is a number
    // fails the read, unlike one whose number is 0, which is only skipped.
    void forStrategyFallbacks() {
        const LearnLinks links = LearnLinks::fromJson(js(R"({"strategies": {"turtle": {"key": "t", "num": 9, "title": "突破"}}})"));
        QCOMPARE(links.forStrategy("copy-1", QStringLiteral("turtle"))->key, QStringLiteral("t"));
        QVERIFY(!links.forStrategy("copy-1", QStringLiteral("other")));
        QVERIFY(!LearnLinks::fromJson(Json::object()).forSession(QStringLiteral("g"), QStringLiteral("m"), std::nullopt, std::nullopt));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, LearnLinks::fromJson(js(R"({"goals": {"g": {"key": 5, "num": 1, "title": "x"}}})")));
    }
};

// The records need no widgets, so a core application without a GUI is enough. The moc output has
// to be included below, because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestLearnRecords)
#include "test_learn_records.moc"
