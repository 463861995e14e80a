// Buttons whose icon size, label colour, padding or label size differ from their kind's: each one
// as its page builds it carries its own look, and its label or icon is drawn in its colour.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/state/provider_container.h"
#include "design/controls/vl_button.h"
#include "design/nav/vl_icon_button.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"
#include "features/learn/ui/learn_link_views.h"
#include "features/learn/ui/learn_quiz.h"
#include "features/lobby/ui/views/record_tile.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/game_body.h"
#include "features/training/ui/game/training_prep.h"
#include "features/training/ui/intraday_panel.h"
#include "features/training/ui/views/review_blocks.h"
#include "features/training/ui/views/reveal_sheet.h"
#include "kline/chart/candle_chart.h"
#include "support/fake_transport.h"
#include "support/pixels.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"
#include "support/task_probe.h"

#include <QVBoxLayout>

using namespace vl;

namespace {

// Shows what holds the button in the window: a widget in it, or a sheet over it.
using Builder = std::function<void(QWidget*)>;

// Returns a closure that calls `make` only when a row runs. QtTest calls the `_data` function
// before `init`, so a widget built right there would miss the provider overrides. The window must
// already have a layout, which takes the widget in and makes the window its parent.
Builder put(std::function<QWidget*()> make) {
    return [make](QWidget* window) { window->layout()->addWidget(make()); };
}

// The reveal of a finished game that trains `goal`.
Builder reveal(const char* goal) {
    // Captures the pointer, not the characters, and runs after the `_data` function has returned,
    // so `goal` must outlive it. The rows pass string literals, which do.
    return [goal](QWidget* window) {
        const SessionView view = SessionView::fromJson(Json::parse(QStringLiteral(
            R"({"session_id": "s1", "mode": "blind_a", "status": "finished", "cursor": 60, "total_bars": 60, "goal": "%1",
                  "initial_cash": 100000, "cash": 100000, "equity": 100000})").arg(goal).toStdString()));
        test::probe(showRevealSheet(window, view, std::nullopt));
    };
}

QWidget* quizHeading() {
    LearnQuestion question{QStringLiteral("下影线长说明什么？"), {QStringLiteral("甲"), QStringLiteral("乙")}, 0, QString()};
    return new LearnQuestionCard(0, question, std::nullopt, [](int) {}, LearnQuestionCard::Heading{QStringLiteral("影线"), [] {}});
}

QWidget* lessonLink() {
    auto* link = new LearnRefLink(QStringLiteral("这类战法"), LearnLessonRef{QStringLiteral("breakout"), 7, QStringLiteral("突破")});
    // The row finds its button by object name, so this string has to match the key in the table.
    link->setObjectName(QStringLiteral("strategy-learn"));
    return link;
}

QWidget* backLink() {
    LearnLessonItem lesson;
    lesson.key = QStringLiteral("shadows");
    lesson.num = 3;
    lesson.title = QStringLiteral("影线");
    auto* link = new LearnBackLink(lesson);
    // Must equal the key of the "back to the lesson" row, or `findChildren` returns nothing for
    // it.
    link->setObjectName(QStringLiteral("review-learn"));
    return link;
}

QWidget* drillBlock() {
    return vsUsualBlock(ReviewVsUsual::fromJson(Json::parse(R"({"n": 8, "min": 5,
        "items": [{"label": "持仓天数", "unit": "天", "this": 3, "usual": 5}],
        "drill": {"title": "练回踩", "why": "你常在回踩时走掉", "action": {"mode": "blind_a"}}})")));
}

QWidget* prep() {
    PrepInputs inputs;
    inputs.mode = QStringLiteral("blind_a");
    // Does nothing, since the tests only look at the prep screen and never press anything in it.
    inputs.onPickNoHint = [](bool) {};
    return new PrepView(inputs);
}

QWidget* intraday() {
    IntradayView view;
    view.available = true;
    return new IntradayPanel(view, {}, [] {});
}

QWidget* drawHint() {
    auto* hint = new VlDrawHint;
    hint->showFor(VlDrawTool::trend, 0);
    return hint;
}

}  // namespace

// Lets `Builder` be a column type for `addColumn` and `QFETCH`. The macro specializes a Qt
// template, so it has to stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Builder)

class ButtonLooksTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

private slots:
    // Runs before every data row, so each row starts signed in with fresh overrides.
    // `setUpProviders` goes first because the lines after it use `_container`.
    void init() {
        setUpProviders();
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        // The standing goal is "hold_winner".
        auto transport = std::make_shared<test::FakeTransport>();
        transport->on("GET", "/api/train/settings", test::FakeAnswer::data(test::stubFixture(QStringLiteral("train/settings.json"))));
        // Training code that asks for the repository gets one whose client talks to the fake
        // transport, so the settings come from the fixture above.
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(test::testApiClient(transport)));
    }
    void cleanup() {
        settle();
        tearDownProviders();
        // The disclosure test switches the shared theme to light, and a failed check there returns
        // before its dark pass. Resetting here keeps that from leaking into the next test.
        VlThemeController::instance().setBrightness(VlBrightness::dark);
    }

    void aButtonCarriesItsOwnLook_data() {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qreal>("iconSize");     // 0: none stated
        QTest::addColumn<QString>("label");      // the palette role's name; empty: the kind's
        QTest::addColumn<QMarginsF>("padding");  // null: the kind's
        QTest::addColumn<qreal>("fontSize");     // 0: the kind's
        QTest::addColumn<qreal>("minHeight");    // -1: the kind's
        // A default `QMarginsF` is null, which makes the test skip the padding check. A row that
        // wants a padding compared must state a non-null one.
        const QMarginsF kinds;
        const QString none;
        // `signedIn` comes last here, so that most rows can omit it, but is the second column; the
        // stream below must follow the column order. The `qreal` parameters also matter: they turn
        // a literal such as 18 into the type the column was declared with, where streaming the
        // bare int would not match.
        const auto row = [&](const char* name, Builder build, const QString& key, qreal icon, const QString& label, QMarginsF padding,
                             qreal font = 0, qreal minHeight = -1, bool signedIn = true) {
            QTest::newRow(name) << build << signedIn << key << icon << label << padding << font << minHeight;
        };
        row("glossary help icon 18", put(prep), QStringLiteral("prep-gloss-open"), 18, none, kinds);
        row("去登录 in the rise colour", put(loggedOutBanner), QStringLiteral("logged-out-login"), 0, QStringLiteral("up"), kinds);
        row("intraday back padding 8", put(intraday), QStringLiteral("intraday-back"), 0, none, QMarginsF(8, 0, 8, 0));
        row("replay padding 8 / 12", reveal("cut_losers"), QStringLiteral("reveal-replay"), 0, none, QMarginsF(8, 12, 8, 12));
        // The trained goal equals the standing one from the settings fixture, so muted is
        // expected. The next row trains "cut_losers", which differs, and expects the text colour.
        row("standing goal, standing: muted", reveal("hold_winner"), QStringLiteral("goal-stand"), 0, QStringLiteral("muted"), kinds);
        row("standing goal, not standing: ink", reveal("cut_losers"), QStringLiteral("goal-stand"), 0, QStringLiteral("text"), kinds);
        // The 0 and -1 only restate the defaults, to reach the `signedIn` argument.
        row("standing goal, signed out: ink", reveal("cut_losers"), QStringLiteral("goal-stand-login"), 0, QStringLiteral("text"), kinds, 0, -1,
            false);
        row("drill flag icon 16", put(drillBlock), QStringLiteral("review-drill"), 16, none, kinds);
        row("lesson link: school 17", put(lessonLink), QStringLiteral("strategy-learn"), 17, none, kinds);
        row("back to the lesson: school 17", put(backLink), QStringLiteral("review-learn"), 17, none, kinds);
        row("quiz heading link: school 17, text 12", put(quizHeading), QStringLiteral("learn-heading-0"), 17, none, kinds, 12);
        // The final 0 is a real expectation, a minimum height of zero, which is why "not stated"
        // is -1 in that column and not 0.
        row("draw hint: compact muted 取消", put(drawHint), QStringLiteral("draw-hint-cancel"), 0, QStringLiteral("muted"),
            QMarginsF(8, 0, 8, 0), 12, 0);
    }
    void aButtonCarriesItsOwnLook() {
        QFETCH(Builder, build);
        QFETCH(bool, signedIn);
        QFETCH(QString, key);
        QFETCH(qreal, iconSize);
        QFETCH(QString, label);
        QFETCH(QMarginsF, padding);
        QFETCH(qreal, fontSize);
        QFETCH(qreal, minHeight);
        QWidget window;
        window.resize(1000, 700);
        // Constructed with the window as parent, the layout installs itself there; `put` relies on
        // finding it through `window->layout()`.
        new QVBoxLayout(&window);
        // The cast holds only because `init` overrides this provider with a `SignedInAuth`. The
        // state changes before `build`, so the widget is created already signed out.
        if (!signedIn) static_cast<test::SignedInAuth&>(_container->notifier(authControllerProvider)).set({AuthStatus::unauthenticated, std::nullopt, 2});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        build(&window);
        settle();
        // A row shown again leaves its earlier button behind until the event loop deletes it.
        VlButton* button = nullptr;
        // Hidden buttons with the same name are passed over; if several are visible, the last one
        // found is used.
        for (VlButton* shown : window.findChildren<VlButton*>(key))
            if (shown->isVisible()) button = shown;
        QVERIFY2(button, qPrintable(key));
        const VlButtonStyle st = button->buttonStyle();
        if (iconSize > 0) QCOMPARE(st.iconSize, iconSize);
        if (!padding.isNull()) QCOMPARE(st.padding, padding);
        // Both sides go through `QFontInfo`, so the sizes compared are those the font system
        // resolved, not those requested.
        if (fontSize > 0) QCOMPARE(QFontInfo(st.font).pixelSize(), QFontInfo(vlFont(fontSize)).pixelSize());
        if (minHeight >= 0) QCOMPARE(st.minHeight, minHeight);
        if (!label.isEmpty()) {
            const VlPalette& p = VlTheme::of(button).palette();
            // Any name other than "muted" or "up" falls through to the text colour, so a row with
            // a new role needs its own branch here.
            const QColor wanted = label == QStringLiteral("muted") ? p.muted : label == QStringLiteral("up") ? p.up : p.text;
            QCOMPARE(st.text, wanted);
        }
        // What is drawn is in the label's colour.
        const QImage picture = button->grab().toImage();
        // Uses the button's own stated colour, so rows that name no label colour are checked too.
        // One matching pixel is enough, as smoothed glyph edges blend with the background.
        QVERIFY2(test::pixelsOf(picture, st.text) > 0, qPrintable(key));
    }

    // The glossary button stands in the prep screen's guide, which shows when the screen has at
    // least 880 px, its 24 px inset included.
    void thePrepGuideShowsFrom880_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("guide");
        // The two widths sit on either side of the limit: 880 must show the guide and 879 must
        // not, so moving the threshold by one pixel fails a row.
        QTest::newRow("880") << 880 << true;
        QTest::newRow("879") << 879 << false;
    }
    void thePrepGuideShowsFrom880() {
        QFETCH(int, width);
        QFETCH(bool, guide);
        // The view has no parent to delete it, so the pointer owns it, also when a failed check
        // returns early.
        std::unique_ptr<QWidget> view(prep());
        view->resize(width, 700);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        settle();
        // Makes sure nothing, such as a minimum size, changed the requested width; otherwise the
        // checks below would judge the limit at another width.
        QCOMPARE(view->width(), width);
        for (const char* key : {"prep-guide-how", "prep-guide-gloss", "prep-gloss-open"}) {
            bool shown = false;
            // A part that was never created and one that exists but is hidden both count as not
            // shown, so the 879 row accepts either.
            for (QWidget* w : view->findChildren<QWidget*>(QLatin1String(key))) shown = shown || w->isVisible();
            QVERIFY2(shown == guide, key);
        }
    }

    // The record's disclosure: a 24 × 24 button with an 18 px muted icon over a small-radius wash.
    void theRecordDisclosureIsMutedOnASmallRadius() {
        for (VlBrightness b : {VlBrightness::light, VlBrightness::dark}) {
            // Set before the palette is read and the tile is built, so both belong to the
            // brightness under test.
            VlThemeController::instance().setBrightness(b);
            const VlPalette& p = VlThemeController::instance().theme().palette();
            const SessionRecord record = SessionRecord::fromJson(Json::parse(R"({"session_id": "s9", "mode": "blind_a", "mode_label": "双盲 A", "status": "finished",
                "total_bars": 120, "cursor": 120, "note": "拿住了", "created_at": "2026-12-14T10:00:00",
                "score": {"return_pct": 13.5, "benchmark_return_pct": 1.16, "beat_benchmark": true}})"));
            RecordTile tile(record, [] {}, false);
            tile.resize(700, 120);
            tile.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tile));
            settle();
            // The name ends in the record's session id, "s9" from the JSON above.
            auto* more = tile.findChild<VlIconButton*>(QStringLiteral("record-more-s9"));
            QVERIFY(more);
            QCOMPARE(more->size(), QSize(24, 24));
            const QImage picture = more->grab().toImage();
            QVERIFY(test::pixelsOf(picture, p.muted) > 0);
            // Finding muted pixels alone would not rule out parts drawn in the ordinary text
            // colour, so that colour must be absent altogether.
            QCOMPARE(test::pixelsOf(picture, p.text), 0);
        }
    }
};

// Supplies `main` and runs the private slots. The moc include after it is needed because the
// `Q_OBJECT` class is defined in a source file, not a header.
QTEST_MAIN(ButtonLooksTest)
#include "test_button_looks.moc"
