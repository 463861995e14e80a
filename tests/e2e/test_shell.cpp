// The whole program in its window, offscreen, against the stub server: tabs and window titles,
// the sign-in redirect, a QR sign-in that returns to the guarded page, the theme mode and the
// not-found page.

#include <QtTest>

#include "app/shell/vl_nav_item.h"
#include "app/shell/vl_shell_view.h"
#include "design/controls/vl_interaction.h"
#include "e2e/app_driver.h"
#include "design/theme/theme_mode.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "core/platform/links.h"
#include "app/platform/platform_adapter.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_theme.h"
#include "features/auth/state/wechat_login_controller.h"
#include "features/auth/ui/login_page.h"
#include "support/fake_secure_store.h"
#include "support/find_by_key.h"
#include "support/task_probe.h"

#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <qcoro/qcoronetworkreply.h>

using namespace vl;

namespace {

// The desktop adapter, recording what reaches the title bar.
class RecordingAdapter final : public PlatformAdapter {
public:
    QString platformKey() const override { return _desktop->platformKey(); }
    QCoro::Task<void> initWindow(QWidget* window) override { return _desktop->initWindow(window); }
    QCoro::Task<void> setWindowBrightness(WindowBrightness brightness) override {
        brightnessCalls.append(brightness);
        return _desktop->setWindowBrightness(brightness);
    }
    QList<WindowBrightness> brightnessCalls;

private:
    std::unique_ptr<PlatformAdapter> _desktop = createAdapter();
};

// The "browser": opening the authorisation page of the stub confirms the ticket, as a user who
// scans the code would.
class ConfirmingOpener final : public UrlOpener {
public:
    ConfirmingOpener() { _network.setProxy(QNetworkProxy::NoProxy); }
    bool open(const QUrl& url) override {
        opened << url;
        QNetworkReply* reply = _network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            ++confirmed;
            reply->deleteLater();
        });
        return true;
    }
    QList<QUrl> opened;
    int confirmed = 0;

private:
    QNetworkAccessManager _network;
};

}  // namespace

class ShellEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    ShellEndToEnd() { _adapter = std::make_unique<RecordingAdapter>(); }

private:
    ConfirmingOpener _opener;
    UrlOpener* _previousOpener = nullptr;
    std::shared_ptr<test::FakeSecureStore> _secure = std::make_shared<test::FakeSecureStore>();

    RecordingAdapter& recording() const { return static_cast<RecordingAdapter&>(*_adapter); }
    QString title() const { return window()->windowTitle(); }

    void pressTab(const QString& key) {
        auto* item = test::findByKey<VlNavItem>(window(), key);
        QVERIFY(item && item->isVisible());
        QTest::mouseClick(item, Qt::LeftButton);
    }
    QString statusText() const {
        auto* status = window()->findChild<VlTextLabel*>(QStringLiteral("login-status"));
        return status ? status->text() : QString();
    }

private slots:
    void initTestCase() {
        _previousOpener = UrlOpener::setCurrent(&_opener);
        startApp(_secure);
    }

    void cleanupTestCase() {
        stopApp();
        UrlOpener::setCurrent(_previousOpener);
    }

    void startsOnHomeInTheSetUpWindow() {
        QCOMPARE(window()->size(), QSize(1360, 860));
        QCOMPARE(window()->minimumSize(), QSize(960, 640));
        QCOMPARE(router().currentLocation(), QStringLiteral("/"));
        QCOMPARE(title(), QStringLiteral("我的训练 · Vorlane"));
        QVERIFY(test::findByKey(window(), QStringLiteral("vl-nav-rail"))->isVisible());
        QCOMPARE(appContainer().read(authControllerProvider).status, AuthStatus::unauthenticated);
    }

    // Signed out, the open tabs show their pages; the guarded ones lead to sign-in with "from".
    void tabsWhileSignedOut_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        QTest::newRow("学习") << "vl-tab-learn" << "/learn" << "学习路线 · Vorlane";
        QTest::newRow("练习") << "vl-tab-practice" << "/practice" << "练习 · Vorlane";
        QTest::newRow("战法") << "vl-tab-strategy" << "/login?from=%2Fstrategy" << "登录 · Vorlane";
        QTest::newRow("画像") << "vl-tab-profile" << "/login?from=%2Fprofile" << "登录 · Vorlane";
        QTest::newRow("下载") << "vl-tab-download" << "/download" << "下载 · Vorlane";
        QTest::newRow("首页") << "vl-tab-home" << "/" << "我的训练 · Vorlane";
    }
    void tabsWhileSignedOut() {
        QFETCH(QString, tab);
        QFETCH(QString, location);
        QFETCH(QString, title);
        pressTab(tab);
        QCOMPARE(router().currentLocation(), location);
        QCOMPARE(this->title(), title);
    }

    // 记录 while signed out → the login page with from=/history; the stub confirms the ticket, the
    // poll signs in, and the redirect returns to the history page.
    void signInReturnsToGuardedPage() {
        QList<LoginPhase> phases;
        pressTab(QStringLiteral("vl-tab-history"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/login?from=%2Fhistory"));
        QVERIFY(qobject_cast<LoginPage*>(page()));
        const Subscription watch = appContainer().listen(
            wechatLoginControllerProvider, [&phases](const WechatLoginState& s) { phases << s.phase; }, true);
        QCOMPARE(statusText(), QStringLiteral("正在获取二维码…"));
        QVERIFY(test::findByKey(window(), QStringLiteral("login-from-line")));

        // The ticket is asked for on the page's first turn, which runs on the fake clock.
        QTRY_COMPARE_WITH_TIMEOUT((_clock->advance(0), statusText()), QStringLiteral("授权完成后会自动登录，无需返回操作"), kEventBoundMs);
        QTest::mouseClick(test::findByKey(window(), QStringLiteral("login-wechat")), Qt::LeftButton);
        QCOMPARE(_opener.opened.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(_opener.confirmed, 1, kEventBoundMs);

        _clock->advance(WechatLoginController::kFastPollMs);
        // The answers come over the network; the sign-in's own turns run on the fake clock.
        QTRY_VERIFY_WITH_TIMEOUT((_clock->advance(0), router().currentLocation() == QStringLiteral("/history")), kEventBoundMs);
        QCOMPARE(title(), QStringLiteral("训练记录 · Vorlane"));
        QCOMPARE(appContainer().read(authControllerProvider).status, AuthStatus::authenticated);
        QCOMPARE(phases, (QList<LoginPhase>{LoginPhase::loading, LoginPhase::ready, LoginPhase::success}));
        QVERIFY(_secure->values.contains(QStringLiteral("vl.auth_token")));
    }

    void sevenTabsSignedIn_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        QTest::newRow("首页") << "vl-tab-home" << "/" << "我的训练 · Vorlane";
        QTest::newRow("学习") << "vl-tab-learn" << "/learn" << "学习路线 · Vorlane";
        QTest::newRow("练习") << "vl-tab-practice" << "/practice" << "练习 · Vorlane";
        QTest::newRow("战法") << "vl-tab-strategy" << "/strategy" << "战法 · Vorlane";
        QTest::newRow("记录") << "vl-tab-history" << "/history" << "训练记录 · Vorlane";
        QTest::newRow("画像") << "vl-tab-profile" << "/profile" << "训练画像 · Vorlane";
        QTest::newRow("下载") << "vl-tab-download" << "/download" << "下载 · Vorlane";
    }
    void sevenTabsSignedIn() {
        QFETCH(QString, tab);
        QFETCH(QString, location);
        QFETCH(QString, title);
        if (router().currentLocation() == location) router().go(QStringLiteral("/wallet"));
        pressTab(tab);
        QCOMPARE(router().currentLocation(), location);
        QCOMPARE(this->title(), title);
        QVERIFY(!router().canPop());
        auto* selected = test::findByKey<VlNavItem>(window(), tab);
        QVERIFY(selected->isSelected());
    }

    // The shared page header ends its last action 8 px from the page's edge, the only space after
    // it: on the pages whose bar has the shared top-bar actions, on a strategy's page, and on the
    // other pages with an action, wide and narrow.
    void appBarEndsEightFromTheEdge_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("width");
        const QList<std::pair<const char*, const char*>> pages{{"/", "lobby-more"},
                                                               {"/practice", "lobby-more"},
                                                               {"/strategy/builtin-turtle", "strategy-detail-train"},
                                                               {"/history", "history-manage"},
                                                               {"/profile", "profile-check-update"}};
        for (const auto& [location, last] : pages)
            for (const int width : {1360, 700})
                QTest::addRow("%s at %d", location, width) << QString::fromLatin1(location) << QString::fromLatin1(last) << width;
    }
    void appBarEndsEightFromTheEdge() {
        QFETCH(QString, location);
        QFETCH(QString, last);
        QFETCH(int, width);
        const QSize size = window()->size(), minimum = window()->minimumSize();
        const auto restore = qScopeGuard([this, size, minimum] {
            window()->setMinimumSize(minimum);
            window()->resize(size);
        });
        window()->setMinimumSize(0, 0);
        window()->resize(width, 860);
        // The history and profile pages are a signed-in trainee's; run alone, nothing before signed in.
        if (appContainer().read(authControllerProvider).status != AuthStatus::authenticated) signIn();
        router().go(location);
        QVERIFY2(shown(last), qPrintable(last));
        turn();
        QWidget* action = nullptr;
        for (QWidget* w : page()->findChildren<QWidget*>(last))
            if (w->isVisible()) action = w;
        QVERIFY(action);
        const int right = action->mapTo(page(), QPoint(action->width(), 0)).x();
        QCOMPARE(page()->width() - right, 8);
        QCOMPARE(page()->mapTo(window(), QPoint(page()->width(), 0)).x(), window()->width());
    }

    // A page that goes with the focus on one of its controls leaves the focus to the page that comes,
    // never to the rail's first tab as if Tab had been pressed (a ring on 首页 on every other page).
    void focusGoesToTheNextPageNotTheRail() {
        router().go(QStringLiteral("/strategy"));
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QAbstractButton* control = nullptr;
        for (auto* button : page()->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && button->focusPolicy() != Qt::NoFocus) control = button;
        QVERIFY(control);
        control->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), control);
        router().go(QStringLiteral("/history"));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && (focus == page() || page()->isAncestorOf(focus)), focus ? qPrintable(focus->objectName()) : "no focus");
        QVERIFY(!VlInteraction::hasKeyboardFocus(test::findByKey<VlNavItem>(window(), QStringLiteral("vl-tab-home"))));
    }

    // A page that builds its view anew while one of its controls has the focus keeps the focus: the
    // backtest form gives way to the progress and then the report after its run button is pressed.
    // The rail's first tab never takes it, and a ring shows only when the keyboard had it.
    void focusStaysInAPageBuiltAnew_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("pressed with the mouse") << false;
        QTest::newRow("pressed with Space") << true;
    }
    void focusStaysInAPageBuiltAnew() {
        QFETCH(bool, byKeyboard);
        router().go(QStringLiteral("/history"));  // a form of its own, not the report of a run before
        router().go(QStringLiteral("/backtest"));
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QVERIFY(settle([&] { QWidget* run = find(QStringLiteral("bt-run")); return run && run->isVisible() && run->isEnabled(); }));
        turn();  // the form is laid out and in its place before the press
        QWidget* run = find(QStringLiteral("bt-run"));
        if (byKeyboard) {
            for (int i = 0; i < 200 && QApplication::focusWidget() != run; ++i) QTest::keyClick(window(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), run);
            QTest::keyClick(run, Qt::Key_Space);
        } else {
            press(run);
        }
        QVERIFY(settle([&] {
            _clock->advance(1000);
            QWidget* bar = find(QStringLiteral("bt-save-bar"));
            return bar && bar->isVisible();
        }));
        settle();
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && focus->isVisible() && (focus == page() || page()->isAncestorOf(focus)), focus ? qPrintable(focus->objectName()) : "no focus");
        QVERIFY(!VlInteraction::hasKeyboardFocus(test::findByKey<VlNavItem>(window(), QStringLiteral("vl-tab-home"))));
        QVERIFY2(VlInteraction::hasKeyboardFocus(focus) == byKeyboard, qPrintable(QString::fromLatin1(focus->metaObject()->className()) + u'/' + focus->objectName()));
    }

    // Pushed pages keep the title in step and the back button returns to the page below.
    void pushedPagesAndBack() {
        router().go(QStringLiteral("/practice"));
        router().push(QStringLiteral("/training?mode=limit_up&nohint=1"));
        QCOMPARE(title(), QStringLiteral("训练 · Vorlane"));
        QVERIFY(test::findByKey<VlNavItem>(window(), QStringLiteral("vl-tab-practice"))->isSelected());
        router().pop();
        QCOMPARE(title(), QStringLiteral("练习 · Vorlane"));
    }

    void themeModeSwitches() {
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        QCoro::waitFor(mode.set(ThemeMode::dark));
        QCOMPARE(VlThemeController::instance().brightness(), VlBrightness::dark);
        QCOMPARE(recording().brightnessCalls.last(), WindowBrightness::dark);
        const qsizetype calls = recording().brightnessCalls.size();
        QCoro::waitFor(mode.set(ThemeMode::light));
        QCOMPARE(VlThemeController::instance().brightness(), VlBrightness::light);
        QCOMPARE(VlTheme::of(window()).palette().brightness, VlBrightness::light);
        QCOMPARE(recording().brightnessCalls.size(), calls + 1);
        QCOMPARE(recording().brightnessCalls.last(), WindowBrightness::light);
        QCoro::waitFor(mode.set(ThemeMode::light));  // unchanged: the title bar hears nothing
        QCOMPARE(recording().brightnessCalls.size(), calls + 1);
    }

    void unknownLocationShowsNotFound() {
        router().go(QStringLiteral("/no/such/page"));
        QCOMPARE(title(), QStringLiteral("页面不存在 · Vorlane"));
        QVERIFY(test::findByKey(page(), QStringLiteral("not-found-title")));
        QTest::mouseClick(test::findByKey(page(), QStringLiteral("not-found-home")), Qt::LeftButton);
        QCOMPARE(router().currentLocation(), QStringLiteral("/"));
    }

    // Signing out on a guarded page sends the user to sign in, with the page as "from"; the game the
    // address named was the account's own, so the next one to sign in is not sent back to it.
    void signOutOnGuardedPage() {
        router().go(QStringLiteral("/review?session=abc"));
        QCOMPARE(title(), QStringLiteral("复盘 · Vorlane"));
        auto signedOut = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QTRY_VERIFY_WITH_TIMEOUT((_clock->advance(0), signedOut->done), kEventBoundMs);
        QCOMPARE(router().currentLocation(), QStringLiteral("/login?from=%2Freview"));
        QTest::mouseClick(test::findByKey(page(), QStringLiteral("login-back")), Qt::LeftButton);
        QCOMPARE(router().currentLocation(), QStringLiteral("/"));
    }

    // In the running program a form's slider leaves the wheel to the page around it until it is
    // focused.
    void formSlidersLeaveTheWheelToThePage() {
        auto area = std::make_unique<QScrollArea>(window());
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(1, 60);
        slider->setValue(10);
        column->addWidget(slider);
        column->addSpacing(900);
        area->setWidget(form);
        area->setWidgetResizable(true);
        area->setGeometry(0, 0, 320, 240);
        area->show();
        area->raise();
        QVERIFY(slider->isVisible());
        const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
        QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
        QCOMPARE(slider->value(), 10);
        QVERIFY(area->verticalScrollBar()->value() > 0);
    }
};

QTEST_MAIN(ShellEndToEnd)
#include "test_shell.moc"
