// The strategy editor's decisions apart from its widgets: the seed, the entry and exit picks,
// why saving is blocked and the rules it saves.

#include <QtTest>

#include "core/text/number_text.h"
#include "features/strategy/state/strategy_rules_form.h"
#include "features/strategy/ui/rule_controls.h"
#include "features/strategy/ui/strategy_widgets.h"
#include "support/text_geometry.h"

#include <QLineEdit>

using namespace vl;

namespace {

// Checks what the strategy editor decides: the values a form starts with, which entry and exit
// count as chosen, why saving is blocked and what the draft contains. The tests drive a
// StrategySpecForm directly, handing it the modes, patterns and blocks on each call, where a null
// pointer means that list has not been loaded. Picks change the form, and draft then turns them
// into a spec whose JSON text is compared. Reading of percent text is tested on its own and
// through a real SpecPctRow, whose layout is measured as well.
Json js(const char* text) { return parseJson(QByteArray(text)); }
TrainStrategy strategy(const char* text) { return TrainStrategy::fromJson(js(text)); }

// The first mode is not ready, so a form that just took the first entry would be caught. Futures
// is the one mode that allows short.
const QList<TrainMode> kModes{TrainMode::fromJson(js(R"({"mode": "off", "label": "停了", "ready": false})")),
                              TrainMode::fromJson(js(R"({"mode": "blind_a", "label": "A 股", "ready": true})")),
                              TrainMode::fromJson(js(R"({"mode": "futures", "label": "期货", "ready": true, "allow_short": true})"))};
// The first pattern is ready but on the exit side and the last is not ready, which leaves
// vol_break as the one default for an entry.
const QList<TrainPattern> kPatterns{TrainPattern::fromJson(js(R"({"id": "shadow", "ready": true, "side": "exit"})")),
                                    TrainPattern::fromJson(js(R"({"id": "vol_break", "ready": true})")),
                                    TrainPattern::fromJson(js(R"({"id": "retired", "ready": false})"))};

// Builds the rule blocks as a server answer and reads them with fromJson. The entry's default is
// preset 1, so taking the first preset by mistake would show; donchian_low_break names no default.
StrategyBlocks blocks(bool withHold = true) {
    Json exits = js(R"([{"rule": "donchian_low_break", "presets": [{"label": "10", "params": {"n": 10}}, {"label": "20", "params": {"n": 20}}]},
                        {"rule": "ma_break", "presets": [{"label": "60", "params": {"ma": 60}}], "default": 0}])");
    // Hold goes to the front of the list when present; without it the list starts with
    // donchian_low_break, which must not become the default choice.
    if (withHold) exits.insert(exits.begin(), js(R"({"rule": "hold", "presets": []})"));
    Json answer = js(R"({"entries": [{"id": "boll_break_upper", "presets": [{"label": "a", "params": {"n": 20, "k": 2}},
                                                                           {"label": "b", "params": {"n": 20, "k": 2.5}}], "default": 1}]})");
    answer["exits"] = exits;
    return StrategyBlocks::fromJson(answer);
}

// Its k of 2.0 equals the 2 of the first entry preset as a number but not as text, which separates
// matching a preset from copying it.
const TrainStrategy kTemplate = strategy(R"({"id": "b1", "name": "布林上轨突破", "source": "builtin", "entry_text": "站上上轨",
    "spec": {"mode": "futures", "side": "short", "entry": {"kind": "indicator", "id": "boll_break_upper", "params": {"n": 20, "k": 2.0}},
             "exit": {"kind": "rule", "rule": "ma_break", "params": {"ma": 60}}, "risk": {"stop_pct": 5, "max_opens": 2},
             "era": {"year_from": 2015, "year_to": 2020}}})");

QString specText(const StrategyDraft& draft) { return QString::fromStdString(draft.spec.toJson().dump()); }

}  // namespace

class StrategySpecFormTest : public QObject {
    Q_OBJECT
    const StrategyBlocks _blocks = blocks();

private slots:
    void newStrategyWithOnlyAName() {
        // The first argument is a stored strategy to edit, the second a template for a new one.
        // With neither, the form starts from defaults.
        StrategySpecForm form(std::nullopt, std::nullopt);
        QCOMPARE(form.title(), QStringLiteral("新建战法"));
        QCOMPARE(form.whyBlocked(&kModes, &kPatterns, &_blocks), QStringLiteral("先给这个战法起个名字"));
        form.name = QStringLiteral("   ");
        // A name of spaces alone is as good as none.
        QVERIFY(form.whyBlocked(&kModes, &kPatterns, &_blocks));
        form.name = QStringLiteral("  回踩  ");
        form.memo = QStringLiteral(" 不追高 ");
        QVERIFY(!form.whyBlocked(&kModes, &kPatterns, &_blocks));
        const StrategyDraft draft = form.draft(&kModes, &kPatterns, &_blocks);
        // Name and memo are trimmed when the draft is made.
        QCOMPARE(draft.name, QStringLiteral("回踩"));
        QCOMPARE(draft.memo, QStringLiteral("不追高"));
        // The defaults in full: the first ready mode, the first ready pattern that is not for
        // exits, long, and a hold of 10 bars. Limits and years stay null.
        QCOMPARE(specText(draft), QStringLiteral(R"({"mode":"blind_a","side":"long","entry":{"kind":"pattern","id":"vol_break"},)"
                                                 R"("exit":{"kind":"rule","rule":"hold","params":{"hold_bars":10}},)"
                                                 R"("risk":{"stop_pct":null,"take_pct":null,"max_hold_bars":null,"max_opens":null},)"
                                                 R"("era":{"year_from":null,"year_to":null}})"));
    }

    void blockedReasons() {
        StrategySpecForm form(std::nullopt, std::nullopt);
        form.name = QStringLiteral("x");
        // A null list is still to come, while the empty list below has arrived with nothing in it,
        // and the two give different reasons.
        QCOMPARE(form.whyBlocked(nullptr, &kPatterns, &_blocks), QStringLiteral("品类清单还没取到 —— 取到了才知道这一局练什么"));
        const QList<TrainMode> none;
        QCOMPARE(form.whyBlocked(&none, &kPatterns, &_blocks), QStringLiteral("没有可练的品类，存不了"));
        QCOMPARE(form.whyBlocked(&kModes, nullptr, &_blocks), QStringLiteral("服务端没给任何买点形态，存不了"));
        // The need for patterns ends once an indicator is the entry, so the missing pattern list
        // no longer blocks. The pick made so far is passed along and must come from the same
        // blocks.
        form.pickEntryBlock(QStringLiteral("boll_break_upper"), form.entryPick(&_blocks));
        QVERIFY(!form.whyBlocked(&kModes, nullptr, &_blocks));
        // A refused percentage blocks saving although the rest of the form is complete, so a
        // typing mistake is not saved as no limit.
        form.takeRefused = true;
        QCOMPARE(form.whyBlocked(&kModes, nullptr, &_blocks), QStringLiteral("止损或止盈没填对，改好了才能存"));
    }

    // What a percent field reads: none for empty text, a value, or a refusal with its reason.
    void readsPercentText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("below");
        QTest::addColumn<double>("value");  // -1: none
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << QString() << 100.0 << -1.0 << false;
        // The wide ideographic space is trimmed like a normal one, leaving empty text, which is no
        // value and no refusal.
        QTest::newRow("spaces") << QStringLiteral(" \u3000 ") << 100.0 << -1.0 << false;
        QTest::newRow("whole") << QStringLiteral(" 5 ") << 100.0 << 5.0 << false;
        QTest::newRow("decimal") << QStringLiteral("2.5") << 100.0 << 2.5 << false;
        // A number still being typed must read: "5." is 5, so no error flashes up before the next
        // digit.
        QTest::newRow("typing a point") << QStringLiteral("5.") << 100.0 << 5.0 << false;
        QTest::newRow("leading point") << QStringLiteral(".5") << 100.0 << 0.5 << false;
        QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12") << 100.0 << 12.0 << false;
        QTest::newRow("full-width point") << QStringLiteral("\uFF12\uFF0E\uFF15") << 100.0 << 2.5 << false;
        QTest::newRow("just below") << QStringLiteral("99.9") << 100.0 << 99.9 << false;
        // The bound itself is refused and 99.9 accepted, so the range is open at the top, and the
        // zero rows show the same at the bottom.
        QTest::newRow("at the bound") << QStringLiteral("100") << 100.0 << -1.0 << true;
        QTest::newRow("twenty digits") << QStringLiteral("99999999999999999999") << 1000.0 << -1.0 << true;
        QTest::newRow("zero") << QStringLiteral("0") << 100.0 << -1.0 << true;
        QTest::newRow("minus zero") << QStringLiteral("-0") << 100.0 << -1.0 << true;
        QTest::newRow("negative") << QStringLiteral("-5") << 100.0 << -1.0 << true;
        QTest::newRow("exponent") << QStringLiteral("1e309") << 100.0 << -1.0 << true;
        // The value would be 10 and within the bound, so it is the notation that is refused and
        // not the size.
        QTest::newRow("small exponent") << QStringLiteral("1e1") << 100.0 << -1.0 << true;
        QTest::newRow("nan") << QStringLiteral("NaN") << 100.0 << -1.0 << true;
        QTest::newRow("inf") << QStringLiteral("inf") << 100.0 << -1.0 << true;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << 100.0 << -1.0 << true;
        // A comma is taken neither as a decimal point nor as a grouping sign; guessing could turn
        // 1.5 into 15.
        QTest::newRow("grouping") << QStringLiteral("1,5") << 100.0 << -1.0 << true;
        QTest::newRow("cjk") << QStringLiteral("五") << 100.0 << -1.0 << true;
        QTest::newRow("emoji") << QStringLiteral("\U0001F4C8") << 100.0 << -1.0 << true;
        QTest::newRow("wall of digits") << QString(100000, u'1') << 1000.0 << -1.0 << true;
        // Without an upper bound large numbers pass, but zero is still refused in the next row.
        QTest::newRow("no bound, a large number") << QStringLiteral("1000000") << kPctUnbounded << 1e6 << false;
        QTest::newRow("no bound, zero") << QStringLiteral("0") << kPctUnbounded << -1.0 << true;
        // As a number this would be 5 and below the bound, yet such a long text is refused.
        QTest::newRow("wall of zeros") << (QString(100000, u'0') + u'5') << 100.0 << -1.0 << true;
    }

    void readsPercentText() {
        QFETCH(QString, text);
        QFETCH(double, below);
        QFETCH(double, value);
        QFETCH(bool, refused);
        const BoundedNumberRead read = readNumberBelow(text, below);
        QCOMPARE(read.refused(), refused);
        // Accepted values are above 0, so -1 can stand for no value without being mistaken for
        // one.
        QCOMPARE(read.value.value_or(-1.0), value);
        // specPctValue takes no bound, so it can be compared just in the rows whose bound is
        // infinite.
        if (std::isinf(below)) QCOMPARE(specPctValue(text).value_or(-1.0), value);
    }

    // The row says why text is refused, tells the host, and clears both once the text reads.
    void percentRowRefusesUnreadableText() {
        // Starts with a value so that an empty result later proves the callback ran. Both
        // variables are captured by reference and are declared before the row, so they outlive it.
        std::optional<double> given = 7.0;
        bool refused = false;
        SpecPctRow row(QStringLiteral("st-stop"), QStringLiteral("止损"), QStringLiteral("跌多少就走，留空不设"), std::nullopt,
                       [&](std::optional<double> v) { given = v; }, [&](bool r) { refused = r; });
        // isVisible is false for a child of a hidden window, so the row has to be shown before the
        // error can be checked.
        row.show();
        auto* error = row.findChild<QWidget*>(QStringLiteral("st-stop-error"));
        QVERIFY(error);
        // The text passes through readable states such as 1.2 on the way, so the value reported
        // for them has to be taken back once the whole is refused.
        QTest::keyClicks(row.field(), QStringLiteral("1.2.3"));
        QVERIFY(refused);
        QVERIFY(!given);
        QVERIFY(error->isVisible());
        row.field()->clear();
        row.field()->insert(QStringLiteral("\uFF18"));  // as an input method commits it
        QVERIFY(!refused);
        // The full-width 8 reads as 8, and the row reports the value and clears the refusal
        // together.
        QCOMPARE(given.value_or(-1.0), 8.0);
        QVERIFY(!error->isVisible());
    }

    // The percent row: its label stands on the field's middle line, and the field, its hint and a
    // refusal start 88 px in from the row's left, the label's column. The hint and the refusal stood
    // at the row's left edge under the label, and the label at the top of the taller field.
    void percentRowLinesUpWithItsLabelColumn_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("320") << 320;
        QTest::newRow("700") << 700;
        QTest::newRow("1360") << 1360;
    }
    void percentRowLinesUpWithItsLabelColumn() {
        QFETCH(int, width);
        SpecPctRow row(QStringLiteral("st-stop"), QStringLiteral("止损"), QStringLiteral("跌多少就走，留空不设"), std::nullopt,
                       [](std::optional<double>) {}, [](bool) {});
        row.resize(width, 200);
        row.show();
        // Positions are not reliable until the window has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // Unreadable text brings up the error label, whose position is measured too.
        QTest::keyClicks(row.field(), QStringLiteral("1.2.3"));
        // Applies the layout at once. The error label has just appeared, and its new place would
        // otherwise wait for the event loop.
        row.layout()->activate();
        VlTextLabel* name = nullptr;
        VlTextLabel* hint = nullptr;
        // The name and the hint are of the same class, so they are told apart by their text.
        for (VlTextLabel* label : row.findChildren<VlTextLabel*>()) {
            if (label->text() == QStringLiteral("止损")) name = label;
            if (label->text() == QStringLiteral("跌多少就走，留空不设")) hint = label;
        }
        auto* error = row.findChild<VlTextLabel*>(QStringLiteral("st-stop-error"));
        auto* field = row.findChild<StrategyField*>();
        QVERIFY(name && hint && error && field);
        QVERIFY(error->isVisible());
        // The casts give the three pointers one type, which the braced list needs.
        for (QWidget* under : {static_cast<QWidget*>(field), static_cast<QWidget*>(hint), static_cast<QWidget*>(error)})
            QCOMPARE(under->mapTo(&row, QPoint()).x(), 88);
        // Guards the check that follows: if the label were as tall as the field, top alignment and
        // middle alignment would look the same.
        QVERIFY2(field->height() > name->heightForWidth(name->width()), "the field is the taller one");
        // One pixel of difference is allowed, since halving an odd height rounds.
        QVERIFY2(qAbs(test::labelMiddle(name, &row) - test::middleOf(field, &row)) <= 1,
                 qPrintable(QStringLiteral("label %1, field %2").arg(test::labelMiddle(name, &row)).arg(test::middleOf(field, &row))));
    }

    // A template whose stored rules match block presets shows them chosen, and saving untouched
    // keeps the stored objects as they were (2.0 stays 2.0).
    void templateKeepsMatchedRules() {
        StrategySpecForm form(std::nullopt, kTemplate);
        QCOMPARE(form.title(), QStringLiteral("新建战法（以「布林上轨突破」为模板）"));
        // A copy made from a template gets a suffix to its name, while editing a stored strategy
        // keeps the name, as the next test shows.
        QCOMPARE(form.name, QStringLiteral("布林上轨突破（我的）"));
        const EntryPick entry = form.entryPick(&_blocks);
        QCOMPARE(entry.block->id, QStringLiteral("boll_break_upper"));
        // Matched by number: the stored k of 2.0 finds the first preset, whose k is 2, and not the
        // block's default, preset 1.
        QCOMPARE(entry.preset, 0);
        QCOMPARE(form.exitPick(&_blocks).block->rule, QStringLiteral("ma_break"));
        const StrategyDraft draft = form.draft(&kModes, &kPatterns, &_blocks);
        QCOMPARE(QString::fromStdString(draft.spec.toJson()["entry"].dump()),
                 QStringLiteral(R"({"kind":"indicator","id":"boll_break_upper","params":{"n":20,"k":2.0}})"));
        QCOMPARE(draft.spec.side, QStringLiteral("short"));
        // The last year and the most opens come through from the template's rules although the
        // test sets neither on the form.
        QCOMPARE(draft.spec.yearTo, 2020);
        QCOMPARE(draft.spec.maxOpens, 2);
        QCOMPARE(draft.spec.stopPct, 5.0);
    }

    // Without blocks, stored rules that cannot be matched are kept whole until replaced.
    void keptRulesAndReplacing() {
        StrategySpecForm form(kTemplate, std::nullopt);
        QCOMPARE(form.name, QStringLiteral("布林上轨突破"));
        // With no blocks to compare against, the indicator entry and the rule exit cannot be
        // matched and are marked as kept.
        QVERIFY(form.entryPick(nullptr).kept);
        QVERIFY(form.exitPick(nullptr).kept);
        // Kept rules are complete in themselves, so saving is possible with neither patterns nor
        // blocks loaded.
        QVERIFY(!form.whyBlocked(&kModes, nullptr, nullptr));
        // Gives up the kept exit for the default hold of 10 bars. The entry is independent of it
        // and stays kept until switchEntry is called, which falls back to vol_break.
        form.switchExit();
        QVERIFY(!form.exitPick(nullptr).kept);
        const StrategyDraft draft = form.draft(&kModes, &kPatterns, nullptr);
        QCOMPARE(QString::fromStdString(draft.spec.toJson()["exit"].dump()),
                 QStringLiteral(R"({"kind":"rule","rule":"hold","params":{"hold_bars":10}})"));
        QCOMPARE(QString::fromStdString(draft.spec.toJson()["entry"]["id"].dump()), QStringLiteral(R"("boll_break_upper")"));
        form.switchEntry();
        QCOMPARE(form.draft(&kModes, &kPatterns, nullptr).spec.entryPatternId, QStringLiteral("vol_break"));
    }

    void indicatorThenPattern() {
        StrategySpecForm form(std::nullopt, std::nullopt);
        form.name = QStringLiteral("x");
        form.pickEntryBlock(QStringLiteral("boll_break_upper"), form.entryPick(&_blocks));
        QCOMPARE(form.entryPick(&_blocks).preset, 1);  // the block's default
        QCOMPARE(form.draft(&kModes, &kPatterns, &_blocks).spec.entryParams.dump(), std::string(R"({"n":20,"k":2.5})"));
        form.pickEntryPreset(0, form.entryPick(&_blocks));
        // Now the numbers come from the preset, with k written as 2, the way the preset has it.
        QCOMPARE(form.draft(&kModes, &kPatterns, &_blocks).spec.entryParams.dump(), std::string(R"({"n":20,"k":2})"));
        form.pickEntryPattern(QStringLiteral("vol_break"));
        // Choosing a pattern drops the block, and the draft has no entry map left, so the
        // indicator's params cannot be saved with the pattern.
        QVERIFY(!form.entryPick(&_blocks).block);
        const StrategyDraft draft = form.draft(&kModes, &kPatterns, &_blocks);
        QCOMPARE(draft.spec.entryPatternId, QStringLiteral("vol_break"));
        QVERIFY(!draft.spec.entryMap);
    }

    void exitRuleAndHold() {
        StrategySpecForm form(std::nullopt, std::nullopt);
        form.name = QStringLiteral("x");
        QCOMPARE(form.exitRuleShown(&_blocks), QStringLiteral("hold"));
        // The second argument is the rule shown before the pick, so it has to be read from the
        // form first.
        form.pickExitRule(QStringLiteral("donchian_low_break"), form.exitRuleShown(&_blocks));
        // Presets count from 0, so 1 is the second one, with n of 20.
        form.pickExitPreset(1, form.exitRuleShown(&_blocks));
        QCOMPARE(QString::fromStdString(form.draft(&kModes, &kPatterns, &_blocks).spec.toJson()["exit"].dump()),
                 QStringLiteral(R"({"kind":"rule","rule":"donchian_low_break","params":{"n":20}})"));
        // Sets the bars and also makes hold the exit rule again, replacing donchian_low_break.
        // Compare setHoldBars, which leaves the rule alone.
        form.pickHold(25);
        QCOMPARE(form.exitRuleShown(&_blocks), QStringLiteral("hold"));
        QCOMPARE(form.draft(&kModes, &kPatterns, &_blocks).spec.holdBars, 25);
    }

    // Without a hold block the hold rule stays the choice (no other block is shown as chosen) and
    // hold bars are what is saved.
    void exitsWithoutHoldBlock() {
        const StrategyBlocks noHold = blocks(false);
        StrategySpecForm form(std::nullopt, std::nullopt);
        form.name = QStringLiteral("x");
        // The list does have blocks, but none of them is for the default hold, so the pick has no
        // block rather than the first in the list.
        QVERIFY(!form.exitPick(&noHold).block);
        QCOMPARE(form.exitRuleShown(&noHold), QStringLiteral("hold"));
        form.pickHold(7);
        QCOMPARE(QString::fromStdString(form.draft(&kModes, &kPatterns, &noHold).spec.toJson()["exit"].dump()),
                 QStringLiteral(R"({"kind":"rule","rule":"hold","params":{"hold_bars":7}})"));
    }

    // While the exit blocks are away (loading again, or an empty exit list) the exit section is
    // the hold-bars row alone: moving it changes the bars and keeps the exit rule chosen among the
    // blocks, which shows and saves again once they are back.
    void holdRowWithoutBlocksKeepsTheExitRule_data() {
        QTest::addColumn<bool>("emptyExits");
        QTest::newRow("blocks away") << false;
        QTest::newRow("no exit blocks") << true;
    }
    void holdRowWithoutBlocksKeepsTheExitRule() {
        QFETCH(bool, emptyExits);
        const StrategyBlocks noExits = StrategyBlocks::fromJson(js(R"({"entries": [], "exits": []})"));
        // Both ways of having no exit blocks must behave alike: a null pointer and a loaded answer
        // with an empty list.
        const StrategyBlocks* away = emptyExits ? &noExits : nullptr;
        StrategySpecForm form(std::nullopt, std::nullopt);
        form.name = QStringLiteral("x");
        form.pickExitRule(QStringLiteral("donchian_low_break"), form.exitRuleShown(&_blocks));
        form.pickExitPreset(1, form.exitRuleShown(&_blocks));
        // Changes just the number. Using pickHold here would lose the chosen rule, which has to
        // come back with the blocks.
        form.setHoldBars(30);
        QCOMPARE(form.hold, 30);
        // While the blocks are away the draft saves the hold bars, though the form still remembers
        // the other rule.
        QCOMPARE(form.draft(&kModes, &kPatterns, away).spec.holdBars, 30);
        QCOMPARE(form.exitRuleShown(&_blocks), QStringLiteral("donchian_low_break"));
        QCOMPARE(form.exitPick(&_blocks).preset, 1);
        // The second preset is saved again with n of 20, so the 30 bars set in between did not
        // disturb it.
        QCOMPARE(QString::fromStdString(form.draft(&kModes, &kPatterns, &_blocks).spec.toJson()["exit"].dump()),
                 QStringLiteral(R"({"kind":"rule","rule":"donchian_low_break","params":{"n":20}})"));
    }

    void modesAndDirection() {
        StrategySpecForm form(std::nullopt, std::nullopt);
        const QList<TrainMode> ready = StrategySpecForm::readyModes(&kModes);
        QCOMPARE(ready.size(), 2);
        // The default mode is blind_a, which does not allow short.
        QVERIFY(!StrategySpecForm::offersShort(ready, form.modeOf(ready)));
        form.pickMode(QStringLiteral("futures"), &kModes);
        form.direction = QStringLiteral("short");
        QVERIFY(StrategySpecForm::offersShort(ready, form.modeOf(ready)));
        form.pickMode(QStringLiteral("blind_a"), &kModes);
        // Moving to a mode without short sets the direction back to long, so a short that cannot
        // be traded is not saved.
        QCOMPARE(form.direction, QStringLiteral("long"));
        // A stored mode that is no longer ready is kept and saved unchanged.
        StrategySpecForm stale(strategy(R"({"id": "m", "name": "旧", "spec": {"mode": "off", "entry": {"kind": "pattern", "id": "retired"}}})"),
                               std::nullopt);
        QCOMPARE(stale.draft(&kModes, &kPatterns, &_blocks).spec.mode, QStringLiteral("off"));
        // The two are vol_break and retired, which is not ready but is the stored choice. Shadow
        // is left out because it belongs to exits.
        QCOMPARE(stale.entryPatterns(&kPatterns).size(), 2);  // the retired seed stays offered
    }
};

// Unlike a test of plain records this one creates widgets, which need a QApplication, so the main
// with a GUI is used.
QTEST_MAIN(StrategySpecFormTest)
#include "test_strategy_rules_form.moc"
