// What an expiry keeps for the same account signing in again, on the identity sweep's driver (see
// identity_sweep.h): the open game, a press in flight and an editor with its draft are there as
// they were; and an expiry met by any page's own read stands over that page as the notice, with
// 去登录 that brings the account back to the same address.

#include <QtTest>

#include "e2e/identity_sweep.h"

#include <algorithm>

using namespace vl;
using namespace vl::test::identity;

Q_DECLARE_METATYPE(vl::VlRouteId)

class IdentitySweepExpiry : public test::IdentitySweepDriver {
    Q_OBJECT

private slots:
    void initTestCase() { startSweep(); }
    void cleanupTestCase() { stopSweep(); }
    void init() { startRow(); }

    // The expiry met by each page's own first read: whatever page it is, the expiry notice with
    // 去登录 stands over it, the page stays at its address, and A signing in again is back on it.
    void anExpiryMetByARead_data() {
        QTest::addColumn<VlRouteId>("route");
        for (const VlRouteEntry& route : vlRoutes())
            if (route.id != VlRouteId::login) QTest::addRow("%s", qPrintable(route.pattern)) << route.id;
    }
    void anExpiryMetByARead() {
        QFETCH(VlRouteId, route);
        const QString location = locationOfA(route);
        // Nothing cures the refusal: the sign-in is gone for good.
        for (const char* renewal : {"/api/auth/wechat/vl-session/renew", "/api/auth/wechat/refresh"})
            QVERIFY(_stub.failNext(QString::fromLatin1(renewal), 401, "登录已过期", 10));
        QVERIFY(_stub.failNext(QStringLiteral("*"), 401, "登录已过期", 1, QStringLiteral("GET")));
        const qsizetype before = _stub.requests().size();
        router().go(location);
        turn();
        const auto reads = [&] {
            const QList<test::StubRequest> log = _stub.requests();
            return std::count_if(log.begin() + before, log.end(), [](const test::StubRequest& r) { return r.method == u"GET"; });
        };
        // A page whose reads were all kept from the page before asks nothing as it opens.
        if (reads() == 0) QSKIP("the page reads nothing of its own as it opens");
        QVERIFY2(settle([&] { return appContainer().read(authControllerProvider).status == AuthStatus::unauthenticated; }),
                 "no read met the expiry");
        turn();
        QVERIFY(settle([&] { return snackbars()->isShowing() && snackbars()->currentBar()->objectName() == kLoginExpiredKey; }));
        QCOMPARE(router().currentLocation(), location);
        QVERIFY(snackbars()->currentBar()->findChild<QAbstractButton*>(QStringLiteral("vl-snackbar-action")));
        signInAs(kAccountA);
        QCOMPARE(router().currentLocation(), location);
        QVERIFY(!snackbars()->isShowing() || snackbars()->currentBar()->objectName() != kLoginExpiredKey);
    }

    void anExpiryThenTheSameAccount_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a game") << "game";
        QTest::newRow("a press in flight") << "press";
        QTest::newRow("a sheet with a draft") << "sheet";
    }
    // What A had when its sign-in expired is there when A signs in again: the game going on without
    // its banner, the press in flight confirmed, the editor with its draft that then saves.
    void anExpiryThenTheSameAccount() {
        QFETCH(QString, what);
        const QString draftName = QStringLiteral("written before expiry");
        if (what == u"sheet") {
            router().go(locationOfA(VlRouteId::strategyDetail));
            click(QStringLiteral("strategy-detail-edit"));
            auto* name = qobject_cast<QLineEdit*>(waitFor(QStringLiteral("st-name")));
            QVERIFY(name);
            name->selectAll();
            QTest::keyClicks(name, draftName);
        } else if (what == u"press") {
            openGameAsA();
            // The buy's answer is lost and so is the read after it: the press is being confirmed.
            _relay->dropAnswerOf(QStringLiteral("/api/train/sessions/%1/order").arg(_gameOfA));
            QVERIFY(_stub.failNext(QStringLiteral("/api/train/sessions/") + _gameOfA, 503, "服务忙", 1, QStringLiteral("GET")));
            click(QStringLiteral("order-buy"));
            QVERIFY(settle([&] { return trainingPage() && trainingPage()->host().state().confirming; }));
        } else {
            playAsA();
        }
        const QString location = router().currentLocation();
        expire();
        QCOMPARE(router().currentLocation(), location);
        if (what == u"sheet") QCOMPARE(openSheets(), 1);
        if (what != u"sheet") {
            QVERIFY(shown(QStringLiteral("logged-out-banner")));
            QVERIFY(trainingPage()->host().state().view->sessionId == _gameOfA);
        }
        signInAs(kAccountA);
        QCOMPARE(router().currentLocation(), location);
        if (what == u"sheet") {
            auto* name = qobject_cast<QLineEdit*>(find(QStringLiteral("st-name")));
            QVERIFY(name);
            QCOMPARE(name->text(), draftName);
            const int patches = countOf(QStringLiteral("PATCH"), QStringLiteral("/api/train/strategies/") + _a.strategy);
            click(QStringLiteral("st-save"));
            QVERIFY(settle([&] { return openSheets() == 0; }));
            QCOMPARE(countOf(QStringLiteral("PATCH"), QStringLiteral("/api/train/strategies/") + _a.strategy), patches + 1);
            return;
        }
        QVERIFY(gone(QStringLiteral("logged-out-banner")));
        QVERIFY(settle([&] { return gameIdle() && !trainingPage()->host().state().confirming; }));
        QCOMPARE(gameShown()->sessionId, _gameOfA);
        if (what == u"press") QVERIFY(gameShown()->qty > 0);
        const int steps = countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions/%1/step").arg(_gameOfA));
        click(QStringLiteral("btn-next-bar"));
        QVERIFY(settle([&] { return countOf(QStringLiteral("POST"), QStringLiteral("/api/train/sessions/%1/step").arg(_gameOfA)) == steps + 1; }));
    }
};

QTEST_MAIN(IdentitySweepExpiry)

#include "test_identity_sweep_expiry.moc"
