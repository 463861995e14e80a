// The home, wallet and statistics pages in the whole program, offscreen, against the stub server:
// the guest home and its modes, the layout at 1100 and 1101 px, the signed-in verdict, charts and
// links, the daily call to action, the resume strip, the achievement sheet's practice button, the
// wallet page and the statistics page empty and full. With VL_SCREENSHOT_DIR set it also saves the
// pages in both themes, wide and narrow.

#include <QtTest>

#include "app/shell/vl_shell_view.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_layout.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/theme_mode.h"
#include "e2e/app_driver.h"
#include "features/home/state/home_boards.h"
#include "features/stats/ui/stats_page.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/training_page.h"
#include "support/stub_server.h"
#include "support/task_probe.h"

#include <QAbstractButton>

using namespace vl;

class HomeEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    HomeEndToEnd() : AppDriver(test::Lookup::visible) {}

private:
    void clickThenTurn(const QString& key) {
        click(key);
        turn();
    }
    // The label's text once it is shown, or empty.
    QString shownText(const QString& key) { return shown(key) ? textOf(key) : QString(); }
    void home() {
        router().go(QStringLiteral("/"));
        turn();
    }
    void signInThenTurn() {
        signIn();
        turn();
    }
    void signOut() {
        auto out = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(settle([&] { return out->done; }));
        turn();
    }
    void closeSheets() {
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
        turn();
    }
    void variant(const QString& part, const QString& name) {
        QVERIFY2(_stub.useHomeVariant(part, name), qPrintable(_stub.errorString()));
    }

    // The training page opened for a new game with these parameters (it writes its session into
    // the address once the game is drawn, so the address is read by parameter).
    bool openedNewTraining(const QList<std::pair<QString, QString>>& params) {
        auto* page = window()->findChild<TrainingPage*>();
        if (!page || !page->isVisible() || !page->trainingArgs().isNew) return false;
        const VlLocation at = VlLocation::parse(router().currentLocation());
        if (at.path != u"/training") return false;
        for (const auto& [key, value] : params)
            if (at.param(key) != value) return false;
        return true;
    }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
    }
    void init() {
        QVERIFY(_stub.reset());
        window()->resize(1360, 860);
    }
    void cleanupTestCase() { stopApp(); }

    // A guest without an unfinished game (its two are put away) sees the guide's first stage, the
    // daily card and the modes; a mode opens a new game.
    void guestHomeOpensAMode() {
        auto client = appContainer().read(apiClientProvider);
        for (const char* id : {"h-act-new", "h-act-old"})
            await(client->post(QStringLiteral("/api/train/sessions/%1/archive").arg(QLatin1String(id))));
        appContainer().invalidate(activePointerProvider);
        home();
        QVERIFY(shown(QStringLiteral("home-first-game")));
        QCOMPARE(shownText(QStringLiteral("daily-empty")), QStringLiteral("今天已有 318 人打了"));
        QVERIFY(shown(QStringLiteral("home-mode-limit_up")));
        QVERIFY(!find(QStringLiteral("home-mode-minute")));  // not ready
        QCOMPARE(shownText(QStringLiteral("home-streak-line")), QStringLiteral("今天还没打 · 打了就是第 4 天"));
        QVERIFY(!find(QStringLiteral("home-verdict-card")));
        clickThenTurn(QStringLiteral("home-mode-etf"));
        QVERIFY(openedNewTraining({{QStringLiteral("mode"), QStringLiteral("etf")}}));
    }

    void layoutFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("grid");
        QTest::newRow("1100 one column") << 1100 << "home-grid-1col";
        QTest::newRow("1101 two columns") << 1101 << "home-grid-2col";
    }
    void layoutFollowsTheWidth() {
        QFETCH(int, width);
        QFETCH(QString, grid);
        home();
        window()->resize(width, 860);
        QVERIFY2(shown(grid), qPrintable(grid));
        QCOMPARE(find(QStringLiteral("home-col-right")) != nullptr, width > 1100);
    }

    // Signed in with enough games: the verdict with the tier badge, the charts and the links.
    void signedInReport() {
        signInThenTurn();
        home();
        QVERIFY(shown(QStringLiteral("home-verdict-card")));
        QCOMPARE(shownText(QStringLiteral("home-big")), QStringLiteral("+4 局"));
        QVERIFY(shown(QStringLiteral("home-tier")));
        QCOMPARE(shownText(QStringLiteral("home-tier-label")), QStringLiteral("入门"));
        QVERIFY(shown(QStringLiteral("home-chart-recent")));
        QVERIFY(shown(QStringLiteral("home-chart-modes")));
        QVERIFY(!find(QStringLiteral("home-guide")));
        QVERIFY(!find(QStringLiteral("home-modes")));
        QVERIFY(shown(QStringLiteral("home-leaderboard")));
        QCOMPARE(shownText(QStringLiteral("home-leaderboard-me")), QStringLiteral("你排第 4（净胜 +4 局）。"));

        // The sheets: the tiers with the standing line, the whole board as a table with the rest counted.
        clickThenTurn(QStringLiteral("home-tier"));
        QVERIFY(shown(QStringLiteral("tier-sheet")));
        QCOMPARE(shownText(QStringLiteral("tier-sheet-me")), QStringLiteral("近 12 局净胜 +4 局 · 下一段「稳手」：近 20 局净胜 ≥ 6"));
        clickThenTurn(QStringLiteral("tier-sheet-close"));
        QVERIFY(settle([&] { return !find(QStringLiteral("tier-sheet")); }));
        clickThenTurn(QStringLiteral("home-leaderboard"));
        QVERIFY(shown(QStringLiteral("leaderboard-table")));
        QVERIFY(shown(QStringLiteral("leader-row-me")));
        QVERIFY(shownText(QStringLiteral("leaderboard-rest")).startsWith(QStringLiteral("另有 ")));
        clickThenTurn(QStringLiteral("leaderboard-sheet-close"));
        QVERIFY(settle([&] { return !find(QStringLiteral("leaderboard-sheet")); }));

        clickThenTurn(QStringLiteral("home-to-wallet"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/wallet"));
        QCOMPARE(shownText(QStringLiteral("wallet-balance")), QStringLiteral("72"));
        QVERIFY(shown(QStringLiteral("wallet-row-s-demo-2")));
        QVERIFY(shown(QStringLiteral("wallet-rule-0")));
        // The wallet takes home's place: nothing lies beneath it, so it has no back arrow.
        QVERIFY(!shown(QStringLiteral("wallet-back")));
        QVERIFY(!router().canPop());
        clickThenTurn(QStringLiteral("vl-tab-home"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/"));
        QVERIFY(shown(QStringLiteral("home-verdict-card")));
        signOut();
    }

    void profileStages_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("shownKey");
        QTest::addColumn<QString>("absentKey");
        QTest::newRow("no games: guide and modes") << "zero" << "home-modes" << "home-verdict-card";
        QTest::newRow("too few: progress, no verdict") << "not_enough" << "home-progress" << "home-verdict-card";
    }
    void profileStages() {
        QFETCH(QString, profile);
        QFETCH(QString, shownKey);
        QFETCH(QString, absentKey);
        variant(QStringLiteral("profile"), profile);
        signInThenTurn();
        home();
        QVERIFY2(shown(shownKey), qPrintable(shownKey));
        QVERIFY(!find(absentKey));
        signOut();
    }

    void dailyCallToAction_data() {
        QTest::addColumn<QString>("daily");
        QTest::addColumn<QString>("location");
        QTest::newRow("not played: a new daily game") << "start" << "/training?mode=blind_a&daily=1";
        QTest::newRow("ranked: back to today's game") << "ranked" << "/training?session=s-daily-1";
    }
    void dailyCallToAction() {
        QFETCH(QString, daily);
        QFETCH(QString, location);
        variant(QStringLiteral("daily"), daily);
        signInThenTurn();
        home();
        if (daily == QStringLiteral("ranked")) {
            QVERIFY(shown(QStringLiteral("daily-board-me")));
            QVERIFY(shown(QStringLiteral("daily-board-rest")));
            QCOMPARE(shownText(QStringLiteral("home-streak-line")), QStringLiteral("连打 4 天"));
        }
        clickThenTurn(QStringLiteral("daily-cta"));
        QCOMPARE(router().currentLocation(), location);
        signOut();
    }

    void noDailyQuestionLeavesNoSlot() {
        variant(QStringLiteral("daily"), QStringLiteral("none"));
        appContainer().invalidate(dailyQuestionProvider);
        home();
        QVERIFY(shown(QStringLiteral("home-guide")));
        QVERIFY(!find(QStringLiteral("home-daily-card")));
    }

    // An unfinished session of the trainee's own shows the strip; it reopens that session.
    void resumeStrip() {
        auto client = appContainer().read(apiClientProvider);
        await(client->post(QStringLiteral("/api/train/sessions"), Json{{"mode", "blind_a"}}));
        appContainer().invalidate(activePointerProvider);
        home();
        QVERIFY(shown(QStringLiteral("home-resume")));
        QVERIFY(!find(QStringLiteral("home-first-game")));  // no call to action beside an unfinished game
        clickThenTurn(QStringLiteral("home-resume"));
        QVERIFY(router().currentLocation().startsWith(QStringLiteral("/training?session=")));
    }

    // The strip reads the unfinished game where it stands: played on in its page after the strip
    // first read it, it is read again as the home page shows, also when the game was pushed over it.
    void resumeStripReadsTheGameAsItStands() {
        const auto training = [this] {
            auto* page = window()->findChild<TrainingPage*>();
            return page && page->isVisible() ? page : nullptr;
        };
        const auto step = [&] {
            QTest::keyClick(window(), Qt::Key_H);
            QVERIFY(settle([&] { return training() && !training()->host().state().busy; }));
        };
        const auto bars = [this] {
            QStringList texts;
            for (const VlTextLabel* label : find(QStringLiteral("home-resume"))->findChildren<VlTextLabel*>())
                texts << label->text();
            return texts.filter(QStringLiteral("根")).value(0);
        };
        router().go(QStringLiteral("/training?mode=blind_a&new=1"));
        QVERIFY(settle([&] {
            return training() && training()->host().state().view && !training()->host().state().busy;
        }));
        turn();
        step();
        step();
        home();
        QVERIFY(shown(QStringLiteral("home-resume")));
        QCOMPARE(bars(), QStringLiteral("第 2 / 60 根"));
        clickThenTurn(QStringLiteral("home-resume"));
        QVERIFY(settle([&] {
            return training() && training()->host().state().view && !training()->host().state().busy;
        }));
        step();
        QVERIFY(router().pop());
        turn();
        QVERIFY(shown(QStringLiteral("home-resume")));
        QCOMPARE(bars(), QStringLiteral("第 3 / 60 根"));
    }

    // The achievement sheet's "去练" closes the sheet and starts that practice. The nodes tell the
    // trainee's own games: the first, "拿满 5 根", was earned in the first game that held a winner
    // 5 bars (finished 2026-12-10 03:20 UTC), and "第一次跑赢" opens the game of the first win.
    void achievementSheetTrains() {
        home();
        clickThenTurn(QStringLiteral("home-achievements"));
        QVERIFY(shown(QStringLiteral("achievement-sheet")));
        QWidget* node = find(QStringLiteral("ach-node-patience-p1"));
        QVERIFY(node && node->isEnabled());
        // The server writes "2026-12-10 03:20:00"; the day is its text, whatever this machine's zone.
        QCOMPARE(shownText(QStringLiteral("ach-node-when")), QStringLiteral("拿到于 2026-12-10"));
        QCOMPARE(node->accessibleName(), QStringLiteral("拿满 5 根，拿到于 2026-12-10，看那一局"));
        QVERIFY(find(QStringLiteral("ach-node-beat-b1")) && find(QStringLiteral("ach-node-beat-b1"))->isEnabled());
        clickThenTurn(QStringLiteral("train-patience"));
        QVERIFY(openedNewTraining({{QStringLiteral("mode"), QStringLiteral("blind_a")}, {QStringLiteral("goal"), QStringLiteral("hold_winner")}}));
        QVERIFY(window()->findChildren<VlSheetRoute*>().isEmpty() || !find(QStringLiteral("achievement-sheet")));
    }

    // A server that names no game for an earned node: the node is still a button that says what it
    // is, and it opens the review page, which says the link names no game.
    void anEarnedNodeWithoutItsGameOpensTheDeadLink() {
        signInThenTurn();
        Json book = test::stubFixture(QStringLiteral("home/achievements.json"));
        book["series"][2]["nodes"][0]["session_id"] = "";
        QVERIFY(_stub.answerNext(QStringLiteral("/api/train/achievements"), 200,
                                 Json{{"success", true}, {"data", book}}));
        appContainer().invalidate(achievementsProvider);
        home();
        clickThenTurn(QStringLiteral("home-achievements"));
        QVERIFY(shown(QStringLiteral("achievement-sheet")));
        QWidget* node = find(QStringLiteral("ach-node-beat-b1"));
        QVERIFY(node && node->property("earned").toBool() && node->isEnabled());
        QCOMPARE(node->accessibleName(), QStringLiteral("第一次跑赢，拿到于 2026-12-09T08:00:00Z，看那一局"));
        clickThenTurn(QStringLiteral("ach-node-beat-b1"));
        QVERIFY(shown(QStringLiteral("review-dead")));
        QCOMPARE(VlLocation::parse(router().currentLocation()).path, QStringLiteral("/review"));
        QVERIFY(!find(QStringLiteral("achievement-sheet")));
        signOut();
    }

    // The leaderboard card shows 5 rows on a window at least 900 wide, else 3, and follows the
    // window as it is resized after the board has loaded.
    void leaderboardRowsFollowTheWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rows");
        QTest::newRow("1360") << 1360 << 5;
        QTest::newRow("899") << 899 << 3;
        QTest::newRow("900") << 900 << 5;
    }
    void leaderboardRowsFollowTheWindow() {
        QFETCH(int, width);
        QFETCH(int, rows);
        signInThenTurn();
        home();
        QVERIFY(shown(QStringLiteral("home-leaderboard")));
        window()->setMinimumSize(0, 0);
        window()->resize(width, 860);
        turn();
        QWidget* card = find(QStringLiteral("home-leaderboard"));
        QVERIFY(card);
        int ranks = 0;
        for (QWidget* rank : card->findChildren<QWidget*>(QStringLiteral("leader-rank"))) ranks += rank->isVisible();
        QCOMPARE(ranks, rows);
        signOut();
    }

    // The data-site link and "名词" show only on a window at least 600 wide, and follow resizes.
    void topBarActionsFollowTheWindow_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wideActions");
        for (const QString& location : {QStringLiteral("/"), QStringLiteral("/practice")}) {
            QTest::addRow("%s at 599", qPrintable(location)) << location << 599 << false;
            QTest::addRow("%s at 600", qPrintable(location)) << location << 600 << true;
        }
    }
    void topBarActionsFollowTheWindow() {
        QFETCH(QString, location);
        QFETCH(int, width);
        QFETCH(bool, wideActions);
        window()->setMinimumSize(0, 0);
        router().go(location);
        turn();
        window()->resize(width, 860);
        turn();
        for (const QString& key : {QStringLiteral("lobby-quant"), QStringLiteral("topbar-glossary")}) {
            QWidget* action = nullptr;
            for (QWidget* w : page()->findChildren<QWidget*>(key))
                if (!action || w->isVisible()) action = w;
            QVERIFY2(action, qPrintable(key));
            QCOMPARE(action->isVisible(), wideActions);
        }
        QVERIFY(find(QStringLiteral("lobby-community")));
    }

    void statsEmptyAndFull() {
        signInThenTurn();
        variant(QStringLiteral("report"), QStringLiteral("empty"));
        appContainer().invalidate(trainReportProvider);
        router().go(QStringLiteral("/stats"));
        QVERIFY(shown(QStringLiteral("stats-empty-card")));
        variant(QStringLiteral("report"), QStringLiteral("full"));
        auto pulled = test::probe(StatsPage::refresh());  // the pull to refresh asks the server again
        QVERIFY(settle([&] { return pulled->done; }));
        QVERIFY(shown(QStringLiteral("stats-source")));
        QVERIFY(shown(QStringLiteral("stats-matrix")));
        QVERIFY(shown(QStringLiteral("stats-skill")));
        signOut();
    }

    void screenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        const QList<QPair<QString, QSize>> sizes = {{QStringLiteral("wide"), QSize(1360, 860)}, {QStringLiteral("narrow"), QSize(960, 760)}};
        const auto save = [&](const QString& name, const QString& theme, const QString& size) {
            turn();
            QVERIFY(window()->grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(dir, name, theme, size)));
        };
        for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
            QCoro::waitFor(mode.set(theme));
            const QString themeName = theme == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
            for (const auto& [sizeName, size] : sizes) {
                window()->resize(size);
                home();
                save(QStringLiteral("home-guest"), themeName, sizeName);
                signInThenTurn();
                variant(QStringLiteral("daily"), QStringLiteral("ranked"));
                appContainer().invalidate(dailyQuestionProvider);
                home();
                QVERIFY(shown(QStringLiteral("home-verdict-card")));
                save(QStringLiteral("home-signed-in"), themeName, sizeName);
                clickThenTurn(QStringLiteral("home-achievements"));
                save(QStringLiteral("achievement-sheet"), themeName, sizeName);
                closeSheets();
                router().go(QStringLiteral("/wallet"));
                QVERIFY(shown(QStringLiteral("wallet-balance")));
                save(QStringLiteral("wallet"), themeName, sizeName);
                router().go(QStringLiteral("/stats"));
                QVERIFY(shown(QStringLiteral("stats-source")));
                save(QStringLiteral("stats"), themeName, sizeName);
                QVERIFY(_stub.reset());
                signOut();
            }
        }
        window()->resize(1360, 860);
    }
};

QTEST_MAIN(HomeEndToEnd)
#include "test_home.moc"
