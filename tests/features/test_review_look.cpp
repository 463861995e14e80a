// The reveal's and the review's parts as they are drawn: every figure in the number face at its
// stated size and weight, the stated line heights, the room after the pattern's verdict only in the
// closing card, and a tappable box answering a press with a wash in its own corners.

#include <QtTest>

#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"
#include "features/training/model/session_review.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/views/result_parts.h"
#include "features/training/ui/views/review_blocks.h"
#include "features/training/ui/views/review_lines.h"
#include "features/training/ui/views/review_widgets.h"
#include "features/training/ui/views/score_grid.h"
#include "fake_game_host.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"

#include <QRegularExpression>
#include <QVBoxLayout>

using namespace vl;

namespace {

const char* kReview = R"({"unit": "股", "in_bars": 35, "out_bars": 25, "caught_pct": 8.37, "missed_pct": -3.27,
    "exit_judged": 1, "exit_early": 1,
    "trips": [{"side": "long", "open_i": 3, "close_i": 9, "qty": 200, "open_price": 10.5, "close_price": 11, "pnl": 100,
               "pnl_pct": 4.76, "hold_bars": 6, "entry_pct": 2.0, "entry_base_pct": 0.5, "entry_bars": 5,
               "after_bars": 5, "after_pct": 3.2, "best_pct": 4.5, "exit_verdict": "early", "cause_label": "追高"}],
    "gaps": [{"from_i": 10, "to_i": 14, "bars": 4, "you_in": false, "impact_pct": -1.234,
              "repeat": {"kind": "k", "label": "踏空", "count": 3, "of": 8,
                         "games": [{"session_id": "g1", "kind": "k", "impact_pct": 1.5, "from_i": 12}]}}],
    "best_wave": {"from_i": 2, "to_i": 9, "pct": 12.5, "held_bars": 4},
    "worst_wave": {"from_i": 20, "to_i": 26, "pct": -6.25, "held_bars": 0},
    "vs_usual": {"n": 12, "min": 5, "items": [{"label": "开仓", "unit": "笔", "this": 3, "usual": 2}]}})";

SessionReview review() { return SessionReview::fromJson(parseJson(QByteArray(kReview))); }

Scorecard score() {
    Scorecard s;
    s.returnPct = 3.25;
    s.benchmarkReturnPct = 1.16;
    s.beatBenchmark = true;
    s.roundTrips = 3;
    return s;
}

// The parts that carry figures, each as the reveal or the review builds it.
QWidget* part(const QString& name) {
    if (name == u"verdict") return sessionVerdict(score());
    if (name == u"trades") return tradeList(review(), QStringLiteral("s1"), false, VlPriceDigits());
    if (name == u"causes") return tripCauses(review(), VlPriceDigits());
    if (name == u"gaps") {
        QWidget* gaps = gapList(review(), QStringLiteral("s1"), false);
        for (RepeatLine* line : gaps->findChildren<RepeatLine*>()) line->toggle();  // its games shown
        return gaps;
    }
    if (name == u"attribution") return attributionCard(review());
    if (name == u"usual") return vsUsualBlock(*review().vsUsual);
    if (name == u"grid") return new ScoreGrid(score(), 75, QStringLiteral("天"));
    if (name == u"previous") return prevCompare(TrainPrev{1.5, 2, -3.0, std::nullopt, std::nullopt}, PrevNow::of(score()));
    if (name == u"execution") return executionRow({QStringLiteral("进场位"), QStringLiteral("10.50 附近"), QStringLiteral("照做"), true});
    if (name == u"rule") return ruleTradeLine(ReviewByRule{QStringLiteral("照规则：第 3 根买入，第 9 根卖出，收益 +2.10%，这一段规则跑赢了你 1.20 个百分点")});
    return nullptr;
}

QList<TrainPattern> patterns() {
    TrainPattern p;
    p.id = QStringLiteral("vol_break");
    p.name = QStringLiteral("放量突破");
    p.verdict = PatternVerdict::tryFrom(parseJson(R"({"edge_local_pp": 0.42, "edge_local_t": 2.3, "n_trades": 1860,
        "measured_at": "2026-11-30", "hold_bars": 10, "universe_n": 4800, "year_from": 2010, "year_to": 2025})"));
    return {p};
}

template <class T>
QCoro::Task<T> value(T v) {
    co_return v;
}

// The label's laid-out height at a width that wraps it onto several lines is that many lines at
// `factor` times its font's size.
void checkLineHeight(VlTextLabel* label, qreal factor) {
    const int width = 60;
    const int lines = int(label->layoutLines(width).size());
    QVERIFY2(lines >= 3, qPrintable(label->objectName()));
    QCOMPARE(label->heightForWidth(width), qCeil(lines * factor * label->textFont().pixelSize()));
}

}  // namespace

class ReviewLook : public QObject, protected test::ProviderFixture {
    Q_OBJECT

private slots:
    void init() {
        setUpProviders();
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        _container->overrideWith(trainPatternsProvider, [](Ref&) { return value(patterns()); });
    }
    void cleanup() { tearDownProviders(); }

    // Each figure the Parts call tabular is set in the number face at its own size and weight; a
    // label without a key is found by its words.
    void figuresTakeTheNumberFace_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("weight");
        QTest::newRow("verdict figure") << "verdict" << "verdict-return" << "" << 32 << 600;
        QTest::newRow("verdict detail") << "verdict" << "verdict-detail" << "" << 12 << 400;
        QTest::newRow("trip head") << "trades" << "trip-head" << "" << 12 << 400;
        QTest::newRow("entry note") << "trades" << "entry-note" << "" << 12 << 400;
        QTest::newRow("exit note") << "trades" << "exit-note" << "" << 12 << 400;
        QTest::newRow("trip pnl") << "trades" << "trip-pnl" << "" << 14 << 600;
        QTest::newRow("trip pct") << "trades" << "trip-pct" << "" << 12 << 400;
        QTest::newRow("cause summary") << "causes" << "cause-summary" << "" << 12 << 400;
        QTest::newRow("cause hold") << "causes" << "" << "持 6 根" << 12 << 400;
        QTest::newRow("cause side") << "causes" << "" << "多" << 12 << 400;
        QTest::newRow("gap range") << "gaps" << "gap-range" << "" << 12 << 400;
        QTest::newRow("gap impact") << "gaps" << "gap-impact" << "" << 12 << 600;
        QTest::newRow("repeat line") << "gaps" << "review-repeat-text" << "" << 12 << 400;
        QTest::newRow("repeat game") << "gaps" << "review-repeat-item-0" << "" << 12 << 400;
        QTest::newRow("attribution value") << "attribution" << "attr-in-value" << "" << 14 << 600;
        QTest::newRow("best wave") << "attribution" << "wave-best" << "" << 12 << 400;
        QTest::newRow("worst wave") << "attribution" << "wave-worst" << "" << 12 << 400;
        QTest::newRow("usual values") << "usual" << "" << "3 笔 · 平时 2 笔" << 12 << 400;
        QTest::newRow("score cell value") << "grid" << "score-value" << "" << 15 << 600;
        QTest::newRow("previous game, after") << "previous" << "prev-after-" << "" << 14 << 600;
        QTest::newRow("previous game, before") << "previous" << "" << "+1.50%" << 14 << 400;
        QTest::newRow("execution title and detail") << "execution" << "" << "进场位 10.50 附近" << 12 << 400;
    }
    void figuresTakeTheNumberFace() {
        QFETCH(QString, part);
        QFETCH(QString, key);
        QFETCH(QString, words);
        QFETCH(int, px);
        QFETCH(int, weight);
        std::unique_ptr<QWidget> root(::part(part));
        QVERIFY(root);
        VlTextLabel* label = nullptr;
        for (VlTextLabel* candidate : root->findChildren<VlTextLabel*>()) {
            const bool match = key.isEmpty() ? candidate->text() == words : candidate->objectName().startsWith(key);
            if (match && !label) label = candidate;
        }
        QVERIFY2(label, qPrintable(key + words));
        QCOMPARE(label->textFont().families().value(0), vlLoadNumberFont());
        QCOMPARE(label->textFont().pixelSize(), px);
        QCOMPARE(label->textFont().weight(), QFont::Weight(weight));
    }

    // The verdict's figure is the small display style at 32 px, with its -0.5 letter spacing.
    void verdictFigureTakesTheDisplaySpacing() {
        std::unique_ptr<QWidget> root(::part(QStringLiteral("verdict")));
        auto* figure = root->findChild<VlTextLabel*>(QStringLiteral("verdict-return"));
        QVERIFY(figure);
        QCOMPARE(figure->textFont().letterSpacingType(), QFont::AbsoluteSpacing);
        QCOMPARE(figure->textFont().letterSpacing(), -0.5);
    }

    // An execution row's texts wrap whole at a narrow width: none is cut with "…".
    void executionRowWrapsWhole_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("judged");
        QTest::newRow("kept") << true << true;
        QTest::newRow("not judged") << false << false;
    }
    void executionRowWrapsWhole() {
        QFETCH(bool, ok);
        QFETCH(bool, judged);
        const QString longText = QStringLiteral("这一段写得很长，长到一行放不下，要折到下一行去看完");
        std::unique_ptr<QWidget> row(executionRow({QStringLiteral("进场位"), longText, longText,
                                                   judged ? std::optional<bool>(ok) : std::nullopt}));
        const QList<VlTextLabel*> labels = row->findChildren<VlTextLabel*>();
        QCOMPARE(labels.size(), 2);
        for (VlTextLabel* label : labels) {
            QVERIFY2(!label->isElided(80), qPrintable(label->text()));
            QVERIFY(label->layoutLines(80).size() > 1);
        }
    }

    // The stated line heights: the verdict's detail 1.6, the rule's trades 1.4, the pattern's
    // verdict sentence and the closing card's habit line 1.5.
    void statedLineHeights_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qreal>("factor");
        QTest::newRow("verdict detail") << "verdict-detail" << 1.6;
        QTest::newRow("rule trade line") << "by-rule" << 1.4;
        QTest::newRow("pattern verdict sentence") << "verdict-line" << 1.5;
        QTest::newRow("habit line") << "to-profile-line" << 1.5;
    }
    void statedLineHeights() {
        QFETCH(QString, key);
        QFETCH(qreal, factor);
        const SessionView view = test::sessionOf(R"({"pattern": "vol_break"})");
        QWidget root;
        auto* column = new QVBoxLayout(&root);
        column->addWidget(::part(QStringLiteral("verdict")));
        column->addWidget(::part(QStringLiteral("rule")));
        column->addWidget(toProfileCard(review(), view));
        settle();
        auto* label = root.findChild<VlTextLabel*>(key);
        QVERIFY2(label, qPrintable(key));
        checkLineHeight(label, factor);
    }

    // The pattern's verdict ends with its ruler line in the reveal; only the review's closing card
    // keeps 8 px after it, and only while it shows.
    void roomAfterThePatternVerdict_data() {
        QTest::addColumn<int>("below");
        QTest::newRow("the reveal") << 0;
        QTest::newRow("the closing card") << 8;
    }
    void roomAfterThePatternVerdict() {
        QFETCH(int, below);
        QWidget root;
        auto* column = new QVBoxLayout(&root);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QWidget* line = patternVerdictLine(QStringLiteral("vol_break"), below);
        column->addWidget(line);
        column->addStretch(1);
        root.resize(480, 400);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        settle();
        auto* ruler = root.findChild<QWidget*>(QStringLiteral("verdict-ruler"));
        QVERIFY(ruler && ruler->isVisible());
        QCOMPARE(line->height() - (ruler->mapTo(line, QPoint()).y() + ruler->height()), below);
        QWidget* missing = patternVerdictLine(QStringLiteral("unknown"), below);
        column->insertWidget(0, missing);
        settle();
        QCOMPARE(missing->isVisible(), false);  // no pattern, no room
    }

    // A tappable box answers a press with a wash inside its own rounded corners; a box without a
    // tap stays as it is.
    void aTappableBoxWashesInItsRadius_data() {
        QTest::addColumn<bool>("tappable");
        QTest::newRow("tappable") << true;
        QTest::newRow("not tappable") << false;
    }
    void aTappableBoxWashesInItsRadius() {
        QFETCH(bool, tappable);
        ReviewBox box({std::nullopt, std::nullopt, 0, ReviewRadius(12), {}});
        if (tappable) box.setOnTap([] {});
        box.resize(120, 40);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QImage before = box.grab().toImage();
        QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(60, 20));
        const QImage pressed = box.grab().toImage();
        QCOMPARE(pressed.pixelColor(60, 20) != before.pixelColor(60, 20), tappable);
        QCOMPARE(pressed.pixelColor(0, 0), before.pixelColor(0, 0));  // the corner, outside the radius
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(60, 20));
        if (!box.underMouse()) QCOMPARE(box.grab().toImage().pixelColor(60, 20), before.pixelColor(60, 20));
    }

    // The strategy card's link to the strategy is set in line with the card's text: its words start
    // where the name above starts, 8 px under the last execution line.
    void theStrategyLinkLinesUpWithTheCardsText() {
        SessionView view;
        view.strategy = SessionStrategy{QStringLiteral("st1"), QStringLiteral("回踩买")};
        const ExecutionLine line{QStringLiteral("进场位"), QStringLiteral("10.50 附近"), QStringLiteral("照做"), true};
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(strategyCard(view, std::nullopt, {line}));
        column->addStretch(1);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        auto* name = window.findChild<VlTextLabel*>(QStringLiteral("review-strategy-card-name"));
        auto* link = window.findChild<QWidget*>(QStringLiteral("review-strategy-card-link"));
        QVERIFY(name && link);
        auto* words = link->findChild<VlTextLabel*>();
        QVERIFY(words);
        const QWidget* row = link->parentWidget();
        QWidget* lastLine = nullptr;  // the execution row: the lowest child above the link
        for (QWidget* child : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child != link && child->isVisible() && child->y() < link->y() && (!lastLine || child->y() > lastLine->y())) lastLine = child;
        QVERIFY(lastLine);
        QCOMPARE(words->mapTo(&window, QPoint()).x(), name->mapTo(&window, QPoint()).x());
        QCOMPARE(words->mapTo(&window, QPoint()).y() - lastLine->mapTo(&window, QPoint(0, lastLine->height())).y(), 8);
    }

    // A trip's side badge is a box filled with the border colour, its label inside it, in either
    // theme: no outline round an empty middle.
    void theSideBadgeIsFilledWithTheBorderColour_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void theSideBadgeIsFilledWithTheBorderColour() {
        QFETCH(bool, dark);
        VlThemeController::instance().setBrightness(dark ? VlBrightness::dark : VlBrightness::light);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(part(QStringLiteral("trades")));
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        QWidget* badge = window.findChild<QWidget*>(QStringLiteral("trip-side"));
        QVERIFY(badge);
        const QImage shot = badge->grab().toImage();
        const QColor border = VlTheme::of(badge).palette().border;
        // Inside the 4 px padding, clear of the label and of the 3 px corners.
        for (const QPoint at : {QPoint(2, shot.height() / 2), QPoint(shot.width() - 3, shot.height() / 2)})
            QCOMPARE(shot.pixelColor(at).rgb(), border.rgb());
        VlThemeController::instance().setBrightness(VlBrightness::dark);
    }
};

QTEST_MAIN(ReviewLook)
#include "test_review_look.moc"
