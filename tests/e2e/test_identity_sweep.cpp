// Nothing of one account reaches the next one signed in on the same machine. Account A works with
// its own data on every page the router knows, in a game, under a sheet or a lasting notice; then
// it signs out and account B signs in (its reads failing, or answering). Every visible text and
// accessible name B then meets is read, and none may be A's (its game ids, instruments, strategy
// and report names, nickname, the results of its games); no request after the change may carry
// one of A's ids (a game, a strategy, a saved report, a backtest job), and nothing A opened may
// still stand. The stub server gives each account a world of its own, so whatever of A's stays is
// plainly A's. An expiry keeps the open game for the same account signing in again, and for no one
// else (test_identity_sweep_expiry.cpp holds the rest of what an expiry keeps). A guest's games go
// with the guest into the account it signs in as.

#include <QtTest>

#include "core/async/fire_and_forget.h"
#include "design/nav/vl_sign_in.h"
#include "e2e/confirming_opener.h"
#include "e2e/identity_sweep.h"
#include "features/auth/state/wechat_login_controller.h"

using namespace vl;
using namespace vl::test::identity;

Q_DECLARE_METATYPE(vl::test::identity::Reads)
Q_DECLARE_METATYPE(vl::VlRouteId)

class IdentitySweep : public test::IdentitySweepDriver {
    Q_OBJECT

    test::ConfirmingOpener _opener;
    UrlOpener* _previousOpener = nullptr;

private slots:
    void initTestCase() {
        _previousOpener = UrlOpener::setCurrent(&_opener);
        startSweep();
    }
    void cleanupTestCase() {
        stopSweep();
        UrlOpener::setCurrent(_previousOpener);
    }
    // Each row starts on a stub that forgot every game: A's world comes back the same, as it is
    // derived from A's name, and A asks first, so its saved report and job keep their ids.
    void init() { startRow(); }

    // Every page the router knows, opened by A with its own data, then B signed in over it.
    void everyPage_data() {
        QTest::addColumn<VlRouteId>("route");
        QTest::addColumn<Reads>("reads");
        for (const VlRouteEntry& route : vlRoutes()) {
            QTest::addRow("%s, B's reads answering", qPrintable(route.pattern)) << route.id << Reads::answering;
            QTest::addRow("%s, B's reads failing", qPrintable(route.pattern)) << route.id << Reads::failing;
        }
    }
    void everyPage() {
        QFETCH(VlRouteId, route);
        QFETCH(Reads, reads);
        router().go(locationOfA(route));
        turn();
        if (route == VlRouteId::backtest) {
            click(QStringLiteral("bt-run"));
            QVERIFY(settle([&] { return countOf(QStringLiteral("POST"), QStringLiteral("/api/train/backtest")) == 1; }));
            // The job's id shows in its first poll.
            QVERIFY(settle([&] {
                _clock->advance(500);
                for (const test::StubRequest& r : _stub.requests())
                    if (r.method == u"GET" && r.path.startsWith(QStringLiteral("/api/train/backtest/"))) _jobOfA = r.path.section(u'/', -1);
                return !_jobOfA.isEmpty();
            }));
            turn();
        }
        changeToB(reads);
        pressOnAsB({QStringLiteral("bt-save"), QStringLiteral("strategy-detail-train"), QStringLiteral("prep-start")});
        const QStringList left = leftOfA();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
    }

    // A's game in play, with a bar played and a position: B neither sees it nor plays it.
    void theGameInPlay_data() {
        QTest::addColumn<Reads>("reads");
        QTest::newRow("B's reads answering") << Reads::answering;
        QTest::newRow("B's reads failing") << Reads::failing;
    }
    void theGameInPlay() {
        QFETCH(Reads, reads);
        playAsA();
        changeToB(reads);
        const std::optional<SessionView> shown = gameShown();
        QVERIFY2(!shown || shown->sessionId != _gameOfA, "A's game is still on screen");
        pressOnAsB({QStringLiteral("btn-next-bar"), QStringLiteral("order-sell")});
        const QStringList left = leftOfA();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
    }

    // The notices that stay until dismissed: none of A's stands once B has signed in.
    void everyLastingNotice_data() {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<Reads>("reads");
        for (const char* notice : {"left game", "the game's outcome", "expiry"}) {
            QTest::addRow("%s, B's reads answering", notice) << QString::fromLatin1(notice) << Reads::answering;
            QTest::addRow("%s, B's reads failing", notice) << QString::fromLatin1(notice) << Reads::failing;
        }
    }
    void everyLastingNotice() {
        QFETCH(QString, notice);
        QFETCH(Reads, reads);
        if (notice == u"left game") {
            // The buy went out, its answer was lost, and A left the game for the lobby.
            playAsA();
            router().go(QStringLiteral("/practice"));
            turn();
            appContainer().notifier(leftGamesProvider).follow(_gameOfA, SessionPress{SessionPress::Kind::order, FillSide::buy}, *_beforeBuy, 0);
            QVERIFY(settle([&] { return snackbars()->isShowing() && snackbars()->currentBar()->objectName() == kLeftGameNoticeKey; }));
        } else if (notice == u"the game's outcome") {
            openGameAsA();
            _relay->dropAnswerOf(QStringLiteral("/api/train/sessions/%1/order").arg(_gameOfA));
            click(QStringLiteral("order-buy"));
            QVERIFY(settle([&] { return snackbars()->isShowing() && snackbars()->currentBar()->objectName() == u"training-snack"; }));
        } else {
            playAsA();
            router().go(QStringLiteral("/practice"));
            turn();
            expire();
            QVERIFY(settle([&] { return snackbars()->isShowing() && snackbars()->currentBar()->objectName() == kLoginExpiredKey; }));
        }
        const QString standing = snack();
        changeToB(reads, notice == u"expiry");
        QVERIFY2(!snackbars()->isShowing() || snack() != standing, qPrintable(standing + QStringLiteral(" still stands")));
        const QStringList left = leftOfA();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
    }

    // A's sign-in expires during a game. A signing in again goes on with it and the expiry notice
    // goes; another account signing in does not get it.
    void anExpiryDuringAGame_data() {
        QTest::addColumn<bool>("sameAccount");
        QTest::newRow("A signs in again") << true;
        QTest::newRow("B signs in") << false;
    }
    void anExpiryDuringAGame() {
        QFETCH(bool, sameAccount);
        playAsA();
        expire();
        QVERIFY2(gameShown() && gameShown()->sessionId == _gameOfA, "the game stays under its expiry notice");
        _changedAt = _stub.requests().size();
        if (sameAccount) {
            signInAs(kAccountA);
            QVERIFY2(gameShown() && gameShown()->sessionId == _gameOfA, "A's game goes on");
            QVERIFY(!snackbars()->isShowing() || snackbars()->currentBar()->objectName() != kLoginExpiredKey);
            click(QStringLiteral("btn-next-bar"));
            turn();
            QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions/%1/step").arg(_gameOfA)), 2);
            return;
        }
        changeToB(Reads::answering, true);
        const std::optional<SessionView> shown = gameShown();
        QVERIFY2(!shown || shown->sessionId != _gameOfA, "A's game is still on screen");
        pressOnAsB({QStringLiteral("btn-next-bar")});
        const QStringList left = leftOfA();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
    }

    // A guest's games go into the account it signs in as, whichever way it signs in: the server
    // moves them into A's world, the trainee is told so, and A's 记录 shows them.
    void aGuestsGamesGoIntoTheAccount_data() {
        QTest::addColumn<bool>("onThePage");
        QTest::newRow("on the sign-in page") << true;
        QTest::newRow("in the dialog over a page") << false;
    }
    void aGuestsGamesGoIntoTheAccount() {
        QFETCH(bool, onThePage);
        signOut();
        const QStringList games = playShortGames(3);
        _opener.account = kAccountA;
        const int confirmedBefore = _opener.confirmed;
        const auto ready = [&] {
            return settle([&] { return appContainer().read(wechatLoginControllerProvider).phase == LoginPhase::ready; });
        };
        if (onThePage) {
            router().go(QStringLiteral("/login?from=%2Fhistory"));
            QVERIFY(ready());
            click(QStringLiteral("login-wechat"));
        } else {
            router().go(QStringLiteral("/practice"));
            turn();
            fireAndForget(vlShowSignIn(page()), QStringLiteral("sign-in dialog"));
            QVERIFY(ready());
            click(QStringLiteral("login-open-wechat"));
        }
        QVERIFY(settle([&] { return _opener.confirmed > confirmedBefore; }));
        _clock->advance(WechatLoginController::kSlowPollMs);
        QVERIFY(settle([&] { return appContainer().read(authControllerProvider).status == AuthStatus::authenticated; }));
        QCOMPARE(appContainer().notifier(authControllerProvider).account(), kAccountA);
        QVERIFY(settle([&] { return countOf(QStringLiteral("POST"), QStringLiteral("/api/train/adopt")) == 1; }));
        QVERIFY2(settle([&] { return snack() == QStringLiteral("已把 3 局游客练习并进账号"); }), qPrintable(snack()));
        router().go(QStringLiteral("/history"));
        for (const QString& id : games) QVERIFY2(shown(QStringLiteral("record-") + id), qPrintable(id));
        const std::optional<Json> a = tokensOf(kAccountA);
        QVERIFY(a);
        QStringList ofA;
        for (const Json& row : askAs(*a, QStringLiteral("/api/train/history?limit=50")).value("items", Json::array()))
            ofA << text(row.value("session_id", Json()));
        for (const QString& id : games) QVERIFY2(ofA.contains(id), qPrintable(id));
    }
};

QTEST_MAIN(IdentitySweep)

#include "test_identity_sweep.moc"
