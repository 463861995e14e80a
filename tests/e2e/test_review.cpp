// The review in the whole program, offscreen, against the stub server's simulated sessions: a
// played and settled game reviewed on "/review" (trips cut the chart back, gaps are marked, the
// drill and the next game push "/training"), the dead-link cards, the note with its pin, a guest's
// notice, and the reveal and review of the game as played, which count its trades. With VL_SCREENSHOT_DIR set
// it also saves the page and the sheets in both themes, wide and narrow.

#include <QtTest>

#include "e2e/app_driver.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "core/router/vl_location.h"
#include "core/text/number_format.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/theme_mode.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/review_providers.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/training_page.h"
#include "features/training/ui/views/reveal_sheet.h"
#include "features/training/ui/views/review_body.h"
#include "features/training/ui/views/review_chart.h"
#include "features/training/ui/views/review_lines.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/kit/chart.h"
#include "support/task_probe.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace vl;

class ReviewEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    ReviewEndToEnd() : AppDriver(test::Lookup::first) {}

private:
    QString _played;  // a game with trades, settled before its last bar

    void clickVisible(QWidget* w) {
        QVERIFY(w);
        press(w);
    }
    // Sets the shape of the stub's reviews (rule curve, recipe, usual games, tail bars).
    void shape(const Json& body) {
        auto client = appContainer().read(apiClientProvider);
        await(client->post(QStringLiteral("/api/stub/review/shape"), body));
    }
    // The first label with `key`, shown or not.
    QString labelText(const QString& key) {
        auto* label = window()->findChild<VlTextLabel*>(key);
        return label ? label->text() : QString();
    }
    // The widget of `key` inside the open sheet, so that the page behind it does not answer.
    QWidget* inSheet(const QString& key) const {
        VlSheetRoute* route = window()->findChild<VlSheetRoute*>();
        return route ? route->findChild<QWidget*>(key) : nullptr;
    }
    QString sheetText(const QString& key) const {
        VlSheetRoute* route = window()->findChild<VlSheetRoute*>();
        auto* label = route ? route->findChild<VlTextLabel*>(key) : nullptr;
        return label ? label->text() : QString();
    }
    ReviewChart* chart() const { return dynamic_cast<ReviewChart*>(find(QStringLiteral("review-chart"))); }
    // The played session as the reveal sheet gets it when the game is settled.
    SessionView settledView() {
        std::shared_ptr<TrainRepository> repo = appContainer().read(trainRepositoryProvider);
        SessionView view = await(repo->getSession(_played));
        view.novelty = Novelty::unseen;
        view.counted = true;
        view.elapsedSec = 754;
        TierChange tier;
        tier.from.label = QStringLiteral("青铜");
        tier.to.label = QStringLiteral("白银");
        tier.up = true;
        view.tierChange = tier;
        view.walletChange = WalletChange{12, 340};
        view.newAchievements = {{{QStringLiteral("icon"), QStringLiteral("trophy")}, {QStringLiteral("title"), QStringLiteral("第一次跑赢")}},
                                {{QStringLiteral("icon"), QStringLiteral("unknown")}, {QStringLiteral("title"), QStringLiteral("稳住")}}};
        TrainPrev prev;
        prev.returnPct = -2.5;
        prev.openCount = 3;
        prev.maxDrawdownPct = -9;
        prev.playedBars = view.score ? view.score->playedBars : 0;
        prev.note = QStringLiteral("别追高");
        view.prev = prev;
        if (view.score) {
            view.score->roundTrips = 1;
            view.score->winTrips = 0;
            view.score->holdingRate = 62;
            view.score->holdingDays = 37;
            view.score->lookDays = 22;
            view.score->maxDrawdownPct = -6.4;
            view.score->benchmarkDrawdownPct = -8.1;
            view.score->totalFee = 18;
            view.score->feePct = 0.02;
        }
        return view;
    }
    int replayRequests() { return countOf(QStringLiteral("POST"), QStringLiteral("/replay")); }
    // The shown widget of `key`: the page keeps replaced ones for a turn.
    QWidget* shownChild(const QString& key) const {
        for (QWidget* w : window()->findChildren<QWidget*>(key))
            if (w->isVisible()) return w;
        return nullptr;
    }
    QRect boxOf(const QWidget* w) const {
        return w ? QRect(w->mapTo(window(), QPoint(0, 0)), w->size()) : QRect();
    }
    // Scrolls the page holding `key` to its end once the page is quiet, as the trainee does to
    // reach the exits.
    void scrollToTheEnd(const QString& key) {
        turn();
        QWidget* w = shownChild(key);
        QScrollArea* area = nullptr;
        for (QWidget* p = w ? w->parentWidget() : nullptr; p && !area; p = p->parentWidget())
            area = qobject_cast<QScrollArea*>(p);
        QVERIFY(area);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        turn();
        QVERIFY(QRect(area->viewport()->mapTo(window(), QPoint(0, 0)), area->viewport()->size())
                    .contains(boxOf(w)));
    }
    // A window of `size`, below the program's least size as a person's narrow screen gives; put
    // back as it was when the returned guard goes.
    auto windowOf(QSize size) {
        const QSize before = window()->size();
        const QSize least = window()->minimumSize();
        window()->setMinimumSize(0, 0);
        window()->resize(size);
        return qScopeGuard([this, before, least] {
            window()->resize(before);
            window()->setMinimumSize(least);
        });
    }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        signIn();
        closeStartupSheets();
        // drillTakesTheReviewsPlace fails when this class goes on soon after the start; it keeps the
        // start-up's whole former wait until the cause is found.
        const bool never = settle([] { return false; });
        Q_UNUSED(never);
        _played = playGame();
        QVERIFY(!_played.isEmpty());
        const SessionView settled = await(appContainer().read(trainRepositoryProvider)->getSession(_played));
        QCOMPARE(settled.fills.size(), 5);
        QCOMPARE(settled.fills[1].kind, FillKind::stop);
    }

    void cleanupTestCase() { stopApp(); }

    void deadLinks_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("code");
        QTest::newRow("no session") << "/review" << "404 · 链接里没有对局号";
        QTest::newRow("empty session") << "/review?session=" << "404 · 链接里没有对局号";
        QTest::newRow("unknown session") << "/review?session=s-nope" << "404 · 这一局不在了";
    }
    void deadLinks() {
        QFETCH(QString, location);
        router().go(location);
        QVERIFY(shown(QStringLiteral("review-dead")));
        QTEST(labelText(QStringLiteral("review-dead-code")), "code");
        QCOMPARE(labelText(QStringLiteral("review-topbar-title")), QStringLiteral("复盘"));
        clickNow(QStringLiteral("review-dead-history"));
        QVERIFY(settle([&] { return router().currentLocation() == QStringLiteral("/history"); }));
    }

    // The games a new trainee's record starts with (the history's rows, the games the profile's
    // notes and the achievements name) open their reviews, each with its own kind and note.
    void pastGamesHaveReviews_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("note");
        QTest::newRow("history row") << "h-fin-3" << "A 股盲练 · 随机" << "";
        QTest::newRow("custom history row") << "h-untouched-2" << "宽基指数 · 指定" << "";
        QTest::newRow("noted game") << "s-demo-1" << "ETF 轮动 · 随机" << "追在了长上影后面，第二天就低开";
        QTest::newRow("pattern game") << "s-demo-2" << "A 股盲练 · 回踩 20 日线" << "缩量回踩 20 日线进，拿满了";
    }
    void pastGamesHaveReviews() {
        QFETCH(QString, id);
        QFETCH(QString, note);
        router().go(QStringLiteral("/review?session=") + id);
        QFETCH(QString, title);
        // The review before it stays in place until this one has come.
        QVERIFY(settle([&] {
            return find(QStringLiteral("review-dead")) || (find(QStringLiteral("review-chart-notes")) &&
                                                         labelText(QStringLiteral("review-topbar-title")) == title);
        }));
        QVERIFY(!find(QStringLiteral("review-dead")));
        QVERIFY(settle([&] { return chart() && chart()->loads() > 0; }));
        if (!note.isEmpty()) {
            auto* field = waitFor<QLineEdit>(QStringLiteral("note-input"));
            QVERIFY(field);
            QCOMPARE(field->text(), note);
        }
    }

    void historyRowOpensItsReview() {
        router().go(QStringLiteral("/history"));
        tap(QStringLiteral("record-box-h-fin-3"), 3);
        QVERIFY(settle([&] { return router().currentLocation() == QStringLiteral("/review?session=h-fin-3"); }));
        QVERIFY(settle([&] { return find(QStringLiteral("review-chart-notes")) || find(QStringLiteral("review-dead")); }));
        QVERIFY(!find(QStringLiteral("review-dead")));
        QCOMPARE(labelText(QStringLiteral("review-topbar-title")), QStringLiteral("A 股盲练 · 随机"));
    }

    // Every unfinished row of the history resumes its game where the game stands.
    void historyUnfinishedRowsResume() {
        for (const QString& id : {QStringLiteral("h-act-new"), QStringLiteral("h-act-old")}) {
            router().go(QStringLiteral("/history"));
            tap(QStringLiteral("record-box-") + id, 3);
            QVERIFY(settle([&] {
                return router().currentLocation() == QStringLiteral("/training?session=%1&mode=etf").arg(id);
            }));
            const auto resumed = [&]() -> const SessionUiState* {
                for (TrainingPage* page : window()->findChildren<TrainingPage*>())
                    if (page->isVisible() && !page->host().state().busy &&
                        (page->host().state().view || page->host().state().error))
                        return &page->host().state();
                return nullptr;
            };
            QVERIFY(settle([&] { return resumed() != nullptr; }));
            QVERIFY2(!resumed()->error, qPrintable(resumed()->error.value_or(QString())));
            QCOMPARE(resumed()->view->sessionId, id);
            QCOMPARE(resumed()->view->cursor, 24);
        }
    }

    // "重打" on the review of a past game opens a new game on its bars.
    void pastGameReplays() {
        router().go(QStringLiteral("/review?session=h-fin-3"));
        QVERIFY(shown(QStringLiteral("review-same")));
        clickNow(QStringLiteral("review-same"));
        QVERIFY(settle(
            [&] { return router().currentLocation().startsWith(QStringLiteral("/training?session=s-")); }));
        const QString id = VlLocation::parse(router().currentLocation())
                               .param(QStringLiteral("session"))
                               .value_or(QString());
        QCOMPARE(await(appContainer().read(trainRepositoryProvider)->getSession(id)).replayOf,
                 std::optional<QString>(QStringLiteral("h-fin-3")));
    }

    void tripCutsTheChartBack() {
        router().go(QStringLiteral("/review?session=") + _played);
        QVERIFY(shown(QStringLiteral("trip-6")));
        QVERIFY(settle([&] { return chart() && chart()->loads() > 0 && find(QStringLiteral("review-chart-notes")); }));
        const int fullRows = chart()->controller().revealedCount();
        clickNow(QStringLiteral("trip-6"));
        QVERIFY(shown(QStringLiteral("hindsight-banner")));
        QCOMPARE(labelText(QStringLiteral("hindsight-text")), QStringLiteral("只看到第 7 根 —— 你按下按钮那一刻的画面"));
        QCOMPARE(chart()->controller().revealedCount(), 7);
        // Every bar played by then in view, as the whole review shows all of its bars, and the
        // readout names the banner's bar.
        const VlChartController& cut = chart()->controller();
        QVERIFY(cut.revealedRows() > 7);
        const double warmup = cut.revealedRows() - 7;
        QVERIFY(settle([&] { return cut.chart() && cut.chart()->pointViewport().range() == VlRange{warmup - 0.5, warmup + 6.5}; }));
        QVERIFY(settle([&] { return cut.readout() && cut.readout()->barNumber == 7; }));
        QVERIFY(chart()->controller().positionMarks().waves.isEmpty());
        QVERIFY(!find(QStringLiteral("review-rule-none")));
        clickNow(QStringLiteral("trip-6"));
        QVERIFY(settle([&] { return !find(QStringLiteral("hindsight-banner")); }));
        QCOMPARE(chart()->controller().revealedCount(), fullRows);
    }

    void gapIsMarkedOnTheChart() {
        router().go(QStringLiteral("/review?session=") + _played);
        QVERIFY(shown(QStringLiteral("gap-row-0")));
        QVERIFY(settle([&] { return chart() && chart()->loads() > 0; }));
        const qsizetype waves = chart()->controller().positionMarks().waves.size();
        const int loads = chart()->loads();
        clickNow(QStringLiteral("gap-row-0"));
        QVERIFY(settle([&] { return chart()->controller().positionMarks().waves.size() == waves + 1; }));
        QCOMPARE(chart()->loads(), loads + 1);
        clickNow(QStringLiteral("gap-row-0"));
        QVERIFY(settle([&] { return chart()->controller().positionMarks().waves.size() == waves; }));
    }

    void tailCaption() {
        // The game was settled before its last bar: the review carries the bars after it.
        router().go(QStringLiteral("/review?session=") + _played);
        QVERIFY(shown(QStringLiteral("review-tail-caption")));
        const AsyncValue<SessionReview> review = appContainer().read(reviewProvider(_played));
        QVERIFY(review.hasValue() && !review.value().tailBars.isEmpty());
        QCOMPARE(labelText(QStringLiteral("review-tail-caption")),
                 QStringLiteral("虚线框住的是结算之后那 %1 根").arg(review.value().tailBars.size()) + afterQuitTotalNote(review.value()) +
                     QStringLiteral(" —— 它只画在图里，不计入任何成绩。"));
        QCOMPARE(chart()->controller().revealedCount(), int(review.value().tailBars.size() + appContainer().read(reviewSessionProvider(_played)).value().bars.size()));
    }

    void drillAndNextGamePushTraining() {
        router().go(QStringLiteral("/review?session=") + _played);
        QVERIFY(shown(QStringLiteral("review-drill")));
        clickNow(QStringLiteral("review-drill"));
        QVERIFY(settle([&] { return router().currentLocation().startsWith(QStringLiteral("/training")); }));
        const QString drilled = router().currentLocation();
        QVERIFY2(drilled.contains(QStringLiteral("new=1")) && drilled.contains(QStringLiteral("goal=hold_winner")), qPrintable(drilled));
        router().go(QStringLiteral("/review?session=") + _played);
        QVERIFY(shown(QStringLiteral("review-next")));
        clickNow(QStringLiteral("review-next"));
        QVERIFY(settle([&] { return router().currentLocation() == QStringLiteral("/training?mode=blind_a&new=1"); }));
    }

    // The drill takes the review page's place: Back from the new game leads to the page the review
    // was opened from. The review stayed beneath the game.
    void drillTakesTheReviewsPlace() {
        router().go(QStringLiteral("/history"));
        router().push(QStringLiteral("/review?session=") + _played);
        QVERIFY(shown(QStringLiteral("review-drill")));
        clickNow(QStringLiteral("review-drill"));
        QVERIFY(settle([&] { return router().currentLocation().startsWith(QStringLiteral("/training")); }));
        QCOMPARE(router().stack().size(), 2);
        QCOMPARE(router().stack().first().parsed.path, QStringLiteral("/history"));
        QVERIFY(router().pop());
        QCOMPARE(router().current().parsed.path, QStringLiteral("/history"));
    }

    void replayFromThePageOpensTheNewGame() {
        router().go(QStringLiteral("/review?session=") + _played);
        QVERIFY(shown(QStringLiteral("review-same")));
        const int before = replayRequests();
        clickNow(QStringLiteral("review-same"));
        clickNow(QStringLiteral("review-same"));
        QVERIFY(settle([&] { return router().currentLocation().startsWith(QStringLiteral("/training?session=s-")); }));
        QCOMPARE(replayRequests(), before + 1);
    }

    void failedReplayStaysOnThePage_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1360") << 1360;
        QTest::newRow("700") << 700;
    }
    // A replay from the page runs on the game's own session: when the server refuses it, the page
    // moves on to the training page, which shows the refusal, and the press went out once.
    void failedReplayStaysOnThePage() {
        QFETCH(int, width);
        const auto restore = windowOf({width, 860});
        router().go(QStringLiteral("/review?session=") + _played);
        QVERIFY(shown(QStringLiteral("review-same")));
        scrollToTheEnd(QStringLiteral("review-exits"));
        const int before = replayRequests();
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/sessions/") + _played + QStringLiteral("/replay"), 429, "今天重打的次数用完了"));
        press(shownChild(QStringLiteral("review-same")));
        QVERIFY(settle([&] { return router().currentLocation().startsWith(QStringLiteral("/training")); }));
        QVERIFY(settle([&] {
            return labelText(QStringLiteral("training-error")) == QStringLiteral("今天重打的次数用完了");
        }));
        QCOMPARE(replayRequests(), before + 1);
    }

    void failedReplayOfTheFinishedGameStandsClear_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1360") << 1360;
        QTest::newRow("700") << 700;
    }
    // The finished game's "重打这一局" that the server refuses says the server's words, and its
    // notice leaves the three buttons free to be pressed again at once.
    void failedReplayOfTheFinishedGameStandsClear() {
        QFETCH(int, width);
        const auto restore = windowOf({width, 860});
        router().go(QStringLiteral("/history"));
        router().go(QStringLiteral("/training?session=") + _played);
        QVERIFY(shown(QStringLiteral("btn-finished-replay")));
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
        QVERIFY(settle([&] { return openSheets() == 0; }));
        turn();
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/sessions/") + _played + QStringLiteral("/replay"), 429, "今天重打的次数用完了"));
        VlSnackbarHost::of(window())->clear();  // what the game said on opening is not the replay's notice
        press(shownChild(QStringLiteral("btn-finished-replay")));
        QVERIFY(settle([&] { return VlSnackbarHost::of(window())->isShowing(); }));
        QCOMPARE(VlSnackbarHost::of(window())->currentMessage(), QStringLiteral("今天重打的次数用完了"));
        QVERIFY(settle([&] {
            QWidget* replay = shownChild(QStringLiteral("btn-finished-replay"));
            return replay && replay->isEnabled();
        }));
        turn();
        const QRect notice = boxOf(VlSnackbarHost::of(window())->currentBar());
        for (const QString& key : {QStringLiteral("btn-finished-review"), QStringLiteral("btn-finished-replay"),
                                   QStringLiteral("btn-finished-new")}) {
            QWidget* button = shownChild(key);
            QVERIFY2(button, qPrintable(key));
            QVERIFY2(!notice.intersects(boxOf(button)), qPrintable(key));
        }
        VlSnackbarHost::of(window())->clear();
    }

    // The reveal's replay that the server refuses closes the sheet; the training page it leads to
    // shows the refusal.
    void failedReplayFromTheRevealIsToldOnTheGame() {
        router().go(QStringLiteral("/history"));
        auto sheet = test::probe(showRevealSheet(window(), settledView(), std::nullopt));
        QVERIFY(shown(QStringLiteral("reveal-replay")));
        const int before = replayRequests();
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/sessions/") + _played + QStringLiteral("/replay"), 429, "今天重打的次数用完了"));
        press(inSheet(QStringLiteral("reveal-replay")));
        QVERIFY(settle([&] { return sheet->done; }));
        QVERIFY(settle([&] { return router().currentLocation().startsWith(QStringLiteral("/training")); }));
        QVERIFY(settle([&] {
            return labelText(QStringLiteral("training-error")) == QStringLiteral("今天重打的次数用完了");
        }));
        QCOMPARE(replayRequests(), before + 1);
    }

    void revealSheet() {
        router().go(QStringLiteral("/history"));

        auto sheet = test::probe(showRevealSheet(window(), settledView(), std::nullopt));
        QVERIFY(shown(QStringLiteral("reveal-sheet")));
        QVERIFY(find(QStringLiteral("reveal-tier-change")));
        QVERIFY(find(QStringLiteral("reveal-wallet-change")));
        QCOMPARE(window()->findChildren<QWidget*>(QStringLiteral("reveal-achievement")).size(), 2);
        QVERIFY(shown(QStringLiteral("score-grid")));
        QCOMPARE(labelText(QStringLiteral("reveal-novelty")).left(10), QStringLiteral("新题资格：没见过 —"));
        // the note: saved, then pinned
        auto* input = qobject_cast<QLineEdit*>(inSheet(QStringLiteral("note-input")));
        QVERIFY(input);
        input->setText(QStringLiteral("跌破均线就走"));
        // The note sits below the sheet's fold; its buttons are pressed, not clicked at a point.
        qobject_cast<QPushButton*>(inSheet(QStringLiteral("note-save")))->click();
        QVERIFY(settle([&] {
            QWidget* status = inSheet(QStringLiteral("note-status"));
            return status && status->isVisible() && sheetText(QStringLiteral("note-status")) == QStringLiteral("记下了");
        }));
        QVERIFY(settle([&] { return inSheet(QStringLiteral("note-pin-button")) != nullptr; }));
        qobject_cast<QPushButton*>(inSheet(QStringLiteral("note-pin-button")))->click();
        QVERIFY(settle([&] {
            auto* pin = qobject_cast<QPushButton*>(inSheet(QStringLiteral("note-pin-button")));
            return pin && pin->text() == QStringLiteral("不练了");
        }));
        // a replay pressed twice starts one replay
        const int before = replayRequests();
        QVERIFY(_stub.delayNext(200, QStringLiteral("/api/train/sessions/") + _played + QStringLiteral("/replay")));
        clickVisible(inSheet(QStringLiteral("reveal-replay")));
        clickVisible(inSheet(QStringLiteral("reveal-replay")));
        QVERIFY(settle([&] { return sheet->done; }));
        QCOMPARE(replayRequests(), before + 1);
        QVERIFY(router().currentLocation().startsWith(QStringLiteral("/training?session=")));
    }

    void revealOpensTheReviewSheet() {
        auto sheet = test::probe(showRevealSheet(window(), settledView(), std::nullopt));
        QVERIFY(shown(QStringLiteral("reveal-review")));
        clickNow(QStringLiteral("reveal-review"));
        QVERIFY(settle([&] { return sheet->done; }));
        QVERIFY(shown(QStringLiteral("review-sheet")));
        QVERIFY(shown(QStringLiteral("trade-list")));
        QVERIFY(!find(QStringLiteral("trip-hint")));  // rows are not tappable in the sheet
        clickNow(QStringLiteral("review-sheet-done"));
        QVERIFY(settle([&] { return openSheets() == 0; }));
    }

    // The strategy line carries the strategy's own record from the book, judged against the book's
    // minimum of 5 games; a strategy the book does not hold gets no record.
    void strategyRecord_data() {
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("reliable and long enough") << "builtin-turtle" << QStringList{QStringLiteral("练了 12 局"), QStringLiteral("赢 7 局"), QStringLiteral("每局比一直拿着多赚 1.3 个百分点")};
        QTest::newRow("short of the minimum") << "builtin-boll" << QStringList{QStringLiteral("练了 3 局"), QStringLiteral("再练 2 局，就能看出它适不适合你")};
        QTest::newRow("never played") << "s-demo-7" << QStringList{QStringLiteral("练 5 局，就能看出它适不适合你")};
        QTest::newRow("not in the book") << "s-gone" << QStringList{};
    }
    void strategyRecord() {
        QFETCH(QString, strategy);
        QFETCH(QStringList, texts);
        // A book whose records the server has counted: 12 games with the first strategy, 3 with the
        // second, none with the trainee's own (the trainee here has played none of them).
        QVERIFY(_stub.answerNext(QStringLiteral("/api/train/strategies"), 200,
                                 Json{{"success", true}, {"message", ""}, {"data", test::stubFixture(QStringLiteral("train/strategies.json"))}}));
        appContainer().invalidate(strategyBookProvider);
        QVERIFY(settle([] {
            const AsyncValue<StrategyBook> book = appContainer().read(strategyBookProvider);
            if (!book.hasValue() || book.isLoading()) return false;
            for (const TrainStrategy& item : book.value().items)
                if (item.id == u"builtin-turtle") return item.stats && item.stats->n == 12;
            return false;
        }));
        SessionView view = settledView();
        view.strategy = SessionStrategy{strategy, QStringLiteral("某个战法")};
        auto sheet = test::probe(showRevealSheet(window(), view, std::nullopt));
        QVERIFY(shown(QStringLiteral("reveal-strategy")));
        QWidget* record = inSheet(QStringLiteral("reveal-strategy-record"));
        QStringList shownTexts;
        if (record)
            for (const VlTextLabel* label : record->findChildren<VlTextLabel*>()) shownTexts << label->text();
        QCOMPARE(shownTexts, texts);
        window()->findChild<VlSheetRoute*>()->dismiss();
        QVERIFY(settle([&] { return sheet->done; }));
    }

    void guestSeesTheNotice() {
        const SessionView settled = settledView();  // the account's game: a guest cannot read it
        auto out = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(settle([&] { return out->done; }));
        auto sheet = test::probe(showRevealSheet(window(), settled, std::nullopt));
        QVERIFY(shown(QStringLiteral("note-guest")));
        QVERIFY(!find(QStringLiteral("note-input")));
        QVERIFY(!find(QStringLiteral("reveal-note-entry")));
        window()->findChild<VlSheetRoute*>()->dismiss();
        QVERIFY(settle([&] { return sheet->done; }));
        signIn();
    }

    // The played game as the server settled it, not dressed up: the reveal and the review page
    // count its trades (a stop-out, a round trip by hand, a lot still open) and the stop that cut a
    // loss is the one achievement it brings.
    void revealAndReviewTellTheTrades() {
        std::shared_ptr<TrainRepository> repo = appContainer().read(trainRepositoryProvider);
        const SessionView played = await(repo->getSession(_played));
        QCOMPARE(played.fills.size(), 5);
        const int held = (played.fills[1].barIndex - played.fills[0].barIndex) + (played.fills[3].barIndex - played.fills[2].barIndex);
        const QString rate = QString::number(qRound(100.0 * held / played.cursor)) + u'%';
        const QString heldText = QString::number(held) + QStringLiteral(" 天");

        auto sheet = test::probe(showRevealSheet(window(), played, std::nullopt));
        QVERIFY(shown(QStringLiteral("score-grid")));
        QCOMPARE(sheetText(QStringLiteral("reveal-title")), QStringLiteral("招商银行"));
        QVERIFY(sheetText(QStringLiteral("reveal-novelty")).startsWith(QStringLiteral("新题资格：没见过")));
        QVERIFY(!inSheet(QStringLiteral("reveal-not-counted")));
        const QHash<QString, QStringList> cells = scoreCellsIn(window()->findChild<VlSheetRoute*>());
        QCOMPARE(cells.value(QStringLiteral("持仓率")), QStringList({rate, heldText}));
        QCOMPARE(cells.value(QStringLiteral("观望天数")), QStringList{QString::number(played.cursor - held) + QStringLiteral(" 天")});
        QCOMPARE(cells.value(QStringLiteral("开仓次数")), QStringList{QStringLiteral("3")});
        QCOMPARE(cells.value(QStringLiteral("完整回合")).value(0), QStringLiteral("2"));
        QVERIFY(cells.value(QStringLiteral("最大回撤")).value(0).startsWith(u'-'));
        QStringList achievements;
        for (const QWidget* chip : window()->findChildren<QWidget*>(QStringLiteral("reveal-achievement")))
            for (const VlTextLabel* label : chip->findChildren<VlTextLabel*>()) achievements << label->text();
        QCOMPARE(achievements, QStringList{QStringLiteral("新成就 · 一次止损离场")});
        window()->findChild<VlSheetRoute*>()->dismiss();
        QVERIFY(settle([&] { return sheet->done; }));

        router().go(QStringLiteral("/review?session=") + _played);
        QVERIFY(shown(QStringLiteral("review-holding-line")));
        QCOMPARE(labelText(QStringLiteral("review-holding-line")), QStringLiteral("持仓率 ") + rate + QStringLiteral(" · 持了 ") + heldText);
    }

    // A game with known trades (a buy for a breakout, a sell at the target, a goal of few openings):
    // the reveal and the review page tell those trades' bars, prices, size, result and reasons, the
    // holding they make and the goal judged on them, so a server or a client that tells another
    // game fails here.
    void theReviewTellsTheTradesAsPlayed() {
        std::shared_ptr<TrainRepository> repo = appContainer().read(trainRepositoryProvider);
        const QString id =
            await(repo->createSession(QStringLiteral("blind_a"), false, true, std::nullopt, std::nullopt, QStringLiteral("fewer_trades"))).sessionId;
        await(repo->step(id, 6));
        await(repo->order(id, FillSide::buy, std::nullopt, 0.5, QStringLiteral("breakout")));
        await(repo->step(id, 9));
        await(repo->order(id, FillSide::sell, std::nullopt, std::nullopt, QStringLiteral("target")));
        await(repo->step(id, 5));
        await(repo->finish(id));
        const SessionView played = await(repo->getSession(id));
        QCOMPARE(played.fills.size(), 2);
        const TrainFill in = played.fills[0], out = played.fills[1];
        QCOMPARE(out.qty, in.qty);
        QVERIFY(in.price >= 10 && in.price < 100 && out.price >= 10 && out.price < 100);  // two decimals
        const int held = out.barIndex - in.barIndex;
        const QString rate = QString::number(qRound(100.0 * held / played.cursor)) + u'%';
        const QString pnl = formatSigned((out.price - in.price) * double(in.qty), 0);

        auto sheet = test::probe(showRevealSheet(window(), played, std::nullopt));
        QVERIFY(shown(QStringLiteral("score-grid")));
        const QHash<QString, QStringList> cells = scoreCellsIn(window()->findChild<VlSheetRoute*>());
        QCOMPARE(cells.value(QStringLiteral("持仓率")), QStringList({rate, QString::number(held) + QStringLiteral(" 天")}));
        QCOMPARE(cells.value(QStringLiteral("开仓次数")), QStringList{QStringLiteral("1")});
        QCOMPARE(cells.value(QStringLiteral("完整回合")).value(0), QStringLiteral("1"));
        window()->findChild<VlSheetRoute*>()->dismiss();
        QVERIFY(settle([&] { return sheet->done; }));

        router().go(QStringLiteral("/review?session=") + id);
        const QString tripKey = QStringLiteral("trip-%1").arg(in.barIndex);
        QVERIFY(shown(tripKey));
        QWidget* trip = find(tripKey);
        const auto tripText = [&](const QString& key) {
            auto* label = trip->findChild<VlTextLabel*>(key);
            return label ? label->text() : QString();
        };
        QCOMPARE(tripText(QStringLiteral("trip-head")), QStringLiteral("#%1 @%2 → #%3 @%4 · %5 股")
                                                            .arg(in.barIndex + 1)
                                                            .arg(formatFixed(in.price, 2))
                                                            .arg(out.barIndex + 1)
                                                            .arg(formatFixed(out.price, 2))
                                                            .arg(in.qty));
        QCOMPARE(tripText(QStringLiteral("trip-detail")), QStringLiteral("因「突破前高」进 · 因「到目标价」出 · 持 %1 根 · 手动离场").arg(held));
        QCOMPARE(tripText(QStringLiteral("trip-pnl")), pnl);
        QVERIFY(!find(QStringLiteral("trip-%1").arg(out.barIndex)) && !find(QStringLiteral("lot-%1").arg(in.barIndex)));
        // The holding line reads the session, which arrives apart from the review's trades.
        QVERIFY(shown(QStringLiteral("review-holding-line")));
        QCOMPARE(labelText(QStringLiteral("review-holding-line")), QStringLiteral("持仓率 ") + rate + QStringLiteral(" · 持了 %1 天").arg(held));
        QCOMPARE(labelText(QStringLiteral("review-goal-title")), QStringLiteral("这一局的任务：少动手"));
        QCOMPARE(labelText(QStringLiteral("review-goal-word")), QStringLiteral("做到了"));  // one opening of three allowed
    }

    void screenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        inEachThemeAndSize({QSize(1360, 860), QSize(700, 860), QSize(480, 860)}, [&](const QString& themeName, const QSize& size) {
            const QString stem = dir + u'/' + themeName + u'-' + QString::number(size.width()) + u'-';
            auto grab = [&](const QString& name, QWidget* what = nullptr) { QVERIFY(saveGrab(stem + name + QStringLiteral(".png"), what)); };
            router().go(QStringLiteral("/review?session=") + _played);
            QVERIFY(shown(QStringLiteral("trade-list")));
            QVERIFY(shown(QStringLiteral("review-exits")));
            grab(QStringLiteral("review"));
            auto* content = find(QStringLiteral("review-page-content"));
            QVERIFY(content);
            grab(QStringLiteral("review-full"), content);
            SessionView revealed = settledView();
            revealed.strategy = SessionStrategy{QStringLiteral("builtin-turtle"), QStringLiteral("放量突破")};
            auto reveal = test::probe(showRevealSheet(window(), revealed, std::nullopt));
            QVERIFY(shown(QStringLiteral("score-grid")));
            grab(QStringLiteral("reveal"));
            grab(QStringLiteral("reveal-body"), inSheet(QStringLiteral("reveal-body")));
            clickVisible(inSheet(QStringLiteral("reveal-review")));
            QVERIFY(settle([&] { return reveal->done; }));
            QVERIFY(shown(QStringLiteral("review-sheet")));
            QVERIFY(settle([&] { return inSheet(QStringLiteral("trade-list")) != nullptr; }));
            grab(QStringLiteral("review-sheet"));
            window()->findChild<VlSheetRoute*>()->dismiss();
            QVERIFY(settle([&] { return openSheets() == 0; }));
        });
    }
};

QTEST_MAIN(ReviewEndToEnd)
#include "test_review.moc"
