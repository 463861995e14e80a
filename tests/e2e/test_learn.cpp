// The learning pages in the whole program's window, offscreen, against the stub server: search the
// course map and open a lesson, the read mark at the end of the text, a quiz handed in and shown
// again, the practice link into training, the spaced review to its end, and a key that is no
// lesson key. With VL_SCREENSHOT_DIR set it also saves the pages in both themes, wide and narrow.

#include <QtTest>

#include "app/shell/vl_shell_view.h"
#include "e2e/app_driver.h"
#include "core/network/api_providers.h"
#include "core/platform/links.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/theme_mode.h"
#include "features/learn/ui/learn_page.h"
#include "features/learn/ui/lesson_page.h"
#include "support/find_by_key.h"
#include "support/stub_server.h"
#include "support/text_geometry.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace vl;

namespace {

class NoBrowser final : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        // Records the address and reports success, so a link followed by the program starts no
        // real browser.
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

}  // namespace

class LearnEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    LearnEndToEnd() : AppDriver(test::Lookup::first, test::WaitScope::currentPage) {}

private:
    NoBrowser _browser;
    UrlOpener* _previousOpener = nullptr;

    // The stub's requests by `method` to exactly `path`.
    int callsTo(const QString& method, const QString& path) {
        // Each comparison adds 0 or 1. The whole log is counted, including requests made by
        // earlier tests, so callers compare with a total and not with what happened since they
        // began.
        int n = 0;
        for (const test::StubRequest& r : _stub.requests()) n += r.method == method && r.path == path;
        return n;
    }
    QScrollBar* lessonScroll() {
        // Null when the scroll area does not turn up in time, so a caller that goes on to scroll
        // has to check it first.
        auto* area = waitFor<QScrollArea>(QStringLiteral("learn-lesson-scroll"));
        return area ? area->verticalScrollBar() : nullptr;
    }

private slots:
    void initTestCase() {
        // Keeps the opener that was current so that cleanup can put it back; set before the start
        // so the program never runs with the real one.
        _previousOpener = UrlOpener::setCurrent(&_browser);
        startApp();
    }

    void cleanupTestCase() {
        stopApp();
        // The current opener points at a member of this object, so it must be replaced before the
        // object goes, and after the program that might use it has stopped.
        UrlOpener::setCurrent(_previousOpener);
    }

    // The review card's line and its button share one middle, wide and at 700 (where the button
    // is a taller tap target).
    void reviewCardTextAndButtonCentredAlike_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1360") << 1360;
        QTest::newRow("700") << 700;
    }
    void reviewCardTextAndButtonCentredAlike() {
        QFETCH(int, width);
        // A window cannot be resized below its minimum size, so the minimum is lifted for the 700
        // row to really be 700 wide.
        window()->setMinimumSize(0, 0);
        window()->resize(width, 860);
        router().go(QStringLiteral("/learn"));
        QWidget* card = waitFor(QStringLiteral("learn-review-card"));
        QVERIFY(card);
        turn();
        auto* open = card->findChild<VlButton*>(QStringLiteral("learn-review-open"));
        // No object name is given, so this takes the first text label found in the card; another
        // label placed ahead of it would be measured instead.
        auto* line = card->findChild<VlTextLabel*>();
        QVERIFY(open && line);
        // Both middles are measured in the card's coordinates, which makes them comparable: 30.5
        // against 31 differs by 0.5 and passes, 30 against 32 fails.
        const qreal textMiddle = test::labelMiddle(line, card), buttonMiddle = test::middleOf(open, card);
        // The width is put back before the comparison, because a failing QVERIFY2 returns at once
        // and would leave the next tests in a 700-wide window.
        window()->resize(1360, 860);
        QVERIFY2(qAbs(textMiddle - buttonMiddle) <= 1, qPrintable(QStringLiteral("text around %1, button around %2").arg(textMiddle).arg(buttonMiddle)));
    }

    void searchOpensALesson() {
        router().go(QStringLiteral("/learn"));
        auto* search = waitFor<QLineEdit>(QStringLiteral("learn-search"));
        QVERIFY(search);
        QCOMPARE(waitForText(QStringLiteral("learn-progress")), QStringLiteral("读完 2 / 共 5 课 · 已上线 4 课，可以跳着学"));
        search->setText(QStringLiteral("影线"));
        QVERIFY(waitFor(QStringLiteral("learn-search-results")));
        // While a search is on, the results take the place of the course map's stages.
        QVERIFY(!page()->findChild<QWidget*>(QStringLiteral("learn-stage-basics")));
        search->setText(QStringLiteral("没有这种课"));
        QVERIFY(waitFor(QStringLiteral("learn-search-empty")));
        // Searching again after the empty result also shows that the list recovers from it, and
        // brings back the row to tap.
        search->setText(QStringLiteral("影线"));
        tap(QStringLiteral("learn-search-row-shadows"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/learn/shadows"));
        QVERIFY(waitFor(QStringLiteral("learn-lesson-header")));
        QCOMPARE(window()->windowTitle(), QStringLiteral("课程详情 · Vorlane"));
    }

    // Reaching the end sends one read mark, however often the reader crosses it.
    void readingToTheEndMarksReadOnce() {
        const QString read = QStringLiteral("/api/train/learn/lessons/shadows/read");
        // Uses the lesson page the previous test left open.
        QScrollBar* bar = lessonScroll();
        QVERIFY(bar);
        // The comma runs settle() before every retry, so the text can finish its layout. A range
        // above 200 keeps the halfway stop over 100 px from the end: at 201 it stops at 100, with
        // 101 to go.
        QTRY_VERIFY((settle(), bar->maximum() > 200));
        QCOMPARE(callsTo(QStringLiteral("POST"), read), 0);
        bar->setValue(bar->maximum() / 2);
        settle();
        QCOMPARE(callsTo(QStringLiteral("POST"), read), 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE((settle(), callsTo(QStringLiteral("POST"), read)), 1);
        bar = lessonScroll();
        bar->setValue(0);
        settle();
        bar->setValue(bar->maximum());
        // A retrying check would pass at once on the old count of 1, so the page gets its time to
        // send a second mark first and the count is then compared once.
        settle();
        QCOMPARE(callsTo(QStringLiteral("POST"), read), 1);
        auto* fill = waitFor<LearnReadingBar>(QStringLiteral("learn-reading-bar"));
        QVERIFY(fill && fill->progress() == 1);
    }

    // The first question is answered rightly and the second wrongly, hence 1 of 2. The line about
    // the last attempt must be missing right after handing in and appear only once the lesson is
    // opened anew.
    void handedInQuizComesBack() {
        tap(QStringLiteral("learn-option-0-0"));
        QCOMPARE(waitForText(QStringLiteral("learn-quiz-left")), QStringLiteral("还有 1 题没答"));
        tap(QStringLiteral("learn-option-1-0"));
        QCOMPARE(waitForText(QStringLiteral("learn-verdict-1")), QStringLiteral("这题答错了"));
        tap(QStringLiteral("learn-quiz-submit"));
        QVERIFY(waitFor(QStringLiteral("learn-quiz-result")));
        QCOMPARE(waitForText(QStringLiteral("learn-quiz-score")), QStringLiteral("答对 1 / 2（最好 1）"));
        QVERIFY(waitFor(QStringLiteral("learn-quiz-review-hint")));
        QVERIFY(!page()->findChild<QWidget*>(QStringLiteral("learn-quiz-last-attempt")));

        router().go(QStringLiteral("/learn"));
        QVERIFY(waitFor(QStringLiteral("learn-continue-card")));
        router().push(QStringLiteral("/learn/shadows"));
        QVERIFY(waitFor(QStringLiteral("learn-quiz-result")));
        // Only the beginning is compared, since the text goes on after it.
        QVERIFY(waitForText(QStringLiteral("learn-quiz-last-attempt")).startsWith(QStringLiteral("上一次交卷 · 今天 ")));
        QCOMPARE(waitForText(QStringLiteral("learn-verdict-0")), QStringLiteral("答对了"));
    }

    void practiceOpensTraining() {
        tap(QStringLiteral("learn-practice-go"));
        QCOMPARE(router().currentLocation(),
                 QStringLiteral("/training?mode=blind_a&pat=long_upper_shadow&new=1&lesson=shadows&sub=kdj&from=2018"));
        // Training has to lie on top of the lesson, not replace it, so that going back returns to
        // the lesson.
        QVERIFY(router().canPop());
        router().pop();
    }

    // The wrong answer of the quiz joins the two due questions the next day; answering all three
    // ends the batch.
    void reviewReachesItsEnd() {
        // Moves the stub's clock by 24 * 3600 = 86400 seconds, one day, which makes the missed
        // question due without waiting.
        QVERIFY(_stub.command(QStringLiteral("session/clock"), Json{{"advance_sec", 24 * 3600}}));
        router().go(QStringLiteral("/learn"));
        tap(QStringLiteral("learn-review-open"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/learn/review"));
        // Items count from 0, so item 2 is the third question and shows that the whole batch has
        // arrived.
        QVERIFY(waitFor(QStringLiteral("learn-review-item-2")));
        QCOMPARE(waitForText(QStringLiteral("learn-review-left")), QStringLiteral("还有 3 道没做"));
        tap(QStringLiteral("learn-option-0-0"));
        tap(QStringLiteral("learn-option-0-1"));  // answered already: nothing more is sent
        tap(QStringLiteral("learn-option-1-1"));
        tap(QStringLiteral("learn-option-2-0"));
        QTRY_COMPARE((settle(), waitForText(QStringLiteral("learn-review-left"))), QStringLiteral("这一批做完了，错题本里没有到期的题了。"));
        // Four taps but three requests: the second tap on question 0 must not send another answer.
        QCOMPARE(callsTo(QStringLiteral("POST"), QStringLiteral("/api/train/learn/review")), 3);
        tap(QStringLiteral("learn-review-back"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/learn"));
    }

    void keyThatIsNoLessonKeyShowsNotFound() {
        // Marks the end of the log, so the loop below looks only at requests made from here on;
        // earlier tests did ask for lessons.
        const int before = static_cast<int>(_stub.requests().size());
        router().push(QStringLiteral("/learn/ABC"));
        QVERIFY(waitFor(QStringLiteral("learn-lesson-not-found")));
        for (const test::StubRequest& r : _stub.requests().mid(before)) QVERIFY2(!r.path.contains(QStringLiteral("/lessons/")), qPrintable(r.path));
        tap(QStringLiteral("learn-lesson-not-found-back"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/learn"));
    }

    // Saves 2 themes x 2 sizes x 4 views = 16 pictures, named like learn-light-wide.png. Files of
    // the same name from an earlier run are overwritten.
    void screenshots() {
        const QByteArray dir = qgetenv("VL_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("VL_SCREENSHOT_DIR not set");
        ThemeModeController& mode = appContainer().notifier(themeModeProvider);
        const QList<QPair<QString, QSize>> sizes = {{QStringLiteral("wide"), QSize(1360, 860)}, {QStringLiteral("narrow"), QSize(960, 760)}};
        const QList<QPair<QString, QString>> pages = {{QStringLiteral("learn"), QStringLiteral("/learn")},
                                                      {QStringLiteral("lesson"), QStringLiteral("/learn/shadows")},
                                                      {QStringLiteral("quiz"), QStringLiteral("/learn/shadows")},
                                                      {QStringLiteral("review"), QStringLiteral("/learn/review")}};
        for (const ThemeMode theme : {ThemeMode::light, ThemeMode::dark}) {
            // Blocks until the theme change has completed, so no picture is taken before it.
            QCoro::waitFor(mode.set(theme));
            for (const auto& [sizeName, size] : sizes) {
                window()->resize(size);
                for (const auto& [name, location] : pages) {
                    router().go(location);
                    turn();
                    // The lesson and quiz views share one address and differ only in scroll
                    // position, so each sets its own.
                    if (name == QStringLiteral("lesson")) lessonScroll()->setValue(0);
                    if (name == QStringLiteral("quiz")) {
                        QWidget* quiz = waitFor(QStringLiteral("learn-quiz"));
                        auto* area = waitFor<QScrollArea>(QStringLiteral("learn-lesson-scroll"));
                        area->ensureWidgetVisible(quiz, 0, 0);
                        // Puts the quiz's top 20 px below the view's upper edge, whatever position
                        // the line before chose: a quiz at 900 in the content scrolls to 880,
                        // unless the bar's range ends earlier.
                        area->verticalScrollBar()->setValue(quiz->mapTo(area->widget(), QPoint()).y() - 20);
                    }
                    turn();
                    const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                             .arg(QString::fromLocal8Bit(dir), name, theme == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark"), sizeName);
                    // A picture that cannot be written, for example into a missing folder, fails
                    // the test here.
                    QVERIFY(window()->grab().save(file));
                }
            }
        }
        window()->resize(1360, 860);
    }
};

QTEST_MAIN(LearnEndToEnd)
#include "test_learn.moc"
