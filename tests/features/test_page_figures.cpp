// The figures of the pages as they are built: each is set in the number face, and a value too small
// to show (−0.004, +0.004) reads as the zero it prints, in the colour and with the word of a zero.

#include <QtTest>

#include "design/controls/vl_text_label.h"
#include "design/theme/vl_fonts.h"
#include "features/home/ui/cards/home_leaderboard.h"
#include "features/home/ui/wallet_page.h"
#include "features/lobby/ui/views/record_tile.h"
#include "features/profile/ui/evidence_figures.h"
#include "features/profile/ui/profile_sections.h"
#include "features/stats/ui/stats_page.h"
#include "features/training/model/session_review.h"
#include "features/training/ui/game/ledger_parts.h"
#include "features/training/ui/game/live_fields.h"
#include "features/training/ui/views/result_parts.h"
#include "features/training/ui/views/review_blocks.h"
#include "features/training/ui/views/score_grid.h"
#include "fake_game_host.h"
#include "support/fake_scheduler.h"
#include "support/colour_roles.h"

#include <functional>
#include <memory>

using namespace vl;

namespace {

using Build = std::function<QWidget*()>;

// Takes the review through SessionReview::fromJson, so the fixtures below are written as JSON
// documents and a test row covers the parsing as well as the card.
SessionReview reviewOf(const char* json) { return SessionReview::fromJson(parseJson(QByteArray(json))); }

// A review whose figures all print as zero: a caught share of −0.004 %, a gap that gained 0.004 pp
// and a round trip that lost 0.4 (−0.004 %).
SessionReview tinyReview() {
    // The trip's numbers agree with each other: 100 × (10.496 − 10.5) = −0.4, and bars 3 to 9 make
    // 6 held. The caught and missed shares sit on opposite sides of zero, so one review covers
    // rounding to zero from below and from above.
    return reviewOf(R"({"unit": "股", "in_bars": 35, "out_bars": 25, "caught_pct": -0.004, "missed_pct": 0.004,
        "trips": [{"side": "long", "open_i": 3, "close_i": 9, "qty": 100, "open_price": 10.5, "close_price": 10.496,
                   "pnl": -0.4, "pnl_pct": -0.004, "hold_bars": 6}],
        "gaps": [{"from_i": 10, "to_i": 14, "bars": 4, "you_in": false, "impact_pct": 0.004}]})");
}

// One trip that gained 40 yuan, which is 0.004% of its stake.
SessionReview smallShareReview() {
    // 100000 × (10.0004 − 10) = 40 on a stake of 1,000,000, hence 0.004%. The amount is a real
    // gain while its percentage prints +0.00%, so a percentage coloured by the sign of the amount
    // would fail the row that uses this review.
    return reviewOf(R"({"unit": "股", "trips": [{"side": "long", "open_i": 3, "close_i": 9, "qty": 100000, "open_price": 10,
                   "close_price": 10.0004, "pnl": 40, "pnl_pct": 0.004, "hold_bars": 6}]})");
}

// Sets the return alone; the other scores keep the defaults of a fresh Scorecard.
Scorecard scoreReturning(double returnPct) {
    Scorecard s;
    s.returnPct = returnPct;
    return s;
}

// A ledger part of a fresh game with nothing bought, built as the order panel builds it.
QWidget* ledgerPart(QWidget* (*part)(const GameMoment&, LiveFields&)) {
    // GameMoment is given the address of this view, so it is static: the address stays valid after
    // the function returns the widget. The ledger rows share the one view, so it must stay const.
    static const SessionView view = test::sessionOf();
    // The part receives these by reference and they end with this call. The rows therefore check a
    // part as it is first built, not after a later update.
    LiveFields fields;
    return part(GameMoment{&view, false}, fields);
}

// The session id ends up in the label key the lobby rows look for, record-headline-h1; changing
// one means changing the other.
SessionRecord recordReturning(double returnPct) {
    Json r = parseJson(R"({"session_id": "h1", "mode": "blind_a", "mode_label": "双盲 A", "status": "finished",
                           "total_bars": 120, "cursor": 120, "created_at": "2026-12-14T10:00:00",
                           "finished_at": "2026-12-14T10:20:00"})");
    // Added after parsing so that each row can pass its own number, −0.004 or +0.004, without
    // building JSON text by hand.
    r["score"] = Json{{"return_pct", returnPct}};
    return SessionRecord::fromJson(r);
}

// Feeds three rows that find their label by its text, so the printed texts must differ. The return
// and the excess are both −0.004, but one prints "+0.00%" and the other "对一直拿着 +0.00pp".
ModeStat modeRow() {
    ModeStat m;
    m.mode = QStringLiteral("blind_a");
    m.label = QStringLiteral("双盲 A");
    m.games = 12;
    m.avgReturnPct = -0.004;
    m.avgExcessPct = -0.004;
    m.excessT = 2.5;
    return m;
}

// The win rate is left unset on purpose of the row that expects "—" in its place; giving it a
// value here would break that row.
TrainProfile tinyProfile() {
    TrainProfile p;
    p.games = 12;
    p.avgReturnPct = -0.004;
    p.medianReturnPct = 0.004;
    return p;
}

// The overall change and that of pattern "k" have opposite signs, and both must print +0.00pp. The
// pattern's name is the end of the key progress-pattern-delta-k.
ProfileImprovement tinyImprovement() {
    return ProfileImprovement::fromJson(parseJson(QByteArray(R"({
        "all": {"n": 40, "window": 20, "delta": -0.004, "first_n": 20, "last_n": 20, "reliable": true},
        "by_pattern": {"k": {"n": 40, "window": 20, "delta": 0.004, "first_n": 20, "last_n": 20, "reliable": true}}})")));
}

// Only the return differs between callers; the note is otherwise fixed.
TrainNote noteReturning(double returnPct) {
    TrainNote n;
    n.sessionId = QStringLiteral("s1");
    n.note = QStringLiteral("追高了");
    n.returnPct = returnPct;
    return n;
}

// The count of 7 is what the row finds, as "7 局"; the remaining fields stay at their defaults.
OpsCard opsCard() {
    OpsCard c;
    c.id = QStringLiteral("fast");
    c.title = QStringLiteral("秒进秒出");
    c.n = 7;
    return c;
}

// The log entry adds up to the balance: 1236 − 2 = 1234. The same wallet serves the balance row
// and the delta row.
WalletSummary wallet() {
    return WalletSummary::fromJson(parseJson(QByteArray(
        R"({"balance": 1234, "awards": 3, "log": [{"delta": -2, "before": 1236, "after": 1234, "biz_type": "spend",
            "biz_id": "s0", "at": "2026-12-14T10:00:00"}]})")));
}

// Signed bars whose values the server printed: the first two show as zero.
HabitEvidence signedBars() {
    // Each bar carries its text and its number apart. The two near-zero bars have different texts,
    // "+0.00%" and "0.00%", because the rows find a bar by its text. The closing true marks the
    // values as signed.
    return BarsEvidence{{{QStringLiteral("追高"), QStringLiteral("+0.00%"), -0.004},
                         {QStringLiteral("抄底"), QStringLiteral("0.00%"), 0.004},
                         {QStringLiteral("等回踩"), QStringLiteral("-1.20%"), -1.2}},
                        true};
}

// With false the values carry no sign, so a positive 3 is expected in the plain text colour and
// not as a rise.
HabitEvidence unsignedBars() { return BarsEvidence{{{QStringLiteral("平均持有"), QStringLiteral("3.0 天"), 3}}, false}; }

// A total score against a target of 7.0.
TrainAbility abilityScoring(double total) {
    TrainAbility a;
    a.total = total;
    // The target appears in the rows as "7.0", both in the thresholds line and as the mark the
    // total is held against.
    a.thresholds = {{QStringLiteral("total"), 7.0}};
    AbilityItem item;
    item.key = QStringLiteral("entry");
    item.name = QStringLiteral("进场");
    // Prints as 5.0 to one decimal, which the axis row expects; cutting the digits off instead of
    // rounding would give 4.9.
    item.score = 4.996;
    item.measured = true;
    item.counted = true;
    a.items = {item};
    return a;
}

LeaderRow leader(int rank, int netWins) {
    LeaderRow r;
    r.rank = rank;
    r.name = QStringLiteral("阿青");
    r.games = 30;
    r.netWins = netWins;
    return r;
}

// The mode and the pattern form the key matrix-cell-双盲 A-锤子. The list of modes is filled from the
// cell's own mode, so the two cannot drift apart.
ReportMatrix matrixOf(double excessPp) {
    MatrixCell cell;
    cell.mode = QStringLiteral("双盲 A");
    cell.pattern = QStringLiteral("锤子");
    cell.n = 30;
    cell.reliable = true;
    cell.excessPp = excessPp;
    ReportMatrix m;
    m.modes = {cell.mode};
    m.cells = {cell};
    return m;
}

// The label with the key, or else the one that reads `text`.
VlTextLabel* figureIn(QWidget* page, const QString& key, const QString& text) {
    // A key that matches no label gives null, even if some label reads the expected text: there is
    // no falling back to the text search. figure() compares the text of a keyed label itself.
    if (!key.isEmpty()) return page->findChild<VlTextLabel*>(key);
    // Takes the first match, so a row without a key needs a text that picks out its figure, or one
    // whose bearers all look alike.
    for (VlTextLabel* label : page->findChildren<VlTextLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

}  // namespace

// Lets a test table hold a Build, which addColumn and QFETCH need. The macro specialises a Qt
// template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Build)

class PageFiguresTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first row is tested. A row therefore stores a function that builds the
    // page, not the page itself, and each widget is made and destroyed within its own run of
    // figure().
    void figure_data() {
        QTest::addColumn<Build>("build");
        // Empty when the label is to be found by its text.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Name of a colour role, spelled as test::roleName returns it, not a colour value.
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("weight");
        // Review: rise above 0, fall below, muted at a printed 0.
        QTest::newRow("review attribution caught -0.004") << Build([] { return attributionCard(tinyReview()); })
                                                          << "attr-in-value" << "+0.00%" << "muted" << 14 << 600;
        QTest::newRow("review attribution missed +0.004") << Build([] { return attributionCard(tinyReview()); })
                                                          << "attr-out-value" << "+0.00%" << "muted" << 14 << 600;
        // Accent only above a printed 0.
        QTest::newRow("review gap impact +0.004") << Build([] { return gapList(tinyReview(), QStringLiteral("s1"), false); })
                                                  << "gap-impact" << "比照规则 +0.00pp" << "muted" << 12 << 600;
        // The trip causes: a result that prints as zero reads as zero, as in the trade list.
        QTest::newRow("review trip cause -0.4") << Build([] { return tripCauses(tinyReview(), VlPriceDigits()); }) << ""
                                                << "+0 · +0.00%" << "muted" << 12 << 600;
        // The amount prints in whole yuan, so −0.4 becomes "+0": neither the minus sign nor the
        // falling colour may survive the rounding.
        QTest::newRow("review trade pnl -0.4") << Build([] { return tradeList(tinyReview(), QStringLiteral("s1"), false, VlPriceDigits()); })
                                               << "trip-pnl" << "+0" << "muted" << 14 << 600;
        QTest::newRow("review trade pct -0.004") << Build([] { return tradeList(tinyReview(), QStringLiteral("s1"), false, VlPriceDigits()); })
                                                 << "trip-pct" << "+0.00%" << "muted" << 12 << 400;
        // A gain of whole yuan on a large stake prints +0.00%: the percentage reads as zero.
        QTest::newRow("review trade pct +0.004 of a gain") << Build([] { return tradeList(smallShareReview(), QStringLiteral("s1"), false, VlPriceDigits()); })
                                                          << "trip-pct" << "+0.00%" << "muted" << 12 << 400;
        QTest::newRow("review verdict -0.004") << Build([] { return sessionVerdict(scoreReturning(-0.004)); }) << "verdict-return"
                                               << "+0.00%" << "muted" << 32 << 600;
        // This cell shows zero without a plus sign and in the plain text colour, unlike the
        // verdict above, which prints "+0.00%" muted.
        QTest::newRow("review score cell") << Build([] { return new ScoreGrid(scoreReturning(0), 0, QStringLiteral("天")); })
                                           << "score-value" << "0.00%" << "text" << 15 << 600;
        // Game ledger: the result large, its percentage and the stat cells' values.
        QTest::newRow("game pnl 0") << Build([] { return ledgerPart(pnlCard); }) << "pnl-value" << "+0" << "muted" << 26 << 600;
        QTest::newRow("game pnl percent 0") << Build([] { return ledgerPart(pnlCard); }) << "pnl-pct" << "+0.00%" << "muted" << 12
                                            << 400;
        QTest::newRow("game stat value") << Build([] { return ledgerPart(statGrid); }) << "stat-value-0" << "0 股" << "text" << 15 << 600;
        QTest::newRow("lobby record -0.004") << Build([] { return new RecordTile(recordReturning(-0.004), [] {}, false); })
                                             << "record-headline-h1" << "+0.00%" << "muted" << 15 << 700;
        QTest::newRow("lobby record +0.004") << Build([] { return new RecordTile(recordReturning(0.004), [] {}, false); })
                                             << "record-headline-h1" << "+0.00%" << "muted" << 15 << 700;
        // Profile tables: the games cell and the return cell are figures; accent for an excess that
        // prints as 0 or more.
        QTest::newRow("profile mode games") << Build([] { return profileModeTable({modeRow()}); }) << "" << "12 局" << "faint" << 12 << 400;
        QTest::newRow("profile mode return -0.004") << Build([] { return profileModeTable({modeRow()}); }) << "" << "+0.00%"
                                                    << "muted" << 12 << 400;
        QTest::newRow("profile mode excess -0.004") << Build([] { return profileModeTable({modeRow()}); }) << ""
                                                    << "对一直拿着 +0.00pp" << "accent" << 12 << 400;
        QTest::newRow("profile games 28") << Build([] { return profileOverall(tinyProfile(), {}); }) << "profile-games" << "12 局"
                                          << "text" << 28 << 700;
        QTest::newRow("profile average -0.004") << Build([] { return profileOverall(tinyProfile(), {}); }) << "" << "+0.00%"
                                                << "muted" << 14 << 600;
        // A figure with no value still shows a dash, and the dash too is set in the number face.
        QTest::newRow("profile win rate absent") << Build([] { return profileOverall(tinyProfile(), {}); }) << "" << "—" << "text" << 14 << 600;
        QTest::newRow("profile note -0.004") << Build([] { return profileNoteTile(noteReturning(-0.004)); }) << "note-result"
                                             << "+0.00%" << "muted" << 12 << 600;
        QTest::newRow("profile progress -0.004") << Build([] { return profileProgress(tinyImprovement(), {}); }) << "progress-delta"
                                                 << "和早期打平 +0.00pp" << "muted" << 21 << 700;
        QTest::newRow("profile progress pattern +0.004") << Build([] { return profileProgress(tinyImprovement(), {}); })
                                                         << "progress-pattern-delta-k" << "+0.00pp" << "muted" << 12 << 600;
        QTest::newRow("profile ops card count") << Build([] { return profileOpsCard(opsCard()); }) << "" << "7 局" << "faint" << 12 << 400;
        QTest::newRow("wallet balance") << Build([] { return walletBody(wallet()); }) << "wallet-balance" << "1234" << "accent" << 40 << 700;
        // Profile evidence: the server prints a bar's value; a signed one that shows zero is muted,
        // its text and its fill alike.
        QTest::newRow("profile evidence bar -0.004") << Build([] { return habitEvidenceFigure(signedBars()); }) << "" << "+0.00%"
                                                     << "muted" << 12 << 400;
        QTest::newRow("profile evidence bar +0.004") << Build([] { return habitEvidenceFigure(signedBars()); }) << "" << "0.00%"
                                                     << "muted" << 12 << 400;
        QTest::newRow("profile evidence bar -1.2") << Build([] { return habitEvidenceFigure(signedBars()); }) << "" << "-1.20%"
                                                   << "fall" << 12 << 400;
        QTest::newRow("profile evidence unsigned bar") << Build([] { return habitEvidenceFigure(unsignedBars()); }) << "" << "3.0 天"
                                                       << "text" << 12 << 400;
        // Ability: a score meets its target as both print, to one decimal.
        QTest::newRow("profile ability 6.96 shows the target 7.0") << Build([] { return profileAbility(abilityScoring(6.96)); })
                                                                   << "ability-total-value" << "7.0" << "accent" << 24 << 600;
        // 6.94 prints 6.9, short of 7.0, so the accent is withheld; 6.96 above prints 7.0 and
        // earns it though the raw score is below the target.
        QTest::newRow("profile ability 6.94 below 7.0") << Build([] { return profileAbility(abilityScoring(6.94)); })
                                                        << "ability-total-value" << "6.9" << "text" << 24 << 600;
        QTest::newRow("profile ability axis") << Build([] { return profileAbility(abilityScoring(6.94)); }) << "ability-axis-0-value"
                                              << "5.0" << "muted" << 12 << 400;
        QTest::newRow("profile ability target line") << Build([] { return profileAbility(abilityScoring(6.94)); })
                                                     << "ability-thresholds" << "训练参考目标：总分 ≥ 7.0" << "faint" << 12 << 400;
        // Leaderboard: "+" and the accent only above 0.
        QTest::newRow("home leader net 0") << Build([] { return leaderRowTile(leader(4, 0), false, false); }) << "" << "0 局" << "muted"
                                           << 14 << 700;
        QTest::newRow("home leader net +3") << Build([] { return leaderRowTile(leader(4, 3), false, false); }) << "" << "+3 局"
                                            << "accent" << 14 << 700;
        QTest::newRow("home leader rank large") << Build([] { return leaderRowTile(leader(2, -1), false, true); }) << "leader-rank" << "2"
                                                << "accent" << 15 << 700;
        QTest::newRow("stats matrix cell -0.004") << Build([] { return statsMatrix(matrixOf(-0.004)); }) << "matrix-cell-双盲 A-锤子"
                                                  << "锤子 · 30 局 · 超额 +0.00pp" << "muted" << 12 << 400;
        // A spend keeps the plain text colour: a negative delta here is not painted as a fall.
        QTest::newRow("wallet row delta") << Build([] { return walletBody(wallet()); }) << "wallet-row-delta" << "-2" << "text" << 18 << 700;
    }
    // Builds one page, finds its label and checks text, colour role, font family, size and weight.
    // The page is never shown, so these are the properties set at construction.
    void figure() {
        QFETCH(Build, build);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Stops the clock at 09:00 on 2026-12-15, 23 hours after the fixtures' 10:00 on the day
        // before. It is declared ahead of the page, so it is in place while the page is built and
        // goes away only after the page is destroyed.
        test::ScopedFakeScheduler clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)).toMSecsSinceEpoch());
        // Owns the page, so it is deleted even when a failed check returns early.
        std::unique_ptr<QWidget> page(build());
        VlTextLabel* label = figureIn(page.get(), key, text);
        QVERIFY2(label, qPrintable(key + QLatin1Char(' ') + text));
        QCOMPARE(label->text(), text);
        // QTEST compares with the named column of the current row, which is why colour, px and
        // weight have no QFETCH above.
        QTEST(test::roleName(label->colorRole()), "colour");
        // Without this, a font that failed to load could pass unnoticed: value(0) of an empty
        // family list is an empty string, equal to an empty font name.
        QVERIFY(!vlLoadNumberFont().isEmpty());
        QCOMPARE(label->textFont().families().value(0), vlLoadNumberFont());
        QTEST(label->textFont().pixelSize(), "px");
        // The cast matches the column, which was added as int; QTEST needs both sides to be of one
        // type.
        QTEST(int(label->textFont().weight()), "weight");
    }
};

QTEST_MAIN(PageFiguresTest)
#include "test_page_figures.moc"
