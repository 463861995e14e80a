// The session review record and the sentences built from it.

#include <QtTest>

#include "features/training/model/review_texts.h"
#include "features/training/model/session_review.h"

using namespace vl;

namespace {

// The literal is read as UTF-8 bytes, and each call parses afresh, so a test may alter the
// returned tree without touching an earlier one.
Json js(const char* text) { return parseJson(QByteArray(text)); }
SessionReview review(const char* text) { return SessionReview::fromJson(js(text)); }

}  // namespace

// Each test turns a JSON literal into a review or a gap and compares the fields or sentences it
// yields. Qt Test runs a slot once for each row of the slot named the same with _data added, so
// such a pair must be renamed together. The tests share no members, so they can run alone or in
// another order.
class TrainingReviewTest : public QObject {
    Q_OBJECT
private slots:
    // An empty object is a valid review: reading it must not throw, and what is missing takes the
    // defaults checked here.
    void emptyReview() {
        const SessionReview r = review("{}");
        QCOMPARE(r.unit, QStringLiteral("股"));
        QVERIFY(r.trips.isEmpty() && r.openLots.isEmpty() && r.gaps.isEmpty() && r.tailBars.isEmpty());
        QVERIFY(r.equityCurve.isEmpty() && r.ruleActions.isEmpty());
        QCOMPARE(r.inBars + r.outBars + r.gapTotal + r.exitJudged, 0);
        QVERIFY(!r.lesson && !r.vsUsual && !r.byRule && !r.bestWave && !r.goal && !r.missedSplit);
        QVERIFY(!r.avgExposure && !r.afterQuitPct && !r.afterQuitVerdict);
        QVERIFY(!r.hadShort);
        // With no bars in or out there is nothing to divide by, so the share is absent rather than
        // 0.
        QVERIFY(!r.inShare());
        QCOMPARE(r.caughtHint(), QString());
        QCOMPARE(r.missedHint(), QString());
    }

    // Type errors that must stop the reading. lenientMembers holds the opposite cases, where a
    // mistyped member falls back to a default, so moving a member from one group to the other
    // changes what malformed data does.
    void failures_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("wave as text") << QByteArray(R"({"best_wave": "big"})");
        QTest::newRow("goal as list") << QByteArray(R"({"goal": []})");
        QTest::newRow("split as number") << QByteArray(R"({"missed_split": 1})");
        // The list itself is fine and one element is not: this throws, while a curve that is no
        // list at all, such as 5 in lenientMembers, reads as empty.
        QTest::newRow("curve with text") << QByteArray(R"({"equity_curve": [1, "2"]})");
        QTest::newRow("curve with null") << QByteArray(R"({"hold_curve": [1, null]})");
        QTest::newRow("trip not object") << QByteArray(R"({"trips": [1]})");
        QTest::newRow("trip qty as text") << QByteArray(R"({"trips": [{"qty": "100"}]})");
        QTest::newRow("dropped cause as number") << QByteArray(R"({"trips": [{"cause": 3}]})");
        QTest::newRow("dropped side pct as text") << QByteArray(R"({"after_quit_side_pct": "1"})");
        // The bar lacks its "c" member. A missing price is an error here, whereas a trip given as
        // {} is filled with defaults.
        QTest::newRow("tail bar without close") << QByteArray(R"({"tail_bars": [{"i": 0, "o": 1, "h": 1, "l": 1}]})");
        QTest::newRow("usual item not object") << QByteArray(R"({"vs_usual": {"items": [2]}})");
        QTest::newRow("gap kind as number") << QByteArray(R"({"gaps": [{"kind": 3}]})");
        // The error sits deep inside a gap, and still fails the whole review. A game that is not
        // an object is skipped instead, as lenientMembers shows.
        QTest::newRow("repeat game mistyped") << QByteArray(R"({"gaps": [{"repeat": {"games": [{"impact_pct": "x"}]}}]})");
        QTest::newRow("unit as number") << QByteArray(R"({"unit": 1})");
    }

    void failures() {
        QFETCH(QByteArray, json);
        // The parse runs inside the checked expression too, so a new row has to be valid JSON for
        // it to exercise the review's reader.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, SessionReview::fromJson(parseJson(json)));
    }

    void lenientMembers() {
        // "vs_usual" stands twice in this text. The checks below read n, beat and drill from the
        // object, so the later value has to win over the number 3.
        const SessionReview r = review(R"({"lesson": "x", "vs_usual": 3, "by_rule": [], "had_short": "true",
            "equity_curve": 5, "hold_curve": [1, 2.5], "trips": [{}],
            "vs_usual": {"n": 7, "beat": true, "drill": {"title": "T", "action": "x"}},
            "gaps": [{"you_in": 1, "repeat": {"games": [3, {"session_id": "a"}]}}, {"repeat": "no"}]})");
        QVERIFY(!r.lesson && !r.byRule);
        // The text "true" is not the boolean true, so the flag keeps its default.
        QVERIFY(!r.hadShort);
        QVERIFY(r.equityCurve.isEmpty());
        QCOMPARE(r.holdCurve, (QList<double>{1.0, 2.5}));
        QCOMPARE(r.trips[0].side, PositionSide::longSide);
        // Side texts match whatever their case. An unknown text such as "hedge" reads as short,
        // but a missing side reads as long.
        const SessionReview sides = review(R"({"trips": [{"side": "short"}, {"side": "SHORT"}, {"side": "long"}],
            "open_lots": [{"side": "hedge"}, {}]})");
        QCOMPARE(sides.trips[0].side, PositionSide::shortSide);
        QCOMPARE(sides.trips[1].side, PositionSide::shortSide);
        QCOMPARE(sides.trips[2].side, PositionSide::longSide);
        QCOMPARE(sides.openLots[0].side, PositionSide::shortSide);
        QCOMPARE(sides.openLots[1].side, PositionSide::longSide);
        QCOMPARE(r.trips[0].exit, QStringLiteral("manual"));
        const SessionReview acted = review(R"({"rule_actions": [{"i": 3, "action": "buy", "price": 9.5},
            {"action": "sell"}, {"action": "hold"}, {}]})");
        // Entries with an unknown or missing action stay in the list as "other", so positions in
        // the list match the JSON. An action of the wrong type throws.
        QCOMPARE(acted.ruleActions.size(), 4);
        QCOMPARE(acted.ruleActions[0].action, FillSide::buy);
        QCOMPARE(acted.ruleActions[1].action, FillSide::sell);
        QCOMPARE(acted.ruleActions[2].action, FillSide::other);
        QCOMPARE(acted.ruleActions[3].action, FillSide::other);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, review(R"({"rule_actions": [{"action": 1}]})"));
        QVERIFY(!r.trips[0].entrySeeded);
        // No "min" is given, so 5 is the default that enough() compares n with.
        QCOMPARE(r.vsUsual->min, 5);
        QVERIFY(!r.vsUsual->beatThis && !r.vsUsual->beatUsualWins && !r.vsUsual->beatUsualN);
        // n is 7 and min is 5, yet there are no items to compare, so the count alone is not
        // enough.
        QVERIFY(!r.vsUsual->enough());
        QVERIFY(r.vsUsual->drill->action.empty());
        QVERIFY(!r.gaps[0].youIn);
        // The number 3 is dropped from the games, so index 0 now holds the entry with session "a",
        // which was second in the JSON.
        QCOMPARE(r.gaps[0].repeat->games.size(), 1);
        QCOMPARE(r.gaps[0].repeat->games[0].kind, QString());
        QCOMPARE(r.gaps[0].repeat->games[0].impactPct, 0.0);
        QVERIFY(!r.gaps[1].repeat);
    }

    void gapEquality() {
        const char* gap = R"({"from_i": 3, "to_i": 9, "bars": 6, "impact_pct": -1.5, "kind": "no_stop",
            "repeat": {"kind": "no_stop", "count": 2, "of": 5, "games": [{"session_id": "a", "from_i": 1}, {"session_id": "b"}]}})";
        const ReviewGap a = ReviewGap::fromJson(js(gap));
        const ReviewGap b = ReviewGap::fromJson(js(gap));
        QVERIFY(a == b);
        // Equal gaps must hash alike, or a hash container would fail to find a gap equal to its
        // key.
        QCOMPARE(qHash(a), qHash(b));
        Json swapped = js(gap);
        // The same two games in another order make a different gap: the comparison goes by
        // position.
        std::swap(swapped["repeat"]["games"][0], swapped["repeat"]["games"][1]);
        QVERIFY(!(a == ReviewGap::fromJson(swapped)));
        Json integral = js(gap);
        integral["impact_pct"] = -1.5;
        // A whole number written as 9.0 reads the same as 9, so equality rests on the values read
        // and not on how JSON stored them.
        integral["to_i"] = 9.0;
        QVERIFY(a == ReviewGap::fromJson(integral));
    }

    // The rows also fix which sentence wins when several could apply.
    void caughtHint_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("hint");
        QTest::newRow("nothing played") << QByteArray(R"({"had_short": true})") << "";
        // 30 of 30 + 10 bars is 75%.
        QTest::newRow("share") << QByteArray(R"({"in_bars": 30, "out_bars": 10})") << "整段 40 根里你在场 75%";
        // Having been short is tested before exposure: 99 would otherwise give the full-position
        // sentence.
        QTest::newRow("short wins") << QByteArray(R"({"in_bars": 30, "out_bars": 0, "had_short": true, "avg_exposure": 99})")
                                    << "方向对了才算 —— 做空吃到下跌也是正的";
        QTest::newRow("throughout") << QByteArray(R"({"in_bars": 30})") << "全程在场 —— 这一局没有择时可言，成绩看方向和仓位";
        // 95 already counts as a full position. The next row's 94.5 does not, although it prints
        // as 95%, so the limit is applied before rounding.
        QTest::newRow("full position") << QByteArray(R"({"in_bars": 30, "avg_exposure": 95})")
                                       << "全程满仓 —— 这一局没有择时可言，成绩全在方向对不对";
        QTest::newRow("partial position rounds") << QByteArray(R"({"in_bars": 30, "avg_exposure": 94.5})")
                                                 << "全程在场（平均约 95% 仓位）—— 这一局没有择时可言，成绩看方向和仓位";
        // 1 of 8 bars is 12.5%, which prints as 13%.
        QTest::newRow("share rounds half up") << QByteArray(R"({"in_bars": 1, "out_bars": 7})") << "整段 8 根里你在场 13%";
    }

    void caughtHint() {
        QFETCH(QByteArray, json);
        QFETCH(QString, hint);
        QCOMPARE(SessionReview::fromJson(parseJson(json)).caughtHint(), hint);
    }

    void missedHint_data() {
        QTest::addColumn<QByteArray>("split");
        QTest::addColumn<QString>("hint");
        // can_short changes the wording of the falling part: a fall not shorted was missed, while
        // for a long-only game it was dodged. Both figures carry a sign and two decimals, and zero
        // prints as +0.00%.
        QTest::newRow("both, can short") << QByteArray(R"({"verdict": "both", "up_pct": 12.345, "down_pct": -4, "runs": 3, "can_short": true})")
                                         << "让掉 +12.35%、跌的那几段也没做空 -4.00% —— 分 3 段，合起来才是上面那个数";
        QTest::newRow("both, long only") << QByteArray(R"({"verdict": "both", "up_pct": 0, "down_pct": -1.234, "runs": 2})")
                                         << "让掉 +0.00%、你躲过的 -1.23% —— 分 2 段，合起来才是上面那个数";
        QTest::newRow("missed") << QByteArray(R"({"verdict": "missed"})") << "你让掉的";
        QTest::newRow("dodged") << QByteArray(R"({"verdict": "dodged", "can_short": "yes"})") << "你躲过的";
        QTest::newRow("default flat") << QByteArray("{}") << "这点走势谈不上让掉还是躲过";
        // Verdicts match by exact case, unlike sides, so "MISSED" falls to the same sentence as a
        // missing verdict.
        QTest::newRow("unknown verdict") << QByteArray(R"({"verdict": "MISSED"})") << "这点走势谈不上让掉还是躲过";
    }

    void missedHint() {
        QFETCH(QByteArray, split);
        QFETCH(QString, hint);
        Json j = Json::object();
        // Wrapping the split makes even "{}" a split that is present. Without the member the hint
        // is empty, as emptyReview checks.
        j["missed_split"] = parseJson(split);
        QCOMPARE(SessionReview::fromJson(j).missedHint(), hint);
    }

    void afterQuitHint_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("hint");
        // Without a verdict the side decides the sentence: 1 means a position was still held, a
        // missing side means none was.
        QTest::newRow("no verdict, holding") << QByteArray(R"({"after_quit_side": 1})") << "剩下这几根太少，判不出你走早没走早";
        QTest::newRow("no verdict, flat") << QByteArray("{}") << "这是行情后来怎么走 —— 指不到你的哪一笔";
        // When the verdict over the exit window differs from the one over the whole stretch, both
        // labels are quoted with the window's length, here 5. A negative side puts the
        // short-position reminder in front.
        QTest::newRow("window differs, short")
            << QByteArray(R"({"after_quit_verdict": "early", "after_quit_exit_verdict": "good", "exit_window_bars": 5, "after_quit_side": -1})")
            << "你结算时是空单，涨跌反过来读 —— 走之后那 5 根是「走对了」，整段是「还能拿」：拉长看的是这只票后来怎么样，不是你那一笔走得对不对";
        QTest::newRow("unknown window label") << QByteArray(R"({"after_quit_verdict": "flat", "after_quit_exit_verdict": "odd", "exit_window_bars": 2})")
                                              << "走之后那 2 根是「分不出来」，整段是「差不多」：拉长看的是这只票后来怎么样，不是你那一笔走得对不对";
        QTest::newRow("same verdicts") << QByteArray(R"({"after_quit_verdict": "early", "after_quit_exit_verdict": "early"})") << "你跑早了";
        // With no exit verdict there is nothing to contrast, so the plain sentence is used.
        QTest::newRow("good") << QByteArray(R"({"after_quit_verdict": "good"})") << "走得是时候";
        // -2 is read as short just as -1 is: the sign counts, not the size.
        QTest::newRow("other, short") << QByteArray(R"({"after_quit_verdict": "x", "after_quit_side": -2})")
                                      << "你结算时是空单，涨跌反过来读 —— 这点走势分不出你走早没走早";
    }

    void afterQuitHint() {
        QFETCH(QByteArray, json);
        QFETCH(QString, hint);
        QCOMPARE(SessionReview::fromJson(parseJson(json)).afterQuitHint(), hint);
    }

    void gapTexts_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("note");
        QTest::newRow("none") << QByteArray("{}") << "差在这几段" << "";
        // A single gap has no order to explain, so the note stays empty.
        QTest::newRow("one negative") << QByteArray(R"({"gaps": [{"impact_pct": -1}]})") << "差在这几段" << "";
        QTest::newRow("all better") << QByteArray(R"({"gaps": [{"impact_pct": 1}, {"impact_pct": 0.5}], "gap_total": 2})")
                                    << "你比照规则做得好的几段" << "按影响大小排，不是时间顺序";
        // Three gaps are listed of 5, so 5 - 3 = 2 are reported as hidden, with their 1.5 shown as
        // 1.50pp. The gap of 0 is not better than the rule, which makes the title the mixed one.
        QTest::newRow("mixed with hidden") << QByteArray(R"({"gaps": [{"impact_pct": 1}, {"impact_pct": 2}, {"impact_pct": 0}], "gap_total": 5, "gap_hidden_pp": 1.5})")
                                           << "你和照规则不一样的几段（有赢有输）"
                                           << "按影响大小排，不是时间顺序；共 5 段，其余 2 段没列出来，不分正负合计 1.50pp";
        // A gap whose impact prints as +0.00pp did no better than the rule.
        QTest::newRow("better that prints as zero") << QByteArray(R"({"gaps": [{"impact_pct": 0.004}]})") << "差在这几段" << "";
        QTest::newRow("better and one that prints as zero")
            << QByteArray(R"({"gaps": [{"impact_pct": 1}, {"impact_pct": 0.004}], "gap_total": 2})")
            << "你和照规则不一样的几段（有赢有输）" << "按影响大小排，不是时间顺序";
        // A total of 1 below the 2 listed would give -1 hidden gaps, so that part of the note is
        // left out.
        QTest::newRow("total below listed") << QByteArray(R"({"gaps": [{"impact_pct": -1}, {"impact_pct": -2}], "gap_total": 1})")
                                            << "差在这几段" << "按影响大小排，不是时间顺序";
    }

    void gapTexts() {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QString, note);
        const SessionReview r = SessionReview::fromJson(parseJson(json));
        QCOMPARE(r.gapTitle(), title);
        QCOMPARE(r.gapNote(), note);
    }

    void curvesFlags_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("curves");
        QTest::addColumn<bool>("rule");
        QTest::newRow("matched") << QByteArray(R"({"equity_curve": [1, 2], "hold_curve": [1, 2], "rule_curve": [1, 2]})") << true << true;
        // One point draws no line, so equal lengths alone are not enough.
        QTest::newRow("one point") << QByteArray(R"({"equity_curve": [1], "hold_curve": [1], "rule_curve": [1]})") << false << false;
        // Each flag compares its own curve with the equity curve: the hold curve has 2 points
        // against 3, while the rule curve matches.
        QTest::newRow("hold shorter") << QByteArray(R"({"equity_curve": [1, 2, 3], "hold_curve": [1, 2], "rule_curve": [1, 2, 3]})") << false << true;
        QTest::newRow("no rule") << QByteArray(R"({"equity_curve": [1, 2], "hold_curve": [1, 2]})") << true << false;
    }

    void curvesFlags() {
        QFETCH(QByteArray, json);
        QFETCH(bool, curves);
        QFETCH(bool, rule);
        const SessionReview r = SessionReview::fromJson(parseJson(json));
        QCOMPARE(r.hasCurves(), curves);
        QCOMPARE(r.hasRule(), rule);
        QCOMPARE(r.gapComparable(), curves && rule);
        // The hint explains why gaps cannot be compared, so it is empty exactly when both flags
        // hold.
        QCOMPARE(r.gapEmptyHint().isEmpty(), !(curves && rule));
    }

    void causeText_data() {
        QTest::addColumn<QByteArray>("gap");
        QTest::addColumn<QString>("text");
        // Bar indexes count from 0 and are printed from 1, so 12 becomes 13. As 12 lies before
        // from_i 20, the position is told as opened before the stretch.
        QTest::newRow("position before stretch") << QByteArray(R"({"kind": "no_stop", "your_i": 12, "from_i": 20})")
                                                 << "没走：照规则出场那一刻你还亏着 · 这一段里照规则没有动作，你这一仓是第 13 根建的（在这一段之前）";
        QTest::newRow("both acted") << QByteArray(R"({"kind": "early_entry", "ref_i": 7, "your_i": 5, "from_i": 5})")
                                    << "抢跑：照规则还没买，你先买了 · 照规则在第 8 根动手，你在第 6 根";
        // Index 0 is a real bar, printed as 1. It must not be taken for a missing index, which the
        // next row words as no action.
        QTest::newRow("trainee idle") << QByteArray(R"({"kind": "late_entry", "ref_i": 0})")
                                      << "没跟上：照规则买了，你一直空着 · 照规则在第 1 根动手，这一段你没有动手";
        QTest::newRow("unknown kind") << QByteArray(R"({"kind": "odd"})") << "判不出是哪一类 · 这一段里照规则没有动作，这一段你没有动手";
    }

    void causeText() {
        QFETCH(QByteArray, gap);
        QFETCH(QString, text);
        QCOMPARE(gapCauseText(ReviewGap::fromJson(parseJson(gap))), text);
    }

    void smallTexts() {
        QCOMPARE(gapCauseHead(QStringLiteral("early_exit")), QStringLiteral("走早了：照规则还在拿着，你先卖了"));
        QCOMPARE(gapCauseHead(QStringLiteral("held_too_long")), QStringLiteral("拿太久：照规则出场那一刻你已经赚了"));
        QCOMPARE(gapCauseHead(std::nullopt), QStringLiteral("判不出是哪一类"));
        QCOMPARE(VsUsualItem::fmt(QStringLiteral("笔"), 3.0), QStringLiteral("3 笔"));
        QCOMPARE(VsUsualItem::fmt(QStringLiteral("%"), 12.34), QStringLiteral("12.3%"));
        // A value within a tiny distance of a whole number prints without decimals, and an empty
        // unit is shown as a percentage.
        QCOMPARE(VsUsualItem::fmt(QString(), 2.0000000001), QStringLiteral("2%"));
        // Halves round away from zero: -0.25 becomes -0.3.
        QCOMPARE(VsUsualItem::fmt(QString(), -0.25), QStringLiteral("-0.3%"));
        const SessionReview r = review(R"({"trips": [{"exit_verdict": "early"}, {"exit_verdict": "flat"}, {"exit_verdict": "late"}, {}]})");
        QCOMPARE(r.trips[0].exitLabel().value(), QStringLiteral("还能拿"));
        QCOMPARE(r.trips[1].exitLabel().value(), QStringLiteral("差不多"));
        // An unknown verdict and a missing one both give no label, rather than a fallback text.
        QVERIFY(!r.trips[2].exitLabel() && !r.trips[3].exitLabel());
        // n equals the default minimum of 5 and one item is present, which suffices. The next line
        // has n above its minimum but no items.
        QVERIFY(review(R"({"vs_usual": {"n": 5, "items": [{"label": "胜率"}]}})").vsUsual->enough());
        QVERIFY(!review(R"({"vs_usual": {"n": 7, "min": 5}})").vsUsual->enough());
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TrainingReviewTest)
#include "test_training_review.moc"
