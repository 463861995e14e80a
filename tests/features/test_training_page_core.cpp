// The training page over the session core itself and a scripted transport: what the page shows
// when the server's answers leave the session's state unknown or cannot be a game's at all.

#include <QtTest>

#include "core/json/json_reader.h"
#include "core/network/token_refresh_client.h"
#include "core/storage/token_store.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_snackbar.h"
#include "features/training/state/left_games.h"
#include "features/training/ui/left_game_notice.h"
#include "features/training/ui/training_page.h"
#include "support/fake_secure_store.h"
#include "support/find_by_key.h"
#include "support/task_probe.h"
#include "support/token_maker.h"
#include "training_page_fixture.h"

#include <QAbstractButton>
#include <QAccessible>

using namespace vl;
using namespace vl::test;

namespace {

const QString kSession = QStringLiteral("/api/train/sessions/s1");
const QByteArray kGatewayPage("<html><body><h1>Gateway</h1></body></html>");

// The shown button with the key: the page may keep hidden ones.
QAbstractButton* shownButton(QWidget* page, const char* key) {
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>(QLatin1String(key)))
        if (button->isVisible()) return button;
    return nullptr;
}

bool enabled(QWidget* page, const char* key) {
    QAbstractButton* button = shownButton(page, key);
    return button && button->isEnabled();
}

QString snackText(QWidget* page) { return VlSnackbarHost::of(page)->currentMessage(); }

// The ledger's figures, as they read: "持仓 3800 股", "可卖 3800 股", ...
QStringList statTexts(QWidget* page) {
    QStringList texts;
    for (QWidget* grid : page->findChildren<QWidget*>(QStringLiteral("stat-grid")))
        if (grid->isVisible())
            for (VlTextLabel* label : grid->findChildren<VlTextLabel*>()) texts << label->text().trimmed();
    return texts;
}

}  // namespace

class TrainingPageCore : public QObject, protected TrainingPageFixture {
    Q_OBJECT

    static inline int _signOuts = 0;
    static QCoro::Task<void> signOutNoted() {
        ++_signOuts;
        co_return;
    }

private slots:
    void init() {
        _signOuts = 0;
        setUpOverTheSessionCore();
    }
    void cleanup() { tearDown(); }

    // The sell was carried out, but its answer was a gateway's 504 and the session could not be read
    // afterwards either (503): the page must not offer a second sale on the old 3,800 shares. It says
    // that the result is being confirmed, keeps every action off, and reads the session again after
    // a second; that read lands the 1,900 shares the server holds, and the game goes on from there.
    void aFailedReadHoldsTheGameUntilTheSessionIsRead() {
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(R"({"qty": 3800, "sellable": 3800})")));
        _transport->on("GET", kSession, FakeAnswer::raw(503, kGatewayPage));
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(R"({"qty": 1900, "sellable": 1900})")));
        _transport->on("POST", kSession + "/order", FakeAnswer::raw(504, kGatewayPage));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        QVERIFY(statTexts(page).contains(QStringLiteral("3800 股")));
        QVERIFY(!shownByKey(page, QStringLiteral("confirming-banner")));

        QTest::mouseClick(shownButton(page, "order-sell"), Qt::LeftButton);
        settle();
        QCOMPARE(_transport->count("POST", kSession + "/order"), 1);
        QCOMPARE(_transport->count("GET", kSession), 2);
        QVERIFY(statTexts(page).contains(QStringLiteral("3800 股")));
        for (const char* key :
             {"order-buy", "order-sell", "btn-next-bar", "btn-step5", "btn-settle-early", "btn-new-game"}) {
            QVERIFY2(shownButton(page, key), key);
            QVERIFY2(!enabled(page, key), key);
        }
        QVERIFY(shownByKey(page, QStringLiteral("confirming-banner")));
        QCOMPARE(findByKey<VlTextLabel>(page, QStringLiteral("confirming-text"))->text(),
                 QStringLiteral("刚才那一步的结果还在确认 —— 查到服务端这一局的盘面之前，先不能操作"));
        // Neither the keys nor a second press reach the server.
        QTest::keyClick(page, Qt::Key_S);
        QTest::keyClick(page, Qt::Key_H);
        settle();
        QCOMPARE(_transport->count("POST", kSession + "/order"), 1);
        QCOMPARE(_transport->count("POST", kSession + "/step"), 0);

        _clock->advance(999);
        settle();
        QCOMPARE(_transport->count("GET", kSession), 2);
        _clock->advance(1);
        settle();
        QCOMPARE(_transport->count("GET", kSession), 3);
        QVERIFY(!shownByKey(page, QStringLiteral("confirming-banner")));
        QVERIFY(statTexts(page).contains(QStringLiteral("1900 股")));
        QVERIFY(!statTexts(page).contains(QStringLiteral("3800 股")));
        for (const char* key : {"order-buy", "order-sell", "btn-next-bar", "btn-step5", "btn-new-game"})
            QVERIFY2(enabled(page, key), key);
        // Once read, the trainee is told what became of the sale, and is not asked to sell again.
        QCOMPARE(snackText(page), QStringLiteral("服务器没有正常答复（504） —— 这笔卖出已经成交"));
    }

    // While the result of a sale is confirmed, nothing on the page opens another game: today's
    // question in the header takes no click until the sale's result is read and shown.
    void nothingOpensAnotherGameWhileTheResultIsConfirmed() {
        _transport->on("GET", "/api/train/daily",
                       FakeAnswer::data(Json{{"mode", "blind_a"}, {"mode_label", "双盲"}, {"played", false}}));
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(R"({"qty": 3800, "sellable": 3800})")));
        _transport->on("GET", kSession, FakeAnswer::raw(503, kGatewayPage));
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(R"({"qty": 3800, "sellable": 3800})")));
        _transport->on("POST", kSession + "/order", FakeAnswer::fail(TransportFailure::connectionError));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        QWidget* daily = shownWidget(page, "training-daily-todo");
        QVERIFY(daily && daily->isEnabled());

        QTest::mouseClick(shownButton(page, "order-sell"), Qt::LeftButton);
        settle();
        QVERIFY(shownByKey(page, QStringLiteral("confirming-banner")));
        const QString here = vlRouter().currentLocation();
        daily = shownWidget(page, "training-daily-todo");
        QVERIFY(daily && !daily->isEnabled());
        QTest::mouseClick(daily, Qt::LeftButton);
        settle();
        QCOMPARE(vlRouter().currentLocation(), here);

        _clock->advance(1000);
        settle();
        QVERIFY(!shownByKey(page, QStringLiteral("confirming-banner")));
        QCOMPARE(snackText(page), QStringLiteral("网络断了一下 —— 这笔卖出没有成交"));
        daily = shownWidget(page, "training-daily-todo");
        QVERIFY(daily && daily->isEnabled());
        QTest::mouseClick(daily, Qt::LeftButton);
        settle();
        QVERIFY(vlRouter().currentLocation() != here);
    }

    // In a narrow window today's question opens from anywhere in a 44 px high area around its chip,
    // also a little above the chip itself; a push, so that back returns to this game.
    void todaysQuestionOpensFromAFingersReach() {
        _transport->on("GET", "/api/train/daily",
                       FakeAnswer::data(Json{{"mode", "blind_b"}, {"mode_label", "双盲"}, {"played", false}}));
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson()));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), {700, 860});
        QWidget* chip = shownWidget(page, "training-daily-todo");
        QVERIFY(chip);
        QWidget* under = page->childAt(chip->mapTo(page, QPoint(chip->width() / 2, -4)));
        QVERIFY(under);
        QVERIFY(under->height() >= 44);
        const QString here = vlRouter().currentLocation();
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(page, chip->mapTo(page, QPoint(chip->width() / 2, -4))));
        settle();
        QVERIFY(vlRouter().currentLocation().contains(QStringLiteral("daily=1")));
        vlRouter().pop();
        settle();
        QCOMPARE(vlRouter().currentLocation(), here);
    }

    // Today's question in the header is a control at every width: Tab reaches it, it reads its
    // words to assistive technology, and Enter or Space opens the question (a push). Focused by a
    // click instead, it leaves Space to the game, which steps.
    void todaysQuestionOpensFromTheKeyboard_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("byTab");
        for (const int width : {1360, 1000, 700}) {
            QTest::addRow("%d, Enter", width) << width << int(Qt::Key_Return) << true;
            QTest::addRow("%d, Space", width) << width << int(Qt::Key_Space) << true;
        }
        QTest::addRow("1360, Space after a click") << 1360 << int(Qt::Key_Space) << false;
    }
    void todaysQuestionOpensFromTheKeyboard() {
        QFETCH(int, width);
        QFETCH(int, key);
        QFETCH(bool, byTab);
        _transport->on("GET", "/api/train/daily",
                       FakeAnswer::data(Json{{"mode", "blind_b"}, {"mode_label", "双盲"}, {"played", false}}));
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson()));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), {width, 860});
        QWidget* chip = shownWidget(page, "training-daily-todo");
        QVERIFY(chip);
        // The pill, or the tap area right around it.
        QWidget* control = chip->focusPolicy() & Qt::TabFocus ? chip : chip->parentWidget();
        QVERIFY2(control->focusPolicy() & Qt::TabFocus, "Tab never reaches today's question");
        QVERIFY(control->height() <= 44);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("今天的一题 →"));
        page->window()->activateWindow();
        control->setFocus(byTab ? Qt::TabFocusReason : Qt::MouseFocusReason);
        QVERIFY(control->hasFocus());
        const QString here = vlRouter().currentLocation();
        QTest::keyClick(control, Qt::Key(key));
        settle();
        if (!byTab) {
            QCOMPARE(vlRouter().currentLocation(), here);
            QCOMPARE(_transport->count("POST", kSession + "/step"), 1);
            return;
        }
        QVERIFY(vlRouter().currentLocation().contains(QStringLiteral("daily=1")));
        vlRouter().pop();
        settle();
        QCOMPARE(vlRouter().currentLocation(), here);
    }

    // The server turns the sale's sign-in down (401) and the sign-in cannot be renewed, the renewal
    // being answered 503 or 429: nothing was carried out. The page says so, reads nothing, keeps the
    // game playable and offers to send the sale again; the retry sells once.
    void aSignInThatCannotBeRenewedSendsNothingAndOffersARetry_data() {
        QTest::addColumn<int>("renewal");
        QTest::newRow("renewal 503") << 503;
        QTest::newRow("renewal 429") << 429;
    }
    void aSignInThatCannotBeRenewedSendsNothingAndOffersARetry() {
        QFETCH(int, renewal);
        auto store = std::make_shared<TokenStore>(std::make_shared<FakeSecureStore>());
        probe(store->replaceIdentity(makeToken(1e10), QStringLiteral("r1")));
        settle();
        auto refresh = std::make_shared<TokenRefreshClient>(ApiConfig{QStringLiteral("http://api.test/vl")}, _transport);
        ApiClient::Setup setup{ApiConfig{QStringLiteral("http://api.test/vl")},
                               [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); },
                               [store] { return store->accessToken(); },
                               [store] { return store->revision(); },
                               [store, refresh] { return renewOrRefresh(store, refresh); },
                               [] { return signOutNoted(); },
                               _transport};
        _container->overrideWithValue(trainRepositoryProvider,
                                      std::make_shared<TrainRepository>(std::make_shared<ApiClient>(setup)));
        _transport->on("POST", "/api/auth/wechat/refresh", FakeAnswer::json(renewal, Json{{"detail", "稍后再试"}}));
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(R"({"qty": 3800, "sellable": 3800})")));
        _transport->on("GET", kSession, FakeAnswer::json(401, Json{{"detail", "未登录"}}));
        _transport->on("POST", kSession + "/order", FakeAnswer::json(401, Json{{"detail", "未登录"}}));
        _transport->on("POST", kSession + "/order", FakeAnswer::data(sessionJson(R"({"qty": 1900, "sellable": 1900})")));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        QVERIFY(statTexts(page).contains(QStringLiteral("3800 股")));

        QTest::mouseClick(shownButton(page, "order-sell"), Qt::LeftButton);
        settle();
        QCOMPARE(_transport->count("POST", kSession + "/order"), 1);
        QCOMPARE(_transport->count("POST", "/api/auth/wechat/refresh"), 1);
        QCOMPARE(_transport->count("GET", kSession), 1);  // nothing to confirm
        QVERIFY(!shownByKey(page, QStringLiteral("confirming-banner")));
        QVERIFY(!shownByKey(page, QStringLiteral("training-login")));
        QCOMPARE(snackText(page), QStringLiteral("登录没能续期 —— 这一步没有执行，盘面没变"));
        QVERIFY(statTexts(page).contains(QStringLiteral("3800 股")));
        QVERIFY(enabled(page, "order-sell"));
        QCOMPARE(store->accessToken(), std::optional<QString>(makeToken(1e10)));  // still signed in

        QWidget* bar = VlSnackbarHost::of(page)->currentBar();
        auto* retry = bar->findChild<QAbstractButton*>(QStringLiteral("vl-snackbar-action"));
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("重试"));
        QTest::mouseClick(retry, Qt::LeftButton);
        settle();
        QCOMPARE(_transport->count("POST", kSession + "/order"), 2);
        QVERIFY(statTexts(page).contains(QStringLiteral("1900 股")));
        QVERIFY(!snackText(page).contains(QStringLiteral("登录没能续期")));
        QCOMPARE(_signOuts, 0);
    }

    // The retry asks at once, without waiting for the next try; a read that fails again leaves the
    // game held and the next try comes later.
    void theRetryReadsTheSessionAtOnce() {
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(R"({"qty": 3800, "sellable": 3800})")));
        _transport->on("GET", kSession, FakeAnswer::raw(503, kGatewayPage));
        _transport->on("GET", kSession, FakeAnswer::raw(502, kGatewayPage));
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(R"({"qty": 1900, "sellable": 1900})")));
        _transport->on("POST", kSession + "/order", FakeAnswer::raw(504, kGatewayPage));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        QTest::mouseClick(shownButton(page, "order-sell"), Qt::LeftButton);
        settle();
        QCOMPARE(_transport->count("GET", kSession), 2);
        QVERIFY(shownButton(page, "confirming-retry"));

        QTest::mouseClick(shownButton(page, "confirming-retry"), Qt::LeftButton);
        settle();
        QCOMPARE(_transport->count("GET", kSession), 3);  // answered 502
        QVERIFY(shownByKey(page, QStringLiteral("confirming-banner")));
        QVERIFY(!enabled(page, "order-sell"));

        QTest::mouseClick(shownButton(page, "confirming-retry"), Qt::LeftButton);
        settle();
        QCOMPARE(_transport->count("GET", kSession), 4);
        QVERIFY(!shownByKey(page, QStringLiteral("confirming-banner")));
        QVERIFY(statTexts(page).contains(QStringLiteral("1900 股")));
        QVERIFY(enabled(page, "order-sell"));
    }

    // A press whose answer is lost (the line dropped, or a gateway's 504, after the server acted or
    // not) is told by what the session read again holds, the finish of the last bar included: never
    // "try again" for a game the server settled. The words stay until the trainee dismisses them,
    // however long they look away, and each press went out once.
    void whatBecameOfAPressStaysUntilDismissed_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("dropped");  // else a 504
        QTest::addColumn<bool>("readFailsOnce");
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("heldBars");
        QTest::addColumn<QString>("said");
        const QString flat = QStringLiteral(R"({"qty": 0})");
        const QString holding = QStringLiteral(R"({"qty": 3800, "sellable": 3800})");
        const QString lastBar = QStringLiteral(R"({"cursor": 3, "total_bars": 3})");
        const QString settled = QStringLiteral(
            R"({"cursor": 3, "total_bars": 3, "status": "finished", "ts_code": "600000.SH", "name": "浦发银行"})");
        QTest::newRow("buy dropped, filled")
            << flat << "order-buy" << "/order" << true << false << QStringLiteral(R"({"qty": 1000, "sellable": 0})")
            << 3 << QStringLiteral("网络断了一下 —— 这笔买入已经成交");
        QTest::newRow("sell 504, not filled")
            << holding << "order-sell" << "/order" << false << false << holding << 3
            << QStringLiteral("服务器没有正常答复（504） —— 这笔卖出没有成交");
        QTest::newRow("sell 504, filled, read after a wait")
            << holding << "order-sell" << "/order" << false << true << QStringLiteral(R"({"qty": 1900, "sellable": 1900})")
            << 3 << QStringLiteral("服务器没有正常答复（504） —— 这笔卖出已经成交");
        QTest::newRow("step dropped, stepped")
            << flat << "btn-next-bar" << "/step" << true << false << QStringLiteral(R"({"cursor": 3})") << 4
            << QStringLiteral("网络断了一下 —— 已经往后走了 1 根");
        QTest::newRow("+5 504, stepped") << flat << "btn-step5" << "/step" << false << false
                                         << QStringLiteral(R"({"cursor": 7})") << 8
                                         << QStringLiteral("服务器没有正常答复（504） —— 已经往后走了 5 根");
        QTest::newRow("finish dropped, settled") << lastBar << "btn-next-bar" << "/finish" << true << false << settled << 3
                                                 << QStringLiteral("网络断了一下 —— 这一局已经结算");
        QTest::newRow("finish 504, settled") << lastBar << "btn-next-bar" << "/finish" << false << false << settled << 3
                                             << QStringLiteral("服务器没有正常答复（504） —— 这一局已经结算");
        QTest::newRow("finish dropped, settled, read after a wait")
            << lastBar << "btn-next-bar" << "/finish" << true << true << settled << 3
            << QStringLiteral("网络断了一下 —— 这一局已经结算");
        QTest::newRow("finish 504, not settled") << lastBar << "btn-next-bar" << "/finish" << false << false << lastBar << 3
                                                 << QStringLiteral("服务器没有正常答复（504） —— 这一局没有结算，可以再点结算");
    }
    void whatBecameOfAPressStaysUntilDismissed() {
        QFETCH(QString, before);
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(bool, dropped);
        QFETCH(bool, readFailsOnce);
        QFETCH(QString, held);
        QFETCH(int, heldBars);
        QFETCH(QString, said);
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(before.toUtf8().constData())));
        if (readFailsOnce) _transport->on("GET", kSession, FakeAnswer::raw(503, kGatewayPage));
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(held.toUtf8().constData(), heldBars)));
        _transport->on("POST", kSession + path,
                       dropped ? FakeAnswer::fail(TransportFailure::connectionError) : FakeAnswer::raw(504, kGatewayPage));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        QTest::mouseClick(shownButton(page, button.toLatin1().constData()), Qt::LeftButton);
        settle();
        if (readFailsOnce) {
            QVERIFY(shownByKey(page, QStringLiteral("confirming-banner")));
            _clock->advance(1000);
            settle();
        }
        QCOMPARE(_transport->count("POST", kSession + path), 1);
        QCOMPARE(snackText(page), said);

        _clock->advance(10 * 60 * 1000);  // the trainee looked away
        settle();
        QCOMPARE(snackText(page), said);
        QCOMPARE(_transport->count("POST", kSession + path), 1);
        QWidget* bar = VlSnackbarHost::of(page)->currentBar();
        QVERIFY(bar);
        auto* dismiss = bar->findChild<QAbstractButton*>(QStringLiteral("vl-snackbar-action"));
        QVERIFY(dismiss);
        QCOMPARE(dismiss->text(), QStringLiteral("知道了"));
        QTest::mouseClick(dismiss, Qt::LeftButton);
        settle();
        QVERIFY(!VlSnackbarHost::of(page)->isShowing());
    }

    // Every press that opens a game, its answer lost (the line dropped, or a gateway's 504) before or
    // after the server acted, with or without an unfinished game of that mode already on the server,
    // that game the newest or with another game opened after it: the page shows the game the server
    // holds and says what happened, and the words stay until dismissed; never "try again" for a game
    // that was opened, and one creation for one press. A game that was there before the press was
    // not opened by it, whichever game the server pointed to before: the page says so, and takes it
    // up only for today's question, whose game it is. The first game of a page stands for a practice
    // card, today's question and a lesson's practice, which all open the page that way.
    void aPressThatOpensAGameSaysWhatTheServerHolds_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("before");  // s1 as the page opens it
        QTest::addColumn<QString>("button");  // "" for the page's own first game
        QTest::addColumn<QString>("creation");
        QTest::addColumn<bool>("dropped");  // else a 504
        QTest::addColumn<bool>("acted");
        // An unfinished game of that mode, s0, on the server before the press: "" none, "newest", or
        // "older" (s3, of another mode, opened after it, is the one the server points to)
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("shown");  // the game shown afterwards ("" the error card)
        QTest::addColumn<QString>("said");
        const QString played = QStringLiteral(R"({"cursor": 5, "played_bars": 4})");
        const QString finished = QStringLiteral(R"({"status": "finished"})");
        const QString sessions = QStringLiteral("/api/train/sessions");
        const QString reset = QStringLiteral("网络断了一下 —— "), gateway = QStringLiteral("服务器没有正常答复（504） —— ");
        const QString card = QStringLiteral("/training?mode=blind_a&new=1"), lesson = QStringLiteral("/training?mode=blind_a&new=1&lesson=l1");
        const QString daily = QStringLiteral("/training?daily=1"), s1 = QStringLiteral("/training?session=s1");
        const QString replay = sessions + "/s1/replay";
        for (const QString& earlier : {QString(), QStringLiteral("newest"), QStringLiteral("older")}) {
            const QByteArray with = earlier.isEmpty() ? QByteArray() : ", an earlier game there, " + earlier.toUtf8();
            // Only a game of the mode the server points to is seen: an older one is not told of.
            const bool seen = earlier == u"newest";
            QTest::addRow("practice card, dropped, opened%s", with.constData())
                << card << "" << "" << sessions << true << true << earlier << "s2" << reset + "这一局已经开好";
            QTest::addRow("practice card, 504, not opened%s", with.constData())
                << card << "" << "" << sessions << false << false << earlier << ""
                << gateway + (seen ? "这一局没开成，没打完的那一局是之前的，可以再试一次" : "这一局没开成，可以再试一次");
            QTest::addRow("lesson's practice, dropped, not opened%s", with.constData())
                << lesson << "" << "" << sessions << true << false << earlier << ""
                << reset + (seen ? "这一局没开成，没打完的那一局是之前的，可以再试一次" : "这一局没开成，可以再试一次");
            QTest::addRow("换一局 in play, 504, opened%s", with.constData())
                << s1 << played << "btn-new-game" << sessions << false << true << earlier << "s2" << gateway + "新的一局已经开好";
            QTest::addRow("换一局 in play, dropped, not opened%s", with.constData())
                << s1 << played << "btn-new-game" << sessions << true << false << earlier << "s1"
                << reset + "上一局已经结算，新的一局没开成";
            QTest::addRow("换一局 at the end, dropped, opened%s", with.constData())
                << s1 << finished << "btn-finished-new" << sessions << true << true << earlier << "s2" << reset + "新的一局已经开好";
            QTest::addRow("重打这一局, 504, opened%s", with.constData())
                << s1 << finished << "btn-finished-replay" << replay << false << true << earlier << "s2" << gateway + "重打的这一局已经开好";
            QTest::addRow("重打这一局, dropped, not opened%s", with.constData())
                << s1 << finished << "btn-finished-replay" << replay << true << false << earlier << "s1"
                << reset + (seen ? "重打的这一局没开成，没打完的那一局是之前的，可以再试一次" : "重打的这一局没开成，可以再试一次");
        }
        QTest::newRow("today's question, 504, opened") << daily << "" << "" << sessions << false << true << QString() << "s2"
                                                       << gateway + "这一局已经开好";
        QTest::newRow("today's question, dropped, not opened") << daily << "" << "" << sessions << true << false << QString() << ""
                                                               << reset + "这一局没开成，可以再试一次";
        // The day has one question: its game, there already, is the one the press opens again, and
        // the server points to it once it has.
        QTest::newRow("today's question, 504, its game there before") << daily << "" << "" << sessions << false << false << "newest"
                                                                      << "s0" << gateway + "今天这一局之前就开好了，接着打";
        QTest::newRow("today's question, dropped, its game there before, another game newer")
            << daily << "" << "" << sessions << true << false << "older" << "s0" << reset + "今天这一局之前就开好了，接着打";
    }
    void aPressThatOpensAGameSaysWhatTheServerHolds() {
        QFETCH(QString, location);
        QFETCH(QString, before);
        QFETCH(QString, button);
        QFETCH(QString, creation);
        QFETCH(bool, dropped);
        QFETCH(bool, acted);
        QFETCH(QString, earlier);
        QFETCH(QString, shown);
        QFETCH(QString, said);
        const bool daily = location.contains(u"daily");
        const bool replay = creation.endsWith(u"/replay");
        Json opened = sessionJson(R"({"session_id": "s2", "cursor": 0, "played_bars": 0})", 1);
        opened["daily"] = daily;
        if (replay) opened["replay_of"] = "s1";
        Json old = sessionJson(R"({"session_id": "s0", "cursor": 9, "played_bars": 8})", 10);
        old["daily"] = daily;
        if (replay) old["replay_of"] = "s1";
        const Json newer = sessionJson(R"({"session_id": "s3", "mode": "blind_b", "cursor": 4, "played_bars": 3})", 5);
        if (!button.isEmpty()) {
            _transport->on("GET", kSession, FakeAnswer::data(sessionJson(before.toUtf8().constData(), 6)));
            _transport->on("POST", kSession + "/finish", FakeAnswer::data(sessionJson(R"({"status": "finished"})", 6)));
            _transport->on("GET", kSession, FakeAnswer::data(sessionJson(R"({"status": "finished"})", 6)));
        }
        _transport->on("POST", creation,
                       dropped ? FakeAnswer::fail(TransportFailure::connectionError) : FakeAnswer::raw(504, kGatewayPage));
        const auto pointerTo = [](const char* id) { return Json{{"session_id", id}, {"mode", "blind_a"}, {"cursor", 0}, {"total_bars", 60}}; };
        const Json held = earlier == u"newest" ? pointerTo("s0") : earlier == u"older" ? pointerTo("s3") : Json();
        // Today's question taken up again is the game the server points to.
        const Json after = acted ? pointerTo("s2") : daily && !earlier.isEmpty() ? pointerTo("s0") : held;
        _transport->on("GET", QStringLiteral("/api/train/active-session"), FakeAnswer::data(Json{{"session", held}}));
        _transport->on("GET", QStringLiteral("/api/train/active-session"), FakeAnswer::data(Json{{"session", after}}));
        // With no earlier game the server's list holds no unfinished one either: a press that takes
        // up today's question looks there once the pointer shows nothing.
        if (earlier.isEmpty()) _transport->on("GET", QStringLiteral("/api/train/history"), FakeAnswer::data(Json{{"items", Json::array()}}));
        _transport->on("GET", QStringLiteral("/api/train/sessions/s2"), FakeAnswer::data(opened));
        _transport->on("GET", QStringLiteral("/api/train/sessions/s0"), FakeAnswer::data(old));
        _transport->on("GET", QStringLiteral("/api/train/sessions/s3"), FakeAnswer::data(newer));
        TrainingPage* page = open(location);
        if (!button.isEmpty()) {
            _clock->advance(600);  // the game read a moment first: a finished one's buttons wait that long
            QTest::mouseClick(shownButton(page, button.toLatin1().constData()), Qt::LeftButton);
            settle();
        }
        settle();
        QCOMPARE(_transport->count("POST", creation), 1);
        const SessionUiState& s = page->host().state();
        QVERIFY(!s.busy && !s.confirming);
        QCOMPARE(s.view ? s.view->sessionId : QString(), shown);
        if (shown.isEmpty()) {
            QVERIFY(shownWidget(page, "training-error"));
            QCOMPARE(static_cast<VlTextLabel*>(shownWidget(page, "training-error"))->text(), said);
            QVERIFY(shownButton(page, "training-retry"));
            return;
        }
        QCOMPARE(snackText(page), said);
        _clock->advance(10 * 60 * 1000);
        settle();
        QCOMPARE(snackText(page), said);
        QCOMPARE(_transport->count("POST", creation), 1);
    }

    // The trainee leaves a game (the navigation rail opens another page, and the game's page goes)
    // while the result of a press is still being confirmed: the app reads the session on, and says
    // what became of the press over whatever page is shown by then, until dismissed.
    void aGameLeftUnconfirmedIsToldWhenKnown_data() {
        QTest::addColumn<bool>("covered");  // another page over the game's, else in its place
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("failedReads");  // after leaving
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("heldBars");
        QTest::addColumn<QString>("said");
        QTest::newRow("buy filled") << false << "order-buy" << "/order" << 0 << QStringLiteral(R"({"qty": 1000, "sellable": 0})") << 3
                                    << QStringLiteral("刚才离开的那一局 —— 这笔买入已经成交");
        QTest::newRow("buy not filled, server down a while")
            << false << "order-buy" << "/order" << 3 << QStringLiteral(R"({"qty": 0})") << 3
            << QStringLiteral("刚才离开的那一局 —— 这笔买入没有成交");
        QTest::newRow("step carried out") << false << "btn-next-bar" << "/step" << 1 << QStringLiteral(R"({"cursor": 3})")
                                          << 4 << QStringLiteral("刚才离开的那一局 —— 已经往后走了 1 根");
        QTest::newRow("buy filled, game covered")
            << true << "order-buy" << "/order" << 1 << QStringLiteral(R"({"qty": 1000, "sellable": 0})") << 3
            << QStringLiteral("刚才离开的那一局 —— 这笔买入已经成交");
    }
    void aGameLeftUnconfirmedIsToldWhenKnown() {
        QFETCH(bool, covered);
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(int, failedReads);
        QFETCH(QString, held);
        QFETCH(int, heldBars);
        QFETCH(QString, said);
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(R"({"qty": 0})")));
        _transport->on("GET", kSession, FakeAnswer::raw(503, kGatewayPage));
        for (int i = 0; i < failedReads; ++i) _transport->on("GET", kSession, FakeAnswer::raw(502, kGatewayPage));
        _transport->on("GET", kSession, FakeAnswer::data(sessionJson(held.toUtf8().constData(), heldBars)));
        _transport->on("POST", kSession + path, FakeAnswer::fail(TransportFailure::connectionError));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        Subscription told = listenLeftGames(_window.get());
        QTest::mouseClick(shownButton(page, button.toLatin1().constData()), Qt::LeftButton);
        settle();
        QVERIFY(shownByKey(page, QStringLiteral("confirming-banner")));
        QCOMPARE(_transport->count("GET", kSession), 2);

        if (covered) page->hide();
        else delete page;
        settle();
        auto* other = new QWidget(_window.get());
        other->resize(_window->size());
        other->show();
        for (int wait = 1000, read = 0; read <= failedReads; wait = std::min(wait * 2, 30000), ++read) {
            QVERIFY(VlSnackbarHost::of(other)->currentMessage() != said);
            _clock->advance(wait);
            settle();
            QCOMPARE(_transport->count("GET", kSession), 3 + read);
        }
        _clock->advance(2000);  // the notice of the press going out has had its time
        settle();
        QCOMPARE(VlSnackbarHost::of(other)->currentMessage(), said);
        _clock->advance(10 * 60 * 1000);
        settle();
        QCOMPARE(VlSnackbarHost::of(other)->currentMessage(), said);
        QCOMPARE(_transport->count("GET", kSession), 3 + failedReads);  // read until known, then no more
        QCOMPARE(_transport->count("POST", kSession + path), 1);

        if (covered) {  // back on the game the words are about: they stay
            delete other;
            page->show();
            settle();
            QCOMPARE(VlSnackbarHost::of(page)->currentMessage(), said);
            page->hide();
        }
        // Another game's page opens: the words would read as about its game, and go.
        _transport->on("GET", QStringLiteral("/api/train/sessions/s2"), FakeAnswer::data(sessionJson(R"({"session_id": "s2"})")));
        auto* next = new TrainingPage(TrainingArgs::fromQuery(VlLocation::parse(QStringLiteral("/training?session=s2")).query),
                                      _window.get());
        next->resize(_window->size());
        next->show();
        settle();
        QVERIFY(VlSnackbarHost::of(next)->currentMessage() != said);
    }

    // The not-found page's two buttons stand in a centred wrap: side by side 12 px apart where
    // they fit, the second under the first, 8 px below, where they do not.
    void theNotFoundButtonsWrapCentred_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("1360 wide") << 1360 << false;
        QTest::newRow("700 wide") << 700 << false;
        QTest::newRow("too narrow for both") << 150 << true;
    }
    void theNotFoundButtonsWrapCentred() {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        _transport->on("GET", kSession, FakeAnswer::json(404, Json{{"detail", "没有这一局"}}));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), {width, 860});
        QVERIFY(shownByKey(page, QStringLiteral("session-not-found")));
        auto* fresh = page->findChild<QWidget*>(QStringLiteral("session-not-found-new"));
        auto* home = page->findChild<QWidget*>(QStringLiteral("session-not-found-home"));
        QVERIFY(fresh && home && fresh->isVisible() && home->isVisible());
        const QRect a(fresh->mapTo(page, QPoint()), fresh->size());
        const QRect b(home->mapTo(page, QPoint()), home->size());
        const qreal middle = page->width() / 2.0;
        if (stacked) {
            QCOMPARE(b.top() - (a.bottom() + 1), 8);
            QVERIFY2(qAbs((a.left() + a.right() + 1) / 2.0 - middle) <= 1, qPrintable(QString::number(a.left())));
            QVERIFY2(qAbs((b.left() + b.right() + 1) / 2.0 - middle) <= 1, qPrintable(QString::number(b.left())));
        } else {
            QCOMPARE(a.top(), b.top());
            QCOMPARE(b.left() - (a.right() + 1), 12);
            QVERIFY2(qAbs((a.left() + b.right() + 1) / 2.0 - middle) <= 1, qPrintable(QString::number(a.left())));
        }
    }

    // An answer with figures no game can hold shows the page's error card, never the figures.
    void aSessionNoGameCanHoldShowsTheErrorCard() {
        _transport->on(
            "GET", kSession,
            FakeAnswer::data(sessionJson(R"({"cursor": -5, "total_bars": -5, "qty": -5, "sellable": -5})")));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        QVERIFY(shownByKey(page, QStringLiteral("training-error")));
        QVERIFY(shownByKey(page, QStringLiteral("training-retry")));
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("game-body")));
    }
};

QTEST_MAIN(TrainingPageCore)
#include "test_training_page_core.moc"
