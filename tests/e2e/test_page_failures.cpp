// A refresh that fails shows its failure on every page that shows server data through the
// asynchronous value view: the page's error card with its retry stands where the data was (the
// old data does not stay on as if it were current, the lobby's modes do not turn into placeholders
// that never end), and the retry brings the data back. The whole program, offscreen, signed in,
// against the stub server.

#include <QtTest>

#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "core/platform/links.h"
#include "e2e/app_driver.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace vl;

namespace {

// An answer that is not an object fails every read; one whose "data" is not an object reads as an
// empty object, which only the strict readers (the wallet) refuse.
enum class Failure { serverError, successFalse, notAnObject, dataNotAnObject };

class RefusingOpener final : public UrlOpener {
public:
    bool open(const QUrl&) override { return false; }
};
enum class Trigger { pull, signInAgain, signOutAndIn };

}  // namespace

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Trigger)

class PageFailuresEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    PageFailuresEndToEnd() : AppDriver(test::Lookup::visible, test::WaitScope::currentPage) {}

private:
    // The next answers of `path` fail as `failure`, retries included, until the stub is reset.
    bool failNext(const QString& path, Failure failure) {
        // The first call and three retries of each reader of the path: after a sign-in several
        // providers fetch the profile at once.
        constexpr int kTimes = 16;
        switch (failure) {
            case Failure::serverError: return _stub.failNext(path, 503, "服务忙", kTimes);
            case Failure::successFalse:
                return _stub.answerNext(path, 200, Json{{"success", false}, {"message", "服务忙，稍后再来"}}, kTimes);
            case Failure::notAnObject: return _stub.answerNext(path, 200, Json::array({1, 2}), kTimes);
            case Failure::dataNotAnObject:
                return _stub.answerNext(path, 200, Json{{"success", true}, {"data", Json::array({1, 2})}}, kTimes);
        }
        return false;
    }

    // Three notches of the wheel up at the top of the page's list, then the pause that lets go.
    void pull() {
        VlPullToRefresh* puller = nullptr;
        for (auto* candidate : page()->findChildren<VlPullToRefresh*>())
            if (candidate->isVisible()) puller = candidate;
        QVERIFY(puller);
        QWidget* viewport = puller->area()->viewport();
        const QPointF at(viewport->width() / 2.0, 20);
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        _clock->advance(VlPullToRefresh::kWheelIdleMs);
        settle(3);
    }

    void signOut() {
        auto signedOut = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(settle([&] { return signedOut->done; }));
    }

    // Lets the retries' waits pass until `key` shows on the page.
    bool shownAfterRetries(const QString& key) {
        return settle([&] {
            _clock->advance(100);
            QWidget* w = find(key);
            return w && w->isVisible();
        });
    }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        window()->resize(1360, 860);
    }

    void cleanupTestCase() { stopApp(); }

    void init() {
        QVERIFY(_stub.reset());
        signIn();
    }

    void failedRefreshShowsItsError_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("dataKey");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<QString>("label");

        const QString profile = QStringLiteral("/api/train/profile");
        QTest::newRow("lobby, modes 5xx") << "/practice" << "mode-card-blind_a" << "/api/train/modes" << Failure::serverError
                                          << Trigger::pull << "品类没取到：";
        QTest::newRow("lobby, modes not an object") << "/practice" << "mode-card-blind_a" << "/api/train/modes"
                                                    << Failure::notAnObject << Trigger::pull << "品类没取到：";
        QTest::newRow("profile, 5xx") << "/profile" << "sec-net" << profile << Failure::serverError << Trigger::pull << "";
        QTest::newRow("profile, success false") << "/profile" << "sec-net" << profile << Failure::successFalse << Trigger::pull
                                                << "";
        QTest::newRow("profile, signed out and in again") << "/profile" << "sec-net" << profile << Failure::serverError
                                                          << Trigger::signOutAndIn << "";
        QTest::newRow("statistics, not an object") << "/stats" << "stats-source" << "/api/train/report" << Failure::notAnObject
                                                   << Trigger::pull << "数据报表没取到：";
        QTest::newRow("home, 5xx") << "/" << "home-grid-2col" << profile << Failure::serverError << Trigger::pull
                                   << "你的训练没取到：";
        QTest::newRow("download, success false") << "/download" << "download-manifest" << "/api/app/release"
                                                 << Failure::successFalse << Trigger::pull << "发布清单没取到：";
        QTest::newRow("strategies, 5xx") << "/strategy" << "strategy-builtin-turtle" << "/api/train/strategies"
                                         << Failure::serverError << Trigger::pull << "";
        QTest::newRow("wallet, sign-in change") << "/wallet" << "wallet-rule-0" << "/api/train/wallet" << Failure::dataNotAnObject
                                                << Trigger::signInAgain << "爆竹账本没取到：";
    }

    void failedRefreshShowsItsError() {
        QFETCH(QString, location);
        QFETCH(QString, dataKey);
        QFETCH(QString, path);
        QFETCH(Failure, failure);
        QFETCH(Trigger, trigger);
        QFETCH(QString, label);
        router().go(QStringLiteral("/history"));  // a fresh page each time
        router().go(location);
        QVERIFY2(shown(dataKey), qPrintable(dataKey));
        turn();

        if (trigger == Trigger::signOutAndIn) {
            signOut();  // the page gives way to the login page, and comes back with the sign-in
            QVERIFY(shown(QStringLiteral("login-page")));
            // The guest's own fetch of the profile ends before the failures are set up.
            QVERIFY(settle([] { return !appContainer().read(trainProfileProvider).isLoading(); }));
        }
        QVERIFY(failNext(path, failure));
        if (trigger == Trigger::pull)
            pull();
        else
            signIn();
        QVERIFY(shownAfterRetries(QStringLiteral("async-error-card")));
        QVERIFY2(!find(dataKey), "the old data still shows beside the failure");
        if (!label.isEmpty()) QVERIFY(textOf(QStringLiteral("async-error-text")).startsWith(label));
        // The view's padding of 32 on either side of the card, wherever the page puts the view; above
        // it the padding, and in a list that scrolls the 32 px spacer too.
        QWidget* card = find(QStringLiteral("async-error-card"));
        QWidget* view = card->parentWidget();
        while (view && !qobject_cast<VlAsyncView*>(view)) view = view->parentWidget();
        QVERIFY(view);
        // Inside a list that scrolls the card's room ends at the list's viewport.
        QWidget* room = view;
        for (QWidget* w = card->parentWidget(); w && w != view; w = w->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) room = area->viewport();
        const QRect box(card->mapTo(room, QPoint(0, 0)), card->size());
        QCOMPARE(box.left(), 32);
        QCOMPARE(room->width() - 1 - box.right(), 32);
        const int top = card->mapTo(view, QPoint(0, 0)).y();
        QVERIFY2(top == 32 || (room != view && top == 64), qPrintable(QString::number(top)));

        QVERIFY(_stub.reset());  // the server answers again
        click(QStringLiteral("async-error-retry"));
        QVERIFY2(shown(dataKey), "the retry brings the data back");
        QVERIFY(!find(QStringLiteral("async-error-card")));
    }

    // With VL_SCREENSHOT_DIR set: the pages and their error cards in both themes, wide and at 700.
    void screenshots() {
        const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        const QStringList pages{"/practice", "/", "/profile", "/stats", "/download", "/wallet", "/strategy"};
        inEachThemeAndSize({QSize(1360, 860), QSize(700, 860)}, [&](const QString& theme, const QSize& size) {
            for (const QString& location : pages) {
                router().go(location);
                turn();
                const QString name = location == u"/" ? QStringLiteral("home") : location.mid(1);
                QVERIFY(saveGrab(QStringLiteral("%1/%2-%3-%4.png").arg(dir, name, theme).arg(size.width())));
            }
            router().go(QStringLiteral("/practice"));
            turn();
            tap(QStringLiteral("lobby-community"), 3);
            turn();
            QVERIFY(saveGrab(QStringLiteral("%1/community-%2-%3.png").arg(dir, theme).arg(size.width())));
            for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();
            turn();
            auto expired = test::probe(appContainer().notifier(authControllerProvider).markUnauthorized());
            settle([&] { return expired->done; });
            turn();
            QVERIFY(saveGrab(QStringLiteral("%1/expired-%2-%3.png").arg(dir, theme).arg(size.width())));
            {
                RefusingOpener refusing;
                UrlOpener* previous = UrlOpener::setCurrent(&refusing);
                router().go(QStringLiteral("/login"));
                turn();
                tap(QStringLiteral("login-wechat"), 3);
                turn();
                QVERIFY(saveGrab(QStringLiteral("%1/login-no-browser-%2-%3.png").arg(dir, theme).arg(size.width())));
                UrlOpener::setCurrent(previous);
            }
            snackbars()->clear();
            signIn();
            QVERIFY(failNext(QStringLiteral("/api/train/modes"), Failure::serverError));
            router().go(QStringLiteral("/practice"));
            turn();
            pull();
            shownAfterRetries(QStringLiteral("async-error-card"));
            QVERIFY(saveGrab(QStringLiteral("%1/practice-failed-%2-%3.png").arg(dir, theme).arg(size.width())));
            QVERIFY(_stub.reset());
            signIn();
        });
        window()->resize(1360, 860);
    }
};

QTEST_MAIN(PageFailuresEndToEnd)
#include "test_page_failures.moc"
