// What the home and lobby pages put around their content, on a window of their own: the
// leaderboard card's rows and the top bar's wide-only actions follow the window as it is resized,
// and the sign-in expiry notice still opens the sign-in dialog after the page that raised it is gone.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/state/providers.h"
#include "design/feedback/vl_snackbar.h"
#include "design/nav/vl_sign_in.h"
#include "features/home/state/home_api.h"
#include "features/home/ui/cards/home_leaderboard.h"
#include "features/lobby/ui/views/login_expired.h"
#include "features/lobby/ui/views/top_bar_actions.h"
#include "support/provider_fixture.h"
#include "support/stub_server.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace vl;

namespace {

class FakeAuth : public AuthController {
public:
    AuthState build(Ref&) override { return {AuthStatus::authenticated, std::nullopt, 1}; }
    void expire() { setState({AuthStatus::unauthenticated, QStringLiteral("登录已过期，请重新扫码"), state().revision + 1}); }
};

Leaderboard board() {
    return Leaderboard::fromJson(test::stubFixture(QStringLiteral("train/leaderboard.json")));
}

QCoro::Task<Leaderboard> answer(Leaderboard value) { co_return value; }

}  // namespace

class PageChromeTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

private slots:
    void init() {
        setUpProviders();
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<FakeAuth>(); });
        auto api = std::make_shared<HomeApi>();
        api->leaderboard = [] { return answer(board()); };
        _container->overrideWithValue(homeApiProvider, std::shared_ptr<const HomeApi>(api));
        _container->overrideWithValue(homeSessionsRevisionProvider, 0);
    }
    void cleanup() { tearDownProviders(); }

    // 5 rows from 900 px of window, else 3, whatever the width when the board arrived.
    void leaderboardRowsFollowTheWindow() {
        QWidget window;
        window.resize(1360, 860);
        auto* column = new QVBoxLayout(&window);
        auto* card = new LeaderboardCard;
        column->addWidget(card);
        settle();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        const auto rows = [&] {
            int shown = 0;
            for (QWidget* rank : card->findChildren<QWidget*>(QStringLiteral("leader-rank"))) shown += rank->isVisible();
            return shown;
        };
        QCOMPARE(rows(), 5);
        for (const auto& [width, expected] : {std::pair{899, 3}, std::pair{900, 5}, std::pair{640, 3}}) {
            window.resize(width, 860);
            settle();
            QCOMPARE(rows(), expected);
        }
    }

    // The data-site link and "名词" show on a window at least 600 wide and follow resizes.
    void wideOnlyActionsFollowTheWindow() {
        QWidget window;
        window.resize(1360, 200);
        auto* row = new QHBoxLayout(&window);
        for (QWidget* action : vlTopBarActions(&window, true)) row->addWidget(action);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        for (const auto& [width, wide] : {std::pair{599, false}, std::pair{600, true}, std::pair{560, false}, std::pair{1000, true}}) {
            window.resize(width, 200);
            settle();
            for (const char* key : {"lobby-quant", "topbar-glossary"}) {
                auto* action = window.findChild<QWidget*>(QString::fromLatin1(key));
                QVERIFY(action);
                QVERIFY2(action->isVisible() == wide, qPrintable(QStringLiteral("%1 at %2").arg(QString::fromLatin1(key)).arg(width)));
            }
            QVERIFY(window.findChild<QWidget*>(QStringLiteral("lobby-community"))->isVisible());
        }
    }

    // The notice outlives the page that raised it; its "去登录" opens the dialog over the window.
    void expiryNoticeSignsInAfterThePageIsGone() {
        QList<QWidget*> opened;
        vlSetSignInPrompts({.show = [&opened](QWidget* context) -> QCoro::Task<void> {
                                opened << context;
                                return []() -> QCoro::Task<void> { co_return; }();
                            },
                            .resume = {}});
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto* page = new QWidget(&window);
        page->show();
        showLoginExpired(page, AuthController::kExpiredMessage);
        settle();
        VlSnackbarHost* host = VlSnackbarHost::of(&window);
        QVERIFY(host->isShowing());
        QCOMPARE(host->currentBar()->objectName(), kLoginExpiredKey);
        QCOMPARE(host->currentMessage(), QStringLiteral("登录已过期，请重新扫码。可以继续当游客练，记录和画像要重新登录才看得到"));
        delete page;
        host->currentBar()->findChild<QAbstractButton*>(QStringLiteral("vl-snackbar-action"))->click();
        settle();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), &window);
        QVERIFY(!host->isShowing());
        vlSetSignInPrompts({});
    }
};

QTEST_MAIN(PageChromeTest)
#include "test_page_chrome.moc"
