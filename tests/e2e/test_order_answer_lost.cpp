// The training page in the whole program, with a relay between it and the stub server that lets a
// buy through and loses its answer before a byte of it: the server fills the order once, and the
// page shows the position the server holds, read again, and says that the buy was filled.

#include <QtTest>

#include "core/network/api_providers.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "e2e/app_driver.h"
#include "features/training/ui/game/game_host.h"
#include "features/training/ui/training_page.h"
#include "support/answer_dropping_proxy.h"

using namespace vl;

class OrderAnswerLost : public test::AppDriver {
    Q_OBJECT

public:
    OrderAnswerLost() : AppDriver(test::Lookup::visible) {}

private:
    std::unique_ptr<test::AnswerDroppingProxy> _relay;

    TrainingPage* page() const {
        for (TrainingPage* p : window()->findChildren<TrainingPage*>())
            if (p->isVisible()) return p;
        return nullptr;
    }
    const SessionUiState& state() const { return page()->host().state(); }
    QStringList statGridTexts() const {
        QStringList texts;
        if (QWidget* grid = find(QStringLiteral("stat-grid")))
            for (const VlTextLabel* label : grid->findChildren<VlTextLabel*>()) texts << label->text();
        return texts;
    }

private slots:
    void initTestCase() {
        _relay = std::make_unique<test::AnswerDroppingProxy>(_stub.port());
        const QString base = _relay->baseUrl();
        startApp(std::make_shared<test::FakeSecureStore>(), [base](ProviderContainer& container) {
            container.overrideWithValue(apiConfigProvider, ApiConfig{base});
        });
        if (QTest::currentTestFailed()) return;
        signIn();
        markHowToPlaySeen();
    }
    void cleanupTestCase() {
        stopApp();
        _relay.reset();
    }

    void aBuyWhoseAnswerIsLostIsFilledOnceAndShown() {
        router().go(QStringLiteral("/training?mode=blind_a&new=1"));
        QVERIFY(settle(
            [&] { return page() && state().view && !state().busy && find(QStringLiteral("game-body")); }));
        turn();
        const QString orderPath = QStringLiteral("/api/train/sessions/%1/order").arg(state().view->sessionId);
        _relay->dropAnswerOf(orderPath);

        click(QStringLiteral("order-buy"));
        QVERIFY(settle([&] { return _relay->dropped() == 1 && !state().busy; }));
        turn();
        QCOMPARE(countOf(QStringLiteral("POST"), orderPath), 1);
        const SessionView& shown = *state().view;
        QVERIFY(shown.qty > 0);
        QCOMPARE(shown.fills.size(), 1);
        QVERIFY(statGridTexts().contains(QString::number(shown.qty) + QLatin1Char(' ') + shown.unit));
        // What the trainee reads says that the buy went through, so that nobody buys a second time.
        QCOMPARE(state().error, std::optional<QString>(QStringLiteral("网络断了一下 —— 这笔买入已经成交")));
        QCOMPARE(VlSnackbarHost::of(page())->currentMessage(), *state().error);
    }

    // The trainee settles early and the server settles the game, but its answer is lost: the game is
    // read again, shown settled and revealed, and the words say so, never "try again".
    void aSettleWhoseAnswerIsLostRevealsTheSettledGame() {
        router().go(QStringLiteral("/training?mode=blind_a&new=1"));
        QVERIFY(settle(
            [&] { return page() && state().view && !state().busy && find(QStringLiteral("game-body")); }));
        turn();
        click(QStringLiteral("btn-next-bar"));
        QVERIFY(settle([&] { return state().view && state().view->playedBars >= 1 && !state().busy; }));
        const QString finishPath = QStringLiteral("/api/train/sessions/%1/finish").arg(state().view->sessionId);
        _relay->dropAnswerOf(finishPath);
        const int dropped = _relay->dropped();

        click(QStringLiteral("btn-settle-early"));
        click(QStringLiteral("settle-early-confirm"));
        QVERIFY(settle([&] { return _relay->dropped() == dropped + 1 && !state().busy && state().view->isFinished(); }));
        QVERIFY(settle([&] { return openSheets() > 0; }));  // the reveal
        turn();
        QCOMPARE(countOf(QStringLiteral("POST"), finishPath), 1);
        QCOMPARE(snack(), QStringLiteral("网络断了一下 —— 这一局已经结算"));
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) QVERIFY(saveGrab(dir + QStringLiteral("/settle-answer-lost.png")));
    }

    // A press that opens a game, the server opening it and its answer lost: the page shows the
    // game the server opened and says so, and one game was opened. In play "换一局" (4 bars played,
    // so the old game is settled first), and the reveal's "再来一局" and "重打这一局".
    void aGameOpenedWhoseAnswerIsLostIsShown_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("said");
        QTest::newRow("换一局") << "btn-new-game" << QStringLiteral("网络断了一下 —— 新的一局已经开好");
        QTest::newRow("再来一局") << "reveal-new-game" << QStringLiteral("网络断了一下 —— 新的一局已经开好");
        QTest::newRow("重打这一局") << "reveal-replay" << QStringLiteral("网络断了一下 —— 重打的这一局已经开好");
    }
    void aGameOpenedWhoseAnswerIsLostIsShown() {
        QFETCH(QString, press);
        QFETCH(QString, said);
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();  // an earlier reveal
        QVERIFY(settle([&] { return openSheets() == 0; }));
        router().go(QStringLiteral("/training?mode=blind_a&new=1"));
        QVERIFY(settle(
            [&] { return page() && state().view && !state().busy && find(QStringLiteral("game-body")); }));
        turn();
        const QString first = state().view->sessionId;
        for (int i = 0; i < 4; ++i) {
            click(QStringLiteral("btn-next-bar"));
            QVERIFY(settle([&] { return state().view->playedBars >= i + 1 && !state().busy; }));
        }
        const bool fromReveal = press != u"btn-new-game";
        if (fromReveal) {
            click(QStringLiteral("btn-settle-early"));
            click(QStringLiteral("settle-early-confirm"));
            QVERIFY(settle([&] { return state().view->isFinished() && find(press); }));
            turn();
        }
        const QString creation = press == u"reveal-replay" ? QStringLiteral("/api/train/sessions/%1/replay").arg(first)
                                                           : QStringLiteral("/api/train/sessions");
        const int creations = countOf(QStringLiteral("POST"), creation);
        const int dropped = _relay->dropped();
        _relay->dropAnswerOf(creation);

        click(press);
        QVERIFY(settle([&] { return _relay->dropped() == dropped + 1; }));
        QVERIFY(settle([&] { return !state().busy && state().view && state().view->sessionId != first; }));
        turn();
        QCOMPARE(countOf(QStringLiteral("POST"), creation), creations + 1);
        QVERIFY(!state().view->isFinished());
        QCOMPARE(state().error, std::optional<QString>(said));
        QCOMPARE(snack(), said);
        if (press == u"reveal-replay") QCOMPARE(state().view->replayOf, std::optional<QString>(first));
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty() || press == u"reveal-replay") return;
        inEachThemeAndSize({QSize(1360, 860), QSize(1000, 860), QSize(700, 860)}, [&](const QString& theme, const QSize& size) {
            QVERIFY(saveGrab(QStringLiteral("%1/%2-%3-%4-answer-lost.png").arg(dir, theme).arg(size.width()).arg(fromReveal ? "again" : "another")));
        });
        window()->resize(1360, 860);
    }
};

QTEST_MAIN(OrderAnswerLost)
#include "test_order_answer_lost.moc"
