// The texts and choices of the profile page: fold summaries, the notes under returns, the trend in
// words, the redraw and question lines, note facts, merged thin habits, the skill order and its
// shortfall, the progress card, the family note, the ops button and the ability lines.

#include <QtTest>

#include "features/profile/state/profile_texts.h"
#include "features/profile/ui/profile_widgets.h"

using namespace vl;

namespace {

// Callers with a QString row pass toUtf8().constData(); that temporary lives until the end of the
// whole expression, so the pointer is good for the parse.
Json js(const char* text) { return Json::parse(text); }

// Builds a thin habit by joining text. The id doubles as the title and goes between quotes
// unescaped, so it must be a plain word; the evidence is pasted in as raw JSON.
Habit thin(const char* id, const char* evidence) {
    return Habit::fromJson(js((std::string(R"({"id": ")") + id + R"(", "title": ")" + id + R"(", "verdict": "thin", "evidence": )" + evidence + "}").c_str()));
}

// Turns groups of positions into words such as "a+c+e", so one comparison covers the members,
// their order and the order of the groups. The positions must belong to the same habit list that
// was grouped.
QStringList ids(const QList<Habit>& habits, const QList<QList<int>>& groups) {
    QStringList out;
    for (const QList<int>& group : groups) {
        QStringList members;
        for (int i : group) members << habits[i].id;
        out << members.join(QLatin1Char('+'));
    }
    return out;
}

}  // namespace

// The slots call free functions with hand-made records and compare the finished text, so a changed
// word, sign or space in the page's wording shows up here.
class ProfileTexts : public QObject {
    Q_OBJECT

private slots:
    // The part about changes appears when the warn count is above zero. With 0 the summary ends
    // after the noun, with no "0 种要改".
    void foldCount_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("noun");
        QTest::addColumn<int>("warn");
        QTest::addColumn<QString>("text");
        QTest::newRow("with warnings") << 5 << "种理由" << 2 << "5 种理由 · 2 种要改";
        QTest::newRow("one of two") << 2 << "种理由" << 1 << "2 种理由 · 1 种要改";
        QTest::newRow("goals never warn") << 3 << "条任务" << 0 << "3 条任务";
    }
    void foldCount() {
        QFETCH(int, n);
        QFETCH(QString, noun);
        QFETCH(int, warn);
        QFETCH(QString, text);
        QCOMPARE(profileFoldCount(n, noun, warn), text);
    }

    // An absent excess has two meanings: with a return there was nothing to compare with, and the
    // note says so; with no return either, there is no note at all.
    void excessNote_data() {
        QTest::addColumn<std::optional<double>>("excess");
        QTest::addColumn<std::optional<double>>("ret");
        QTest::addColumn<std::optional<QString>>("note");
        // The figure is printed without its sign, since the words already say "less": -0.456
        // becomes 0.46.
        QTest::newRow("less") << std::optional<double>(-0.456) << std::optional<double>(1.0) << std::optional<QString>("比一直拿着少赚 0.46 个百分点");
        // Negative zero must read as a tie and not as a loss of 0.00.
        QTest::newRow("negative zero") << std::optional<double>(-0.0) << std::optional<double>(1.0) << std::optional<QString>("和一直拿着打平");
        // The word goes with the printed figure: a gain or a loss too small to show is a tie.
        QTest::newRow("tiny loss -0.004") << std::optional<double>(-0.004) << std::optional<double>(1.0)
                                          << std::optional<QString>("和一直拿着打平");
        QTest::newRow("tiny gain +0.004") << std::optional<double>(0.004) << std::optional<double>(1.0)
                                          << std::optional<QString>("和一直拿着打平");
        QTest::newRow("loss that shows -0.005") << std::optional<double>(-0.005) << std::optional<double>(1.0)
                                                << std::optional<QString>("比一直拿着少赚 0.01 个百分点");
        QTest::newRow("no comparison") << std::optional<double>() << std::optional<double>(1.5) << std::optional<QString>("没有可比的对照");
        QTest::newRow("nothing") << std::optional<double>() << std::optional<double>() << std::optional<QString>();
    }
    void excessNote() {
        QFETCH(std::optional<double>, excess);
        QFETCH(std::optional<double>, ret);
        QFETCH(std::optional<QString>, note);
        QCOMPARE(profileExcessNote(excess, ret), note);
        // The expected text knows just the returns used in the table: 1.5, 1.0 and none. A row
        // with another return needs its own text here.
        QCOMPARE(profilePct(ret), ret ? (ret == 1.5 ? QStringLiteral("+1.50%") : QStringLiteral("+1.00%")) : QStringLiteral("—"));
    }

    // With more than five points, the recent gain is the last point less the one six places from
    // the end. For fifteen points that is 5 - 10 = -5, and for six points it is 4 - (-1) = +5.
    void trendText_data() {
        QTest::addColumn<QList<double>>("trend");
        QTest::addColumn<QString>("text");
        // "最近 5 局" is what the last five games added: the last point less the one before them.
        QTest::newRow("seven points") << QList<double>{1, 0, 1, 2, 1, 2, 3}
                                      << "图上这条线：7 局累加到 +3 局，中途最好 +3、最差 +0，最近 5 局 +3。";
        QTest::newRow("six points") << QList<double>{-1, 0, 1, 2, 3, 4}
                                    << "图上这条线：6 局累加到 +4 局，中途最好 +4、最差 -1，最近 5 局 +5。";
        QTest::newRow("many points") << QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5}
                                     << "图上这条线：15 局累加到 +5 局，中途最好 +10、最差 +1，最近 5 局 -5。";
        // Five points or fewer have no point before the last five, so the sentence speaks of the
        // whole range instead of a difference. Zero is written as +0.
        QTest::newRow("five points") << QList<double>{-1, -2, -1, 0, 0} << "图上这条线：5 局累加到 +0 局，中途最好 +0、最差 -2，整个区间。";
        QTest::newRow("one point") << QList<double>{-1} << "图上这条线：1 局累加到 -1 局，中途最好 -1、最差 -1，整个区间。";
    }
    void trendText() {
        QFETCH(QList<double>, trend);
        QFETCH(QString, text);
        QCOMPARE(profileTrendText(trend), text);
    }

    // Checks the one-line texts that need no table. The redraw record is filled step by step, so
    // the order of its checks matters.
    void shortLines() {
        // Zero games get a sentence of their own, which doesn't mention the minimum.
        QCOMPARE(profileNotEnoughText(0, 5), QStringLiteral("还没有打完的局。打完几局之后这里会告诉你一些自己看不出来的习惯。"));
        QCOMPARE(profileNotEnoughText(3, 5), QStringLiteral("只打了 3 局，至少 5 局才说得上「习惯」。下面的数字先当参考。"));
        QCOMPARE(profileSplitLine(QStringLiteral("同题局（今日一题）"), 0, 0), QStringLiteral("同题局（今日一题） 0 局 · 净胜 +0"));  // as the statistics report writes it
        QCOMPARE(profileSplitLine(QStringLiteral("自选题"), 9, -2), QStringLiteral("自选题 9 局 · 净胜 -2"));
        QCOMPARE(profileSplitLine(QStringLiteral("自选题"), 9, 1), QStringLiteral("自选题 9 局 · 净胜 +1"));
        TrainRedraws r;
        r.fast = 2;
        // Both counts are still zero here, so the line says there were no redraws and the fast
        // count of 2 is held back.
        QCOMPARE(profileRedrawFact(r), QStringLiteral("换题：没有换过题"));
        QVERIFY(!profileRedrawFast(r));
        r.swapped = 3;
        r.played = 1;
        QCOMPARE(profileRedrawFact(r), QStringLiteral("换题：看一眼就换掉 3 局，真打完 1 局"));
        // Without a limit in seconds the line uses a general phrase; once fastSec is set, it names
        // the 20 seconds.
        QCOMPARE(profileRedrawFast(r), std::optional<QString>("其中 2 局是秒进秒出"));
        r.fastSec = 20;
        QCOMPARE(profileRedrawFast(r), std::optional<QString>("其中 2 局停留不到 20 秒"));
    }

    // A note's result calls the game against holding by the difference as it prints, not by the flag.
    void noteResultCallsTheGameAtThePrintedDifference_data() {
        // Several rows set the flag against the sign of the difference on purpose. Reading the
        // flag instead of the number would swap winning and losing in the two 0.005 rows.
        QTest::addColumn<double>("difference");
        QTest::addColumn<bool>("beat");
        QTest::addColumn<QString>("result");
        QTest::newRow("+0.0049 flagged a win") << 0.0049 << true << "+0.00% · 和一直拿着打平";
        QTest::newRow("-0.0049 flagged a loss") << -0.0049 << false << "+0.00% · 和一直拿着打平";
        QTest::newRow("0 flagged a loss") << 0.0 << false << "+0.00% · 和一直拿着打平";
        // 0.005 is the smallest size in the table that prints as 0.01 and so earns a word; 0.0049
        // prints as 0.00 and is a tie.
        QTest::newRow("+0.005 flagged a loss") << 0.005 << false << "+0.00% · 跑赢一直拿着 0.01pp";
        QTest::newRow("-0.005 flagged a win") << -0.005 << true << "+0.00% · 跑输一直拿着 0.01pp";
        QTest::newRow("+0.006") << 0.006 << true << "+0.00% · 跑赢一直拿着 0.01pp";
        QTest::newRow("-0.006") << -0.006 << false << "+0.00% · 跑输一直拿着 0.01pp";
        QTest::newRow("+0.10") << 0.10 << true << "+0.00% · 跑赢一直拿着 0.10pp";
        QTest::newRow("-0.10") << -0.10 << false << "+0.00% · 跑输一直拿着 0.10pp";
    }
    void noteResultCallsTheGameAtThePrintedDifference() {
        QFETCH(double, difference);
        QFETCH(bool, beat);
        QFETCH(QString, result);
        // With a return of 0 and a benchmark of -difference, the subtraction gives back exactly
        // the row's number. No rounding can move it across the 0.005 limit.
        const Json json = {{"session_id", "s"}, {"note", "n"}, {"return_pct", 0.0}, {"benchmark_return_pct", -difference}, {"beat_benchmark", beat}};
        QCOMPARE(profileNoteResult(TrainNote::fromJson(json)), std::optional(result));
    }

    // The day is the trainee's own calendar day, not the first ten characters of the stamp.
    void noteFacts() {
        // The time zone belongs to the whole process, so the old value is saved first and put back
        // at the end for the tests that follow.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Asia/Shanghai");
        const TrainNote late = TrainNote::fromJson(js(R"({"session_id": "s", "note": "n", "at": "2026-12-11T20:30:00Z", "display_name": "招商银行", "ts_code": "600036.SH",
            "return_pct": 3, "benchmark_return_pct": 1, "beat_benchmark": true})"));
        // 20:30 UTC is 04:30 the next day in Shanghai, so the 11th in the stamp is shown as the
        // 12th.
        QCOMPARE(profileNoteFacts(late), QStringLiteral("2026-12-12 · 招商银行 · 600036.SH"));
        QCOMPARE(profileNoteResult(late), std::optional<QString>("+3.00% · 跑赢一直拿着 2.00pp"));
        // A stamp that stops at the month gives no day, and there is no name or code either.
        // Missing parts are left out with their separators, which leaves an empty text.
        const TrainNote bare = TrainNote::fromJson(js(R"({"session_id": "s", "note": "n", "at": "2026-12"})"));
        QCOMPARE(profileNoteFacts(bare), QString());
        QVERIFY(!profileNoteResult(bare));
        // qgetenv gives a null array for a variable that wasn't set. It is removed again then,
        // since an empty TZ isn't the same as none.
        if (zone.isNull()) qunsetenv("TZ");
        else qputenv("TZ", zone);
    }

    // Habits that wait for the same progress are shown as one. "b" differs in how many games it
    // has and "d" in its label, so both stay alone, as does "f", which has no progress evidence.
    void thinGroups() {
        const char* three = R"({"type": "progress", "have": 3, "need": 5, "unit": "局", "label": "再练"})";
        const QList<Habit> habits{thin("a", three),
                                  thin("b", R"({"type": "progress", "have": 4, "need": 5, "unit": "局", "label": "再练"})"),
                                  thin("c", three),
                                  thin("d", R"({"type": "progress", "have": 3, "need": 5, "unit": "局", "label": "别的"})"),
                                  thin("e", three),
                                  thin("f", R"({"type": "hist", "series": ["a", "b"], "edges": [], "bins": [{"a": 1, "b": 1, "text": "x"}]})")};
        // A merged group stands where its first member stood, so "a+c+e" comes before "b".
        QCOMPARE(ids(habits, profileThinGroups(habits)), (QStringList{"a+c+e", "b", "d", "f"}));
    }

    // Reliable rows come first, by falling excess, and the others follow by falling number of
    // games.
    void skillOrder() {
        const auto row = [](const char* name, bool reliable, std::optional<double> excess, int n) {
            SkillRow r;
            r.name = QString::fromUtf8(name);
            r.reliable = reliable;
            r.excess = excess;
            r.n = n;
            return r;
        };
        // The reliable rows have 3 games and the others 7 and 9, so sorting by games alone would
        // fail. A reliable row without an excess ranks between 1.5 and -0.5.
        const QList<SkillRow> rows{row("n7", false, {}, 7), row("neg", true, -0.5, 3), row("none", true, {}, 3), row("n9", false, {}, 9),
                                   row("top", true, 1.5, 3)};
        QStringList order;
        for (const SkillRow& r : profileSkillSorted(rows)) order << r.name;
        QCOMPARE(order, (QStringList{"top", "none", "neg", "n9", "n7"}));
    }

    // The shortfall is the minimum less the games, 5 - 3 = 2, and is named just while it is above
    // zero. Otherwise the text gives the present count.
    void skillShortfall_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<std::optional<int>>("minimum");
        QTest::addColumn<QString>("text");
        QTest::newRow("short by two") << 3 << std::optional<int>(5) << "局数不够，还差 2 局";
        QTest::newRow("no minimum") << 3 << std::optional<int>() << "局数不够，先不出数（现在 3 局）";
        // The server may still call a row unreliable once it has the games: never "还差 -2 局".
        QTest::newRow("past the minimum") << 7 << std::optional<int>(5) << "局数不够，先不出数（现在 7 局）";
        // Exactly at the minimum nothing is missing, so the text must not say "还差 0 局".
        QTest::newRow("at the minimum") << 5 << std::optional<int>(5) << "局数不够，先不出数（现在 5 局）";
    }
    void skillShortfall() {
        QFETCH(int, n);
        QFETCH(std::optional<int>, minimum);
        QFETCH(QString, text);
        QCOMPARE(profileSkillShortfall(n, minimum), text);
    }

    // The rate and its range come from two records: 55% from the skill row, 40~70% from the
    // pattern record.
    void skillWinRate() {
        SkillRow row;
        row.winRate = 0.55;
        PatternStat stat;
        // A pattern record without a win rate has no range worth showing, so it yields nothing,
        // the same as a null pointer. The row's own 0.55 isn't enough.
        QVERIFY(!profileSkillWinRate(row, &stat));
        QVERIFY(!profileSkillWinRate(row, nullptr));
        stat.winRate = 0.6;
        stat.winRateLo = 0.4;
        stat.winRateHi = 0.7;
        QCOMPARE(profileSkillWinRate(row, &stat), std::optional<QString>("55%（40~70%）"));
    }

    // Two windows are needed, so the gap is 2 × 10 - 14 = 6. With 25 games the difference would be
    // -5 and is held at 0, and without a window the text gives no numbers.
    void progress_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("short by six") << R"({"n": 14, "window": 10})" << "前后两段各要 10 局才比得出高低，现在还差 6 局（有基准的 14 局计分）。";
        QTest::newRow("enough games") << R"({"n": 25, "window": 10})" << "前后两段各要 10 局才比得出高低，现在还差 0 局（有基准的 25 局计分）。";
        QTest::newRow("no window") << R"({"n": 3, "window": 0})" << "局数还不够，先打够前后两段再回来看。";
    }
    void progress() {
        QFETCH(QString, json);
        QFETCH(QString, text);
        QCOMPARE(profileProgressShort(Improvement::fromJson(js(json.toUtf8().constData()))), text);
        // The figure keeps its sign beside the word, unlike in the excess note, and zero is
        // written as +0.00pp.
        QCOMPARE(profileDeltaHeadline(1.5), QStringLiteral("比早期多赚 +1.50pp"));
        QCOMPARE(profileDeltaHeadline(0), QStringLiteral("和早期打平 +0.00pp"));
        QCOMPARE(profileDeltaHeadline(-2), QStringLiteral("比早期少赚 -2.00pp"));
    }

    // Sorts the reliable patterns by falling delta, 3 before -1, and counts the others in a
    // sentence.
    void progressPatterns() {
        const ProfileImprovement mixed = ProfileImprovement::fromJson(js(R"({"all": {"window": 10}, "by_pattern": {
            "a": {"delta": -1, "reliable": true}, "b": {"delta": 3, "reliable": true}, "c": {"reliable": false}}})"));
        QStringList order;
        for (const auto& entry : profileReliablePatterns(mixed)) order << entry.first;
        QCOMPARE(order, (QStringList{"b", "a"}));
        // The flag chooses the wording: true for patterns left over beside reliable ones, false
        // when none is reliable yet.
        QCOMPARE(profileUnreliablePatterns(mixed, true), std::optional<QString>("另有 1 个形态的局数还不够（前后两段各要 10 局）"));
        const ProfileImprovement none = ProfileImprovement::fromJson(js(R"({"all": {"window": 8}, "by_pattern": {
            "a": {"window": 3}, "b": {}, "c": {}}})"));
        QVERIFY(profileReliablePatterns(none).isEmpty());
        // The window in the sentence is the overall one, 8, even though pattern "a" carries a
        // window of 3.
        QCOMPARE(profileUnreliablePatterns(none, false), std::optional<QString>("你的 3 个形态里，还没有哪一个两边都攒够（前后两段各要 8 局）。"));
    }

    // The choice "all" lists the open families, including "C" with 0 games, and leaves out the
    // closed "B". An id that isn't in the list gives an empty note.
    void familyNote_data() {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("note");
        QTest::newRow("all") << "all" << "A 12 局 · C 0 局";
        QTest::newRow("closed") << "b" << "B还没开放";
        QTest::newRow("open") << "a" << "A 12 局";
        QTest::newRow("unknown") << "x" << "";
    }
    void familyNote() {
        QFETCH(QString, selection);
        QFETCH(QString, note);
        const QList<ProfileFamily> families = ProfileFamily::listFrom(js(R"([{"id": "a", "label": "A", "open": true, "games": 12},
            {"id": "b", "label": "B", "open": false}, {"id": "c", "label": "C", "open": true, "games": 0}])"));
        QCOMPARE(profileFamilyNote(families, selection), note);
    }

    // Two of the four cards stay visible, so the button speaks of the other two.
    void opsMore() {
        const QList<OpsCard> cards = OpsCard::listFrom(js(R"({"cards": [{"id": "a", "title": "一"}, {"id": "b", "title": "二"},
            {"id": "c", "title": "持仓 · 根数"}, {"id": "d", "title": "止损"}]})"));
        // A title is cut at its " · ", so "持仓 · 根数" appears as "持仓". Otherwise its dot would look
        // like the one between two cards.
        QCOMPARE(profileOpsMore(cards, false), QStringLiteral("还有 2 张：持仓 · 止损"));
        QCOMPARE(profileOpsMore(cards, true), QStringLiteral("收起后 2 张"));
    }

    // Uses two records: one that leaves the names to the built-in words, and one that brings its
    // own names, a version and goals.
    void abilityLines() {
        const TrainAbility plain = TrainAbility::fromJson(js(R"({"thresholds": {"risk_pct": 2, "total": 6, "x": 1},
            "coverage": {"measured": 8, "counted": 8, "total": 10}, "goals": {"with_goal": 0}})"));
        // The risk threshold is an upper limit in percent, so it gets ≤ and a % sign while the
        // others get ≥. The total leads the list, and an unknown key such as "x" is shown as it
        // is.
        QCOMPARE(abilityThresholds(plain), (QStringList{"总分 ≥ 6.0", "单笔风险 ≤ 2.0%", "x ≥ 1.0"}));
        // When measured and counted are equal, the counted number would say nothing new and is
        // left out. So is the absent version.
        QCOMPARE(abilityCoverageLine(plain), std::optional<QString>("测量覆盖 8/10 项"));
        QVERIFY(!abilityGoalTally(plain));
        const TrainAbility named = TrainAbility::fromJson(js(R"({"version": "v3", "bands": [{"key": "entry", "name": "进场"}, {"key": "exit", "name": "离场"}],
            "thresholds": {"exit": 5, "stop": 7, "entry": 6}, "threshold_names": {"exit": "离场执行"},
            "coverage": {"measured": 8, "counted": 6, "total": 10}, "goals": {"with_goal": 8, "done": 4, "missed": 2, "unjudged": 2}})"));
        // A name is looked for in threshold_names first, then in the bands, then among the
        // built-in words. So "exit" reads "离场执行" although its band says "离场", and "stop", which
        // neither of them names, still gets a word.
        QCOMPARE(abilityThresholds(named), (QStringList{"进场 ≥ 6.0", "离场执行 ≥ 5.0", "止损执行 ≥ 7.0"}));
        QCOMPARE(abilityCoverageLine(named), std::optional<QString>("测量覆盖 8/10 项 · 6 项计入能力分 · 评分版本 v3"));
        QCOMPARE(abilityGoalTally(named), std::optional<QString>("训练目标 8 局：达标 4 · 未达标 2 · 不可判 2"));
        // A total of 0 gives no line, since "8/0" would mean nothing.
        QVERIFY(!abilityCoverageLine(TrainAbility::fromJson(js(R"({"coverage": {"measured": 8, "counted": 6, "total": 0}})"))));
        QCOMPARE(abilityScoreSub(0.25, 6.0), QStringLiteral("权重 25% · 目标 6.0"));
        QCOMPARE(abilityScoreSub(std::nullopt, std::nullopt), QString());
        QCOMPARE(abilityScore(7), QStringLiteral("7.0"));
        QCOMPARE(abilityScore(std::nullopt), QStringLiteral("—"));
        const TrainAbility items = TrainAbility::fromJson(js(R"({"items": [{"key": "a", "measured": true}, {"key": "b", "measured": true},
            {"key": "c", "measured": true, "counted": false}, {"key": "d", "measured": false}]})"));
        // "a" and "b" don't say whether they count and are taken to count, which makes 2 scored.
        // "c" is measured but not counted, and "d" adds just to the total of 4.
        QCOMPARE(abilityItemsSummary(items), QStringLiteral("4 项里 2 项打得出分，另有 1 项只报覆盖"));
    }

    // Asks whether the page holds a figure in percentage points. What matters is that a value is
    // present, not its size: an average excess of 0 is enough.
    void ppBelow_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("below");
        QTest::newRow("nothing") << R"({})" << false;
        QTest::newRow("a skill excess") << R"({"skill": [{"key": "a", "excess": 1}]})" << true;
        QTest::newRow("a mode excess") << R"({"by_mode": [{"mode": "a", "avg_excess_pct": 0}]})" << true;
        // A delta that isn't marked reliable doesn't count, and a pattern that doesn't mention
        // reliability is treated as unreliable.
        QTest::newRow("unreliable improvement only") << R"({"improvement": {"all": {"delta": 1, "reliable": false}, "by_pattern": {"a": {"delta": 1}}}})" << false;
        QTest::newRow("reliable pattern improvement") << R"({"improvement": {"all": {}, "by_pattern": {"a": {"reliable": true}}}})" << true;
    }
    void ppBelow() {
        QFETCH(QString, json);
        QFETCH(bool, below);
        QCOMPARE(profilePpBelow(TrainProfile::fromJson(js(json.toUtf8().constData()))), below);
    }
};

// Starts no GUI application, so these tests may call the text functions but must not create
// widgets.
QTEST_GUILESS_MAIN(ProfileTexts)
#include "test_profile_texts.moc"
