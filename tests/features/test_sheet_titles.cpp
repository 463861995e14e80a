// Every sheet's title stands above its scrolling body: it stays in place while the body scrolls to
// its end, in a dialog and in a bottom sheet.

#include <QtTest>

#include "app/feature_wiring.h"
#include "core/auth/auth_controller.h"
#include "core/state/provider_container.h"
#include "design/controls/vl_text_label.h"
#include "design/sheets/vl_sheet.h"
#include "features/home/ui/cards/home_achievements.h"
#include "features/home/ui/cards/home_leaderboard.h"
#include "features/home/ui/cards/home_tier_badge.h"
#include "features/lobby/ui/views/custom_train_sheet.h"
#include "features/strategy/model/strategy_hooks.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/ui/rule_controls.h"
#include "features/strategy/ui/strategy_picker_sheet.h"
#include "features/strategy/ui/strategy_rules_sheet.h"
#include "features/strategy/ui/strategy_stat_line.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/chart_settings_sheet.h"
#include "features/training/ui/game/bracket_sheet.h"
#include "features/training/ui/game/help_sheets.h"
#include "support/fake_transport.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"
#include "support/task_probe.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace vl;

namespace {

Json fixture(const QString& name) { return test::stubFixture(name); }

QList<TrainMode> fixtureModes() {
    QList<TrainMode> modes;
    const Json all = fixture(QStringLiteral("train/modes.json"));  // the loop reads into it: it must outlive the loop
    for (const Json& m : all["modes"]) modes << TrainMode::fromJson(m);
    return modes;
}

// Takes the first entry of the fixture's "items". The "strategy details" row reads it twice, once
// for the sheet and once for the expected title, so both come from the same data.
TrainStrategy fixtureStrategy() { return TrainStrategy::fromJson(fixture(QStringLiteral("train/strategies.json"))["items"][0]); }

// A session holding an open position, with figures that agree with each other: 9000 cash plus 100
// shares at 10.5 gives the equity of 10050, which is 50 above the initial 10000.
SessionView heldView() {
    return SessionView::fromJson(Json::parse(R"({"session_id": "s1", "mode": "blind_a", "cursor": 3, "total_bars": 60,
        "qty": 100, "sellable": 100, "avg_cost": 10, "last_close": 10.5, "cash": 9000, "equity": 10050, "initial_cash": 10000})"));
}

// Thirty facts with values from 1.5 to 30.5, enough rows to make the body taller than its
// viewport, as this sheet's row in the table expects.
PatternFacts tallFacts() {
    PatternFacts facts;
    facts.cond = QStringLiteral("lower_shadow >= 2 * body and upper_shadow <= 0.3 * body");
    for (int i = 0; i < 30; ++i) facts.facts << std::pair(QStringLiteral("条件 %1").arg(i + 1), 1.5 + i);
    return facts;
}

// Opens one sheet over `window`.
using Opener = std::function<void(QWidget*)>;

// Matches the whole text exactly and skips hidden labels, so a label that exists but is not on
// screen does not count as the title. Returns null when nothing matches, which the caller must
// check.
VlTextLabel* shownLabel(QWidget* root, const QString& text) {
    for (VlTextLabel* label : root->findChildren<VlTextLabel*>())
        if (label->isVisible() && label->text() == text) return label;
    return nullptr;
}

}  // namespace

// QTest keeps each column's value in a QVariant, so the function type has to be a known metatype.
// The macro specializes a Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Opener)

class SheetTitlesTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

private slots:
    // Runs before every data row, so each sheet opens over fresh providers. The overrides must be
    // in place before a sheet opens and reads them.
    void init() {
        setUpProviders();
        _settleTurns = 8;
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        auto transport = std::make_shared<test::FakeTransport>();
        transport->on("GET", "/api/train/modes", test::FakeAnswer::data(fixture(QStringLiteral("train/modes.json"))));
        transport->on("GET", "/api/train/patterns", test::FakeAnswer::data(fixture(QStringLiteral("train/patterns.json"))));
        transport->on("GET", "/api/train/strategy-blocks", test::FakeAnswer::data(fixture(QStringLiteral("train/strategy_blocks.json"))));
        transport->on("GET", "/api/train/strategies", test::FakeAnswer::data(fixture(QStringLiteral("train/strategies.json"))));
        // Requests made through this repository go to the fake transport above, so a sheet that
        // loads its own data gets the fixtures instead of a network answer.
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(test::testApiClient(transport)));
        wireStrategyCatalogue(*_container);
        _container->overrideWithValue(ruleFormControlsProvider, ruleFormControls());
    }
    // The test's window is a local and is already destroyed here. Settling first lets work still
    // queued run while the providers exist.
    void cleanup() {
        settle();
        tearDownProviders();
    }

    // Twelve sheets at three widths give 36 rows. A false "scrolls" only drops the demand that the
    // body overflows; the title's position is checked all the same.
    void titleStaysWhileTheBodyScrolls_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolls");  // the body is taller than the room in a 420 px window
        // The openers build their fixtures when called, not when the table is filled. Titles that
        // depend on data, such as the tier's label or the leaderboard's day count, are derived
        // from the same fixture the sheet receives. An empty title tells the test to ask the sheet
        // for its title widget.
        const QList<std::tuple<const char*, Opener, QString, bool>> sheets{
            {"chart settings", [](QWidget* w) { test::probe(showChartSettingsSheet(w, ChartSettingsInputs{})); }, QStringLiteral("K线设置"), true},
            {"glossary", [](QWidget* w) { test::probe(showGlossarySheet(w)); }, QStringLiteral("名词解释 · 这些词在这套产品里有确定含义"), true},
            {"pattern facts", [](QWidget* w) { test::probe(showPatternFactsSheet(w, tallFacts(), QStringLiteral("锤子线"))); },
             QStringLiteral("这一根凭什么算「锤子线」"), true},
            {"hotkeys", [](QWidget* w) { test::probe(showHotkeySheet(w)); }, QStringLiteral("快捷键"), true},
            {"bracket", [](QWidget* w) { test::probe(showBracketSheet(w, heldView())); }, QStringLiteral("止盈 / 止损"), true},
            {"custom training", [](QWidget* w) { test::probe(showCustomTrainSheet(w, fixtureModes())); }, QStringLiteral("指定训练"), false},
            {"strategy editor", [](QWidget* w) { test::probe(showStrategySpecSheet(w, std::nullopt, std::nullopt)); },
             QStringLiteral("新建战法"), true},
            {"strategy picker", [](QWidget* w) { test::probe(showStrategyPickerSheet(w)); }, QStringLiteral("按战法练"), false},
            {"strategy details", [](QWidget* w) { test::probe(showStrategyStatDetails(w, fixtureStrategy(), 5)); },
             fixtureStrategy().name, false},
            {"tiers", [](QWidget* w) { test::probe(showTierSheet(w, TierStatus::fromJson(fixture(QStringLiteral("train/tier.json"))))); },
             QStringLiteral("段位 · ") + TierStatus::fromJson(fixture(QStringLiteral("train/tier.json"))).tier.label, false},
            {"leaderboard",
             [](QWidget* w) { test::probe(showLeaderboardSheet(w, Leaderboard::fromJson(fixture(QStringLiteral("train/leaderboard.json"))))); },
             QStringLiteral("本赛季 · 近 %1 天净胜局榜").arg(Leaderboard::fromJson(fixture(QStringLiteral("train/leaderboard.json"))).windowDays), true},
            {"achievements",
             [](QWidget* w) { test::probe(showAchievementSheet(w, AchievementBook::fromJson(fixture(QStringLiteral("home/achievements.json"))))); },
             QString(), true},
        };
        for (const auto& [name, open, title, scrolls] : sheets)
            for (const int width : {1360, 700, 500})
                QTest::addRow("%s, %d wide", name, width) << open << title << width << scrolls;
    }
    // The title was the first line of the scrolling body and went out of sight with it.
    void titleStaysWhileTheBodyScrolls() {
        QFETCH(Opener, open);
        QFETCH(QString, title);
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        QWidget window;
        // The low height is what makes the bodies marked as scrolling overflow.
        window.resize(width, 420);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        open(&window);
        // The sheet has to finish loading and laying out before anything is measured, or the later
        // comparison would pick up layout changes as movement.
        settle();
        auto* sheet = window.findChild<VlSheet*>();
        QVERIFY(sheet);
        QScrollArea* area = sheet->scrollArea();
        // The achievements' title carries the tally: any title of the sheet will do.
        VlTextLabel* label = title.isEmpty() ? qobject_cast<VlTextLabel*>(sheet->title()) : shownLabel(sheet, title);
        QVERIFY2(label, qPrintable(title));
        // A title inside the scroll area would move with the body, whatever its position at the
        // start.
        QVERIFY(!area->isAncestorOf(label));
        QScrollBar* bar = area->verticalScrollBar();
        // Without this check a body that fits would pass unnoticed: the maximum would be 0 and the
        // scroll below would move nothing.
        if (scrolls) QVERIFY2(bar->maximum() > 0, qPrintable(QStringLiteral("body %1 in %2").arg(area->widget()->height()).arg(area->viewport()->height())));
        const QPoint before = label->mapTo(&window, QPoint(0, 0));
        // geometry() is relative to the sheet's parent while the label's position is relative to
        // the window, so the check relies on both sharing one origin.
        QVERIFY(sheet->geometry().contains(QRect(before, label->size())));
        // The label's lower edge may touch the top of the scroll area but not pass it: a label at
        // y 60 that is 24 high needs the area to start at 84 or lower down.
        QVERIFY(before.y() + label->height() <= area->mapTo(&window, QPoint(0, 0)).y());
        bar->setValue(bar->maximum());
        settle();
        // Compared to the exact pixel, in window coordinates, so a shift of the whole sheet fails
        // as well.
        QCOMPARE(label->mapTo(&window, QPoint(0, 0)), before);
        QVERIFY(label->isVisible());
    }
};

QTEST_MAIN(SheetTitlesTest)
#include "test_sheet_titles.moc"
