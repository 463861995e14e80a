// Every page that shows server data through the asynchronous value view keeps its data while a
// refresh runs and after it failed, with the failure said above the data (what was not fetched,
// that what shows is from before, and a retry that fetches it again). The whole program,
// offscreen, signed in, against the stub server.

#include <QtTest>

#include "support/mouse_input.h"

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
// Where the refresh stands when the page is looked at.
enum class Moment { refreshing, failed };

}  // namespace

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(Moment)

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
        test::wheelUpAtTop(puller->area()->viewport());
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

    void refreshKeepsTheData_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("dataKey");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Moment>("moment");

        const QString profile = QStringLiteral("/api/train/profile");
        struct Page {
            const char* name;
            QString location, dataKey, path;
            Failure failure;
            Trigger trigger;
            QString label;
        };
        const QList<Page> pages{
            {"profile, 5xx", "/profile", "sec-net", profile, Failure::serverError, Trigger::pull, "训练画像"},
            {"profile, success false", "/profile", "sec-net", profile, Failure::successFalse, Trigger::pull, "训练画像"},
            {"profile, signed out and in again", "/profile", "sec-net", profile, Failure::serverError, Trigger::signOutAndIn,
             "训练画像"},
            {"statistics, not an object", "/stats", "stats-source", "/api/train/report", Failure::notAnObject, Trigger::pull,
             "数据报表"},
            {"home, 5xx", "/", "home-grid-2col", profile, Failure::serverError, Trigger::pull, "你的训练"},
            {"learn, 5xx", "/learn", "learn-lesson-candle", "/api/train/learn/course", Failure::serverError, Trigger::pull,
             "学习路线"},
            {"download, success false", "/download", "download-manifest", "/api/app/release", Failure::successFalse, Trigger::pull,
             "发布清单"},
            {"wallet, sign-in change", "/wallet", "wallet-rule-0", "/api/train/wallet", Failure::dataNotAnObject,
             Trigger::signInAgain, "爆竹账本"},
        };
        // A held answer never lets a sign-in settle: a sign-in change is looked at after it failed.
        for (const Page& page : pages)
            for (const Moment moment : {Moment::refreshing, Moment::failed})
                if (page.trigger == Trigger::pull || moment == Moment::failed)
                    QTest::addRow("%s, %s", page.name, moment == Moment::refreshing ? "refreshing" : "failed")
                    << page.location << page.dataKey << page.path << page.failure << page.trigger << page.label << moment;
    }

    void refreshKeepsTheData() {
        QFETCH(QString, location);
        QFETCH(QString, dataKey);
        QFETCH(QString, path);
        QFETCH(Failure, failure);
        QFETCH(Trigger, trigger);
        QFETCH(QString, label);
        QFETCH(Moment, moment);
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
        if (moment == Moment::refreshing)
            QVERIFY(_stub.holdNext(path));
        else
            QVERIFY(failNext(path, failure));
        if (trigger == Trigger::pull)
            pull();
        else
            signIn();
        if (moment == Moment::refreshing) {
            QVERIFY2(settle([&] { return _network->unanswered() > 0; }), "the refresh runs");
            settle(3);
            QVERIFY2(find(dataKey) && find(dataKey)->isVisible(), "the data stays while the refresh runs");
            QVERIFY(!find(QStringLiteral("async-stale-note")));
            QVERIFY(!find(QStringLiteral("async-error-card")));
            QVERIFY(_stub.release());
            turn();
            return;
        }
        QVERIFY(shownAfterRetries(QStringLiteral("async-stale-note")));
        QVERIFY2(shown(dataKey), "the data stays after the refresh failed");
        QVERIFY(!find(QStringLiteral("async-error-card")));
        QVERIFY(textOf(QStringLiteral("async-stale-text")).startsWith(label + QStringLiteral("没刷新成功：")));

        QVERIFY(_stub.reset());  // the server answers again
        click(QStringLiteral("async-stale-retry"));
        QVERIFY2(gone(QStringLiteral("async-stale-note")), "the retry's answer takes the note away");
        QVERIFY(shown(dataKey));
    }

    // A page whose first read fails, the failure set before the page opens or landing after its
    // first paint (the read held over it), shows the error card with "重试", and the retry brings
    // the data once the server answers again.
    void aFirstReadFailingAroundTheFirstPaint_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("dataKey");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("afterFirstPaint");
        const QString profile = QStringLiteral("/api/train/profile");
        const QList<std::tuple<const char*, QString, QString, QString>> pages{
            {"home", "/", "home-grid-2col", profile},
            {"profile", "/profile", "sec-net", profile},
        };
        for (const auto& [name, location, dataKey, path] : pages)
            for (const bool after : {false, true})
                QTest::addRow("%s, %s", name, after ? "after the first paint" : "before the page opens")
                    << location << dataKey << path << after;
    }
    void aFirstReadFailingAroundTheFirstPaint() {
        QFETCH(QString, location);
        QFETCH(QString, dataKey);
        QFETCH(QString, path);
        QFETCH(bool, afterFirstPaint);
        router().go(QStringLiteral("/history"));
        turn();
        // What the app read before is read again: the page's first read goes to the server.
        appContainer().invalidate(trainProfileProvider);
        QVERIFY(failNext(path, Failure::serverError));
        if (afterFirstPaint) QVERIFY(_stub.holdNext(path));
        router().go(location);
        if (afterFirstPaint) {
            QVERIFY2(settle([&] { return _network->unanswered() > 0; }), "the first read runs");
            settle(3);
            window()->repaint();
            QVERIFY(_stub.release());
        }
        QVERIFY(shownAfterRetries(QStringLiteral("async-error-card")));
        QVERIFY(_stub.reset());
        click(QStringLiteral("async-error-retry"));
        QVERIFY2(shown(dataKey), qPrintable(dataKey));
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
            // A failed refresh keeps the page, with the failure said above it.
            for (const auto& [location, path] : {std::pair{QStringLiteral("/"), QStringLiteral("/api/train/profile")},
                                                 std::pair{QStringLiteral("/profile"), QStringLiteral("/api/train/profile")},
                                                 std::pair{QStringLiteral("/stats"), QStringLiteral("/api/train/report")}}) {
                router().go(location);
                turn();
                QVERIFY(failNext(path, Failure::serverError));
                pull();
                shownAfterRetries(QStringLiteral("async-stale-note"));
                const QString name = location == u"/" ? QStringLiteral("home") : location.mid(1);
                QVERIFY(saveGrab(QStringLiteral("%1/%2-refresh-failed-%3-%4.png").arg(dir, name, theme).arg(size.width())));
                QVERIFY(_stub.reset());
                signIn();
            }
            // A closed family's card.
            router().go(QStringLiteral("/profile"));
            QVERIFY(shown(QStringLiteral("sec-net")));
            if (find(QStringLiteral("profile-family-futures"))) {
                click(QStringLiteral("profile-family-futures"));
                turn();
                QVERIFY(saveGrab(QStringLiteral("%1/profile-family-%2-%3.png").arg(dir, theme).arg(size.width())));
                click(QStringLiteral("profile-family-all"));
            }
        });
        window()->resize(1360, 860);
    }
};

QTEST_MAIN(PageFailuresEndToEnd)
#include "test_page_failures.moc"
