// The practice lobby and the history page in the whole program's window, offscreen, against the
// stub server: the lobby as a guest, the custom sheet's query, the more menu, the history list in
// normal and manage mode. With VL_SCREENSHOT_DIR set it also saves the pages in both themes.

#include <QtTest>
#include <QWidgetAction>

#include "app/shell/vl_shell_view.h"
#include "e2e/app_driver.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "core/platform/links.h"
#include "core/platform/platform_facts.h"
#include "core/platform/platform_providers.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_snackbar.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/theme_mode.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/lobby/ui/views/top_bar_actions.h"
#include "support/fake_clipboard.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/task_probe.h"
#include "support/token_maker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QTimeZone>

using namespace vl;

namespace {

class NoBrowser final : public UrlOpener {
public:
    bool open(const QUrl&) override { return true; }
};

// The program believes it runs on Windows, without the self-update client.
class WindowsFacts final : public PlatformFacts {
public:
    QString platformKey() const override { return QStringLiteral("windows"); }
    bool reduceMotion() const override { return false; }
    bool canSelfUpdate() const override { return false; }
};

}  // namespace

class LobbyEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    LobbyEndToEnd() : AppDriver(test::Lookup::first, test::WaitScope::window) {}

private:
    NoBrowser _browser;
    UrlOpener* _previousOpener = nullptr;

    // The first message besides the notice that an update check runs.
    QString waitForSnackbar() {
        settle([this] { return snackbars()->isShowing() && snack() != QStringLiteral("正在检查更新…"); });
        return snackbars()->currentMessage();
    }
    void trigger(QMenu* menu, const QString& key) {
        QAction* action = menu->findChild<QAction*>(key);
        QVERIFY2(action, qPrintable(key));
        action->trigger();
        settle(3);
    }
    // The stub offers no newer release unless asked to.
    void offerNewerRelease(bool newer) {
        QVERIFY(_stub.command(QStringLiteral("app/release-variant"), Json{{"name", newer ? "newer" : "equal"}}));
    }
    void checkForUpdates() {
        router().go(QStringLiteral("/practice"));
        auto* more = waitFor<VlMoreMenu>(QStringLiteral("lobby-more"));
        QVERIFY(more);
        snackbars()->clear();
        std::unique_ptr<QMenu> menu(more->buildMenu());
        trigger(menu.get(), QStringLiteral("more-check-update"));
    }
    // A click as the window system delivers it: to the window under the pointer, which hands it
    // to its popup or to the widget there.
    void windowClick(QWidget* target, QPoint at) {
        QWidget* top = target->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, at));
        settle(3);
    }
    void windowClick(const QString& key) {
        QWidget* target = waitFor(key);
        QVERIFY2(target, qPrintable(key));
        windowClick(target, target->rect().center());
    }

    // The first and last columns of `area` in which a pixel differs from the one at its left edge
    // (where a menu row and a blank picture hold no ink); none when nothing does.
    static std::optional<QPair<int, int>> inkColumns(const QImage& image, const QRect& area) {
        const QRgb blank = image.pixel(area.left() + 1, area.center().y());
        std::optional<QPair<int, int>> ink;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y) {
                const QRgb c = image.pixel(x, y);
                if (qAbs(qGray(c) - qGray(blank)) < 48) continue;
                ink = ink ? QPair<int, int>(ink->first, x) : QPair<int, int>(x, x);
                break;
            }
        return ink;
    }

    void closeSheet() {
        if (auto* route = window()->findChild<VlSheetRoute*>()) route->dismiss();
        settle(5);
    }

private slots:
    void initTestCase() {
        QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString()));
        QVERIFY(_settings.isValid());
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
        _previousOpener = UrlOpener::setCurrent(&_browser);
        _app = test::startAppAgainstStub(_stub, _adapter.get(), prefsFile(), std::make_shared<test::FakeSecureStore>(), withCountedNetwork([](ProviderContainer& container) {
            container.overrideWithValue(platformFactsProvider, std::shared_ptr<const PlatformFacts>(std::make_shared<WindowsFacts>()));
        }));
        QVERIFY(_app && _app->app);
        window()->resize(1360, 860);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }

    void cleanupTestCase() {
        stopApp();
        UrlOpener::setCurrent(_previousOpener);
    }

    void guestLobby() {
        router().go(QStringLiteral("/practice"));
        QVERIFY(waitFor(QStringLiteral("mode-card-blind_a")));
        QVERIFY(!window()->findChild<QWidget*>(QStringLiteral("suggestion-card")));
        // Every pool with facts is counted in its unit, the same way, once the facts have come (the
        // cards show the modes' own counts until then).
        const auto poolReads = [&](const char* key, const QString& expected) {
            const bool read = settle([&] {
                auto* label = window()->findChild<VlTextLabel*>(QLatin1String(key));
                return label && label->text() == expected;
            });
            if (!read) qWarning() << key << "reads" << waitForText(QLatin1String(key));
            return read;
        };
        QVERIFY(poolReads("mode-pool-blind_a", QStringLiteral("5.1 万个标的")));
        QVERIFY(poolReads("mode-pool-limit_up", QStringLiteral("9200 个涨停")));
        QVERIFY(poolReads("mode-pool-index", QStringLiteral("128 个指数")));
        QVERIFY(poolReads("mode-pool-etf", QStringLiteral("640 个ETF")));
        // "futures" has no pool object, so it shows its fallback line.
        QCOMPARE(waitForText(QStringLiteral("mode-pool-futures")).endsWith(QStringLiteral(" 可出题")), true);
        QVERIFY(!window()->findChild<QWidget*>(QStringLiteral("mode-played-blind_a")));
        QVERIFY(waitFor(QStringLiteral("pattern-learn-vol_break")));  // the lesson link of a pattern chip
        auto* cta = waitFor<QAbstractButton>(QStringLiteral("lobby-strategy-cta"));
        QVERIFY(cta);
        QCOMPARE(cta->text(), QStringLiteral("登录后挑一个战法练 →"));
        auto* more = waitFor<VlMoreMenu>(QStringLiteral("lobby-more"));
        QVERIFY(more);
        std::unique_ptr<QMenu> menu(more->buildMenu());
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("more-login")));
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("more-logout")));
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("more-check-update")));
    }

    void customSheetPushesItsQuery() {
        router().go(QStringLiteral("/practice"));
        tap(QStringLiteral("lobby-custom"), 3);
        QVERIFY(waitFor(QStringLiteral("custom-train-sheet")));
        QVERIFY(!window()->findChild<QWidget*>(QStringLiteral("custom-mode-minute")));  // not ready
        tap(QStringLiteral("custom-mode-futures"), 3);
        tap(QStringLiteral("preset-2018-2018"), 3);
        tap(QStringLiteral("custom-start"), 3);
        settle(5);
        QCOMPARE(router().currentLocation(), QStringLiteral("/training?mode=futures&from=2018&to=2018&nost=1"));
    }

    void signIn() {
        auto signedIn = test::probe(appContainer().notifier(authControllerProvider).signIn(test::makeToken(4e9)));
        QVERIFY(settle([&signedIn] { return signedIn->done; }));
        QCOMPARE(appContainer().read(authControllerProvider).status, AuthStatus::authenticated);
    }

    void signedInLobby() {
        router().go(QStringLiteral("/practice"));
        QVERIFY(waitFor(QStringLiteral("suggestion-card")));
        QCOMPARE(waitForText(QStringLiteral("mode-played-blind_a")), QStringLiteral("打过 11 局"));
        QVERIFY(!find(QStringLiteral("suggestion-swapped")));  // nothing swapped today
        std::unique_ptr<QMenu> menu(waitFor<VlMoreMenu>(QStringLiteral("lobby-more"))->buildMenu());
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("more-logout")));
    }

    // After a sign-in the switch in the location opens the picker once.
    void strategyPickerSwitch() {
        router().go(QStringLiteral("/practice?open=strategy-picker"));
        QVERIFY(waitFor(QStringLiteral("pick-strategy-sheet")));
        auto* route = window()->findChild<VlSheetRoute*>();
        QVERIFY(route);
        route->dismiss();
        settle(10);
        QVERIFY(!window()->findChild<QWidget*>(QStringLiteral("pick-strategy-sheet")) ||
                !window()->findChild<QWidget*>(QStringLiteral("pick-strategy-sheet"))->isVisible());
    }

    // A strategy picked in the card's picker opens its game although the lobby built its cards anew
    // while the picker was up: after the sign-in that opened the picker, or after a refresh.
    void aPickOutlivesTheLobbysRebuild_data() {
        QTest::addColumn<bool>("throughSignIn");
        QTest::newRow("the picker opened by the sign-in") << true;
        QTest::newRow("a refresh while the picker is open") << false;
    }
    void aPickOutlivesTheLobbysRebuild() {
        QFETCH(bool, throughSignIn);
        if (throughSignIn) {
            awaitVoid(appContainer().notifier(authControllerProvider).signOut());
            router().go(QStringLiteral("/practice"));
            tap(QStringLiteral("lobby-strategy-cta"), 3);
            signIn();
        } else {
            router().go(QStringLiteral("/practice?open=strategy-picker"));
        }
        QVERIFY(shown(QStringLiteral("pick-strategy-builtin-turtle")));
        appContainer().invalidate(lobbyStrategyBookProvider);
        turn();
        QCOMPARE(openSheets(), 1);  // the rebuild opens no second picker, also from a page kept under the last row's address
        QVERIFY(shown(QStringLiteral("pick-strategy-builtin-turtle")));
        tap(QStringLiteral("pick-strategy-builtin-turtle"), 5);
        QVERIFY2(settle([&] { return router().currentLocation().startsWith(QStringLiteral("/training")); }),
                 qPrintable(router().currentLocation()));
        QVERIFY(router().currentLocation().contains(QStringLiteral("strategy=builtin-turtle")));
        router().go(QStringLiteral("/practice"));
        turn();
    }

    void historyList() {
        router().go(QStringLiteral("/history"));
        QVERIFY(waitFor(QStringLiteral("record-h-act-new")));
        QVERIFY(waitFor(QStringLiteral("history-filters")));
        tap(QStringLiteral("history-manage"), 3);
        QVERIFY(waitFor(QStringLiteral("record-actions-h-act-new")));
        tap(QStringLiteral("record-archive-h-act-new"), 3);
        QVERIFY(waitFor(QStringLiteral("record-confirm-archive")));
        tap(QStringLiteral("record-confirm-archive-cancel"), 3);
        tap(QStringLiteral("history-manage"), 3);
    }

    // Untouched rows fold, an older active row of a mode is parked, a repeated id shows once, a
    // narrowing filter without rows says so, and manage mode archives and deletes.
    void historyFlows() {
        QVERIFY(_stub.reset());  // the training page opened before drew a game of its own
        // The twelfth row comes again at the top of the second page.
        QVERIFY(_stub.command(QStringLiteral("history/repeat"), Json{{"session_id", "h-fin-8"}}));
        router().go(QStringLiteral("/history"));
        QVERIFY(waitFor(QStringLiteral("record-h-act-new")));
        QCOMPARE(waitFor(QStringLiteral("record-status-h-act-old"))->accessibleName(),
                 QStringLiteral("收着"));
        QCOMPARE(waitFor(QStringLiteral("record-status-h-act-new"))->accessibleName(),
                 QStringLiteral("进行中"));
        QCOMPARE(waitForText(QStringLiteral("history-loaded-note")), QStringLiteral("已加载 12 / 共 16 条"));
        tap(QStringLiteral("history-load-more"), 3);
        settle([this] {
            return waitForText(QStringLiteral("history-loaded-note")) ==
                   QStringLiteral("已加载 15 / 共 16 条");
        });
        QCOMPARE(waitForText(QStringLiteral("history-loaded-note")), QStringLiteral("已加载 15 / 共 16 条"));
        QCOMPARE(window()->findChildren<QWidget*>(QStringLiteral("record-h-fin-8")).size(), 1);
        // The next page brings no new row: the loaded rows stay one short of the total, so
        // "加载更多" stays and asks again when pressed.
        const int pages = countOf(QStringLiteral("GET"), QStringLiteral("/api/train/history"));
        tap(QStringLiteral("history-load-more"), 3);
        turn();
        QCOMPARE(countOf(QStringLiteral("GET"), QStringLiteral("/api/train/history")), pages + 1);
        QCOMPARE(waitForText(QStringLiteral("history-loaded-note")), QStringLiteral("已加载 15 / 共 16 条"));
        QVERIFY(waitFor(QStringLiteral("history-load-more")));

        QCOMPARE(waitForText(QStringLiteral("history-hidden-note-text")),
                 QStringLiteral("另有 2 条没打过的（不计分 · 0 笔成交），点开看"));
        QVERIFY(!window()->findChild<QWidget*>(QStringLiteral("record-h-untouched-1")));
        tap(QStringLiteral("history-hidden-note"), 3);
        QVERIFY(waitFor(QStringLiteral("record-h-untouched-1")));
        QCOMPARE(waitForText(QStringLiteral("history-hidden-note-text")),
                 QStringLiteral("收起没打过的（不计分 · 0 笔成交）"));

        tap(QStringLiteral("history-filter-scored"), 3);
        auto* modeButton = waitFor(QStringLiteral("history-mode"));
        QVERIFY(modeButton);
        trigger(modeButton->findChild<QMenu*>(QStringLiteral("history-mode-menu")),
                QStringLiteral("history-mode-index"));
        QCOMPARE(waitForText(QStringLiteral("history-no-match")),
                 QStringLiteral("没有符合「只看计分 · 宽基指数」的记录 —— 换一个筛选，或点「全部」。"));
        tap(QStringLiteral("history-filter-all"), 3);
        trigger(waitFor(QStringLiteral("history-mode"))->findChild<QMenu*>(QStringLiteral("history-mode-menu")), QStringLiteral("history-mode-all"));

        tap(QStringLiteral("history-manage"), 3);
        snackbars()->clear();
        tap(QStringLiteral("record-archive-h-fin-1"), 3);
        tap(QStringLiteral("record-confirm-archive-ok"), 3);
        QCOMPARE(waitForSnackbar(), QStringLiteral("这一局收起了"));
        QCOMPARE(waitForText(QStringLiteral("record-archived-h-fin-1")), QStringLiteral("已收起"));
        snackbars()->clear();
        tap(QStringLiteral("record-delete-h-fin-2"), 3);
        tap(QStringLiteral("record-confirm-delete-ok"), 3);
        QCOMPARE(waitForSnackbar(), QStringLiteral("这一局删掉了"));
        QVERIFY(gone(QStringLiteral("record-h-fin-2")));
        tap(QStringLiteral("history-manage"), 3);
        QVERIFY(gone(QStringLiteral("record-h-fin-1")));  // archived rows stay out of the normal list
        QVERIFY(_stub.reset());
    }

    // A delete from the manage mode still out when the list is left is told when its answer comes.
    void aHistoryDeleteIsToldAfterTheListIsLeft() {
        router().go(QStringLiteral("/history"));
        QVERIFY(waitFor(QStringLiteral("record-h-fin-3")));
        QWidget* remove = find(QStringLiteral("record-delete-h-fin-3"));
        if (!remove || !remove->isVisible()) tap(QStringLiteral("history-manage"), 3);
        const QString path = QStringLiteral("/api/train/sessions/h-fin-3");
        QVERIFY(_stub.holdNext(path));
        snackbars()->clear();
        tap(QStringLiteral("record-delete-h-fin-3"), 3);
        tap(QStringLiteral("record-confirm-delete-ok"), 3);
        QVERIFY(settle([&] { return !requestsTo(QStringLiteral("DELETE"), path).isEmpty(); }));
        router().go(QStringLiteral("/practice"));
        settle(10);
        QVERIFY(!snackbars()->isShowing());
        QVERIFY(_stub.release());
        QCOMPARE(waitForSnackbar(), QStringLiteral("这一局删掉了"));
        snackbars()->clear();
        QVERIFY(_stub.reset());
    }

    // "检查更新" from the more menu: a newer release opens the dialog, the same one says so, a failed
    // fetch says that.
    void checkForUpdatesFromTheMenu() {
        offerNewerRelease(true);
        checkForUpdates();
        QVERIFY(waitFor(QStringLiteral("update-dialog")));
        tap(QStringLiteral("update-later"), 3);
        QVERIFY(_stub.command(QStringLiteral("app/release-variant"), Json{{"name", "equal"}}));
        checkForUpdates();
        QCOMPARE(waitForSnackbar(), QStringLiteral("已经是最新版本（0.3.24+30）"));
        QVERIFY(_stub.command(QStringLiteral("app/release-variant"), Json{{"name", "fail"}}));
        checkForUpdates();
        QCOMPARE(waitForSnackbar(), QStringLiteral("检查更新失败，请稍后再试"));
        QVERIFY(_stub.reset());
        snackbars()->clear();
    }

    // The update dialog opened from the ⋮ menu and closed with "稍后再说", all with clicks through
    // the window: the next click reaches what it was aimed at.
    void firstClickAfterTheUpdateDialogCounts() {
        router().go(QStringLiteral("/practice"));
        QVERIFY(waitFor(QStringLiteral("lobby-custom")));
        snackbars()->clear();
        offerNewerRelease(true);
        const auto offerNoMore = qScopeGuard([this] { offerNewerRelease(false); });
        windowClick(QStringLiteral("lobby-more-button"));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* check = menu->findChild<QAction*>(QStringLiteral("more-check-update"));
        QVERIFY(check);
        turn();
        windowClick(menu, menu->actionGeometry(check).center());
        QVERIFY(waitFor(QStringLiteral("update-dialog")));
        turn();
        windowClick(QStringLiteral("update-later"));
        QVERIFY(gone(QStringLiteral("update-dialog")));
        turn();
        windowClick(QStringLiteral("lobby-custom"));
        QVERIFY(waitFor(QStringLiteral("custom-train-sheet")));
        closeSheet();
    }

    // The ⋮ menu of a 1360-wide window draws every item's label whole: the label's ink in the menu
    // spans as wide as the same text drawn alone in the menu's font, and ends inside its row.
    void theMoreMenuShowsItsItemsWhole() {
        window()->resize(1360, 860);
        router().go(QStringLiteral("/practice"));
        QVERIFY(waitFor(QStringLiteral("lobby-custom")));
        windowClick(QStringLiteral("lobby-more-button"));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        turn();
        const QImage shot = menu->grab().toImage();
        // The version heads the menu as a faint 13 px line that is not a choice.
        auto* version = menu->findChild<VlTextLabel*>(QStringLiteral("more-version"));
        QVERIFY(version && version->isVisible());
        QVERIFY(version->text().startsWith(QStringLiteral("版本 ")));
        QCOMPARE(version->textFont().pixelSize(), 13);
        QCOMPARE(version->colorRole(), &VlPalette::faint);
        QVERIFY(!menu->actions().first()->isEnabled());
        QCOMPARE(menu->actionGeometry(menu->actions().first()).height(), 48);
        // Its words start where the items' words start.
        const std::optional<QPair<int, int>> versionInk =
            inkColumns(shot, menu->actionGeometry(menu->actions().at(0)).adjusted(4, 4, -4, -4));
        const std::optional<QPair<int, int>> itemInk =
            inkColumns(shot, menu->actionGeometry(menu->actions().at(1)).adjusted(4, 4, -4, -4));
        QVERIFY(versionInk && itemInk);
        QVERIFY2(qAbs(versionInk->first - itemInk->first) <= 2, qPrintable(QStringLiteral("%1 / %2").arg(versionInk->first).arg(itemInk->first)));
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || qobject_cast<QWidgetAction*>(action)) continue;
            // Inside the menu's frame, which runs along the rows' ends and the first row's top.
            const QRect row = menu->actionGeometry(action).adjusted(4, 4, -4, -4);
            const std::optional<QPair<int, int>> drawn = inkColumns(shot, row);
            QImage alone(menu->fontMetrics().horizontalAdvance(action->text()) + 20, row.height(), QImage::Format_RGB32);
            alone.fill(Qt::white);
            QPainter painter(&alone);
            painter.setFont(menu->font());
            painter.setPen(Qt::black);
            painter.drawText(alone.rect().adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, action->text());
            painter.end();
            const std::optional<QPair<int, int>> whole = inkColumns(alone, alone.rect());
            QVERIFY(drawn && whole);
            const QString what = action->text() + QStringLiteral(": ink %1..%2 in a row of %3, the text alone %4 wide")
                                                      .arg(drawn->first).arg(drawn->second).arg(row.width())
                                                      .arg(whole->second - whole->first);
            QVERIFY2(qAbs((drawn->second - drawn->first) - (whole->second - whole->first)) <= 2, qPrintable(what));
            QVERIFY2(drawn->second < row.right(), qPrintable(what));
        }
        menu->close();
        settle(3);
    }

    // The broken QR picture gives way to its fallback; the group number is copied.
    void communitySheet() {
        router().go(QStringLiteral("/practice"));
        tap(QStringLiteral("lobby-community"), 3);
        QVERIFY(waitFor(QStringLiteral("community-sheet")));
        QVERIFY(waitFor(QStringLiteral("community-fallback-qq")));
        QVERIFY(waitFor(QStringLiteral("community-qr-image-wechat")));
        snackbars()->clear();
        test::FakeClipboard clipboard;
        auto* copyButton = waitFor<QAbstractButton>(QStringLiteral("community-qq-copy"));
        QVERIFY(copyButton);
        copyButton->click();  // it may sit below the sheet's scrolled view
        settle(3);
        QCOMPARE(clipboard.text(), QStringLiteral("736528190"));
        QCOMPARE(waitForSnackbar(), QStringLiteral("群号已复制"));
        closeSheet();
        snackbars()->clear();
    }

    void glossaryFromTheMenu() {
        router().go(QStringLiteral("/practice"));
        auto* more = waitFor<VlMoreMenu>(QStringLiteral("lobby-more"));
        QVERIFY(more);
        std::unique_ptr<QMenu> menu(more->buildMenu());
        trigger(menu.get(), QStringLiteral("more-glossary"));
        QVERIFY(waitFor(QStringLiteral("glossary-sheet")));
        closeSheet();
    }

    void downloadPageShowsThisDeviceFirst() {
        router().go(QStringLiteral("/download"));
        QWidget* manifest = waitFor(QStringLiteral("download-manifest"));
        QVERIFY(manifest);
        QWidget* first = manifest->layout()->itemAt(1)->widget();
        QVERIFY(first && first->findChild<QWidget*>(QStringLiteral("download-windows")));
    }

    // An expiry while the lobby shows gives exactly one notice; a chosen sign-out none.
    void expiryNotice() {
        router().go(QStringLiteral("/practice"));
        QVERIFY(waitFor(QStringLiteral("suggestion-card")));
        VlSnackbarHost* host = VlSnackbarHost::of(window());
        host->clear();
        auto expired = test::probe(appContainer().notifier(authControllerProvider).markUnauthorized());
        QVERIFY(settle([&expired] { return expired->done; }));
        settle(5);
        QVERIFY(host->isShowing());
        QCOMPARE(host->currentBar()->objectName(), QStringLiteral("lobby-login-expired"));
        QCOMPARE(host->currentMessage(), QStringLiteral("登录已过期，请重新扫码。可以继续当游客练，记录和画像要重新登录才看得到"));
        QCOMPARE(host->waiting(), 0);
        host->clear();
        signIn();
        auto out = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(settle([&out] { return out->done; }));
        settle(5);
        QVERIFY(!host->isShowing());
        signIn();
    }

    // After an expiry: the notice can be closed, its "去登录" opens the sign-in dialog once the
    // lobby is gone, it leaves when the login page shows, and at 700 px it stands clear of the rail.
    void expiryNoticeAfterwards_data() {
        QTest::addColumn<QString>("then");
        QTest::newRow("closed") << "close";
        QTest::newRow("signs in from another page") << "sign in elsewhere";
        QTest::newRow("leaves on the login page") << "login page";
        QTest::newRow("clear of the rail at 700 px") << "700";
    }
    void expiryNoticeAfterwards() {
        QFETCH(QString, then);
        signIn();
        window()->setMinimumSize(0, 0);
        window()->resize(then == u"700" ? 700 : 1360, 860);
        router().go(QStringLiteral("/practice"));
        QVERIFY(waitFor(QStringLiteral("suggestion-card")));
        VlSnackbarHost* host = VlSnackbarHost::of(window());
        host->clear();
        auto expired = test::probe(appContainer().notifier(authControllerProvider).markUnauthorized());
        QVERIFY(settle([&] { return expired->done && host->isShowing(); }));
        QCOMPARE(host->currentBar()->objectName(), QStringLiteral("lobby-login-expired"));

        if (then == u"close") {
            tap(QStringLiteral("vl-snackbar-close"), 3);
            QVERIFY(settle([&] { return !host->isShowing(); }));
        } else if (then == u"sign in elsewhere") {
            router().go(QStringLiteral("/download"));
            QVERIFY(gone(QStringLiteral("lobby-page")));
            tap(QStringLiteral("vl-snackbar-action"), 3);
            QVERIFY(waitFor(QStringLiteral("login-dialog-card")));
            QVERIFY(!host->isShowing());
            tap(QStringLiteral("login-dialog-close"), 3);
        } else if (then == u"login page") {
            router().go(QStringLiteral("/login"));
            QVERIFY(settle([&] { return !host->isShowing(); }));
        } else {
            QWidget* rail = window()->findChild<QWidget*>(QStringLiteral("vl-nav-rail"));
            QVERIFY(rail && rail->isVisible());
            const int railRight = rail->mapTo(window(), QPoint(rail->width(), 0)).x();
            QVERIFY2(host->geometry().left() >= railRight,
                     qPrintable(QStringLiteral("bar from x %1, rail to x %2").arg(host->geometry().left()).arg(railRight)));
            QVERIFY(host->geometry().right() < window()->width());
        }
        host->clear();
        window()->resize(1360, 860);
        signIn();
    }

    void screenshots() {
        const QByteArray dir = qgetenv("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        const QList<QPair<QString, QSize>> sizes = {{QStringLiteral("wide"), QSize(1360, 860)}, {QStringLiteral("narrow"), QSize(560, 860)}};
        for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
            QCoro::waitFor(mode.set(theme));
            const QString themeName = theme == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
            for (const auto& [sizeName, size] : sizes) {
                window()->resize(size);
                const auto shoot = [&](const QString& name) {
                    turn();
                    QVERIFY(window()->grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(QString::fromLocal8Bit(dir), name, themeName, sizeName)));
                };
                router().go(QStringLiteral("/practice"));
                shoot(QStringLiteral("lobby"));
                tap(QStringLiteral("lobby-custom"), 3);
                tap(QStringLiteral("setup-up"), 3);
                shoot(QStringLiteral("custom-sheet"));
                if (auto* route = window()->findChild<VlSheetRoute*>()) route->dismiss();
                router().go(QStringLiteral("/history"));
                shoot(QStringLiteral("history"));
                tap(QStringLiteral("history-manage"), 3);
                shoot(QStringLiteral("history-manage"));
                tap(QStringLiteral("history-manage"), 3);
                offerNewerRelease(true);
                checkForUpdates();
                QVERIFY(waitFor(QStringLiteral("update-dialog")));
                shoot(QStringLiteral("update-dialog"));
                closeSheet();
                offerNewerRelease(false);
                router().go(QStringLiteral("/download"));
                shoot(QStringLiteral("download"));
                router().go(QStringLiteral("/practice"));
                tap(QStringLiteral("lobby-community"), 3);
                shoot(QStringLiteral("community"));
                closeSheet();
            }
        }
        window()->resize(1360, 860);
    }
};

QTEST_MAIN(LobbyEndToEnd)
#include "test_lobby.moc"
