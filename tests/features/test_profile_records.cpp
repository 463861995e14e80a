/*
 * Feeds small JSON texts to the readers behind TrainProfile and checks the defaults for absent
 * members, the nested records and the handling of wrong types. A test parses a text, hands it to a
 * fromJson, tryParse or listFrom, and compares fields of the resulting record. Two outcomes for
 * bad input are kept apart: a JsonReadError that ends the whole read, and a quiet fallback such as
 * an empty optional or list. Qt Test takes the rows for a test from the slot of the same name with
 * _data, where there is one.
 */
#include "features/profile/model/train_profile.h"

#include <QtTest>

using namespace vl;

// addColumn and QFETCH carry the verdict through Qt's meta-type system, which needs this
// declaration. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(HabitVerdict)

namespace {
// Goes through the same parseJson that the table-driven tests call on their byte arrays, so both
// kinds of input take one path.
Json js(const char* text) { return parseJson(QByteArray(text)); }

// A profile whose only member is `key` holding `value`.
Json profileWith(const char* key, const char* value) {
    // The value is itself JSON text, so a string value needs its own quotes inside the literal.
    Json profile = Json::object();
    profile[key] = js(value);
    return profile;
}

// Counts past the 32-bit range, which the server may send: one field of the profile each.
constexpr qint64 kWide = 5000000000LL;

// One row of the 64-bit check. Cut to 32 bits, 5000000000 would become 705032704 (less
// 4294967296), so a field narrowed anywhere on the way can't match the expected value.
struct WideCount {
    const char* name;
    const char* json;  // a profile holding kWide (or -kWide) in one int field
    // Reads the one field back. Several readers dereference an optional or take item 0 without a
    // check, so the row's JSON must create that record or list item.
    qint64 (*read)(const TrainProfile&);
    qint64 expected;
};

// Keeps a row's text, its reader and its expected value side by side, so a new count is covered by
// adding one entry.
const QList<WideCount>& wideCountTable() {
    // Built on the first call and kept for the rest of the run, so wideCounts can hold a reference
    // to a row. The excess_games entry carries 5000000000.7 and expects 5000000000: the fraction
    // is cut off, not rounded up.
    static const QList<WideCount> all{
        {"games", R"({"games": 5000000000})", [](const TrainProfile& p) { return p.games; }, kWide},
        {"min_games", R"({"min_games": 5000000000})", [](const TrainProfile& p) { return p.minGames; }, kWide},
        {"excess_games", R"({"overall": {"excess_games": 5000000000.7}})",
         [](const TrainProfile& p) { return p.excessGames; }, kWide},
        {"liquidations", R"({"overall": {"liquidations": 5000000000}})",
         [](const TrainProfile& p) { return p.liquidations; }, kWide},
        {"question split net", R"({"question_split": {"self": {"net": -5000000000}}})",
         [](const TrainProfile& p) { return p.questionSplit->self.net; }, -kWide},
        {"redraws fast_sec", R"({"redraws": {"fast_sec": 5000000000}})",
         [](const TrainProfile& p) { return *p.redraws->fastSec; }, kWide},
        {"next n", R"({"next": {"n": 5000000000}})", [](const TrainProfile& p) { return p.next->n; }, kWide},
        {"skill_min_n", R"({"skill_min_n": 5000000000})", [](const TrainProfile& p) { return *p.skillMinN; }, kWide},
        {"mode games", R"({"by_mode": [{"games": 5000000000}]})",
         [](const TrainProfile& p) { return p.byMode[0].games; }, kWide},
        {"pattern games", R"({"by_pattern": [{"games": 5000000000}]})",
         [](const TrainProfile& p) { return p.byPattern[0].games; }, kWide},
        {"reason trips", R"({"by_reason": [{"trips": 5000000000}]})",
         [](const TrainProfile& p) { return p.byReason[0].trips; }, kWide},
        {"goal done", R"({"by_goal": [{"done": 5000000000}]})",
         [](const TrainProfile& p) { return p.byGoal[0].done; }, kWide},
        {"skill n", R"({"skill": [{"n": 5000000000}]})", [](const TrainProfile& p) { return p.skill[0].n; }, kWide},
        {"habit sample", R"({"habits": [{"sample": 5000000000}]})",
         [](const TrainProfile& p) { return p.habits[0].sample; }, kWide},
        {"family games", R"({"families": [{"id": "a", "label": "A 股", "games": 5000000000}]})",
         [](const TrainProfile& p) { return p.families[0].games; }, kWide},
        {"ops card n", R"({"ops": {"cards": [{"id": "a", "title": "止损", "n": 5000000000}]}})",
         [](const TrainProfile& p) { return p.ops[0].n; }, kWide},
        {"improvement last_n", R"({"improvement": {"all": {"last_n": 5000000000}}})",
         [](const TrainProfile& p) { return p.improvement->all.lastN; }, kWide},
        {"ability coverage total", R"({"ability": {"coverage": {"total": 5000000000}}})",
         [](const TrainProfile& p) { return p.ability->coverage->total; }, kWide},
        {"ability goals missed", R"({"ability": {"goals": {"missed": 5000000000}}})",
         [](const TrainProfile& p) { return p.ability->goals->missed; }, kWide},
    };
    return all;
}

// Gives the parsed alternative a word the evidence table can compare, with "none" for evidence
// that was refused.
const char* evidenceKind(const std::optional<HabitEvidence>& e) {
    if (!e) return "none";
    // The words follow the order of the alternatives in the HabitEvidence variant: index 0 is
    // "hist", index 4 is "split". A reordered or added alternative needs the same change here, or
    // the index picks a wrong word or runs past the array.
    static const char* names[] = {"hist", "progress", "rate", "bars", "split"};
    return names[e->index()];
}
}  // namespace

// Holds no members, so a test can't leave anything behind for the next one and each can be run
// alone by its slot name.
class TestProfileRecords : public QObject {
    Q_OBJECT
private slots:
    // Pairs a server word with the verdict it must map to. Words outside the four known ones fall
    // back to info instead of failing the read.
    void verdictWords_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<HabitVerdict>("verdict");
        QTest::newRow("good") << "good" << HabitVerdict::good;
        QTest::newRow("warn") << "warn" << HabitVerdict::warn;
        QTest::newRow("thin") << "thin" << HabitVerdict::thin;
        QTest::newRow("info") << "info" << HabitVerdict::info;
        QTest::newRow("unknown word") << "bad" << HabitVerdict::info;
        // Matching is case-sensitive: "WARN" isn't warn and ends up as info.
        QTest::newRow("word in capitals") << "WARN" << HabitVerdict::info;
        QTest::newRow("empty word") << "" << HabitVerdict::info;
    }

    void verdictWords() {
        QFETCH(QString, word);
        QFETCH(HabitVerdict, verdict);
        // One object serves three record types. The word goes in under both "verdict" and "level"
        // because the ability verdict is judged by its level.
        Json row = Json::object();
        row["verdict"] = toStd(word);
        row["level"] = toStd(word);
        const ReasonStat reason = ReasonStat::fromJson(row);
        QCOMPARE(reason.verdict, word);  // the server's word is kept
        // The mapping happens in verdictKind, apart from the stored text: for "bad" the record
        // still says "bad" while the kind is info.
        QCOMPARE(reason.verdictKind(), verdict);
        QCOMPARE(ExitReasonStat::fromJson(row).verdictKind(), verdict);
        QCOMPARE(AbilityVerdict::fromJson(row).levelKind(), verdict);
    }

    // An empty object is a valid profile. The numbers get defaults and the optional records stay
    // empty, so callers can tell "not sent" from zero.
    void emptyProfile() {
        const TrainProfile p = TrainProfile::fromJson(Json::object());
        QCOMPARE(p.games, 0);
        QVERIFY(!p.enough);
        QCOMPARE(p.minGames, 5);
        QCOMPARE(p.minTrendGames, 2);
        QVERIFY(!p.winRate);
        // With no win rate the bounds default to 0 and 1, the widest possible range, so an absent
        // interval doesn't look like a precise one.
        QCOMPARE(p.winRateLo, 0.0);
        QCOMPARE(p.winRateHi, 1.0);
        QVERIFY(!p.avgExcessPct);
        QCOMPARE(p.excessGames, 0);
        QVERIFY(p.habits.isEmpty() && p.trend.isEmpty() && p.byMode.isEmpty() && p.families.isEmpty() && p.ops.isEmpty());
        QVERIFY(!p.improvement && !p.skillMinN && !p.next && !p.redraws && !p.questionSplit && !p.ability);
        // A null "overall" reads like an absent one and keeps the default bound. A list in the
        // same place fails, as the mistyped table shows.
        QCOMPARE(TrainProfile::fromJson(js(R"({"overall": null})")).winRateHi, 1.0);
    }

    // Reads a partly filled profile, so that given values and the defaults of absent neighbours
    // are checked in the same records.
    void profileReadsNestedRecords() {
        const TrainProfile p = TrainProfile::fromJson(js(R"({
            "games": 12.9, "enough": true, "family": "a_share",
            "overall": {"win_rate": 0.55, "win_rate_lo": 0.4, "win_rate_hi": 0.7, "avg_excess_pct": -0.8, "excess_t": -1.1, "excess_games": 11},
            "trend": [1, 0, -1, 0],
            "question_split": {"same": {"games": 3, "net": -1}},
            "next": {"pattern": "vol_break"},
            "redraws": {"total": 4},
            "improvement": {"by_pattern": {"vol_break": {"n": 8, "window": 5, "delta": 0.4}}},
            "ability": "later"})"));
        // The count 12.9 becomes 12: fractions are dropped toward zero.
        QCOMPARE(p.games, 12);
        QCOMPARE(p.winRate.value(), 0.55);
        QCOMPARE(p.avgExcessPct.value(), -0.8);
        QCOMPARE(p.trend, (QList<double>{1, 0, -1, 0}));
        QCOMPARE(p.questionSplit->same.games, 3);
        QCOMPARE(p.questionSplit->same.net, -1);
        // "question_split" names just "same", yet "self" is there too, with zero games. Once the
        // outer record exists, its halves can be read without a check.
        QCOMPARE(p.questionSplit->self.games, 0);
        // "next" has no name of its own here, so the pattern key stands in for it.
        QCOMPARE(p.next->name, QStringLiteral("vol_break"));
        QCOMPARE(p.redraws->total, 4);
        // An absent fast_sec stays empty and doesn't become 0, which would read as a limit of zero
        // seconds.
        QVERIFY(!p.redraws->fastSec);
        QCOMPARE(p.improvement->all.n, 0);
        QCOMPARE(p.improvement->byPattern.size(), 1);
        // shortBy counts the games missing from two windows: 2 × 5 - 8 = 2.
        QCOMPARE(p.improvement->byPattern[0].second.shortBy(), 2);
        // A text where the ability object belongs leaves ability empty and spares the rest of the
        // profile. Other members are stricter, as the next table shows.
        QVERIFY(!p.ability);
    }

    // One wrong type in each row, and the whole profile is refused. Many rows have a lenient twin
    // elsewhere in this class; changing a reader from one behaviour to the other breaks one of the
    // two.
    void profileMistypedMemberFails_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("overall list") << QByteArray(R"({"overall": []})");
        QTest::newRow("games text") << QByteArray(R"({"games": "12"})");
        QTest::newRow("trend text item") << QByteArray(R"({"trend": [1, "x"]})");
        // The text "a_share" under the same key passes in profileReadsNestedRecords, so the key is
        // checked for its type.
        QTest::newRow("dropped family number") << QByteArray(R"({"family": 3})");
        QTest::newRow("improvement by_mode item") << QByteArray(R"({"improvement": {"by_mode": {"blind_a": 3}}})");
        QTest::newRow("improvement by_pattern list") << QByteArray(R"({"improvement": {"by_pattern": []}})");
        QTest::newRow("next text") << QByteArray(R"({"next": "vol_break"})");
        // An unknown word would become info, but a number isn't a word at all and fails.
        QTest::newRow("habit verdict number") << QByteArray(R"({"habits": [{"verdict": 2}]})");
        // A null drill_action is accepted and leaves the field empty; a text is not.
        QTest::newRow("reason drill action text") << QByteArray(R"({"by_reason": [{"drill_action": "x"}]})");
        // Thresholds must be numbers. The threshold names are looser: there a number is turned
        // into text.
        QTest::newRow("threshold null") << QByteArray(R"({"ability": {"thresholds": {"good": null}}})");
        // Coverage that isn't an object is dropped, but once it is an object, a wrong type inside
        // it fails the read. The goals row below follows the same rule.
        QTest::newRow("coverage total text") << QByteArray(R"({"ability": {"coverage": {"total": "5"}}})");
        QTest::newRow("goals judged text") << QByteArray(R"({"ability": {"goals": {"judged": "3"}}})");
        // A card's "lines" must be a list. Wrong items inside a proper list are skipped instead,
        // as opsCards checks.
        QTest::newRow("ops lines text") << QByteArray(R"({"ops": {"cards": [{"id": "a", "title": "b", "lines": "x"}]}})");
        QTest::newRow("goal recent object") << QByteArray(R"({"by_goal": [{"recent": {}}]})");
    }
    void profileMistypedMemberFails() {
        QFETCH(QByteArray, json);
        // The rows are well-formed JSON, so what has to throw is the reading of the types, and it
        // must be JsonReadError, not another exception.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, TrainProfile::fromJson(parseJson(json)));
    }

    // Takes the ability record through a whole profile, then tries AbilityCoverage alone for the
    // cases that depend on one or two keys.
    void ability() {
        // Copies the ability out, because the profile is a temporary that is gone after this
        // statement. The dereference relies on the object being accepted.
        const TrainAbility a = *TrainProfile::fromJson(profileWith("ability", R"({
            "total": 6.2, "min_games": 5,
            "items": [{"key": "entry", "score": 12, "measured": true, "counted": true},
                      {"key": "exit", "name": "离场", "measured": true, "counted": false},
                      {"key": "risk", "measured": false}],
            "thresholds": {"good": 7, "ok": 5.5},
            "threshold_names": {"good": "好", "ok": 3},
            "coverage": {"scored": 5, "total": 8},
            "goals": "none"})")).ability;
        QCOMPARE(a.items[0].score.value(), 12.0);
        // The first item has no name and shows its key instead.
        QCOMPARE(a.items[0].name, QStringLiteral("entry"));
        // Scored means measured and counted, which holds for "entry" alone. "exit" is measured but
        // not counted, so it falls under coverage only, and the unmeasured "risk" is in neither
        // number.
        QCOMPARE(a.scoredCount(), 1);
        QCOMPARE(a.coverageOnlyCount(), 1);
        // An item that doesn't say whether it counts is taken to count.
        QVERIFY(a.items[2].counted);
        QCOMPARE(a.thresholds[1], (QPair<QString, double>{"ok", 5.5}));
        QCOMPARE(a.thresholdNames[1], (QPair<QString, QString>{"ok", "3"}));
        // This coverage has no "counted", so the value comes from "scored". When both are sent, as
        // in the 4 and 5 below, "counted" wins.
        QCOMPARE(a.coverage->counted.value(), 5);
        QVERIFY(!a.goals);
        QCOMPARE(AbilityCoverage::tryParse(js(R"({"counted": 4, "scored": 5})"))->counted.value(), 4);
        QVERIFY(!AbilityCoverage::tryParse(js(R"("x")")));
    }

    // A habit keeps its good parts when a smaller part is unusable, so each check here ends in a
    // default or an empty optional and not in an exception.
    void habitFields() {
        const Habit h = Habit::fromJson(js(R"({"id": "chase", "verdict": "warn", "headline": "  追高  ",
            "drill": {"title": "练回踩", "why": 3, "action": {"mode": "blind_a", "pattern": "pullback"}}})"));
        QCOMPARE(h.verdict, HabitVerdict::warn);
        QCOMPARE(h.unit, QStringLiteral("局"));
        // The surrounding spaces survive. Blankness is tested without changing the stored text,
        // and the headline of three spaces further down counts as none.
        QCOMPARE(h.headline.value(), QStringLiteral("  追高  "));
        // A number in "why" gives an empty text, and the drill is still kept.
        QCOMPARE(h.drill->why, QString());
        QCOMPARE(h.drill->action["pattern"], Json("pullback"));
        const Habit plain = Habit::fromJson(js(R"({"verdict": "bad", "headline": "   ", "drill": {"title": " ", "action": {"mode": "x"}}})"));
        QCOMPARE(plain.verdict, HabitVerdict::info);
        QVERIFY(!plain.headline);
        // The blank title alone costs the drill here, for its action is a usable one.
        QVERIFY(!plain.drill);
        // A drill also needs an action it can start: a mode that is a number and an empty action
        // object are both refused.
        QVERIFY(!HabitDrill::tryParse(js(R"({"title": "练", "action": {"mode": 1}})")));
        QVERIFY(!HabitDrill::tryParse(js(R"({"title": "练", "action": {}})")));
    }

    // Evidence is taken whole or not at all: a broken rule turns it into "none", without an
    // exception. The rows sit close to the limits, so most rules have a passing and a failing
    // case.
    void evidence_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("kind");
        QTest::newRow("no type") << QByteArray(R"({"have": 1})") << "none";
        QTest::newRow("unknown type") << QByteArray(R"({"type": "pie"})") << "none";
        QTest::newRow("hist 2 edges 3 bins") << QByteArray(R"({"type": "hist", "series": ["盈", "亏"], "edges": ["-1%", "1%"], "zero": 1,
            "bins": [{"label": "a", "a": 1, "b": 2, "text": "x"}, {"label": "b", "a": 3, "b": 7, "text": "y"}, {"label": "c", "a": 5, "b": 2, "text": "z"}]})") << "hist";
        // Edges separate neighbouring bins, so there must be one bin more than edges. One edge
        // calls for two bins, and three are refused; no edges and a single bin are fine.
        QTest::newRow("hist 1 edge 3 bins") << QByteArray(R"({"type": "hist", "series": ["盈", "亏"], "edges": ["0"],
            "bins": [{"label": "a", "a": 1, "b": 2, "text": "x"}, {"label": "b", "a": 1, "b": 2, "text": "y"}, {"label": "c", "a": 1, "b": 2, "text": "z"}]})") << "none";
        QTest::newRow("hist 1 bin no edges") << QByteArray(R"({"type": "hist", "series": ["a", "b"], "edges": [], "bins": [{"label": "a", "a": 0, "b": 0, "text": "x"}]})") << "hist";
        // "zero" is a position in the edges list. With two edges 0 and 1 are valid, so 2 is
        // refused although it would be a valid bin position.
        QTest::newRow("hist zero past edges") << QByteArray(R"({"type": "hist", "series": ["a", "b"], "edges": ["0", "1"], "zero": 2,
            "bins": [{"label": "a", "a": 1, "b": 2, "text": "x"}, {"label": "b", "a": 1, "b": 2, "text": "y"}, {"label": "c", "a": 1, "b": 2, "text": "z"}]})") << "none";
        QTest::newRow("hist bin without label") << QByteArray(R"({"type": "hist", "series": ["a", "b"], "edges": [], "bins": [{"a": 0, "b": 0, "text": "x"}]})") << "none";
        // Having more than needed (12 of 10) is allowed. What is refused is a need of 0 or a
        // negative have.
        QTest::newRow("progress over") << QByteArray(R"({"type": "progress", "need": 10, "have": 12, "unit": "局"})") << "progress";
        QTest::newRow("progress need 0") << QByteArray(R"({"type": "progress", "need": 0, "have": 0, "unit": "局"})") << "none";
        QTest::newRow("progress have -1") << QByteArray(R"({"type": "progress", "need": 3, "have": -1, "unit": "局"})") << "none";
        // Both limits are inclusive: hits may equal n, and lo may equal hi.
        QTest::newRow("rate all hits") << QByteArray(R"({"type": "rate", "range_text": "x", "n": 10, "hits": 10, "lo": 0.5, "hi": 0.5, "label": "l", "unit": "u"})") << "rate";
        QTest::newRow("rate hits over n") << QByteArray(R"({"type": "rate", "range_text": "x", "n": 10, "hits": 11, "lo": 0.1, "hi": 0.5, "label": "l", "unit": "u"})") << "none";
        QTest::newRow("rate lo above hi") << QByteArray(R"({"type": "rate", "range_text": "x", "n": 10, "hits": 5, "lo": 0.6, "hi": 0.4, "label": "l", "unit": "u"})") << "none";
        QTest::newRow("bars no unit") << QByteArray(R"({"type": "bars", "items": [{"label": "a", "value": 1, "text": "x"}], "signed": true})") << "none";
        // "signed" has to be a real boolean; the text "yes" doesn't count as one.
        QTest::newRow("bars signed text") << QByteArray(R"({"type": "bars", "items": [{"label": "a", "value": 1, "text": "x"}], "unit": "%", "signed": "yes"})") << "none";
        QTest::newRow("bars ok") << QByteArray(R"({"type": "bars", "items": [{"label": "a", "value": 1, "text": "x"}], "unit": "%", "signed": false})") << "bars";
        // Parts may all be zero, and a tone of the wrong type doesn't cost the evidence. A
        // negative count does.
        QTest::newRow("split zeros") << QByteArray(R"({"type": "split", "parts": [{"label": "a", "n": 0, "tone": 1}, {"label": "b", "n": 0}], "unit": "笔"})") << "split";
        QTest::newRow("split negative") << QByteArray(R"({"type": "split", "parts": [{"label": "a", "n": -1}], "unit": "笔"})") << "none";
    }
    void evidence() {
        QFETCH(QByteArray, json);
        // The kind column is a QString and QTEST compares equal types, hence the conversion.
        QTEST(QString::fromLatin1(evidenceKind(habitEvidenceTryParse(parseJson(json)))), "kind");
    }

    // std::get throws when the evidence is of another kind, so these lines also check which
    // alternative was chosen.
    void evidenceNumbers() {
        const auto hist = std::get<HistEvidence>(*habitEvidenceTryParse(js(R"({"type": "hist", "series": ["盈", "亏"], "edges": ["0"],
            "bins": [{"label": "a", "a": 3, "b": 7, "text": "x"}, {"label": "b", "a": 5, "b": 2, "text": "y"}]})")));
        // The peak is the largest single value over both series: from 3, 7, 5 and 2 it is 7. The
        // two values of a bin aren't added up.
        QCOMPARE(hist.peak(), 7);
        QCOMPARE(hist.series.second, QStringLiteral("亏"));
        const auto split = std::get<SplitEvidence>(*habitEvidenceTryParse(js(R"({"type": "split", "unit": "笔",
            "parts": [{"label": "a", "n": 2, "tone": "good"}, {"label": "b", "n": 3, "tone": 1}, {"label": "c", "n": 1}]})")));
        QCOMPARE(split.total(), 6);
        QCOMPARE(split.parts[0].tone, EvidenceTone::good);
        // A tone that is a number, or isn't sent, reads as neutral.
        QCOMPARE(split.parts[1].tone, EvidenceTone::neutral);
        QCOMPARE(split.parts[2].tone, EvidenceTone::neutral);
    }

    // The column carries a row number, so WideCount itself needn't be known to the meta-type
    // system.
    void wideCounts_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < wideCountTable().size(); ++i) QTest::newRow(wideCountTable()[i].name) << i;
    }
    void wideCounts() {
        QFETCH(int, index);
        const WideCount& c = wideCountTable()[index];
        // Parses a whole profile, not the single record, so the count passes through each reader
        // on its way down.
        QCOMPARE(c.read(TrainProfile::fromJson(js(c.json))), c.expected);
    }

    // A rate and its sample both past the 32-bit range keep their ratio, and hits above the sample
    // stay refused there too.
    void wideEvidence() {
        // The empty label and range_text are accepted here: these texts must be present, but may
        // be blank.
        const auto rate = habitEvidenceTryParse(js(R"({"type": "rate", "hits": 3000000000, "n": 6000000000,
            "lo": 0.4, "hi": 0.6, "label": "", "unit": "笔", "range_text": ""})"));
        QCOMPARE(evidenceKind(rate), "rate");
        // The casts matter: divided as integers, 3000000000 by 6000000000 would give 0.
        QCOMPARE(double(std::get<RateEvidence>(*rate).hits) / double(std::get<RateEvidence>(*rate).n), 0.5);
        // One hit too many, the smallest excess there is, must still be seen at this size.
        QVERIFY(!habitEvidenceTryParse(js(R"({"type": "rate", "hits": 6000000001, "n": 6000000000,
            "lo": 0.4, "hi": 0.6, "label": "", "unit": "笔", "range_text": ""})")));
        // Two parts of 3000000000 add up to 6000000000, so the sum needs 64 bits as well as the
        // parts.
        const auto split = habitEvidenceTryParse(js(R"({"type": "split", "unit": "笔",
            "parts": [{"label": "a", "n": 3000000000}, {"label": "b", "n": 3000000000}]})"));
        QCOMPARE(std::get<SplitEvidence>(*split).total(), qint64(6000000000LL));
        const auto hist = habitEvidenceTryParse(js(R"({"type": "hist", "series": ["盈", "亏"], "edges": [],
            "bins": [{"label": "a", "a": 3000000000, "b": 7, "text": "x"}]})"));
        QCOMPARE(std::get<HistEvidence>(*hist).peak(), qint64(3000000000LL));
    }

    // The family list is all or nothing: a wrong shape or one bad item gives an empty list,
    // without an exception.
    void families_data() {
        QTest::addColumn<QByteArray>("families");
        QTest::addColumn<int>("count");
        QTest::newRow("object") << QByteArray(R"({})") << 0;
        QTest::newRow("text") << QByteArray(R"("a")") << 0;
        QTest::newRow("one without label empties all") << QByteArray(R"([{"id": "a", "label": "A 股"}, {"id": "b", "label": "港股"}, {"id": "c"}])") << 0;
        QTest::newRow("non-object item empties all") << QByteArray(R"([{"id": "a", "label": "A 股"}, 3])") << 0;
        QTest::newRow("good") << QByteArray(R"([{"id": "a", "label": "A 股", "games": 3.5}, {"id": "b", "label": "港股", "open": true}])") << 2;
    }
    void families() {
        QFETCH(QByteArray, families);
        const QList<ProfileFamily> list = ProfileFamily::listFrom(parseJson(families));
        QTEST(int(list.size()), "count");
        // QTEST leaves the function on a mismatch, so list[1] is reached just for the row that has
        // its two items.
        if (!list.isEmpty()) {
            QCOMPARE(list[0].games, 3);
            // The first family doesn't say whether it is open and is taken as closed.
            QVERIFY(!list[0].open);
            QVERIFY(list[1].open);
        }
    }

    // Cards are dropped one by one, unlike families: the card whose id is a number goes, and the
    // one beside it stays.
    void opsCards() {
        QVERIFY(OpsCard::listFrom(js("[]")).isEmpty());
        QVERIFY(OpsCard::listFrom(js("{}")).isEmpty());
        const QList<OpsCard> cards = OpsCard::listFrom(js(R"({"cards": [
            {"id": 1, "title": "跳过"},
            {"id": "stops", "title": "止损", "n": 9, "lines": ["第一行", 2, "第二行"], "evidence": {"type": "pie"}, "headline": 5}]})"));
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0].unit, QStringLiteral("局"));
        // The number between the two texts is skipped and the order of the rest is kept.
        QCOMPARE(cards[0].lines, (QStringList{"第一行", "第二行"}));
        // An unknown evidence type and a headline that is a number cost the card just those two
        // fields.
        QVERIFY(!cards[0].evidence);
        QVERIFY(!cards[0].headline);
    }

    // Notes accept a null mode_label but fail on a number. A stamp that can't be read as a day
    // gives an empty text instead of failing.
    void notes() {
        const TrainNote n = TrainNote::fromJson(js(R"({"session_id": "s1", "note": "追高了", "at": "2026-03-01T08:00:00Z",
            "return_pct": -2.5, "beat_benchmark": false, "mode_label": null})"));
        QCOMPARE(n.day(), QStringLiteral("2026-03-01"));
        QCOMPARE(n.beatBenchmark.value(), false);
        QCOMPARE(TrainNote::fromJson(js(R"({"at": "20260301"})")).day(), QString());
        QCOMPARE(TrainNote::fromJson(Json::object()).day(), QString());
        QVERIFY_THROWS_EXCEPTION(JsonReadError, TrainNote::fromJson(js(R"({"mode_label": 3})")));
    }

    // Checks what each kind of row shows when it carries little more than its key.
    void statRowDefaults() {
        const TrainProfile p = TrainProfile::fromJson(js(R"({
            "by_mode": [{"mode": "etf"}, {}],
            "by_pattern": [{"pattern": "vol_break"}],
            "by_reason": [{"drill_action": null}],
            "by_exit_reason": [{}],
            "by_goal": [{"goal": "hold", "recent": [true, null, 1, false]}],
            "skill": [{"key": "vol_break", "n": 4}]})"));
        // The label falls back to the mode key, and to an empty text when that is absent too.
        QCOMPARE(p.byMode[0].label, QStringLiteral("etf"));
        QCOMPARE(p.byMode[1].label, QString());
        QCOMPARE(p.byPattern[0].name, QStringLiteral("vol_break"));
        QCOMPARE(p.byPattern[0].winRateHi, 1.0);
        // An absent verdict becomes the word "info", while an empty word that was sent is kept as
        // empty, as verdictWords checks.
        QCOMPARE(p.byReason[0].verdict, QStringLiteral("info"));
        QCOMPARE(p.byReason[0].verdictKind(), HabitVerdict::info);
        QVERIFY(!p.byReason[0].drillAction);
        // The default upper bound is 0 here, but 1 for a pattern row. The two record types don't
        // share their defaults.
        QCOMPARE(p.byExitReason[0].hi, 0.0);
        QCOMPARE(p.byGoal[0].title, QStringLiteral("hold"));
        // Real booleans alone count as results. Null and the number 1 become empty entries and
        // keep their places, so the sequence of games isn't shifted.
        QCOMPARE(p.byGoal[0].recent, (QList<std::optional<bool>>{true, std::nullopt, std::nullopt, false}));
        QCOMPARE(p.skill[0].name, QStringLiteral("vol_break"));
    }

    // The note says why an excess can't be trusted yet, and is empty when it can. One game is too
    // few even with a t of 3.0.
    void excessNotes_data() {
        QTest::addColumn<int>("games");
        QTest::addColumn<double>("t");  // NaN: none
        QTest::addColumn<bool>("hasExcess");
        QTest::addColumn<QString>("expected");
        const double none = qQNaN();
        QTest::newRow("one game") << 1 << 3.0 << true << "1 局，说不上话";
        QTest::newRow("no t") << 30 << none << true << "30 局，算不出显著性";
        QTest::newRow("weak t") << 30 << -1.5 << true << "30 局还分不出";
        // A t of exactly 2.0 is enough for an empty note, and the sign doesn't matter: -2.4 passes
        // as well.
        QTest::newRow("t 2") << 30 << 2.0 << true << "";
        QTest::newRow("t -2.4") << 30 << -2.4 << true << "";
        // Without an excess there is nothing to judge, so the t of 5.0 is ignored and the bare
        // count remains.
        QTest::newRow("no excess") << 30 << 5.0 << false << "30 局";
    }
    // The plural name is needed: a slot called excessNote would hide the free function it has to
    // call.
    void excessNotes() {
        QFETCH(int, games);
        QFETCH(double, t);
        QFETCH(bool, hasExcess);
        // NaN stands for "no t" in the plain double column and is turned into an empty optional
        // just before the call.
        QTEST(excessNote(games, qIsNaN(t) ? std::nullopt : std::optional<double>(t), hasExcess), "expected");
    }
};

// Runs without a GUI application. The .moc include after it is needed because the Q_OBJECT class
// is defined in a .cpp.
QTEST_GUILESS_MAIN(TestProfileRecords)
#include "test_profile_records.moc"
