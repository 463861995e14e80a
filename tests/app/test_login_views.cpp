// The login page and the sign-in dialog over a scripted sign-in server.

#include <QtTest>

#include <QPushButton>

#include "core/auth/auth_controller.h"
#include "core/network/api_providers.h"
#include "core/platform/links.h"
#include "core/router/router_provider.h"
#include "core/storage/storage_providers.h"
#include "design/theme/vl_icons.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_theme.h"
#include "design/feedback/vl_spinner.h"
#include "features/auth/state/wechat_login_controller.h"
#include "features/auth/ui/login_body.h"
#include "features/auth/ui/login_dialog.h"
#include "features/auth/ui/login_page.h"
#include "support/fake_clipboard.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/fake_transport.h"
#include "support/find_by_key.h"
#include "support/pixels.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"
#include "support/text_geometry.h"


using namespace vl;
using test::FakeAnswer;

namespace {

// Answers false for every URL, which puts the login page on the branch where the browser cannot
// open and it offers the link to copy instead.
class RefusingOpener final : public UrlOpener {
public:
    bool open(const QUrl&) override { return false; }
};

// A ticket answer in the shape the sign-in server gives. The ticket "t1" is also the last part of
// the status path that LoginFixture scripts, so the two must change together. The lifetime is in
// seconds while the fake clock counts milliseconds: 2 here is outlived by two advances of 1500.
Json qrAnswer(int expiresIn = 300) {
    return {{"ticket", "t1"}, {"authorize_url", "https://open.example/connect?t=1"}, {"expires_in", expiresIn}};
}

// Everything one test needs, wired by hand: stores, scripted transport, container and the window
// under test. Members are built from top to bottom and destroyed in reverse, so their order
// matters: what a later member uses has to stand above it.
struct LoginFixture {
    // Time moves only when a test calls advance. It stands first so that it is in place before any
    // other member is built and is the last to go.
    test::ScopedFakeScheduler clock;
    test::TempPrefs prefsFile;
    std::shared_ptr<PrefsStore> prefs = prefsFile.open();
    std::shared_ptr<test::FakeSecureStore> secure = std::make_shared<test::FakeSecureStore>();
    std::shared_ptr<TokenStore> tokens = std::make_shared<TokenStore>(secure);
    std::shared_ptr<test::FakeTransport> transport = std::make_shared<test::FakeTransport>();
    ProviderContainer container;
    // Refers to the container above it, so it has to be built after it and destroyed before it.
    AppContainerScope scope{container};
    std::unique_ptr<QWidget> window;

    // The overrides go in before any page or controller reads a provider, so nothing under test
    // picks up a real store or transport. The argument scripts the first ticket request, which is
    // how a test asks for a short lifetime or a failing server.
    explicit LoginFixture(FakeAnswer qr = FakeAnswer::data(qrAnswer())) {
        container.overrideWithValue(prefsProvider, prefs);
        container.overrideWithValue(tokenStoreProvider, tokens);
        container.overrideWithValue(debugHttpAdapterProvider, std::shared_ptr<HttpTransport>(transport));
        // Waited for here, so the stored tokens are already read when a test opens its window.
        QCoro::waitFor(tokens->load());
        transport->on("POST", "/api/auth/wechat/qr", qr);
        // "pending" never completes a sign-in, so a poll leaves the page as it was. A test that
        // wants to be signed in calls the auth controller itself.
        transport->on("GET", "/api/auth/wechat/qr/t1", FakeAnswer::data({{"status", "pending"}}));
    }
    // The window goes before any member is destroyed, while the container, transport and clock its
    // widgets work with still exist.
    ~LoginFixture() { window.reset(); }

    // An empty window for the sign-in dialog to open over.
    QWidget* openHost() {
        // The fixture owns the window, so the pointer is good until `window` is reset or another
        // one is opened.
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        window->show();
        return window.get();
    }
    // The login page alone in a window `width` wide, after its first frame.
    QWidget* openPage(std::optional<QString> from, int width = 1200) {
        window = std::make_unique<LoginPage>(std::move(from));
        window->resize(width, 860);
        window->show();
        // Advancing by 0 runs what is already due without bringing any timer closer. It is done
        // again after the events, because handling them can queue more work for the same instant.
        clock.advance(0);
        QCoreApplication::processEvents();
        clock.advance(0);
        return window.get();
    }
    // Runs a task to its end; its waits are turns of the fake clock.
    void finish(QCoro::Task<void> task) {
        // Each turn runs both the fake clock and the Qt events, since the task may be waiting on
        // either. The limit of 100 turns makes a stuck task fail the check below instead of
        // hanging the run. That QVERIFY returns from this helper, not from the test that called
        // it.
        auto probe = test::probe(std::move(task));
        for (int turn = 0; turn < 100 && !probe->done; ++turn) {
            clock.advance(0);
            QCoreApplication::processEvents();
        }
        QVERIFY(probe->done);
    }
    VlRouter& router() { return *container.read(routerProvider); }
    // Searches from the window, so it serves the page and the dialog alike. The label is used
    // without a null check: call this only while a sign-in body is on show.
    QString status() { return test::findByKey<VlTextLabel>(window.get(), QStringLiteral("login-status"))->text(); }
    // Works only while the key belongs to a VlIconView. During loading the same key sits on a
    // VlSpinner, which the retry test looks up for itself.
    QString glyph() { return test::findByKey<VlIconView>(window.get(), QStringLiteral("login-qr-glyph"))->name(); }
};

// The page under the dialog: counts the mouse events that reach it.
class PageUnder : public QWidget {
public:
    using QWidget::QWidget;
    // Stays 0 as long as the dialog keeps the whole gesture to itself.
    int releases = 0;
    int doubleClicks = 0;

protected:
    // Counts in event(), ahead of the dispatch to the separate mouse handlers, so an event is
    // counted whether or not it is accepted afterwards.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) ++releases;
        if (event->type() == QEvent::MouseButtonDblClick) ++doubleClicks;
        return QWidget::event(event);
    }
};

}  // namespace

// Each test builds its own LoginFixture, so no stored token, scripted answer or clock time passes
// from one to the next. QtTest runs a slot once for each row of the _data slot of the same name,
// and the fixture is built anew for each row.
class LoginViewsTest : public QObject {
    Q_OBJECT

private slots:
    // Coming from /history, neither button leads back there: back goes to "/" and skip to
    // "/practice", just as with no origin at all. A lesson is returned to by both buttons.
    void fromLineAndTargets_data() {
        QTest::addColumn<QString>("from");  // "" for none
        QTest::addColumn<bool>("line");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("skip");
        QTest::newRow("no from") << "" << false << "/" << "/practice";
        QTest::newRow("history") << "/history" << true << "/" << "/practice";
        QTest::newRow("lesson") << "/learn/abc" << false << "/learn/abc" << "/learn/abc";
    }
    // The window holds the bare LoginPage and does not follow the router, so the page is still
    // there for the skip click after back has changed the location.
    void fromLineAndTargets() {
        QFETCH(QString, from);
        QFETCH(bool, line);
        QFETCH(QString, back);
        QFETCH(QString, skip);
        LoginFixture f;
        QWidget* page = f.openPage(from.isEmpty() ? std::nullopt : std::optional<QString>(from));
        auto* fromLine = page->findChild<VlTextLabel*>(QStringLiteral("login-from-line"));
        QCOMPARE(fromLine != nullptr, line);
        // Only the opening words are compared, so the rest of the sentence can change without
        // touching this test.
        if (fromLine) QVERIFY(fromLine->text().startsWith(QStringLiteral("训练记录要跟着账号走")));
        QTest::mouseClick(test::findByKey(page, QStringLiteral("login-back")), Qt::LeftButton);
        QCOMPARE(f.router().currentLocation(), back);
        QTest::mouseClick(test::findByKey(page, QStringLiteral("login-skip")), Qt::LeftButton);
        QCOMPARE(f.router().currentLocation(), skip);
    }

    // 760 and 761 pin the breakpoint from both sides: 760 is the widest page that still stacks the
    // side column under the card.
    void layoutByWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("700") << 700 << false;
        QTest::newRow("760") << 760 << false;
        QTest::newRow("761") << 761 << true;
        QTest::newRow("1360") << 1360 << true;
    }
    void layoutByWidth() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        LoginFixture f;
        QWidget* page = f.openPage(std::nullopt, width);
        QWidget* card = test::findByKey(page, QStringLiteral("login-card"));
        QWidget* side = test::findByKey(page, QStringLiteral("login-side"));
        // A widget's own position is relative to its direct parent. Both corners are mapped to the
        // page so that they can be compared even if the two have different parents.
        const QPoint cardAt = card->mapTo(page, QPoint(0, 0));
        const QPoint sideAt = side->mapTo(page, QPoint(0, 0));
        if (sideBySide) {
            QCOMPARE(side->width(), 296);
            QCOMPARE(sideAt.y(), cardAt.y());
            // The gap of 32 is the same in both arrangements: here it lies between the columns, in
            // the other branch between the card's lower edge and the side part.
            QCOMPARE(sideAt.x(), cardAt.x() + card->width() + 32);
        } else {
            QCOMPARE(sideAt.x(), cardAt.x());
            QCOMPARE(sideAt.y(), cardAt.y() + card->height() + 32);
        }
        // The card is as tall as its lines and gaps: room the page has to spare never widens them.
        const QList<VlTextLabel*> lines = card->findChildren<VlTextLabel*>();
        QVERIFY(!lines.isEmpty());
        for (const VlTextLabel* line : lines) {
            // A wrapping line's height depends on the width it was given, so its size hint would
            // be the wrong measure. Only lines that do not wrap are held to the hint.
            const int needed = line->hasHeightForWidth() ? line->heightForWidth(line->width()) : line->sizeHint().height();
            QVERIFY2(line->height() == needed,
                     qPrintable(QStringLiteral("%1: %2 tall, needs %3").arg(line->text()).arg(line->height()).arg(needed)));
        }
        // The loop above checks the lines one by one; this catches spare height that went into the
        // gaps or the padding instead.
        QCOMPARE(card->height(), card->heightForWidth(card->width()));
    }

    // Without a credential store a sign-in lasts for this run only: the page and the dialog say so
    // once, before the trainee signs in. With one they say nothing of it.
    void saysWhenASignInLastsForThisRunOnly_data() {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("storeReadable");
        QTest::newRow("page, no credential store") << false << false;
        QTest::newRow("page, credential store") << false << true;
        QTest::newRow("dialog, no credential store") << true << false;
        QTest::newRow("dialog, credential store") << true << true;
    }
    void saysWhenASignInLastsForThisRunOnly() {
        QFETCH(bool, dialog);
        QFETCH(bool, storeReadable);
        LoginFixture f;
        // The fixture has already loaded the tokens with reads working, so after changing the flag
        // the load has to run again for the token store to notice.
        f.secure->failReads = !storeReadable;
        QCoro::waitFor(f.tokens->load());
        if (dialog) {
            f.openHost();
            auto shown = test::probe(showLoginDialog(f.window.get()));
            f.clock.advance(0);
            QCoreApplication::processEvents();
            QTRY_VERIFY(f.window->findChild<QWidget*>(QStringLiteral("login-open-wechat")));
        } else {
            f.openPage(std::nullopt);
        }
        // Collects every match instead of the first, so a note shown twice fails the count of 1.
        const QList<VlTextLabel*> notes = f.window->findChildren<VlTextLabel*>(QStringLiteral("login-run-only"));
        QCOMPARE(notes.size(), storeReadable ? 0 : 1);
        if (!storeReadable) {
            QVERIFY(notes.first()->isVisible());
            QVERIFY(notes.first()->text().contains(QStringLiteral("下次打开要重新登录")));
        }
    }

    // loading → ready; the browser cannot open, which the page says at once with the link to copy
    // (its query, which carries the ticket, not shown); the ticket runs out and the link with it;
    // retry starts over.
    void expiredTicketOffersRetry() {
        // With a lifetime of 2 seconds, the first advance of 1500 ms falls inside it and brings
        // one poll. The second reaches 3000 ms, past the 2000 ms limit, and brings none.
        LoginFixture f(FakeAnswer::data(qrAnswer(2)));
        RefusingOpener refusing;
        // The opener is shared by the whole process, so the previous one is kept and put back at
        // the end; `refusing` is only a local object.
        UrlOpener* previous = UrlOpener::setCurrent(&refusing);
        QWidget* page = f.openPage(std::nullopt);
        QTRY_COMPARE(f.status(), QStringLiteral("授权完成后会自动登录，无需返回操作"));
        QCOMPARE(f.glyph(), QStringLiteral("qr_code_2"));
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("login-open-wechat")));

        QTest::mouseClick(test::findByKey(page, QStringLiteral("login-wechat")), Qt::LeftButton);
        // Waits for the controller's state first and for the widget next, because the page shows
        // the hint only after the state has changed.
        QTRY_VERIFY(f.container.read(wechatLoginControllerProvider).hint.has_value());
        QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("login-hint")));
        QCOMPARE(test::findByKey<VlTextLabel>(page, QStringLiteral("login-hint"))->text(), QStringLiteral("打不开浏览器，请手动复制链接"));
        QCOMPARE(test::findByKey<VlTextLabel>(page, QStringLiteral("login-link"))->text(), QStringLiteral("https://open.example/connect?…"));
        {
            // Lives only for this block, so the clipboard is replaced just for the copy.
            test::FakeClipboard clipboard;
            QTest::mouseClick(test::findByKey(page, QStringLiteral("login-copy-link")), Qt::LeftButton);
            // QTRY_COMPARE evaluates its expression again on each try, so the comma expression
            // runs due work before every look at the clipboard. The copied link is the full one
            // with "t=1", although the label above cuts it after the question mark.
            QTRY_COMPARE((f.clock.advance(0), clipboard.text()), QStringLiteral("https://open.example/connect?t=1"));
        }

        f.clock.advance(1500);
        QTRY_COMPARE(f.transport->count("GET", "/api/auth/wechat/qr/t1"), 1);
        // The poll's answer has to be in before time moves on, so that the expiry below starts
        // with no request in flight.
        QTRY_VERIFY((f.clock.advance(0), f.transport->pending() == 0));
        f.clock.advance(1500);  // past the lifetime: expired without asking the server
        QTRY_COMPARE(f.status(), QStringLiteral("授权链接已过期"));
        // Still the one poll from before: the expiry was decided from the clock alone.
        QCOMPARE(f.transport->count("GET", "/api/auth/wechat/qr/t1"), 1);
        QCOMPARE(f.glyph(), QStringLiteral("link_off"));
        // The link has expired: nothing asks to copy it any more, but the hint the controller set
        // stays under the status.
        QTRY_VERIFY(!page->findChild<QWidget*>(QStringLiteral("login-copy-link")));
        auto* hint = test::findByKey<VlTextLabel>(page, QStringLiteral("login-hint"));
        QVERIFY(hint && hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("打不开浏览器，请手动复制链接"));

        // The new answer comes 1000 ms later on the fake clock, and no advance follows, so the
        // page stays in its loading state while the checks below look at it.
        f.transport->on("POST", "/api/auth/wechat/qr", FakeAnswer::data(qrAnswer()).after(1000));
        QTest::mouseClick(test::findByKey(page, QStringLiteral("login-retry")), Qt::LeftButton);
        QTRY_COMPARE(f.status(), QStringLiteral("正在获取二维码…"));
        // While loading, the glyph's key is carried by a spinner, so the cast also proves that the
        // icon has been replaced.
        auto* spinner = qobject_cast<VlSpinner*>(test::findByKey(page, QStringLiteral("login-qr-glyph")));
        QVERIFY(spinner);
        // The role is a pointer to a palette member, so this checks which colour is followed, not
        // a colour value that another role might share.
        QVERIFY(spinner->colorRole() == &VlPalette::muted);
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("login-retry")));
        UrlOpener::setCurrent(previous);
    }

    // The sign-in button's logo is the messenger's mark, 18 px, drawn in the button's label colour:
    // where the icon stands the button shows two bubbles apart, not the one of a chat glyph.
    void signInButtonHasAnEighteenPixelLogo() {
        LoginFixture f(FakeAnswer::data(qrAnswer()));
        QWidget* page = f.openPage(std::nullopt);
        auto* wechat = qobject_cast<VlButton*>(test::findByKey(page, QStringLiteral("login-wechat")));
        QVERIFY(wechat);
        const VlButtonStyle st = wechat->buttonStyle();
        QCOMPARE(st.iconSize, 18.0);
        const QImage picture = wechat->grab().toImage();
        // Guards the search below: with no pixel in the label colour there would be no column to
        // find.
        QVERIFY(test::pixelsOf(picture, st.text) > 0);
        // The icon's rows, then from the first inked column (the icon comes first) its 18 columns.
        const QImage band = picture.copy(0, picture.height() / 2 - 9, picture.width(), 18);
        // A column counts as inked when it holds at least one region of the label colour against
        // the button's fill.
        const auto inked = [&](int x) { return test::inkedRegions(band.copy(x, 0, 1, band.height()), st.text, wechat->fill()) > 0; };
        int left = 2;  // clear of the button's anti-aliased edge
        while (left < band.width() && !inked(left)) ++left;
        // Cutting at 18 columns keeps the label's characters, which follow the icon, out of the
        // count. Two bubbles that touched would count as one region.
        QCOMPARE(test::inkedRegions(band.copy(left, 0, 18, band.height()), st.text, wechat->fill()), 2);
    }

    // The card and the QR box keep their padding inside their 1 px border.
    void boxesPadInsideTheirBorder_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("padding");
        QTest::newRow("login card") << "login-card" << 24;
        QTest::newRow("QR box") << "login-qrbox" << 16;
    }
    void boxesPadInsideTheirBorder() {
        QFETCH(QString, key);
        QFETCH(int, padding);
        LoginFixture f;
        QWidget* box = test::findByKey(f.openPage(std::nullopt), key);
        // The 1 is the border: 1 + 24 = 25 on each side for the card, 1 + 16 = 17 for the QR box.
        const int inset = 1 + padding;
        // The widget's own margins hold the border, its layout's the padding inside it.
        QCOMPARE(box->contentsMargins() + box->layout()->contentsMargins(), QMargins(inset, inset, inset, inset));
    }

    // The dialog's title row, its line and the sign-in body follow each other with no gap of the
    // dialog's own, and the title takes the row up to the close button.
    void dialogStacksItsPartsWithoutGaps() {
        LoginFixture f;
        f.openHost();
        auto shown = test::probe(showLoginDialog(f.window.get()));
        f.clock.advance(0);
        QCoreApplication::processEvents();
        QWidget* dialog = test::findByKey(f.window.get(), QStringLiteral("login-dialog-card"));
        VlTextLabel *title = nullptr, *line = nullptr;
        // The title and the line are told apart by their text, and a changed wording leaves a
        // pointer null, which the QVERIFY below reports.
        for (VlTextLabel* label : dialog->findChildren<VlTextLabel*>()) {
            if (label->text() == QStringLiteral("微信扫码登录")) title = label;
            if (label->text().startsWith(QStringLiteral("登录后才会保存"))) line = label;
        }
        QWidget* close = test::findByKey(dialog, QStringLiteral("login-dialog-close"));
        auto* body = dialog->findChild<LoginBody*>();
        QVERIFY(title && line && close && body);
        // Rectangles in the dialog card's coordinates, so that parts with different parents can be
        // compared edge to edge.
        const auto box = [dialog](const QWidget* w) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); };
        // QRect::right() is the last column inside: a box at 0 that is 100 wide ends at 99, so
        // right() + 1 is where a neighbour without a gap begins. bottom() works the same way.
        QCOMPARE(box(title).right() + 1, box(close).left());
        // The row is as tall as the taller of the title and the close button, so the line starts
        // below whichever reaches lower.
        QCOMPARE(box(line).top(), qMax(box(title).bottom(), box(close).bottom()) + 1);
        QCOMPARE(box(body).top(), box(line).bottom() + 1);
    }

    void failedTicketShowsCutHint() {
        const QString longMessage = QString(200, QChar(0x9519));  // 200 × "错"
        // The server's `detail` text is what ends up in the hint, so its length is in the server's
        // hands and the page has to limit it.
        LoginFixture f(FakeAnswer::json(500, {{"detail", toStd(longMessage)}}));
        QWidget* page = f.openPage(std::nullopt);
        QTRY_COMPARE(f.status(), QStringLiteral("没拿到授权链接"));
        auto* hint = test::findByKey<VlTextLabel>(page, QStringLiteral("login-hint"));
        // Of the 200 characters 120 are kept and the ellipsis is added, which makes 121.
        QCOMPARE(hint->text(), longMessage.left(120) + QStringLiteral("…"));
        const QStringList lines = hint->layoutLines(hint->width());
        QCOMPARE(lines.size(), 4);
        // The four lines hold less than those 121 characters, so the limit on lines really cuts
        // here; the text did not just happen to fit in four.
        QVERIFY(lines.join(QString()).size() < hint->text().size());
        QVERIFY(test::findByKey(page, QStringLiteral("login-retry")));
    }

    // "微信授权登录" and "去微信授权" are filled buttons: label 15 px bold, 16 × 8 padding, filled in
    // the fall colour under the on-trend label.
    void signInButtonsAreFilled_data() {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("key");
        QTest::newRow("page: 微信授权登录") << false << "login-wechat";
        QTest::newRow("dialog: 去微信授权") << true << "login-open-wechat";
    }
    void signInButtonsAreFilled() {
        QFETCH(bool, dialog);
        QFETCH(QString, key);
        LoginFixture f;
        // Declared outside the branch so that the dialog's probe lives as long as the checks on
        // its button.
        std::shared_ptr<test::TaskProbe<void>> shown;
        QWidget* root = nullptr;
        if (dialog) {
            f.openHost();
            shown = test::probe(showLoginDialog(f.window.get()));
            f.clock.advance(0);
            QCoreApplication::processEvents();
            QTRY_VERIFY(f.window->findChild<QWidget*>(key));
            root = f.window.get();
        } else {
            root = f.openPage(std::nullopt);
        }
        auto* button = qobject_cast<VlButton*>(test::findByKey(root, key));
        QVERIFY(button);
        const VlButtonStyle st = button->buttonStyle();
        // QFontInfo gives the size of the font really used, whichever way it was set;
        // QFont::pixelSize() is -1 for a font sized in points.
        QCOMPARE(QFontInfo(st.font).pixelSize(), 15);
        QCOMPARE(st.font.weight(), 700);
        QCOMPARE(st.padding, QMarginsF(16, 8, 16, 8));
        // The expected colours come from the theme in force at the button, so the check holds for
        // whichever palette is active.
        const VlPalette& p = VlTheme::of(button).palette();
        QCOMPARE(button->fill(), p.down);
        QCOMPARE(st.text, p.onTrend);
    }

    void dialogShowsItsOwnButtonAndClosesOnSignIn() {
        LoginFixture f;
        f.openHost();
        auto done = test::probe(showLoginDialog(f.window.get()));
        f.clock.advance(0);
        QCoreApplication::processEvents();
        f.clock.advance(0);
        QTRY_VERIFY(f.window->findChild<QWidget*>(QStringLiteral("login-open-wechat")));
        // The dialog and the page share the sign-in body, but the page's button and card must not
        // come along with it.
        QVERIFY(!f.window->findChild<QWidget*>(QStringLiteral("login-wechat")));
        QVERIFY(!f.window->findChild<QWidget*>(QStringLiteral("login-card")));
        QWidget* card = test::findByKey(f.window.get(), QStringLiteral("login-dialog-card"));
        QVERIFY(card->width() <= 380 && card->height() <= 560);
        QVERIFY(!done->done);

        // The sign-in goes through the controller, not through anything in the dialog: the dialog
        // has to notice the changed state and close itself.
        f.finish(f.container.notifier(authControllerProvider).signIn(QStringLiteral("a.b.c")));
        QVERIFY(done->done);
        // The task is already over here, but the widget may need further events to disappear,
        // hence the retry.
        QTRY_VERIFY(!f.window->findChild<QWidget*>(QStringLiteral("login-dialog")));
    }

    // The expected spacing is font size times factor: 14 × 1.6 = 22.4, 12 × 1.7 = 20.4, 12 × 1.6 =
    // 19.2. The hint has a row of its own with a failing server, because an ordinary ticket answer
    // brings no hint.
    void linesStandAtTheirLineHeight_data() {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("qrFails");
        QTest::addColumn<QString>("line");  // its key, or its text
        QTest::addColumn<double>("spacing");
        QTest::newRow("from line, 14 × 1.6") << false << false << "login-from-line" << 22.4;
        QTest::newRow("status line, 14 × 1.6") << false << false << "login-status" << 22.4;
        QTest::newRow("how to sign in, 12 × 1.7") << false << false << "点上面的按钮打开微信授权页，用微信扫一下码就能登录。" << 20.4;
        QTest::newRow("under the QR code, 12 × 1.7") << false << false << "打开微信授权页，用微信扫描页面上的二维码" << 20.4;
        QTest::newRow("hint, 12 × 1.7") << false << true << "login-hint" << 20.4;
        QTest::newRow("legal note, 12 × 1.7") << false << false << "login-legal" << 20.4;
        QTest::newRow("dialog line, 12 × 1.6") << true << false << "登录后才会保存你的练习记录、复盘与画像；不登录也能一直练。" << 19.2;
    }
    // The sign-in lines draw their lines further apart than the face alone (about 1.45 of its size).
    void linesStandAtTheirLineHeight() {
        QFETCH(bool, dialog);
        QFETCH(bool, qrFails);
        QFETCH(QString, line);
        QFETCH(double, spacing);
        LoginFixture f(qrFails ? FakeAnswer::json(500, {{"detail", "坏了"}}) : FakeAnswer::data(qrAnswer()));
        std::shared_ptr<test::TaskProbe<void>> shown;
        if (dialog) {
            f.openHost();
            shown = test::probe(showLoginDialog(f.window.get()));
        } else {
            // Opened from /history because the line about the origin, one of the rows, is shown
            // for that origin.
            f.openPage(QStringLiteral("/history"));
        }
        // Waits until the ticket request is settled either way, so that the hint is there and no
        // line is measured during loading.
        QTRY_COMPARE((f.clock.advance(0), f.status()),
                     qrFails ? QStringLiteral("没拿到授权链接") : QStringLiteral("授权完成后会自动登录，无需返回操作"));
        VlTextLabel* label = nullptr;
        for (auto* candidate : f.window->findChildren<VlTextLabel*>())
            if (candidate->objectName() == line || candidate->text() == line) label = candidate;
        QVERIFY(label);
        const qreal drawn = test::drawnLineSpacing(label);
        // Half a pixel allows for rounding and still tells the rows from the bare face: 12 × 1.45
        // is 17.4 against 19.2 or 20.4, and 14 × 1.45 is 20.3 against 22.4.
        QVERIFY2(qAbs(drawn - spacing) <= 0.5, qPrintable(QStringLiteral("lines %1 px apart").arg(drawn)));
    }

    void dialogClosesOnOutsideClick() {
        LoginFixture f;
        f.openHost();
        auto done = test::probe(showLoginDialog(f.window.get()));
        // Found without a turn of the clock: the dialog is up before showLoginDialog first waits.
        // This key names the whole dimmed layer, not the card, so (5, 5) is a point in the layer's
        // corner.
        QWidget* dialog = test::findByKey(f.window.get(), QStringLiteral("login-dialog"));
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(done->done);
    }

    // The dialog keeps the keyboard as a sheet does: Tab goes round its own controls and never
    // reaches the page's buttons behind the dimmed layer, and Escape closes it from wherever the
    // focus is.
    void theDialogKeepsTheKeyboard() {
        LoginFixture f;
        QWidget* host = f.openHost();
        auto* behind = new QPushButton(QStringLiteral("加群"), host);
        behind->setGeometry(10, 10, 80, 30);
        behind->show();
        host->activateWindow();
        // Key focus needs an active window; without this wait, focusWidget() could be null below.
        QVERIFY(QTest::qWaitForWindowActive(host));
        // The page's button holds the focus before the dialog opens, so the first check proves
        // that the dialog took it over.
        behind->setFocus(Qt::TabFocusReason);
        auto done = test::probe(showLoginDialog(host));
        f.clock.advance(0);
        QCoreApplication::processEvents();
        QWidget* dialog = test::findByKey(host, QStringLiteral("login-dialog"));
        const auto inDialog = [dialog](const QWidget* w) { return w && (w == dialog || dialog->isAncestorOf(w)); };
        QVERIFY(inDialog(QApplication::focusWidget()));
        for (int tab = 0; tab < 12; ++tab) {
            // The pattern is Tab, Tab, Shift+Tab, four times over. It tries both directions and
            // still moves on by one control per round.
            QTest::keyClick(QApplication::focusWidget(), tab % 3 == 2 ? Qt::Key_Backtab : Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(inDialog(focus), focus ? qPrintable(focus->objectName() + u'/' + focus->metaObject()->className()) : "none");
        }
        QVERIFY(!done->done);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Checked without a retry: the task has ended by the time the key press returns.
        QVERIFY(done->done);
        QVERIFY(!dialog->isVisible());
    }

    // A double click that closes the dialog with its first click, on the dimmed layer or on 关闭,
    // ends in the dialog: its second click does not reach the page under it (where it started a
    // game). The gesture over, the page takes clicks again.
    void aDoubleClickThatClosesTheDialogEndsThere_data() {
        QTest::addColumn<bool>("onClose");
        QTest::newRow("on the dimmed layer") << false;
        QTest::newRow("on 关闭") << true;
    }
    void aDoubleClickThatClosesTheDialogEndsThere() {
        QFETCH(bool, onClose);
        LoginFixture f;
        QWidget* host = f.openHost();
        auto* page = new PageUnder(host);
        // Covers the whole host, so any click the dialog lets through lands on this page.
        page->setGeometry(host->rect());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        auto done = test::probe(showLoginDialog(host));
        f.clock.advance(0);
        QCoreApplication::processEvents();
        QWidget* close = test::findByKey(host, QStringLiteral("login-dialog-close"));
        // In the host's coordinates, because the clicks are sent to the window's handle and not to
        // a widget. Qt then picks the receiver itself, and once the dialog is closed that would be
        // the page.
        const QPoint at = onClose ? close->mapTo(host, close->rect().center()) : QPoint(5, 5);
        // As the window system sends it: press, release, press (the double click), release.
        QTest::mouseDClick(host->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QVERIFY(done->done);
        QCOMPARE(page->doubleClicks, 0);
        QCOMPARE(page->releases, 0);
        // A new click at the same point takes the count from 0 to 1, which shows that swallowing
        // ended with the gesture.
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(page->releases, 1);
    }

    // Each row after the first changes one condition of the first: the flag must be "1", the
    // ticket must not be empty, and nobody may be signed in.
    void resumeOnlyWithAPendingTicket_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("opens");
        QTest::newRow("pending") << "1" << "t9" << false << true;
        QTest::newRow("flag 0") << "0" << "t9" << false << false;
        QTest::newRow("empty ticket") << "1" << "" << false << false;
        QTest::newRow("signed in") << "1" << "t9" << true << false;
    }
    void resumeOnlyWithAPendingTicket() {
        QFETCH(QString, flag);
        QFETCH(QString, ticket);
        QFETCH(bool, signedIn);
        QFETCH(bool, opens);
        LoginFixture f;
        // Both values are written to the end before maybeResumeLogin runs, since it decides from
        // what is stored at that moment.
        f.finish(f.prefs->setString(QStringLiteral("vl.pending_login_redirect"), flag));
        f.finish(f.prefs->setString(QStringLiteral("vl.pending_login_ticket"), ticket));
        if (signedIn) f.finish(f.container.notifier(authControllerProvider).signIn(QStringLiteral("a.b.c")));
        f.openHost();
        auto done = test::probe(maybeResumeLogin(f.window.get()));
        QCOMPARE(f.window->findChild<QWidget*>(QStringLiteral("login-dialog")) != nullptr, opens);
        // With nothing to resume the task ends at once; with a dialog open it stays pending until
        // the dialog goes.
        QCOMPARE(done->done, !opens);
        // Closing the window takes an open dialog with it; the waiter still resumes.
        f.window.reset();
        QVERIFY(done->done);
    }
};

// Supplies main() with an application object for the widgets. The .moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(LoginViewsTest)
#include "test_login_views.moc"
