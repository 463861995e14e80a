// A guest who signs in keeps the games played as a guest: whichever way the sign-in ran (the
// sign-in page, which closes with the sign-in, or the dialog over a page), the games move into the
// account on the server, the trainee is told how many moved, and 记录 shows them; a merge that
// fails says so and can be run again.

#include <QtTest>

#include "e2e/app_driver.h"
#include "core/auth/auth_controller.h"
#include "core/async/fire_and_forget.h"
#include "design/nav/vl_sign_in.h"
#include "e2e/confirming_opener.h"
#include "features/auth/state/wechat_login_controller.h"

using namespace vl;

namespace {

enum class Way { page, dialog };

}  // namespace

Q_DECLARE_METATYPE(Way)

class GuestMergeEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    GuestMergeEndToEnd() : AppDriver(test::Lookup::visible) {}

private:
    test::ConfirmingOpener _opener;
    UrlOpener* _previousOpener = nullptr;

    // Signs in the way `way` says, pressing its button to the authorisation page, until signed in.
    void signInBy(Way way) {
        const int confirmedBefore = _opener.confirmed;
        const auto ready = [&] {
            return settle([&] { return appContainer().read(wechatLoginControllerProvider).phase == LoginPhase::ready; });
        };
        if (way == Way::page) {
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
        turn();
    }

    void showsInHistory(const QStringList& ids) {
        router().go(QStringLiteral("/history"));
        for (const QString& id : ids) QVERIFY2(shown(QStringLiteral("record-") + id), qPrintable(id));
    }

private slots:
    void initTestCase() {
        _previousOpener = UrlOpener::setCurrent(&_opener);
        startApp();
    }
    void init() {
        QVERIFY(_stub.reset());
        if (appContainer().read(authControllerProvider).status == AuthStatus::authenticated)
            awaitVoid(appContainer().notifier(authControllerProvider).signOut());
        router().go(QStringLiteral("/practice"));
        turn();
        snackbars()->clear();
    }
    void cleanupTestCase() {
        stopApp();
        UrlOpener::setCurrent(_previousOpener);
    }

    void theGuestsGamesAreMerged_data() {
        QTest::addColumn<Way>("way");
        QTest::newRow("on the sign-in page") << Way::page;
        QTest::newRow("in the dialog over a page") << Way::dialog;
    }
    // The sign-in page closes with the sign-in it ran; the merge still runs to its end and is told
    // over the page the trainee lands on.
    void theGuestsGamesAreMerged() {
        QFETCH(Way, way);
        const QStringList games = playShortGames(3);
        signInBy(way);
        QVERIFY(settle([&] { return countOf(QStringLiteral("POST"), QStringLiteral("/api/train/adopt")) == 1; }));
        QVERIFY2(settle([&] { return snack() == QStringLiteral("已把 3 局游客练习并进账号"); }), qPrintable(snack()));
        showsInHistory(games);
    }

    void aFailedMergeCanBeRunAgain_data() { theGuestsGamesAreMerged_data(); }
    // The failure is told with 重试, which runs the merge again.
    void aFailedMergeCanBeRunAgain() {
        QFETCH(Way, way);
        const QStringList games = playShortGames(2);
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/adopt"), 503, "维护中"));
        signInBy(way);
        QVERIFY2(settle([&] { return snack().startsWith(QStringLiteral("游客练习没能并进账号")); }), qPrintable(snack()));
        auto* bar = snackbars()->currentBar();
        QVERIFY(bar);
        QAbstractButton* retry = nullptr;
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("重试")) retry = button;
        QVERIFY(retry);
        press(retry);
        QVERIFY2(settle([&] { return snack() == QStringLiteral("已把 2 局游客练习并进账号"); }), qPrintable(snack()));
        QCOMPARE(countOf(QStringLiteral("POST"), QStringLiteral("/api/train/adopt")), 2);
        showsInHistory(games);
    }
};

QTEST_MAIN(GuestMergeEndToEnd)
#include "test_guest_merge.moc"
