// The training page in the whole program, offscreen, against the stub server's simulated sessions:
// the prep screen, a started game whose id goes into the address, stepping and trading by keys with
// the buttons' checks, autoplay paused by a stop-loss fill, keys held back by a text field or a
// dialog, settling early, the automatic finish and the reveal once, the minute bars of a day and a
// week drilled to its days, the layout by window size, the daily question pushed over a game and
// back, the one sign-in retry, a leveraged game's liquidation, and the day strip, reveal and review
// that count what the trades did, the legend and the card beside a resting mouse as the chart moves
// under it, and no keyboard ring after the reveal's replay is clicked. With VL_SCREENSHOT_DIR set it
// also saves the prep screen, a game with a position and its bracket, autoplay and the finished
// game with its reveal, and an ETF's minute and daily games, the mouse resting on the chart as the
// games step, in both themes, wide, 1000 and 700 wide, narrow and short.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/network/api_client.h"
#include "core/network/api_providers.h"
#include "design/controls/vl_interaction.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/theme_mode.h"
#include "e2e/app_driver.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/indicator_prefs.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/chart_legend.h"
#include "features/training/ui/game/game_host.h"
#include "features/training/ui/game/training_keys.h"
#include "features/training/ui/game/training_widgets.h"
#include "features/training/ui/intraday_panel.h"
#include "features/training/ui/training_page.h"
#include "kline/chart/candle_chart.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_view.h"
#include "support/mouse_input.h"
#include "support/stub_server.h"
#include "support/task_probe.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWheelEvent>

using namespace vl;

class TrainingEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    TrainingEndToEnd() : AppDriver(test::Lookup::visible) {}

private:
    // The training page on screen (a new game builds a page of its own).
    TrainingPage* page() const {
        for (TrainingPage* p : window()->findChildren<TrainingPage*>())
            if (p->isVisible()) return p;
        return nullptr;
    }
    const SessionUiState& state() const { return page()->host().state(); }
    const SessionView& view() const { return *state().view; }
    bool idle() {
        return settle([&] { return page() && !state().busy; });
    }
    void key(Qt::Key k) {
        QTest::keyClick(window(), k);
        QVERIFY(idle());
    }
    Json lastOrder() {
        const QList<test::StubRequest> orders = requestsTo(QStringLiteral("POST"), QStringLiteral("/order"));
        return orders.isEmpty() ? Json() : orders.last().json();
    }
    // A fresh game of `mode`, started at once (no prep screen), on a page of its own.
    void openGame(const QString& mode = QStringLiteral("blind_a")) {
        TrainingPage* before = page();
        const QString oldId = before && before->host().state().view ? before->host().state().view->sessionId : QString();
        router().go(QStringLiteral("/training?mode=") + mode + QStringLiteral("&new=1"));
        QVERIFY(settle([&] {
            TrainingPage* p = page();
            return p && p->host().state().view && p->host().state().view->sessionId != oldId && !p->host().state().busy &&
                   find(QStringLiteral("game-body"));
        }));
        turn();
    }
    // The stub moves the session on its own (the page learns of it with its next call).
    void seek(int cursor) {
        auto client = appContainer().read(apiClientProvider);
        await(client->post(QStringLiteral("/api/stub/sessions/") + view().sessionId + QStringLiteral("/seek"), Json{{"cursor", cursor}}));
    }
    void setOrderPct(double fraction) { awaitVoid(appContainer().notifier(orderPctProvider).set(fraction)); }
    void setPeriod(VlPeriod period) { awaitVoid(appContainer().notifier(indicatorPrefsProvider).setPeriod(period)); }
    VlCandleChart* chart() const { return qobject_cast<VlCandleChart*>(find(QStringLiteral("training-chart"))); }
    // A double click, as a mouse sends it, on the chart at the middle of `row`.
    void doublePress(int row) {
        VlCandleChart* c = chart();
        QVERIFY(c);
        QWidget* target = c->chartView();
        const VlChartController& controller = page()->host().chart();
        std::optional<QPointF> at;
        for (int x = 0; x < target->width() && !at; ++x) {
            const QPointF p(x, target->height() / 3.0);
            if (controller.rowAtPosition(p) == row) at = p;
        }
        QVERIFY2(at, qPrintable(QStringLiteral("no x for row %1").arg(row)));
        test::doubleClick(target, at->toPoint());
    }
    IntradayPanel* intraday() const { return qobject_cast<IntradayPanel*>(find(QStringLiteral("intraday-panel"))); }
    // The middle of the price panel's height at the x of `row`, in the chart view's pixels.
    QPoint onRow(int row) const {
        const VlChart& c = *page()->host().chart().chart();
        const VlPanelLayout& price = c.layout().panels.front();
        return QPointF(c.viewportOf(price).xOf(row), price.graphArea.center().y()).toPoint();
    }
    // The mouse moved to `at` in `w`, as the window system reports it.
    void mouseTo(QWidget* w, QPoint at) {
        QTest::mouseMove(window()->windowHandle(), w->mapTo(window(), at));
    }
    // The mouse comes to rest on the price panel, a few bars before the newest.
    void restMouseOnChart() {
        turn();
        mouseTo(find(QStringLiteral("btn-next-bar")), QPoint(4, 4));
        mouseTo(chart()->chartView(), onRow(page()->host().chart().revealedRows() - 6));
        turn();
    }
    // The bar the crosshair stands on as the chart draws it ("#12"), for the mouse at `at`.
    QString crosshairBar(QPoint at) const {
        const VlChart& c = *page()->host().chart().chart();
        const int row = c.viewportOf(c.layout().panels.front()).rowAt(at.x(), c.data().rowCount());
        return row < 0 ? QStringLiteral("no row") : c.data().pointLabel(row);
    }
    // The bar the legend names ("#12" of "第 12 根 #12").
    QString legendBar() const {
        const auto* legend = qobject_cast<ChartLegend*>(find(QStringLiteral("chart-legend")));
        const QStringList items = legend ? legend->itemTexts() : QStringList();
        return items.isEmpty() ? QStringLiteral("no legend") : items.first().section(u' ', -1);
    }
    // The bar the readout card beside the mouse names ("#12" of "第 12 根 · #12").
    QString cardBar() const {
        QWidget* card = chart()->readoutCard();
        const auto* line = card ? card->findChild<QLabel*>(QStringLiteral("cursor-readout-barno")) : nullptr;
        return line ? line->text().section(u' ', -1) : QStringLiteral("no card");
    }
    QString intradayPath() const { return QStringLiteral("/api/train/sessions/") + view().sessionId + QStringLiteral("/intraday"); }
    // The chart row of a session bar that has minute data of its own.
    int rowOfBar(int bar) const { return int(page()->host().chart().revealedRows()) - 1 - (view().cursor - bar); }
    // The widget keys get sent to, as a keyboard sends them.
    QWidget* keyTarget() const { return QApplication::focusWidget() ? QApplication::focusWidget() : window(); }
    void typeKey(Qt::Key k) {
        QTest::keyClick(keyTarget(), k);
        QVERIFY(idle());
    }
    // Tabs forward until the control with `key` has the focus; false after a whole round.
    bool tabTo(const QString& key) {
        for (int i = 0; i < 300; ++i) {
            if (QWidget* f = QApplication::focusWidget(); f && f->objectName() == key && f->isVisible()) return true;
            QTest::keyClick(keyTarget(), Qt::Key_Tab);
            settle();
        }
        qWarning("no focus reaches %s", qPrintable(key));
        return false;
    }

    // A widget's own key, or the nearest named ancestor's for one without.
    static QString namedFrom(const QWidget* w) {
        for (const QWidget* up = w; up; up = up->parentWidget())
            if (!up->objectName().isEmpty()) return up == w ? up->objectName() : QStringLiteral("in ") + up->objectName();
        return QString();
    }

    // Where the keyboard's focus is, by the nearest key (the rail's tab when it went there).
    QString focusName() const {
        const QWidget* f = QApplication::focusWidget();
        return f ? QString::fromLatin1(f->metaObject()->className()) + u'/' + namedFrom(f) : QStringLiteral("none");
    }
    bool focusInPage() {
        settle();
        QWidget* f = QApplication::focusWidget();
        return f && page() && page()->isAncestorOf(f) && f->isVisible();
    }

    // The day strip's words, one after the other ("观望 5 天持仓 10 天…").
    QString dayStripText() const {
        QString text;
        if (QWidget* strip = find(QStringLiteral("day-strip")))
            for (const TrFitRuns* item : strip->findChildren<TrFitRuns*>()) text += item->text();
        return text;
    }
    // The score cells of the open reveal.
    QHash<QString, QStringList> scoreCells() const {
        const QList<VlSheetRoute*> open = sheets();
        return scoreCellsIn(open.isEmpty() ? nullptr : open.last());
    }
    // Settles the game before its last bar and waits for its reveal.
    void settleEarly() {
        click(QStringLiteral("btn-settle-early"));
        click(QStringLiteral("settle-early-confirm"));
        QVERIFY(settle([&] { return state().view->isFinished() && find(QStringLiteral("reveal-new-game")); }));
        turn();
    }

    // A blind game opened from the prep screen by keys, as a keyboard user starts one.
    void startGameByKeys() {
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        router().go(QStringLiteral("/training?mode=blind_a"));
        QVERIFY(shown(QStringLiteral("prep-start")));
        QVERIFY(tabTo(QStringLiteral("prep-start")));
        typeKey(Qt::Key_Return);
        QVERIFY(shown(QStringLiteral("game-body")));
        QVERIFY(idle());
    }

    void start() {
        startApp();
        if (QTest::currentTestFailed()) return;
        signIn();
        settle([&] { return !sheets().isEmpty(); });
        closeSheets();
        // The how-to-play strip is its own matter; these games start without it.
        QVERIFY(_app->app);
        markHowToPlaySeen();
    }

private slots:
    void initTestCase() { start(); }


    void cleanupTestCase() { stopApp(); }

    void init() {
        window()->setMinimumSize(QSize(0, 0));
        window()->resize(1360, 860);
        awaitVoid(appContainer().notifier(orderPctProvider).set(0.5));
        turn();
    }

    void cleanup() {
        if (!_app) return;  // the test ended the program
        if (TrainingPage* p = page()) p->host().stopPlay();
        closeSheets();
        VlSnackbarHost::of(window())->clear();
        if (appContainer().read(authControllerProvider).status != AuthStatus::authenticated) signIn();
    }

    void prepThenStartPutsTheSessionIntoTheAddress() {
        const int opened = countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions"));
        router().go(QStringLiteral("/training"));
        QVERIFY(shown(QStringLiteral("prep-start")));
        QVERIFY(shown(QStringLiteral("prep-conditions")));
        QVERIFY(!find(QStringLiteral("game-body")));
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions")), opened);

        TrainingPage* prepPage = page();
        click(QStringLiteral("prep-start"));
        QVERIFY(shown(QStringLiteral("game-body")));
        QVERIFY(idle());
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions")), opened + 1);
        const QString id = view().sessionId;
        QVERIFY(settle([&] { return router().currentLocation().contains(QStringLiteral("session=") + id); }));
        QVERIFY2(router().currentLocation().contains(QStringLiteral("mode=blind_a")), qPrintable(router().currentLocation()));
        turn();
        QCOMPARE(page(), prepPage);  // the address write kept the page and its game
        QCOMPARE(view().sessionId, id);
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions")), opened + 1);
    }

    void keysStep_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("bars");
        QTest::newRow("H") << int(Qt::Key_H) << 1;
        QTest::newRow("space") << int(Qt::Key_Space) << 1;
        QTest::newRow("N") << int(Qt::Key_N) << 5;
        QTest::newRow("right arrow") << int(Qt::Key_Right) << 5;
    }
    void keysStep() {
        QFETCH(int, key);
        QFETCH(int, bars);
        openGame();
        const int from = view().cursor;
        const int revealed = page()->host().chart().revealedRows();
        this->key(Qt::Key(key));
        QCOMPARE(view().cursor, from + bars);
        QCOMPARE(page()->host().chart().revealedRows(), revealed + bars);
        const Json body = requestsTo(QStringLiteral("POST"), QStringLiteral("/step")).last().json();
        QCOMPARE(body.value("steps", 1), bars);
    }

    // A game with a goal shows in its header how far it has come, and the line follows the trades:
    // the goal's line moves with a buy, and turns against the goal once it is broken.
    void theGoalLineFollowsTheGame() {
        openGame(QStringLiteral("blind_a&goal=fewer_trades"));
        QCOMPARE(view().goal, std::optional<QString>("fewer_trades"));
        QVERIFY(shown(QStringLiteral("goal-line")));
        QCOMPARE(textOf(QStringLiteral("goal-progress")), QStringLiteral("开仓 0/3 次"));
        key(Qt::Key_B);
        QVERIFY(view().qty > 0);
        QVERIFY(settle([&] { return textOf(QStringLiteral("goal-progress")) == QStringLiteral("开仓 1/3 次"); }));
        QCOMPARE(view().goalOnTrack, std::optional(true));
        for (int opening = 2; opening <= 4; ++opening) {
            key(Qt::Key_H);
            setOrderPct(1.0);
            key(Qt::Key_S);
            QCOMPARE(view().qty, 0);
            key(Qt::Key_B);
        }
        QVERIFY(settle([&] { return textOf(QStringLiteral("goal-progress")) == QStringLiteral("开仓 4/3 次"); }));
        QCOMPARE(view().goalOnTrack, std::optional(false));
    }

    void aPickedReasonGoesWithTheBuyAndThePickEmpties() {
        openGame();
        click(QStringLiteral("reason-breakout"));
        QVERIFY(settle([&] { return appContainer().read(reasonPickProvider).openId == QStringLiteral("breakout"); }));
        QCOMPARE(textOf(QStringLiteral("tier-hint-1")), QStringLiteral("已记下 —— 会进复盘与画像"));
        key(Qt::Key_B);
        const Json order = lastOrder();
        QCOMPARE(order.value("side", std::string()), std::string("buy"));
        QCOMPARE(order.value("reason", std::string()), std::string("breakout"));
        QVERIFY(settle([&] { return appContainer().read(reasonPickProvider).isEmpty(); }));
        QVERIFY(view().qty > 0);
        QVERIFY(settle([&] { return textOf(QStringLiteral("tier-hint-1")) == QStringLiteral("选个理由，或者直接买"); }));
    }

    // 300 held at 0.25 rounds down to no lot: the key sells one lot, as the button does.
    void aSellKeyBelowOneLotSellsOneLot() {
        openGame();
        setOrderPct(0.08);
        key(Qt::Key_B);
        QCOMPARE(view().qty, 300);
        key(Qt::Key_H);  // bought today, sellable tomorrow
        QCOMPARE(view().sellable, 300);
        QTest::keyClick(window(), Qt::Key_1);
        QVERIFY(settle([&] { return appContainer().read(orderPctProvider) == 0.25; }));
        key(Qt::Key_S);
        const Json order = lastOrder();
        QCOMPARE(order.value("side", std::string()), std::string("sell"));
        QCOMPARE(order.value("qty", 0), 100);
        QVERIFY(!order.contains("pct"));
        QCOMPARE(view().qty, 200);
    }

    void futuresShortAndCoverByKeys() {
        openGame(QStringLiteral("futures"));
        QVERIFY(settle([&] {
            for (auto* b : window()->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->text() == QStringLiteral("做空")) return true;
            return false;
        }));
        key(Qt::Key_D);
        QCOMPARE(lastOrder().value("side", std::string()), std::string("short"));
        QVERIFY(view().qty < 0);
        QVERIFY(settle([&] { return qobject_cast<QAbstractButton*>(find(QStringLiteral("order-sell"))) &&
                                    qobject_cast<QAbstractButton*>(find(QStringLiteral("order-sell")))->text().contains(QStringLiteral("平空")); }));
        const int orders = countOf(QStringLiteral("POST"), QStringLiteral("/order"));
        key(Qt::Key_B);  // no buying over a short position
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/order")), orders);
        setOrderPct(1.0);
        key(Qt::Key_S);
        QCOMPARE(lastOrder().value("side", std::string()), std::string("cover"));
        QCOMPARE(view().qty, 0);
    }

    // A stop set in the bracket sheet trips while autoplay runs: play pauses with the fill's label.
    void autoplayPausesOnAStopLossFill() {
        openGame();
        key(Qt::Key_B);
        QVERIFY(view().qty > 0);
        click(QStringLiteral("bracket-row"));
        QVERIFY(shown(QStringLiteral("bracket-stop")));
        qobject_cast<QLineEdit*>(find(QStringLiteral("bracket-stop")))->setText(QStringLiteral("23.00"));
        click(QStringLiteral("bracket-ok"));
        QVERIFY(settle([&] { return sheets().isEmpty() && view().stopLoss == 23.0; }));
        QVERIFY(idle());
        const Json bracket = requestsTo(QStringLiteral("POST"), QStringLiteral("/bracket")).last().json();
        QCOMPARE(bracket.value("stop_loss", 0.0), 23.0);
        QVERIFY(bracket.contains("take_profit") && bracket["take_profit"].is_null());

        const int from = view().cursor;
        key(Qt::Key_A);
        QVERIFY(page()->host().playing());
        for (int tick = 0; tick < 20 && page()->host().playing(); ++tick) {
            _clock->advance(2000);
            QVERIFY(idle());
        }
        QVERIFY(!page()->host().playing());
        QVERIFY(view().cursor > from + 1);  // it did play
        QCOMPARE(view().fills.last().kind, FillKind::stop);
        QCOMPARE(view().qty, 0);
        QCOMPARE(snack(), QStringLiteral("止损成交，已暂停"));
        // paused for good: time alone moves nothing
        const int at = view().cursor;
        _clock->advance(5000);
        QVERIFY(idle());
        QCOMPARE(view().cursor, at);
    }

    void keysDoNothingWhileATextFieldOrADialogHoldsThem() {
        openGame();
        key(Qt::Key_H);
        const int steps = countOf(QStringLiteral("POST"), QStringLiteral("/step"));
        const int orders = countOf(QStringLiteral("POST"), QStringLiteral("/order"));

        auto* note = new QLineEdit(find(QStringLiteral("game-body")));
        note->setObjectName(QStringLiteral("test-note"));
        note->show();
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        note->setFocus();
        QVERIFY(settle([&] { return note->hasFocus(); }));
        QTest::keyClick(note, 'b');
        QTest::keyClick(note, ' ');
        QTest::keyClick(note, 'n');
        turn();
        QCOMPARE(note->text(), QStringLiteral("b n"));
        delete note;

        click(QStringLiteral("btn-settle-early"));
        QVERIFY(shown(QStringLiteral("settle-early-dialog")));
        QTest::keyClick(window(), Qt::Key_H);
        QTest::keyClick(window(), Qt::Key_B);
        turn();
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/step")), steps);
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/order")), orders);
        click(QStringLiteral("settle-early-cancel"));
        QVERIFY(settle([&] { return sheets().isEmpty(); }));
        key(Qt::Key_H);  // and back in the game they work again
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/step")), steps + 1);
    }

    void settleEarlyAsksFirst() {
        openGame();
        QVERIFY(!find(QStringLiteral("btn-settle-early")));  // nothing played yet
        key(Qt::Key_N);
        const int finishes = countOf(QStringLiteral("POST"), QStringLiteral("/finish"));
        click(QStringLiteral("btn-settle-early"));
        QVERIFY(shown(QStringLiteral("settle-early-dialog")));
        QVERIFY(find(QStringLiteral("settle-early-dialog"))->findChildren<VlTextLabel*>().size() >= 2);
        bool namesTheRest = false;
        for (VlTextLabel* label : find(QStringLiteral("settle-early-dialog"))->findChildren<VlTextLabel*>())
            namesTheRest |= label->text() == QStringLiteral("还有 %1 根没走。结算后这一局就定了，马上看揭晓和复盘。").arg(view().totalBars - view().cursor);
        QVERIFY(namesTheRest);
        click(QStringLiteral("settle-early-cancel"));
        QVERIFY(settle([&] { return sheets().isEmpty(); }));
        turn();
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/finish")), finishes);
        QVERIFY(!view().isFinished());

        click(QStringLiteral("btn-settle-early"));
        click(QStringLiteral("settle-early-confirm"));
        QVERIFY(settle([&] { return state().view->isFinished(); }));
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/finish")), finishes + 1);
        QVERIFY(shown(QStringLiteral("reveal-new-game")));  // revealed
    }

    // "换一局" on a game in play swaps it away: the server lists it as swapped, pays nothing for it
    // and counts it among today's swaps. "再来一局" after a revealed game swaps nothing.
    void swapsAreTheGamesLeftInPlay() {
        openGame();
        const QString played = view().sessionId;
        std::shared_ptr<TrainRepository> repo = appContainer().read(trainRepositoryProvider);
        const int balance = int(await(repo->wallet()).balance);
        key(Qt::Key_Space);
        click(QStringLiteral("btn-new-game"));
        QVERIFY(settle([&] { return view().sessionId != played && !state().busy; }));
        const auto statusOf = [&](const QString& id) {
            for (const SessionRecord& row : await(repo->history()))
                if (row.sessionId == id) return row.status;
            return QString();
        };
        QCOMPARE(statusOf(played), QStringLiteral("swapped"));
        QCOMPARE(await(repo->suggestion())->todaySwapped, 1);
        QCOMPARE(int(await(repo->wallet()).balance), balance);

        const QString revealed = view().sessionId;
        key(Qt::Key_Space);
        settleEarly();
        click(QStringLiteral("reveal-new-game"));
        QVERIFY(settle([&] { return view().sessionId != revealed && !state().busy; }));
        QCOMPARE(statusOf(revealed), QStringLiteral("finished"));
        QCOMPARE(await(repo->suggestion())->todaySwapped, 1);
    }

    // "重打这一局" clicked with the mouse switches itself off while the replay opens and closes the
    // reveal: neither the control the focus moves on to meanwhile nor the one the game gets it back
    // on shows the keyboard's ring.
    void aReplayClickedOnTheRevealLeavesNoRing() {
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        openGame();
        seek(view().totalBars - 1);
        key(Qt::Key_H);
        QVERIFY(settle([&] { return state().view->isFinished() && find(QStringLiteral("reveal-replay")); }));
        turn();
        const QString finished = view().sessionId;
        QWidget* replay = find(QStringLiteral("reveal-replay"));
        waitTillItTakesInput(replay);
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {},
                          replay->mapTo(window(), replay->rect().center()));
        QVERIFY2(!VlInteraction::hasKeyboardFocus(QApplication::focusWidget()), qPrintable(focusName()));
        QVERIFY(settle(
            [&] { return sheets().isEmpty() && page() && !state().busy && view().sessionId != finished; }));
        turn();
        QVERIFY(QApplication::focusWidget());
        QVERIFY2(!VlInteraction::hasKeyboardFocus(QApplication::focusWidget()), qPrintable(focusName()));
    }

    // Stepping onto the last bar settles once; the reveal opens once, also when the finished game
    // arrives again.
    void theLastBarFinishesOnceAndRevealsOnce() {
        openGame();
        const QString id = view().sessionId;
        seek(view().totalBars - 3);
        const int finishes = countOf(QStringLiteral("POST"), QStringLiteral("/finish"));
        key(Qt::Key_N);
        QVERIFY(settle([&] { return state().view->isFinished() && !state().busy; }));
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/finish")), finishes + 1);
        QVERIFY(settle([&] { return sheets().size() == 1 && find(QStringLiteral("reveal-new-game")); }));
        turn();
        QCOMPARE(sheets().size(), 1);
        closeSheets();
        QVERIFY(shown(QStringLiteral("btn-finished-review")));
        QVERIFY(!find(QStringLiteral("pinned-tier")));

        awaitVoid(page()->host().resume(id, std::nullopt));
        QVERIFY(idle());
        turn();
        QVERIFY(sheets().isEmpty());
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/finish")), finishes + 1);
        // no key reaches a finished game
        const int steps = countOf(QStringLiteral("POST"), QStringLiteral("/step"));
        QTest::keyClick(window(), Qt::Key_H);
        QTest::keyClick(window(), Qt::Key_A);
        turn();
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/step")), steps);
        QVERIFY(!page()->host().playing());
    }

    void minuteBarsOfADay() {
        openGame();
        setPeriod(VlPeriod::day);
        seek(11);
        key(Qt::Key_H);  // cursor 12: the last bar has minutes
        QCOMPARE(view().cursor, 12);
        QTest::keyClick(window(), Qt::Key_T);
        QVERIFY(settle([&] { return intraday() != nullptr; }));
        QVERIFY(requestsTo(QStringLiteral("GET"), QStringLiteral("/intraday")).last().query.contains(QStringLiteral("row=12")));
        click(QStringLiteral("intraday-back"));
        QVERIFY(settle([&] { return intraday() == nullptr; }));

        // a double click on a bar opens that day
        doublePress(rowOfBar(9));
        QVERIFY(settle([&] { return intraday() != nullptr; }));
        QVERIFY(requestsTo(QStringLiteral("GET"), QStringLiteral("/intraday")).last().query.contains(QStringLiteral("row=9")));
        const QString day9 = intraday()->readoutText();
        click(QStringLiteral("intraday-back"));
        QVERIFY(settle([&] { return intraday() == nullptr; }));

        // a day without minutes and a day that came back empty say so, and open nothing
        doublePress(rowOfBar(10));
        QVERIFY(settle([&] { return snack() == QStringLiteral("这一天没有分钟数据"); }));
        doublePress(rowOfBar(5));
        QVERIFY(settle([&] { return snack() == QStringLiteral("这一天的分钟线取回来是空的"); }));
        QVERIFY(!intraday());

        // the answer to an older ask arrives last and is dropped
        QVERIFY(_stub.delayNext(400, intradayPath()));
        doublePress(rowOfBar(9));
        QVERIFY(settle([&] { return countOf(QStringLiteral("GET"), QStringLiteral("/intraday")) > 0 &&
                                    requestsTo(QStringLiteral("GET"), QStringLiteral("/intraday")).last().query.contains(QStringLiteral("row=9")); }));
        page()->host().chart().selectBar(rowOfBar(12));
        QTest::keyClick(window(), Qt::Key_T);
        QVERIFY(settle([&] { return intraday() != nullptr; }));
        QPointer<IntradayPanel> panel = intraday();
        const QString day12 = panel->readoutText();
        QVERIFY(day12 != day9);
        // an ask sent after the stale one, as slow: once it is back, so is the stale one
        QVERIFY(_stub.delayNext(400, intradayPath()));
        auto later = test::probe(appContainer().read(trainRepositoryProvider)->fetchIntraday(view().sessionId, 9));
        QVERIFY(settle([&] { return later->done; }));
        turn();
        QVERIFY(panel);
        QCOMPARE(intraday(), panel.data());
        QCOMPARE(intraday()->readoutText(), day12);

        // it lies over the chart frame only, also after a resize; another game closes it
        QWidget* frame = find(QStringLiteral("chart-frame"));
        QCOMPARE(panel->parentWidget(), frame);
        window()->resize(1200, 800);
        turn();
        QCOMPARE(panel->geometry(), frame->rect());
        const QString id = view().sessionId;
        click(QStringLiteral("btn-new-game"));
        QVERIFY(settle([&] { return view().sessionId != id && !state().busy; }));
        QVERIFY(settle([&] { return !intraday(); }));
    }

    // The mouse rests on the chart while the game steps under it: after every step the legend and
    // the card beside the mouse name the bar under the crosshair, as a move of the mouse would;
    // with the mouse off the chart the legend names the newest bar.
    void aRestingMouseReadsTheBarUnderItAsTheGameSteps() {
        openGame();
        seek(9);
        key(Qt::Key_H);
        turn();
        QWidget* view = chart()->chartView();
        const QPoint at = onRow(page()->host().chart().revealedRows() - 4);
        mouseTo(find(QStringLiteral("btn-next-bar")), QPoint(4, 4));
        mouseTo(view, at);
        turn();
        QCOMPARE(legendBar(), crosshairBar(at));
        for (int step = 1; step <= 6; ++step) {
            key(Qt::Key_H);
            turn();
            QCOMPARE(legendBar(), crosshairBar(at));
            QCOMPARE(cardBar(), crosshairBar(at));
        }
        mouseTo(find(QStringLiteral("btn-next-bar")), QPoint(4, 4));
        key(Qt::Key_H);
        turn();
        const VlChartController& c = page()->host().chart();
        QCOMPARE(legendBar(), c.source().pointLabelAt(c.revealedRows() - 1));
    }

    // So they do when the chart moves under the crosshair in other ways: dragged sideways, zoomed by
    // the wheel, or shown by weeks.
    void aRestingMouseReadsTheBarUnderItAsTheChartMoves_data() {
        QTest::addColumn<QString>("move");
        QTest::newRow("drag") << QStringLiteral("drag");
        QTest::newRow("wheel") << QStringLiteral("wheel");
        QTest::newRow("weeks") << QStringLiteral("weeks");
    }
    void aRestingMouseReadsTheBarUnderItAsTheChartMoves() {
        QFETCH(QString, move);
        openGame();
        setPeriod(VlPeriod::day);
        seek(30);
        key(Qt::Key_H);
        turn();
        QWidget* view = chart()->chartView();
        QPoint at = onRow(page()->host().chart().revealedRows() - 8);
        mouseTo(find(QStringLiteral("btn-next-bar")), QPoint(4, 4));
        mouseTo(view, at);
        turn();
        QCOMPARE(legendBar(), crosshairBar(at));
        if (move == u"drag") {
            QWindow* w = window()->windowHandle();
            QTest::mousePress(w, Qt::LeftButton, {}, view->mapTo(window(), at));
            at -= QPoint(160, 0);
            QTest::mouseMove(w, view->mapTo(window(), at));
            QTest::mouseRelease(w, Qt::LeftButton, {}, view->mapTo(window(), at));
        } else if (move == u"wheel") {
            QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(),
                              QPoint(0, -3 * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
        } else {
            setPeriod(VlPeriod::week);
            QVERIFY(settle([&] { return page()->host().chart().period() == VlPeriod::week; }));
        }
        turn();
        QVERIFY(crosshairBar(at).startsWith(u'#'));
        QCOMPARE(legendBar(), crosshairBar(at));
        setPeriod(VlPeriod::day);
    }

    // Real clicks on the period chips, after a wheel zoom or a drag on the chart or none: each period
    // shows its bars up to the latest revealed one.
    void aPeriodChipShowsTheLatestBars_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QStringList>("chips");
        const QStringList days{"period-week", "period-month", "period-week", "period-day"};
        QTest::newRow("days, 40 steps") << QStringLiteral("blind_a") << 40 << QString() << days;
        QTest::newRow("days, 40 steps, wheel") << QStringLiteral("blind_a") << 40 << QStringLiteral("wheel") << days;
        QTest::newRow("days, 1 step, drag") << QStringLiteral("blind_a") << 1 << QStringLiteral("drag") << days;
        QTest::newRow("minutes, 1 step, wheel") << QStringLiteral("minute_etf") << 1 << QStringLiteral("wheel")
                                                << QStringList{"period-min5", "period-min15", "period-min30", "period-min1"};
    }
    void aPeriodChipShowsTheLatestBars() {
        QFETCH(QString, mode);
        QFETCH(int, steps);
        QFETCH(QString, gesture);
        QFETCH(QStringList, chips);
        openGame(mode);
        click(chips.last());
        QVERIFY(idle());
        if (steps > 1) seek(steps - 1);
        key(Qt::Key_H);
        turn();
        QWidget* view = chart()->chartView();
        const QPoint at = onRow(page()->host().chart().revealedRows() - 10);
        mouseTo(view, at);
        if (gesture == u"wheel") {
            QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 3 * QWheelEvent::DefaultDeltasPerStep),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
        } else if (gesture == u"drag") {
            QWindow* w = window()->windowHandle();
            QTest::mousePress(w, Qt::LeftButton, {}, view->mapTo(window(), at));
            QTest::mouseMove(w, view->mapTo(window(), at + QPoint(200, 0)));
            QTest::mouseRelease(w, Qt::LeftButton, {}, view->mapTo(window(), at + QPoint(200, 0)));
        }
        turn();
        const VlChart& c = *page()->host().chart().chart();
        QCOMPARE(c.pointViewport().autoScale(), gesture.isEmpty());
        for (const QString& chip : chips) {
            click(chip);
            QVERIFY(idle());
            turn();
            const int last = c.data().rowCount() - 1;
            const VlRowRange shown = c.rowsInRange();
            const QString where = QStringLiteral("%1: rows %2 … %3 of %4").arg(chip).arg(shown.first).arg(shown.last).arg(last + 1);
            QVERIFY2(c.pointViewport().range().start <= last && shown.last == last, qPrintable(where));
            QVERIFY2(shown.last - shown.first + 1 >= std::min(last + 1, 5), qPrintable(where));
        }
    }

    void aWeekDoubleClickDrillsToTheDays() {
        openGame();
        seek(30);
        key(Qt::Key_H);
        setPeriod(VlPeriod::week);
        QVERIFY(settle([&] { return page()->host().chart().period() == VlPeriod::week; }));
        turn();
        const int weeks = page()->host().chart().revealedRows();
        QVERIFY(weeks > 4);
        doublePress(weeks - 3);
        QVERIFY(settle([&] { return page()->host().chart().period() == VlPeriod::day; }));
        QVERIFY(shown(QStringLiteral("drill-span-hint")));
        QVERIFY(!textOf(QStringLiteral("drill-span-text")).isEmpty());
        // A shaded box 4 px above the chart.
        auto* box = page()->findChild<TrBox*>(QStringLiteral("drill-span-hint"));
        auto* chart = page()->findChild<QWidget*>(QStringLiteral("training-chart"));
        QVERIFY(box && chart);
        QCOMPARE(chart->mapTo(page(), QPoint()).y() - (box->mapTo(page(), QPoint()).y() + box->height()), 4);
        QVERIFY(page()->host().chart().drillSpan().has_value());
        QCOMPARE(appContainer().read(indicatorPrefsProvider).periodFor(view().periods()), VlPeriod::day);
        QVERIFY(!intraday());  // a drill is not a minute panel
    }

    void layoutByWindowSize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("mainHeight");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("pinned");
        QTest::newRow("1101 wide") << 1101 << 600 << true << true;
        QTest::newRow("1100 wide: stacked") << 1100 << 600 << false << true;
        QTest::newRow("500 high") << 1360 << 500 << true << true;
        QTest::newRow("499 high") << 1360 << 499 << true << false;
        QTest::newRow("stacked, 500 high") << 1000 << 500 << false << true;
        QTest::newRow("stacked, 499 high") << 1000 << 499 << false << false;
    }
    void layoutByWindowSize() {
        QFETCH(int, width);
        QFETCH(int, mainHeight);
        QFETCH(bool, sideBySide);
        QFETCH(bool, pinned);
        openGame();
        QWidget* frame = find(QStringLiteral("chart-frame"));
        QVERIFY(frame);
        QWidget* main = find(QStringLiteral("game-main"));
        QVERIFY(main);
        window()->resize(width, 860);
        turn();
        // As a hand drags the edge: the layout's least height follows the chart's, step by step.
        for (int step = 0; step < 12 && main->height() != mainHeight; ++step) {
            window()->resize(width, window()->height() + mainHeight - main->height());
            turn();
        }
        QCOMPARE(main->height(), mainHeight);
        turn();
        QWidget* scroll = find(QStringLiteral("order-scroll"));
        QVERIFY(scroll);
        const QRect f(frame->mapTo(window(), QPoint()), frame->size());
        const QRect s(scroll->mapTo(window(), QPoint()), scroll->size());
        QCOMPARE(f.right() < s.left(), sideBySide);
        QCOMPARE(f.bottom() < s.top(), !sideBySide);
        QCOMPARE(find(QStringLiteral("pinned-tier")) != nullptr, pinned);
        // tier 1 stands somewhere: pinned below the panel, or inside it
        QVERIFY(find(QStringLiteral("order-buy")));
        QVERIFY(find(QStringLiteral("btn-next-bar")));
    }

    // The daily question pushed over a game plays on a page of its own; back finds the game as it was.
    void theDailyChipPushesAndBackKeepsTheGame() {
        QVERIFY(_stub.useHomeVariant(QStringLiteral("daily"), QStringLiteral("start")));
        openGame();
        key(Qt::Key_N);
        key(Qt::Key_B);
        TrainingPage* covered = page();
        const QString id = view().sessionId;
        const int cursor = view().cursor;
        const int rows = covered->host().chart().revealedRows();
        QVERIFY(settle([&] { return router().currentLocation().contains(QStringLiteral("session=") + id); }));
        const QString location = router().currentLocation();
        key(Qt::Key_A);
        QVERIFY(covered->host().playing());

        click(QStringLiteral("training-daily-todo"));
        QVERIFY(settle([&] { return page() && page() != covered && page()->host().state().view && !page()->host().state().busy; }));
        QVERIFY(page()->host().state().view->daily);
        QVERIFY(shown(QStringLiteral("training-daily-chip")));
        QVERIFY(!covered->host().playing());  // covered: autoplay stopped
        const int rowsNow = covered->host().chart().revealedRows();
        _clock->advance(3000);
        turn();
        QCOMPARE(covered->host().state().view->cursor, cursor);
        QCOMPARE(covered->host().chart().revealedRows(), rowsNow);

        QVERIFY(router().pop());
        QVERIFY(settle([&] { return page() == covered; }));
        QCOMPARE(view().sessionId, id);
        QCOMPARE(view().cursor, cursor);
        QCOMPARE(covered->host().chart().revealedRows(), rows);
        QCOMPARE(router().currentLocation(), location);
        QVERIFY(find(QStringLiteral("game-body")));
        key(Qt::Key_H);  // and it plays on
        QCOMPARE(view().cursor, cursor + 1);
        QCOMPARE(view().sessionId, id);
    }

    // A guest whose start is refused with 401 is retried once; a second refusal shows the error.
    void aSignInFailureRetriesTheStartOnce_data() {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("playing");
        QTest::newRow("once: the retry plays") << 1 << true;
        QTest::newRow("twice: the error stays") << 2 << false;
    }
    void aSignInFailureRetriesTheStartOnce() {
        QFETCH(int, refusals);
        QFETCH(bool, playing);
        router().go(QStringLiteral("/"));
        turn();
        awaitVoid(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(_stub.command(QStringLiteral("session/unauthorized"), Json{{"times", refusals}}));
        const int opens = countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions"));
        router().go(QStringLiteral("/training?mode=blind_a&new=1"));
        if (playing) {
            QVERIFY(settle([&] { return page() && page()->host().state().view && !page()->host().state().busy; }));
            QVERIFY(shown(QStringLiteral("game-body")));
        } else {
            QVERIFY(shown(QStringLiteral("training-login")));
        }
        turn();
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions")), opens + 2);
    }

    void aLeveragedGameIsLiquidated() {
        openGame(QStringLiteral("futures_lev"));
        key(Qt::Key_B);
        QVERIFY(view().qty > 0);
        QVERIFY(view().liquidationPrice.has_value());
        QVERIFY(shown(QStringLiteral("liquidation-bar")));
        key(Qt::Key_A);
        for (int tick = 0; tick < 20 && page()->host().playing(); ++tick) {
            _clock->advance(2000);
            QVERIFY(idle());
        }
        QVERIFY(!page()->host().playing());
        const TrainFill& fill = view().fills.last();
        QCOMPARE(fill.kind, FillKind::liquidation);
        QVERIFY(fill.forced);
        QCOMPARE(view().qty, 0);
        QCOMPARE(snack(), QStringLiteral("强平成交，已暂停"));
        QVERIFY(!find(QStringLiteral("liquidation-bar")));
    }

    // The ledger's day strip, the reveal's score grid and the review's holding line count what the
    // keys did: bought, sold after five bars, watched five, bought again and held five.
    void theDayStripAndTheRevealCountTheTrades() {
        openGame();
        key(Qt::Key_B);
        key(Qt::Key_N);
        setOrderPct(1.0);
        key(Qt::Key_S);
        key(Qt::Key_N);
        setOrderPct(0.5);
        key(Qt::Key_B);
        key(Qt::Key_N);
        QCOMPARE(view().cursor, 15);
        QVERIFY(settle([&] { return dayStripText() == QStringLiteral("观望 5 天持仓 10 天重仓 0 天开仓 2 次"); }));
        settleEarly();
        const QHash<QString, QStringList> cells = scoreCells();
        QCOMPARE(cells.value(QStringLiteral("持仓率")), QStringList({QStringLiteral("67%"), QStringLiteral("10 天")}));
        QCOMPARE(cells.value(QStringLiteral("观望天数")), QStringList{QStringLiteral("5 天")});
        QCOMPARE(cells.value(QStringLiteral("开仓次数")), QStringList{QStringLiteral("2")});
        QCOMPARE(cells.value(QStringLiteral("完整回合")).value(0), QStringLiteral("1"));
        click(QStringLiteral("reveal-review"));
        QVERIFY(shown(QStringLiteral("review-holding-line")));
        QCOMPARE(textOf(QStringLiteral("review-holding-line")), QStringLiteral("持仓率 67% · 持了 10 天"));
    }

    // A game bought before a fall and settled in the loss: the reveal shows the loss and the
    // wallet's share of a counted game, and no achievement.
    void aLosingGameEarnsNoAchievement() {
        std::shared_ptr<TrainRepository> repo = appContainer().read(trainRepositoryProvider);
        const QList<KlineBar> path = await(repo->step(await(repo->createSession(QStringLiteral("blind_a"), false)).sessionId, 5000)).bars;
        int entry = 1;
        while (entry + 5 < path.size() && path[entry + 5].close >= path[entry].close * 0.97) ++entry;
        QVERIFY2(entry + 5 < path.size(), "the path has a fall");
        openGame();
        seek(entry);
        key(Qt::Key_B);
        key(Qt::Key_N);
        settleEarly();
        QVERIFY(view().score && view().score->returnPct < 0);
        QVERIFY(shown(QStringLiteral("reveal-wallet-change")));
        QVERIFY(!find(QStringLiteral("reveal-new-achievements")));
        QCOMPARE(scoreCells().value(QStringLiteral("开仓次数")), QStringList{QStringLiteral("1")});
        QVERIFY(textOf(QStringLiteral("verdict-return")).startsWith(u'-'));
    }

    // A whole game from the keyboard: the prep screen's start, a reason, trades, autoplay at another
    // speed, the minute bars of a day and back, to the end and the reveal.
    void aWholeGameByKeysOnly() {
        startGameByKeys();
        if (QTest::currentTestFailed()) return;
        setPeriod(VlPeriod::day);
        turn();

        QVERIFY(tabTo(QStringLiteral("reason-breakout")));
        typeKey(Qt::Key_Return);
        QCOMPARE(appContainer().read(reasonPickProvider).openId, std::optional<QString>(QStringLiteral("breakout")));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("reason-breakout"));  // kept across the rebuild
        typeKey(Qt::Key_B);
        QCOMPARE(lastOrder().value("reason", std::string()), std::string("breakout"));
        QVERIFY(view().qty > 0);

        QVERIFY(tabTo(QStringLiteral("fold-playback-head")));
        typeKey(Qt::Key_Return);
        QVERIFY(tabTo(QStringLiteral("speed-x1")));
        typeKey(Qt::Key_Return);
        QCOMPARE(page()->host().speed().id, QStringLiteral("x1"));
        typeKey(Qt::Key_A);
        QVERIFY(page()->host().playing());
        const int from = view().cursor;
        _clock->advance(1000);
        QVERIFY(idle());
        _clock->advance(1000);
        QVERIFY(idle());
        typeKey(Qt::Key_A);
        QVERIFY(!page()->host().playing());
        QCOMPARE(view().cursor, from + 2);

        while (view().cursor < 10) typeKey(Qt::Key_H);
        typeKey(Qt::Key_4);
        QVERIFY(settle([&] { return appContainer().read(orderPctProvider) == 1.0; }));
        typeKey(Qt::Key_S);
        QCOMPARE(lastOrder().value("side", std::string()), std::string("sell"));
        while (view().cursor < 12) typeKey(Qt::Key_H);
        QTest::keyClick(keyTarget(), Qt::Key_BracketLeft);
        QTest::keyClick(keyTarget(), Qt::Key_BracketRight);
        QTest::keyClick(keyTarget(), Qt::Key_T);
        QVERIFY(settle([&] { return intraday() != nullptr; }));
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
        QVERIFY(settle([&] { return intraday() == nullptr; }));

        while (view().cursor < view().totalBars && !view().isFinished()) typeKey(Qt::Key_N);
        if (!view().isFinished()) typeKey(Qt::Key_H);
        QVERIFY(settle([&] { return state().view->isFinished() && find(QStringLiteral("reveal-new-game")); }));
        // The reveal is a sheet: Escape closes it, once it has stood a moment.
        waitTillItTakesInput(find(QStringLiteral("reveal-new-game")));
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
        QVERIFY(settle([&] { return sheets().isEmpty(); }));
    }

    // A focused part of the page that goes away leaves the focus in the page, never on the rail,
    // and Space there still plays the game: the prep screen's start, the minute panel closed by
    // Escape from its back button, the reveal closed by Escape.
    void focusStaysInThePageWhenItsPartGoes() {
        startGameByKeys();
        if (QTest::currentTestFailed()) return;
        QVERIFY2(focusInPage(), qPrintable(focusName()));
        setPeriod(VlPeriod::day);
        seek(11);
        typeKey(Qt::Key_Space);
        QCOMPARE(view().cursor, 12);

        typeKey(Qt::Key_T);
        QVERIFY(settle([&] { return intraday() != nullptr; }));
        QVERIFY(tabTo(QStringLiteral("intraday-back")));
        typeKey(Qt::Key_Escape);
        QVERIFY(settle([&] { return intraday() == nullptr; }));
        QVERIFY2(focusInPage(), qPrintable(focusName()));
        // The focus went back to the control that opened the panel, ringed: Space would press it, so
        // the game goes on by the step's other key.
        typeKey(Qt::Key_H);
        QCOMPARE(view().cursor, 13);
        QCOMPARE(VlLocation::parse(router().currentLocation()).path, QStringLiteral("/training"));

        seek(view().totalBars - 1);
        typeKey(Qt::Key_H);
        QVERIFY(settle([&] { return state().view->isFinished() && find(QStringLiteral("reveal-new-game")); }));
        waitTillItTakesInput(find(QStringLiteral("reveal-new-game")));
        typeKey(Qt::Key_Escape);
        QVERIFY(settle([&] { return sheets().isEmpty(); }));
        QVERIFY2(focusInPage(), qPrintable(focusName()));
        typeKey(Qt::Key_Space);
        QCOMPARE(VlLocation::parse(router().currentLocation()).path, QStringLiteral("/training"));
        QVERIFY(page() && state().view->isFinished());
    }

    // A stacked window: while trading, with tier 1 pinned under the panel, the ledger's head and the
    // head of its fills fold are in view without scrolling, and its result and position come into
    // view by scrolling the panel alone, also once a few trades put two-figure counts into the day
    // strip. The bracket row ends the ledger, under the folds.
    void theLedgerIsInViewStacked_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("traded");
        QTest::newRow("700 wide") << QSize(700, 860) << QStringLiteral("blind_a") << false;
        QTest::newRow("700 wide, futures") << QSize(700, 860) << QStringLiteral("futures") << false;
        QTest::newRow("700 wide, futures, after trades") << QSize(700, 860) << QStringLiteral("futures") << true;
        QTest::newRow("1000 wide") << QSize(1000, 860) << QStringLiteral("blind_a") << false;
        QTest::newRow("1000 wide, futures") << QSize(1000, 860) << QStringLiteral("futures") << false;
        QTest::newRow("1000 wide, futures, after trades") << QSize(1000, 860) << QStringLiteral("futures") << true;
    }
    void theLedgerIsInViewStacked() {
        QFETCH(QSize, size);
        QFETCH(QString, mode);
        QFETCH(bool, traded);
        window()->resize(size);
        openGame(mode);
        if (traded) {
            // Bought, held ten bars, sold, watched ten and bought again.
            key(Qt::Key_B);
            key(Qt::Key_N);
            key(Qt::Key_N);
            setOrderPct(1.0);
            key(Qt::Key_S);
            key(Qt::Key_N);
            key(Qt::Key_N);
            setOrderPct(0.5);
            QVERIFY(view().lookDays >= 10 && view().holdingDays >= 10);
        }
        key(Qt::Key_B);
        QVERIFY(view().qty > 0);
        turn();
        auto* scroll = qobject_cast<QScrollArea*>(find(QStringLiteral("order-scroll")));
        QVERIFY(scroll);
        QWidget* viewport = scroll->viewport();
        QWidget* bracket = find(QStringLiteral("bracket-row"));
        QVERIFY(bracket && bracket->isVisible());
        const auto inView = [&](const QString& key) {
            QWidget* w = find(key);
            QVERIFY2(w, qPrintable(key));
            const QRect at(w->mapTo(viewport, QPoint(0, 0)), w->size());
            QVERIFY2(viewport->rect().contains(at), qPrintable(key + QStringLiteral(" at %1,%2 %3x%4 in %5").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()).arg(viewport->height())));
        };
        inView(QStringLiteral("tier-head-3"));
        inView(QStringLiteral("fold-fills-head"));
        QWidget* buy = find(QStringLiteral("order-buy"));
        QVERIFY(buy && !scroll->isAncestorOf(buy));
        const QPoint buyAt = buy->mapTo(window(), QPoint());
        for (const QString& key : {QStringLiteral("pnl-value"), QStringLiteral("stat-grid")}) {
            scroll->ensureWidgetVisible(find(key), 0, 0);
            turn();
            inView(key);
            QCOMPARE(buy->mapTo(window(), QPoint()), buyAt);
        }
    }

    // The order panel's cards at their edges, in every state of a game and in the three layouts:
    // the lowest card drawn keeps a 12 px margin off the foot of the game (the line under tier 1's
    // buttons that comes after the first bar once put its border on the window's last row), and
    // the ledger card ends under its content, the free room lying outside it.
    void thePanelsCardsEndAtTheirContentAndKeepTheirFootMargin_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("state");
        for (const int width : {1360, 1000, 700})
            for (const char* state : {"bar 0", "a step", "bought", "bought and sold", "finished"})
                QTest::addRow("%d, %s", width, state) << width << QString::fromLatin1(state);
    }
    void thePanelsCardsEndAtTheirContentAndKeepTheirFootMargin() {
        QFETCH(int, width);
        QFETCH(QString, state);
        window()->resize(width, 860);
        openGame();
        if (state != u"bar 0") key(Qt::Key_H);
        if (state.startsWith(u"bought")) key(Qt::Key_B);
        if (state == u"bought and sold") {
            key(Qt::Key_H);
            setOrderPct(1.0);
            key(Qt::Key_S);
            QCOMPARE(view().qty, 0);
        }
        if (state == u"finished") {
            settleEarly();
            closeSheets();
        }
        turn();
        QWidget* body = find(QStringLiteral("game-body"));
        QVERIFY(body);
        int lowest = -1;
        for (OrderTier* tier : body->findChildren<OrderTier*>()) {
            const QRect drawn = tier->boxRect().intersected(tier->visibleRegion().boundingRect());
            if (tier->isVisible() && !drawn.isEmpty()) lowest = std::max(lowest, tier->mapTo(body, drawn.bottomLeft()).y());
        }
        QVERIFY(lowest >= 0);
        const int margin = body->height() - 1 - lowest;
        QVERIFY2(margin >= 12, qPrintable(QStringLiteral("%1 px under the lowest card").arg(margin)));

        auto* ledger = qobject_cast<OrderTier*>(find(QStringLiteral("order-tier-3")));
        QVERIFY(ledger);
        const int content = ledger->hasHeightForWidth() ? ledger->heightForWidth(ledger->width()) : ledger->sizeHint().height();
        QVERIFY2(ledger->height() <= content,
                 qPrintable(QStringLiteral("the ledger is %1 px high for %2 px of content").arg(ledger->height()).arg(content)));
    }

    // With the order size below one lot ("不足 1 手" in tier 2) "买入" and B still place the order,
    // and the server's refusal is said in a snack bar; the position stays as it was.
    void aBuyBelowOneLotSaysWhyItIsRefused() {
        openGame();
        setOrderPct(0.9);
        key(Qt::Key_B);
        setOrderPct(0.5);
        for (int i = 0; i < 6 && view().maxBuyQty >= 400; ++i) key(Qt::Key_B);
        setOrderPct(0.25);
        const auto openPreview = [&] {
            QString text;
            if (QWidget* item = find(QStringLiteral("qty-open")))
                for (const VlTextLabel* label : item->findChildren<VlTextLabel*>()) text += label->text();
            return text;
        };
        QVERIFY(settle([&] { return openPreview() == QStringLiteral("买 不足 1 手"); }));
        const qint64 held = view().qty;
        for (const bool byKey : {false, true}) {
            const qsizetype orders = requestsTo(QStringLiteral("POST"), QStringLiteral("/order")).size();
            snackbars()->clear();
            if (byKey)
                key(Qt::Key_B);
            else
                click(QStringLiteral("order-buy"));
            QVERIFY(idle());
            QCOMPARE(requestsTo(QStringLiteral("POST"), QStringLiteral("/order")).size(), orders + 1);
            QVERIFY(settle([&] { return snack() == QStringLiteral("数量要是整手"); }));
            QCOMPARE(view().qty, held);
        }
    }

    // A narrow game lays its legend as a line in the chart frame, never for a moment as a window
    // of its own, which took the activation from the program's window.
    void aNarrowGameKeepsTheWindowActive() {
        window()->resize(700, 860);
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        openGame();
        QVERIFY(window()->isActiveWindow());
        for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY2(top == window() || !top->isVisible(), top->metaObject()->className());
    }

    // Every control the Tab key reaches in a game shows that it has the focus, in either theme, and
    // the Tab key reaches every control a game needs at every width.
    void everyControlTabReachesShowsTheFocus_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light") << false << QSize(1360, 860);
        QTest::newRow("dark") << true << QSize(1360, 860);
        QTest::newRow("1000 wide, side by side") << false << QSize(1000, 860);
        QTest::newRow("960 wide, side by side") << false << QSize(960, 860);
        QTest::newRow("700 wide, side by side") << false << QSize(700, 860);
    }
    void everyControlTabReachesShowsTheFocus() {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        awaitVoid(mode.set(dark ? ThemeMode::dark : ThemeMode::light));
        const auto restore = qScopeGuard([&] { awaitVoid(mode.set(ThemeMode::light)); });
        window()->resize(size);
        openGame();
        key(Qt::Key_B);
        key(Qt::Key_H);
        turn();  // the step's answer is in: a busy game's buttons are disabled and show no focus
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QStringList silent;
        QSet<QWidget*> seen;
        QSet<QString> reached;
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(keyTarget(), Qt::Key_Tab);
            settle();
            QWidget* f = QApplication::focusWidget();
            if (!f || seen.contains(f)) break;
            seen.insert(f);
            reached.insert(f->objectName());
            if (!f->isVisible()) continue;
            const QImage focused = f->grab().toImage();
            f->clearFocus();
            settle();
            const QImage plain = f->grab().toImage();
            f->setFocus(Qt::TabFocusReason);
            settle();
            if (focused == plain) silent << QString::fromLatin1(f->metaObject()->className()) + u'/' + namedFrom(f);
        }
        QVERIFY(seen.size() > 10);
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(u' ')));
        for (const char* control : {"order-buy", "order-sell", "btn-next-bar", "btn-step5", "btn-settle-early", "btn-new-game",
                                    "bracket-row", "fold-playback-head"})
            QVERIFY2(reached.contains(QLatin1String(control)), control);
    }

    // The game as it starts, after a buy and after the next step, where the order panel must not
    // move: day bars and minute bars, in the three layouts of the page.
    void orderPanelScreenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        const auto save = [&](const QString& name, const QString& theme, int width) {
            turn();
            QVERIFY(window()->grab().save(QStringLiteral("%1/panel-%2-%3-%4.png").arg(dir, name, theme).arg(width)));
        };
        for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
            awaitVoid(mode.set(theme));
            const QString themeName = theme == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
            for (const int width : {1360, 1000, 700}) {
                window()->resize(width, 860);
                for (const QString& game : {QStringLiteral("blind_a"), QStringLiteral("minute_etf")}) {
                    openGame(game);
                    QVERIFY(idle());
                    save(game + QStringLiteral("-start"), themeName, width);
                    key(Qt::Key_B);
                    QVERIFY(idle());
                    save(game + QStringLiteral("-bought"), themeName, width);
                    key(Qt::Key_H);
                    QVERIFY(idle());
                    save(game + QStringLiteral("-stepped"), themeName, width);
                }
            }
        }
        awaitVoid(mode.set(ThemeMode::light));
        window()->resize(1360, 860);
    }

    void screenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        const QList<QPair<QString, QSize>> sizes = {
            {QStringLiteral("wide"), QSize(1360, 860)}, {QStringLiteral("700"), QSize(700, 860)}, {QStringLiteral("1000"), QSize(1000, 860)},
            {QStringLiteral("narrow"), QSize(960, 760)}, {QStringLiteral("short"), QSize(1360, 600)}};
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        const auto save = [&](const QString& name, const QString& theme, const QString& size) {
            turn();
            QVERIFY(window()->grab().save(QStringLiteral("%1/training-%2-%3-%4.png").arg(dir, name, theme, size)));
        };
        for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
            awaitVoid(mode.set(theme));
            const QString themeName = theme == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
            for (const auto& [sizeName, size] : sizes) {
                window()->resize(size);
                router().go(QStringLiteral("/training?mode=futures"));
                QVERIFY(shown(QStringLiteral("prep-start")));
                save(QStringLiteral("prep"), themeName, sizeName);
                click(QStringLiteral("prep-start"));
                QVERIFY(shown(QStringLiteral("game-body")));
                QVERIFY(idle());
                restMouseOnChart();
                key(Qt::Key_N);
                key(Qt::Key_N);
                key(Qt::Key_B);
                key(Qt::Key_N);
                key(Qt::Key_S);
                key(Qt::Key_H);
                key(Qt::Key_B);
                key(Qt::Key_H);
                awaitVoid(page()->commands().setBracket(view().lastClose * 0.93, view().lastClose * 1.2));
                QVERIFY(idle());
                page()->host().chart().selectBar(page()->host().chart().revealedRows() - 4);
                save(QStringLiteral("game"), themeName, sizeName);
                if (tabTo(QStringLiteral("btn-next-bar"))) save(QStringLiteral("focus-button"), themeName, sizeName);
                if (tabTo(QStringLiteral("bracket-row"))) save(QStringLiteral("focus-bracket"), themeName, sizeName);
                page()->host().chart().selectBar(rowOfBar(view().cursor - 2));
                QTest::keyClick(window(), Qt::Key_T);
                QVERIFY(settle([&] { return intraday() != nullptr; }));
                save(QStringLiteral("intraday"), themeName, sizeName);
                click(QStringLiteral("intraday-back"));
                click(QStringLiteral("bracket-row"));
                QVERIFY(shown(QStringLiteral("bracket-ok")));
                save(QStringLiteral("bracket"), themeName, sizeName);
                closeSheets();
                key(Qt::Key_A);
                _clock->advance(500);
                QVERIFY(idle());
                click(QStringLiteral("fold-playback-head"));
                QVERIFY(shown(QStringLiteral("speed-chips")));
                qobject_cast<QScrollArea*>(find(QStringLiteral("order-scroll")))->ensureWidgetVisible(find(QStringLiteral("fold-playback")));
                save(QStringLiteral("autoplay"), themeName, sizeName);
                click(QStringLiteral("fold-playback-head"));
                key(Qt::Key_A);
                seek(view().totalBars - 1);
                key(Qt::Key_H);
                QVERIFY(settle([&] { return state().view->isFinished() && find(QStringLiteral("reveal-new-game")); }));
                save(QStringLiteral("reveal"), themeName, sizeName);
                closeSheets();
                save(QStringLiteral("finished"), themeName, sizeName);
                // Funds of their own, which move in thousandths.
                QVERIFY(
                    _stub.command(QStringLiteral("session/games"), Json{{"games", "drawn"}, {"seed", 7}}));
                for (const QString& mode : {QStringLiteral("minute_etf"), QStringLiteral("etf")}) {
                    openGame(mode);
                    restMouseOnChart();
                    key(Qt::Key_N);
                    key(Qt::Key_B);
                    key(Qt::Key_N);
                    QVERIFY(idle());
                    save(mode == u"etf" ? QStringLiteral("etf-days") : QStringLiteral("etf-minutes"),
                         themeName, sizeName);
                }
                QVERIFY(
                    _stub.command(QStringLiteral("session/games"), Json{{"games", "fixed"}, {"seed", 0}}));
            }
        }
        awaitVoid(mode.set(ThemeMode::light));
        window()->resize(1360, 860);
    }

    // The program ends with its window on screen while autoplay runs (an update that restarts it,
    // a quit from the system): stopping the play as the page hides must not reach parts of the
    // window already taken apart. The last test: the program is gone after it.
    void theWindowClosesWhileAutoplayRuns() {
        openGame();
        key(Qt::Key_A);
        QVERIFY(page()->host().playing());
        _clock->advance(1000);
        stopApp();
    }
};

QTEST_MAIN(TrainingEndToEnd)
#include "test_training.moc"
