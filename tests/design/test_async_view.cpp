// What the asynchronous value view shows for each state, its error card and its keys.

#include "core/network/api_exception.h"
#include "core/state/async_value.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_skeleton.h"
#include "design/feedback/vl_spinner.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_page_mark.h"
#include "support/fake_scheduler.h"
#include "support/find_by_key.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

using namespace vl;
using vl::test::findByKey;

namespace {

// Builds the failure in the form the states carry it, without throwing. A status of nullopt stands
// for a request that got no HTTP answer, so the card has only the message to go by.
std::exception_ptr apiError(const QString& message, std::optional<int> status) {
    return std::make_exception_ptr(ApiException(message, status));
}

}  // namespace

// Each test builds its own view and feeds it by one of two routes: setState with a ready
// VlAsyncState, or vlShowAsync with an AsyncValue and a typed builder. It then finds the parts on
// screen by object name. The login handler is the one thing tests share, because it is static on
// the view's class.
class AsyncViewTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and after each data row. The handlers set below
    // capture locals of their test by reference, so one left in place would point at a dead stack
    // frame in the next test.
    void cleanup() { VlAsyncView::setLoginHandler({}); }

    void errorCard_data() {
        QTest::addColumn<int>("kind");  // 0 api, 1 not an ApiException
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");  // -1: none
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("login");
        // With a label the text is label, then "没取到：", then the message: "训练记录" and "连接超时" give
        // "训练记录没取到：连接超时". With no status the code reads "网络", without a number.
        QTest::newRow("network with label") << 0 << "连接超时" << -1 << "训练记录" << "网络"
                                            << "训练记录没取到：连接超时" << false;
        QTest::newRow("not found, no label") << 0 << "没有这一课" << 404 << "" << "请求 · 404" << "没有这一课" << false;
        // The word before the status follows its class: 503 gives "服务端", while 404 above gives
        // "请求". 401 is a case of its own, "登录", and is the only row that expects the sign-in
        // button.
        QTest::newRow("server") << 0 << "服务器忙" << 503 << "" << "服务端 · 503" << "服务器忙" << false;
        QTest::newRow("sign-in needed") << 0 << "请先登录" << 401 << "这份报告" << "登录 · 401"
                                        << "这份报告没取到：请先登录" << true;
        // Message and status are not used in this row. The exception thrown in has the text
        // "boom", and the expected text shows that it must not reach the user: a fixed sentence
        // takes its place.
        QTest::newRow("not an ApiException") << 1 << "" << -1 << "品类清单" << "未知错误"
                                             << "品类清单没取到：出错了，请稍后重试" << false;
    }
    void errorCard() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(QString, label);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, login);
        // A data column of type int cannot be empty, so -1 is turned back into nullopt here. The
        // other branch makes an exception that is not an ApiException, to reach the fallback
        // wording.
        const std::exception_ptr error =
            kind == 1 ? std::make_exception_ptr(std::runtime_error("boom"))
                      : apiError(message, status < 0 ? std::nullopt : std::optional<int>(status));
        VlAsyncView view;
        view.setLabel(label);
        view.setOnRetry([] {});  // even with a retry, a 401 offers only sign-in
        view.setState(VlAsyncState::failed(error));
        QCOMPARE(view.shown(), VlAsyncView::Shown::error);
        QVERIFY(findByKey(&view, "async-error-card"));
        QCOMPARE(findByKey<VlTextLabel>(&view, "async-error-code")->text(), code);
        QCOMPARE(findByKey<VlTextLabel>(&view, "async-error-text")->text(), text);
        // No note was set, so this is the default one, and it is the same for every kind of
        // failure, the sign-in one included.
        QCOMPARE(findByKey<VlTextLabel>(&view, "async-error-note")->text(),
                 QStringLiteral("这一下只是没取到，没有改动任何东西 —— 重试就行。"));
        // The two buttons exclude each other. findChild is used since one of them is expected to
        // be missing, and it answers null for that.
        QCOMPARE(view.findChild<QWidget*>("async-error-login") != nullptr, login);
        QCOMPARE(view.findChild<QWidget*>("async-error-retry") != nullptr, !login);
    }

    void retryButton_data() {
        QTest::addColumn<bool>("hasRetry");
        QTest::addColumn<bool>("reloading");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("idle") << true << false << "重试" << true;
        QTest::newRow("reloading stays pressable") << true << true << "重试中…" << true;
        // Without a retry action the button is still on the card, but disabled, so the card keeps
        // its shape.
        QTest::newRow("no retry action") << false << false << "重试" << false;
    }
    void retryButton() {
        QFETCH(bool, hasRetry);
        QFETCH(bool, reloading);
        QFETCH(QString, label);
        QFETCH(bool, enabled);
        int retries = 0;
        VlAsyncView view;
        if (hasRetry) view.setOnRetry([&] { ++retries; });
        view.setNote(QStringLiteral("稍后再试"));
        // The second argument says that a new attempt is already running. It changes the button's
        // words but does not disable it. The status is 500 because a 401 would put the sign-in
        // button in this place.
        view.setState(VlAsyncState::failed(apiError("x", 500), reloading));
        auto* retry = findByKey<VlButton>(&view, "async-error-retry");
        QCOMPARE(retry->text(), label);
        QCOMPARE(retry->isEnabled(), enabled);
        QCOMPARE(findByKey<VlTextLabel>(&view, "async-error-note")->text(), QStringLiteral("稍后再试"));
        retry->click();
        QCOMPARE(retries, enabled ? 1 : 0);
    }

    void loginButtonGoesThroughTheHandler() {
        QWidget* from = nullptr;
        VlAsyncView::setLoginHandler([&](QWidget* w) { from = w; });
        VlAsyncView view;
        // Pressing the button does two things, and both are checked: the view emits its signal
        // once, and the static handler is called with the view itself rather than the button.
        QSignalSpy requested(&view, &VlAsyncView::loginRequested);
        view.setState(VlAsyncState::failed(apiError("请先登录", 401)));
        findByKey<VlButton>(&view, "async-error-login")->click();
        QCOMPARE(requested.count(), 1);
        QCOMPARE(from, &view);
    }

    // Data wins while it refreshes and after a refresh failed: the same data view stays, updated in
    // place, and a failed refresh is said above it (what was not fetched, that this is from before,
    // and the retry, "重试中…" while it runs), until an answer takes the note away.
    void dataWinsOverARefreshAndItsFailure() {
        // Declared before the view so that it is destroyed after it; the view lives wholly under
        // the fake clock.
        vl::test::ScopedFakeScheduler clock;
        VlAsyncView view;
        view.setLabel(QStringLiteral("数据报表"));
        int retries = 0;
        view.setOnRetry([&retries] { ++retries; });
        int builds = 0;
        // The view hands back the widget it shows now, and the builder reuses it when it is a
        // QLabel. Returning the same pointer is what keeps current() unchanged below; a new label
        // each time would fail those checks. The cast of a null pointer is null, so the first
        // build creates the label.
        auto builder = [&](const QString& text, QWidget* existing) -> QWidget* {
            ++builds;
            auto* label = qobject_cast<QLabel*>(existing);
            if (!label) label = new QLabel();
            label->setText(text);
            return label;
        };
        vlShowAsync<QString>(&view, AsyncValue<QString>::loading(), builder);
        QCOMPARE(view.shown(), VlAsyncView::Shown::loading);
        QVERIFY(view.findChild<VlSpinner*>());

        const auto first = AsyncValue<QString>::data(QStringLiteral("第一版"));
        vlShowAsync<QString>(&view, first, builder);
        QCOMPARE(view.shown(), VlAsyncView::Shown::data);
        QWidget* shown = view.current();
        QVERIFY(!view.staleNote());

        // Both calls keep the data of the first answer: the result holds "第一版" together with the
        // error. Reloading it once more keeps the two, which gives the third step its old data,
        // its note and its running retry.
        const auto failed = first.reloading().failedWith(apiError("服务忙", 500));
        // Each step pairs a value with the words expected on the retry button. An empty string
        // means that no note may be shown at all, as during a plain refresh.
        const QList<std::pair<AsyncValue<QString>, QString>> steps{
            {first.reloading(), QString()}, {failed, QStringLiteral("重试")}, {failed.reloading(), QStringLiteral("重试中…")}};
        for (const auto& [value, retry] : steps) {
            vlShowAsync<QString>(&view, value, builder);
            QCOMPARE(view.shown(), VlAsyncView::Shown::data);
            QCOMPARE(view.current(), shown);  // updated in place, never a placeholder or a card
            QCOMPARE(qobject_cast<QLabel*>(shown)->text(), QStringLiteral("第一版"));
            QVERIFY(!view.findChild<QWidget*>(QStringLiteral("async-error-card")));
            QCOMPARE(bool(view.staleNote()), !retry.isEmpty());
            if (retry.isEmpty()) continue;
            QCOMPARE(findByKey<VlTextLabel>(view.staleNote(), "async-stale-text")->text(),
                     QStringLiteral("数据报表没刷新成功：服务忙 —— 下面是上次取到的。"));
            auto* button = findByKey<VlButton>(view.staleNote(), "async-stale-retry");
            QCOMPARE(button->text(), retry);
            // The click only counts; the next state comes from the list, not from the retry. It is
            // pressed in the failed step and again while the retry runs, hence 2 after the loop.
            button->click();
        }
        QCOMPARE(retries, 2);
        vlShowAsync<QString>(&view, AsyncValue<QString>::data(QStringLiteral("第二版")), builder);
        QCOMPARE(view.current(), shown);
        QCOMPARE(qobject_cast<QLabel*>(shown)->text(), QStringLiteral("第二版"));
        QVERIFY(!view.staleNote());
        // One build for the first answer, three for the steps and one for the second answer make
        // 5, so the loading state did not call the builder.
        QCOMPARE(builds, 5);
    }

    // A builder may read a value that changes while it builds, and the page then shows the newer
    // value from inside the build: the build that runs still has its own value, and the newer
    // value is what stays on screen.
    void aBuilderThatShowsANewerValueWhileItBuilds() {
        VlAsyncView view;
        QStringList built;
        bool nested = false;
        // A std::function rather than auto, because the lambda passes itself on by name. The flag
        // is set before the inner call, which limits the nesting to one level.
        std::function<QWidget*(const QString&, QWidget*)> builder = [&](const QString& text, QWidget*) -> QWidget* {
            if (!nested) {
                nested = true;
                vlShowAsync<QString>(&view, AsyncValue<QString>::data(QString(64, u'新')), builder);
            }
            built << text;  // read after the newer value was shown
            return new QLabel(text);
        };
        vlShowAsync<QString>(&view, AsyncValue<QString>::data(QString(64, u'旧')), builder);
        // The inner build finishes first, so the newer text is listed first. The outer one then
        // reads its own argument, which must still be the older text although the view has moved
        // on in between.
        QCOMPARE(built, (QStringList{QString(64, u'新'), QString(64, u'旧')}));
        QCOMPARE(view.shown(), VlAsyncView::Shown::data);
        // The outer build returns its label last, yet that label must not replace the newer one:
        // finishing order does not decide what is shown.
        QCOMPARE(qobject_cast<QLabel*>(view.current())->text(), QString(64, u'新'));
    }

    // Kept data whose refresh needs a sign-in offers "去登录" beside it, as the error card does.
    void staleNoteAfterASignInFailure() {
        VlAsyncView view;
        QWidget* from = nullptr;
        VlAsyncView::setLoginHandler([&from](QWidget* w) { from = w; });
        vlShowAsync<int>(&view, AsyncValue<int>::data(1).failedWith(apiError("请先登录", 401)),
                         [](const int&, QWidget*) { return new QWidget(); });
        QVERIFY(!view.findChild<VlButton*>(QStringLiteral("async-stale-retry")));
        findByKey<VlButton>(&view, "async-stale-login")->click();
        QCOMPARE(from, &view);
    }

    // Data that does not ask to grow keeps its own height at the top of a tall view; data that
    // grows (a list of its own) takes the whole view.
    void dataHeight_data() {
        QTest::addColumn<bool>("grows");
        QTest::newRow("a card of its own height") << false;
        QTest::newRow("a list that scrolls") << true;
    }
    void dataHeight() {
        QFETCH(bool, grows);
        VlAsyncView view;
        view.resize(500, 700);
        // A QScrollArea has an expanding size policy, while a plain QWidget only prefers its size
        // hint. That difference is what the view has to tell apart here.
        view.setDataBuilder([grows](QWidget*) -> QWidget* {
            if (grows) return new QScrollArea();
            auto* card = new QWidget();
            auto* column = new QVBoxLayout(card);
            column->addWidget(new QLabel(QStringLiteral("还没有例子")));
            return card;
        });
        view.setState(VlAsyncState::data());
        view.show();
        // Positions and heights are read only once the window is exposed, since the layouts have
        // not been applied before it is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget* data = view.current();
        QCOMPARE(data->y(), 0);
        if (grows)
            QCOMPARE(data->height(), 700);
        else
            QCOMPARE(data->height(), data->sizeHint().height());
    }

    void errorReloadKeepsTheCard() {
        const auto failed = AsyncValue<int>::error(apiError("x", 502));
        VlAsyncView view;
        view.setOnRetry([] {});
        // There is no earlier data to fall back on, so a new attempt leaves the error card up
        // instead of going back to the spinner.
        vlShowAsync<int>(&view, failed.reloading(), [](const int&, QWidget*) { return new QWidget(); });
        QCOMPARE(view.shown(), VlAsyncView::Shown::error);
        QCOMPARE(findByKey<VlButton>(&view, "async-error-retry")->text(), QStringLiteral("重试中…"));
    }

    void wrapping_data() {
        QTest::addColumn<bool>("scrollable");
        QTest::addColumn<bool>("withLoading");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("top");   // distance of the view from the top of the list/box
        QTest::addColumn<int>("left");
        QTest::newRow("error, plain") << false << false << true << 32 << 32;
        // The top is 32 of padding plus 32 of spacer, 64 in all. The spacer is only above, so the
        // left stays at 32. A loading view given by the page gets neither, and starts at 0, 0.
        QTest::newRow("error, scrollable: padding and spacer") << true << false << true << 64 << 32;
        QTest::newRow("spinner, scrollable: padding and spacer") << true << false << false << 64 << 32;
        QTest::newRow("given loading view, scrollable: neither") << true << true << false << 0 << 0;
        QTest::newRow("given loading view, plain") << false << true << false << 0 << 0;
    }
    void wrapping() {
        QFETCH(bool, scrollable);
        QFETCH(bool, withLoading);
        QFETCH(bool, error);
        QFETCH(int, top);
        QFETCH(int, left);
        vl::test::ScopedFakeScheduler clock;
        VlAsyncView view;
        view.resize(500, 600);
        view.setScrollable(scrollable);
        if (withLoading)
            view.setLoadingBuilder([] {
                auto* skeleton = new VlSkeletonColumn({new VlSkeletonCard({0.5})});
                skeleton->setObjectName("page-skeleton");
                return skeleton;
            });
        view.setState(error ? VlAsyncState::failed(apiError("x", 500)) : VlAsyncState::loading());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(qobject_cast<QScrollArea*>(view.current()) != nullptr, scrollable);
        // For the built-in spinner the box around it is measured, not the spinner, whose own place
        // inside that box is not under test.
        QWidget* inner = error ? findByKey(&view, "async-error-card")
                               : withLoading ? findByKey(&view, "page-skeleton") : view.findChild<VlSpinner*>()->parentWidget();
        const QPoint at = inner->mapTo(view.current(), QPoint(0, 0));
        QCOMPARE(at, QPoint(left, top));
    }

    // The error card sits inside the given padding of 32 on every side, wherever the page puts the
    // view: at a page's edge it is not pushed further in.
    void errorCardKeepsTheGivenPadding_data() {
        QTest::addColumn<int>("pageMargin");  // what the page puts around the view at each side
        QTest::addColumn<bool>("scrollable");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("bare page") << 0 << false << 32 << 32;
        QTest::newRow("bare page, scrollable: below the spacer") << 0 << true << 32 << 64;
        // x is the page's margin plus the card's padding: 16 + 32 = 48, and likewise 24 + 32 = 56
        // and 200 + 32 = 232. The page has no margin at the top, so y stays at 32 unless the
        // spacer is added.
        QTest::newRow("page frame with the gutter") << 16 << false << 48 << 32;
        QTest::newRow("sections padded by the page") << 24 << false << 56 << 32;
        QTest::newRow("inside a tile") << 200 << false << 232 << 32;
    }
    void errorCardKeepsTheGivenPadding() {
        QFETCH(int, pageMargin);
        QFETCH(bool, scrollable);
        QFETCH(int, x);
        QFETCH(int, y);
        QWidget page;
        vlMarkPage(&page);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(pageMargin, 0, pageMargin, 0);
        auto* view = new VlAsyncView();
        view->setScrollable(scrollable);
        column->addWidget(view);
        view->setState(VlAsyncState::failed(apiError("x", 500)));
        page.resize(1000, 600);  // a window of 1000 has a gutter of 16
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Lets layout requests still in the queue run before the card is measured.
        QCoreApplication::processEvents();
        QWidget* card = findByKey(view, "async-error-card");
        const QRect at(card->mapTo(&page, QPoint(0, 0)), card->size());
        QCOMPARE(at.left(), x);
        // QRect::right() is the last pixel inside, left + width - 1, hence the extra 1. With a
        // page 1000 wide and x at 48 it is 951, so the card has the same distance on both sides.
        QCOMPARE(at.right(), page.width() - 1 - x);
        QCOMPARE(at.top(), y);
    }

    void longMessageIsCutAfterFourLinesButTheNoteIsNot() {
        // Seven characters repeated 40 times make 280, enough to pass four lines at a width of
        // 300. Message and note get the same text, so only their own line limits can make them
        // differ.
        const QString longText = QString(QStringLiteral("很长的错误信息")).repeated(40);
        VlAsyncView view;
        view.setNote(longText);
        view.setState(VlAsyncState::failed(apiError(longText, 500)));
        auto* text = findByKey<VlTextLabel>(&view, "async-error-text");
        auto* note = findByKey<VlTextLabel>(&view, "async-error-note");
        QCOMPARE(text->layoutLines(300).size(), 4);
        QVERIFY(text->isElided(300));
        QVERIFY(note->layoutLines(300).size() > 4);
        QVERIFY(!note->isElided(300));
    }
};

QTEST_MAIN(AsyncViewTest)
#include "test_async_view.moc"
