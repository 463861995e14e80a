// The learning views on their own: the practice card's rule line and button, the quiz restoring
// a last attempt only while it fits, the lesson keeping the reader's place when it is fetched again or resized, the
// table's column measures, and the back link's short label.

#include <QtTest>

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <memory>

#include "core/async/scheduler.h"
#include "core/network/api_exception.h"
#include "core/state/providers.h"
#include "core/storage/storage_providers.h"
#include "core/storage/token_store.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_page_frame.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "design/nav/vl_heading.h"
#include "features/learn/ui/learn_chart_layout.h"
#include "features/learn/ui/learn_block_views.h"
#include "features/learn/ui/learn_link_views.h"
#include "features/learn/ui/learn_page.h"
#include "features/learn/ui/learn_practice.h"
#include "features/learn/state/learn_api.h"
#include "features/learn/state/learn_providers.h"
#include "features/learn/ui/learn_quiz.h"
#include "features/learn/ui/learn_review_page.h"
#include "features/learn/ui/learn_widgets.h"
#include "features/learn/ui/lesson_page.h"
#include "support/fake_secure_store.h"
#include "support/provider_fixture.h"
#include "support/text_geometry.h"

using namespace vl;

namespace {

// Builds only what the card's rule line and button depend on. The action is parsed from JSON text,
// so a row can also give a route that is null or a number.
LearnPractice practiceOf(const char* action, const char* doneWhen) {
    LearnPractice practice;
    practice.action = Json::parse(action);
    practice.doneWhen = QString::fromUtf8(doneWhen);
    return practice;
}

// In each question option 0 is the right one: picking 0 answers it correctly and picking 1
// wrongly. The tests below rely on this when they expect a verdict.
QList<LearnQuestion> questions(int n) {
    QList<LearnQuestion> out;
    for (int i = 0; i < n; ++i) out.append({QStringLiteral("问题%1").arg(i), {QStringLiteral("甲"), QStringLiteral("乙")}, 0, QString()});
    return out;
}

// A last attempt with one correct answer, which agrees with picks {1, 0} against questions(): the
// first is wrong, the second right. Its total follows the number of picks, so a list of another
// length than the quiz makes an attempt that does not fit. Without a time the label above the
// result carries none.
LearnProgress withAttempt(QList<int> picks, std::optional<QString> at = std::nullopt) {
    LearnProgress progress;
    progress.quizBest = 2;
    progress.quizTotal = static_cast<int>(picks.size());
    progress.lastAttempt = LearnAttempt{picks, 1, static_cast<int>(picks.size()), at};
    return progress;
}

// Works on its own copy of the list, so the caller's questions keep their wording.
QList<LearnQuestion> renamed(QList<LearnQuestion> list, const QString& prefix) {
    for (LearnQuestion& q : list) q.q = prefix + q.q;
    return list;
}

// The server as the lesson page sees it: the lesson it serves now, and the answers handed in.
struct LessonServer {
    // Read anew on each call: a test changes it and invalidates the provider to play a lesson that
    // changed on the server.
    LearnLesson lesson;
    LearnCourse course;
    // One inner list per hand-in, so its length tells how often the quiz was submitted and each
    // entry which options were sent.
    QList<QList<int>> handedIn;
    int readMarks = 0;

    // Answers the learning calls of `container`, whose token store starts empty.
    void serve(ProviderContainer& container) {
        // The overrides have to be set before a page first reads the providers. The api points
        // back at this struct, so it must outlive the pages that use it.
        container.overrideWithValue(learnApiProvider, api());
        container.overrideWithValue(tokenStoreProvider, std::make_shared<TokenStore>(std::make_shared<test::FakeSecureStore>()));
    }
    // Each call that needs the struct passes the pointer to a static coroutine. As a parameter it
    // is copied into the coroutine's frame and does not depend on the lambda staying alive.
    std::shared_ptr<const LearnApi> api() {
        auto* self = this;
        return std::make_shared<const LearnApi>(LearnApi{
            .course = [self]() { return serveCourse(self); },
            .lesson = [self](QString) { return serve(self); },
            .markRead = [self](QString) { return markRead(self); },
            .submitQuiz = [self](QString, QList<int> answers) { return grade(self, answers); },
            .review = []() -> QCoro::Task<LearnReviewBatch> { co_return LearnReviewBatch{}; },
            .submitReview = [](QString, int, int) -> QCoro::Task<LearnReviewResult> { co_return LearnReviewResult{}; },
            .links = []() -> QCoro::Task<LearnLinks> { co_return LearnLinks{}; },
        });
    }
    static QCoro::Task<LearnLesson> serve(LessonServer* self) {
        LearnLesson copy = self->lesson;
        co_return copy;
    }
    static QCoro::Task<LearnCourse> serveCourse(LessonServer* self) {
        LearnCourse copy = self->course;
        co_return copy;
    }
    static QCoro::Task<LearnProgress> markRead(LessonServer* self) {
        ++self->readMarks;
        // Keeps the mark in the served lesson, so the fetch that follows brings it back as read.
        // Otherwise the page would again hold an unread lesson at its end.
        self->lesson.progress.read = true;
        co_return self->lesson.progress;
    }
    // Grades nothing: the score is always 0 of the number of answers, and no attempt is added to
    // the served lesson. A result shown after a hand-in therefore comes from this answer and not
    // from the lesson fetched again.
    static QCoro::Task<LearnQuizResult> grade(LessonServer* self, QList<int> answers) {
        self->handedIn.append(answers);
        co_return LearnQuizResult{0, static_cast<int>(answers.size()), std::nullopt};
    }
};

// Sends a real press and release to the widget, so its own event handling is tested too, unlike a
// direct call of pick().
void clickMiddle(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

// The second field is the lesson's title, made from its key. The question's wording carries the
// index, so cards can be told apart, and option 0 is right.
LearnReviewItem reviewItem(const QString& lesson, int index) {
    return {lesson, QStringLiteral("课 ") + lesson, index, {QStringLiteral("问题%1").arg(index), {QStringLiteral("甲"), QStringLiteral("乙")}, 0, QString()}};
}

// Indices run from 0, and they become the numbers in the option keys of the review page. An empty
// batch has a total of 0.
LearnReviewBatch reviewBatch(const QString& lesson, int items) {
    LearnReviewBatch batch;
    for (int i = 0; i < items; ++i) batch.items.append(reviewItem(lesson, i));
    batch.total = items;
    return batch;
}

// The server as the review page sees it: the batch it serves now, and for each question index how
// long its recorded answer takes and how many due questions it says are left.
struct ReviewServer {
    LessonServer lessons;
    LearnReviewBatch batch;
    // A question without an entry is answered at once with 0 left, since QHash::value gives a zero
    // pair for a missing key.
    QHash<int, std::pair<int, int>> answers;  // question index -> (ms, left)

    // Lets the lesson server set its overrides first and then overrides the api again with a copy
    // in which two calls are replaced. In the other order the plain lesson api would end up in
    // force. The calls kept from the copy still point at `lessons`.
    void serve(ProviderContainer& container) {
        lessons.serve(container);
        auto api = std::make_shared<LearnApi>(*lessons.api());
        auto* self = this;
        api->review = [self]() { return serveBatch(self); };
        api->submitReview = [self](QString, int index, int) { return record(self, index); };
        container.overrideWithValue(learnApiProvider, std::shared_ptr<const LearnApi>(api));
    }
    static QCoro::Task<LearnReviewBatch> serveBatch(ReviewServer* self) {
        LearnReviewBatch copy = self->batch;
        co_return copy;
    }
    // The wait runs on the fake clock, so two answers can be under way at once and a test decides
    // by advancing in which order they arrive.
    static QCoro::Task<LearnReviewResult> record(ReviewServer* self, int index) {
        const auto [ms, left] = self->answers.value(index);
        auto wait = Scheduler::current().delay(ms);
        co_await wait;
        co_return LearnReviewResult{left};
    }
};

// Looks a descendant up by its object name, which the views use as a key, and by type. A missing
// widget gives null, and many tests read that as "not shown".
template <class T = QWidget>
T* child(QWidget* root, const QString& key) {
    return root->findChild<T*>(key);
}

// A missing label and a label without text both give an empty string, so comparing with QString()
// is also the check that a line is not there.
QString labelText(QWidget* root, const QString& key) {
    auto* label = child<VlTextLabel>(root, key);
    return label ? label->text() : QString();
}

// The text of the label of `key` that is on screen (a view replaced may linger hidden).
QString shownText(QWidget* root, const QString& key) {
    for (auto* label : root->findChildren<VlTextLabel*>(key))
        if (label->isVisible()) return label->text();
    return QString();
}

}  // namespace

// The fixture base supplies the provider container and the fake clock. Both are set up anew for
// each test and each data row, so overrides and server state do not carry over.
class LearnViews : public QObject, protected test::ProviderFixture {
    Q_OBJECT

private slots:
    void init() {
        setUpProviders();
        _settleTurns = 5;
    }
    void cleanup() { tearDownProviders(); }

    // The action's route decides both texts. Training, named by a mode without a route, keeps the
    // fixed rule whatever the lesson says. The strategy route prefers the lesson's own text and
    // falls back to the fixed one. An unknown route, or one that is a number, offers no button and
    // shows the lesson's text if it has one. A null route is the same as none.
    void practiceCard_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("doneWhen");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("button");
        const QString fixed = QStringLiteral("怎样算练过：走过至少一根且下过单，或者走到头");
        QTest::newRow("training, own text ignored") << R"({"mode":"blind_a"})" << "打完一局" << fixed << "去练";
        QTest::newRow("strategy with its text") << R"({"route":"strategy"})" << "存一条战法" << "怎样算练过：存一条战法" << "去战法页";
        QTest::newRow("strategy without text") << R"({"route":"strategy"})" << "" << fixed << "去战法页";
        QTest::newRow("unknown route with text") << R"({"route":"lobby"})" << "看一眼" << "怎样算练过：看一眼" << "";
        QTest::newRow("unknown route, nothing") << R"({"route":"lobby"})" << "" << "" << "";
        QTest::newRow("route not a text, with text") << R"({"route":7})" << "看一眼" << "怎样算练过：看一眼" << "";
        QTest::newRow("null route is no route") << R"({"mode":"blind_a","route":null})" << "打完一局" << fixed << "去练";
    }
    void practiceCard() {
        QFETCH(QString, action);
        QFETCH(QString, doneWhen);
        QFETCH(QString, rule);
        QFETCH(QString, button);
        LearnPracticeCard card(practiceOf(action.toUtf8().constData(), doneWhen.toUtf8().constData()), false, QStringLiteral("gaps"));
        QCOMPARE(labelText(&card, QStringLiteral("learn-practice-rule")), rule);
        // A card without a button compares as an empty text, which is how the rows with an unknown
        // route expect it.
        auto* go = child<VlButton>(&card, QStringLiteral("learn-practice-go"));
        QCOMPARE(go ? go->text() : QString(), button);
    }

    // From 600 px the previous and next cards stand side by side, equally wide and 8 px apart,
    // as tall as the taller, however long one title is; below 600, or alone, each takes the width,
    // 8 px under the one before.
    void lessonNavCards_data() {
        // 599 and 600 lie on either side of the width at which the cards change their arrangement.
        // The last row shows that width alone is not enough: a single card takes the whole line
        // even at 1000.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("withPrev");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("both at 600") << 600 << true << true;
        QTest::newRow("both at 1000") << 1000 << true << true;
        QTest::newRow("both at 599") << 599 << true << false;
        QTest::newRow("next alone at 1000") << 1000 << false << false;
    }
    void lessonNavCards() {
        QFETCH(int, width);
        QFETCH(bool, withPrev);
        QFETCH(bool, sideBySide);
        std::optional<LearnRef> prev;
        if (withPrev) prev = LearnRef{QStringLiteral("candle"), QStringLiteral("K 线")};
        // Far longer than the other title, so the two cards would differ in width and height if
        // each followed its own text.
        const LearnRef next{QStringLiteral("volume"),
                            QStringLiteral("成交量：放量突破、缩量回调与量价背离，三种读法在日线和周线上为什么不一样")};
        LearnLessonNav nav(prev, next);
        nav.resize(width, 400);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        // One pass may handle a layout request that posts another, so a few passes are made before
        // positions are read. The loops of this kind in the tests below serve the same purpose.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QWidget* after = child(&nav, QStringLiteral("learn-next"));
        QVERIFY(after);
        if (!withPrev) {
            QCOMPARE(after->width(), width);
            return;
        }
        QWidget* before = child(&nav, QStringLiteral("learn-prev"));
        QVERIFY(before);
        QCOMPARE(before->width(), after->width());
        if (sideBySide) {
            // QRect::right() and bottom() are the last pixel inside the rectangle, so one more is
            // taken off to get the space between. At 600 px the cards are 296 wide each: 296 + 8 +
            // 296 = 600.
            QCOMPARE(after->x() - before->geometry().right() - 1, 8);
            QCOMPARE(before->y(), after->y());
            QCOMPARE(before->height(), after->height());
            QCOMPARE(before->width() + 8 + after->width(), width);
        } else {
            QCOMPARE(before->width(), width);
            QCOMPARE(after->y() - before->geometry().bottom() - 1, 8);
        }
    }

    // An attempt fits when it has one pick per question and each pick names an existing option.
    // The questions have options 0 and 1, so a pick of 2 refuses the whole attempt.
    void quizRestoresOnlyAFittingAttempt_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("picks");
        QTest::addColumn<bool>("restored");
        QTest::newRow("fits") << 2 << QList<int>{1, 0} << true;
        QTest::newRow("other count") << 3 << QList<int>{1, 0} << false;
        QTest::newRow("pick out of range") << 2 << QList<int>{2, 0} << false;
    }
    void quizRestoresOnlyAFittingAttempt() {
        QFETCH(int, count);
        QFETCH(QList<int>, picks);
        QFETCH(bool, restored);
        LearnQuiz quiz(QStringLiteral("gaps"), questions(count), withAttempt(picks));
        // Three signs of a restored attempt are checked together: the result, the label over it
        // and the verdict of question 0. That question was picked 1 where 0 is right, hence 这题答错了.
        // An attempt that does not fit leaves none of them.
        QCOMPARE(child<QWidget>(&quiz, QStringLiteral("learn-quiz-result")) != nullptr, restored);
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-quiz-last-attempt")), restored ? QStringLiteral("上一次交卷") : QString());
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-verdict-0")), restored ? QStringLiteral("这题答错了") : QString());
    }

    // The score and "再做一遍" of a handed-in quiz stand on one baseline.
    void quizResultOnOneBaseline() {
        // The restored attempt brings up the result row without a click. At 640 px the score and
        // the button share a line, while in the wrap test below the row breaks at 260.
        LearnQuiz quiz(QStringLiteral("gaps"), questions(2), withAttempt({1, 0}));
        quiz.resize(640, 900);
        quiz.show();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QWidget* result = child<QWidget>(&quiz, QStringLiteral("learn-quiz-result"));
        auto* score = child<VlTextLabel>(&quiz, QStringLiteral("learn-quiz-score"));
        auto* again = child<VlButton>(&quiz, QStringLiteral("learn-quiz-again"));
        QVERIFY(result && score && again);
        // Centred vertically on each other (the score is in the number face, whose baseline sits a
        // little apart from the text face's at the same middle).
        const qreal scoreLine = test::middleOf(score, result), againLine = test::middleOf(again, result);
        QVERIFY2(qAbs(scoreLine - againLine) <= 1, qPrintable(QStringLiteral("score at %1, button at %2").arg(scoreLine).arg(againLine)));
    }

    void optionMarkCentredOnTheFirstLine_data() {
        // The long option wraps at the test's width of 360 px. With a single line, the middle of
        // the text and the middle of its first line are the same, so only the wrapped row tells
        // the two placements apart.
        QTest::addColumn<QString>("option");
        QTest::newRow("one line") << QStringLiteral("放量突破");
        QTest::newRow("wrapped") << QStringLiteral("上影线很长，说明价格冲高后被卖方打了回来，").repeated(4);
    }
    // An option's circle stands on the middle of its text's first line, by the ink of both.
    void optionMarkCentredOnTheFirstLine() {
        QFETCH(QString, option);
        LearnQuiz quiz(QStringLiteral("gaps"), {{QStringLiteral("问题"), {option, QStringLiteral("乙")}, 0, QString()}}, LearnProgress{});
        quiz.resize(360, 900);
        quiz.show();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        // Other icons may sit in the quiz, so the circle is recognised by its place: its parent
        // also holds a text label directly, as an option's row does.
        VlIconView* mark = nullptr;
        for (auto* icon : quiz.findChildren<VlIconView*>())
            if (icon->parentWidget()->findChild<VlTextLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
                mark = icon;
                break;
            }
        QVERIFY(mark);
        auto* text = mark->parentWidget()->findChild<VlTextLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(text->text(), option);
        // Rounded up so that the scan covers the whole first line; the lines below it are left
        // out.
        const int lineHeight = qCeil(QFontMetricsF(text->textFont()).lineSpacing());
        // Takes the pixel in the corner as the background and looks row by row for a pixel that
        // differs. The first and last such row give the extent of the ink, so ink from row 3 to
        // row 16 has its middle at 9.5. Adding the widget's own y puts the circle and the text,
        // which share a parent, on one scale.
        const auto inkMiddle = [](QWidget* widget, int rows) {
            const QImage image = widget->grab().toImage();
            const QRgb blank = image.pixel(0, 0);
            int top = -1, bottom = -1;
            for (int y = 0; y < qMin(rows, image.height()); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != blank) {
                        if (top < 0) top = y;
                        bottom = y;
                        break;
                    }
            return widget->y() + (top + bottom) / 2.0;
        };
        // The circle is scanned over its full height, the text only over its first line.
        const qreal markMiddle = inkMiddle(mark, mark->height()), lineMiddle = inkMiddle(text, lineHeight);
        QVERIFY2(qAbs(markMiddle - lineMiddle) <= 1, qPrintable(QStringLiteral("circle at %1, first line at %2").arg(markMiddle).arg(lineMiddle)));
    }

    void lessonTextStandsAtItsLineHeight_data() {
        QTest::addColumn<QString>("block");
        QTest::newRow("paragraph") << QStringLiteral("paragraph");
        QTest::newRow("point") << QStringLiteral("point");
        QTest::newRow("note") << QStringLiteral("note");
    }
    // Lesson text draws its lines 1.6 of its 14 px apart, 22.4 px (the face alone gives about 20),
    // and a point's dot stands in the middle of its item's first line, by the ink of both.
    void lessonTextStandsAtItsLineHeight() {
        // The same text is put into three kinds of block, so the label can be found by its wording
        // whichever block holds it.
        QFETCH(QString, block);
        const QString text = QStringLiteral("放量突破之后回踩不破，说明买的人还在。");
        const LearnBlock shown = block == u"paragraph" ? LearnBlock(LearnPara{text})
                                 : block == u"point"   ? LearnBlock(LearnPoints{QString(), {text}})
                                                       : LearnBlock(LearnNote{LearnNoteKind::tip, QString(), text});
        std::unique_ptr<QWidget> view(learnBlockView(shown));
        // The height comes from heightForWidth at the given width, so the view is neither
        // stretched nor cut and the lines stand as they would in a lesson.
        view->resize(480, view->heightForWidth(480));
        view->show();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        // A paragraph is its label alone; a point or a note holds it.
        QList<VlTextLabel*> labels = view->findChildren<VlTextLabel*>();
        // findChildren() does not include the widget it is called on, so a view that is itself the
        // label has to be added.
        if (auto* itself = qobject_cast<VlTextLabel*>(view.get())) labels << itself;
        VlTextLabel* body = nullptr;
        for (auto* label : labels)
            if (label->text() == text) body = label;
        QVERIFY(body);
        // The dot has no key of its own. It is found as the sibling that stands beside the text
        // under the same parent.
        if (block == u"point") {
            QWidget* dot = nullptr;
            for (auto* w : body->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (w != body) dot = w;
            QVERIFY(dot);
            const qreal dotMiddle = test::firstInkMiddle(dot, view.get()), lineMiddle = test::firstInkMiddle(body, view.get());
            QVERIFY2(qAbs(dotMiddle - lineMiddle) <= 1, qPrintable(QStringLiteral("dot at %1, first line at %2").arg(dotMiddle).arg(lineMiddle)));
        }
        // The tolerance of half a pixel allows for rounding, yet stays well clear of the 20 or so
        // that the face gives by itself.
        const qreal spacing = test::drawnLineSpacing(body);
        QVERIFY2(qAbs(spacing - 22.4) <= 0.5, qPrintable(QStringLiteral("lines %1 px apart").arg(spacing)));
    }

    void optionTextCentredInItsBox_data() {
        // The first row has both boxes at their least height, the second has a short option
        // stretched by its wrapped neighbour. Text aligned to the top could look right in a tight
        // box and still fail in these two.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("short, in the box's least height") << QStringLiteral("放量突破") << QStringLiteral("缩量回调");
        QTest::newRow("one line beside a wrapped one")
            << QStringLiteral("放量突破") << QStringLiteral("上影线很长，说明价格冲高后被卖方打了回来，").repeated(4);
    }
    // Two a row, both boxes of a row take the taller one's height; the text of each stands in the
    // middle of its box, with no empty band under it.
    void optionTextCentredInItsBox() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        LearnQuiz quiz(QStringLiteral("gaps"), {{QStringLiteral("问题"), {first, second}, 0, QString()}}, LearnProgress{});
        // At 1000 px the two options stand in one row, which is what makes the short box take the
        // height of the tall one.
        quiz.resize(1000, 900);
        quiz.show();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        for (int j = 0; j < 2; ++j) {
            QWidget* box = child<QWidget>(&quiz, QStringLiteral("learn-option-0-%1").arg(j));
            QVERIFY(box);
            auto* text = box->findChild<VlTextLabel*>();
            QVERIFY(text);
            // A label can be taller than its text when the layout stretches it, so the text's real
            // height is asked for at the label's width. In a box 44 px high, a text 20 high at y
            // 12 ends at pixel 31, which leaves 44 - 1 - 31 = 12 below, the same as above.
            const QRect drawn(text->mapTo(box, QPoint(0, 0)), QSize(text->width(), text->heightForWidth(text->width())));
            const qreal above = drawn.top(), below = box->height() - 1 - drawn.bottom();
            QVERIFY2(qAbs(above - below) <= 1,
                     qPrintable(QStringLiteral("option %1: %2 px above its text, %3 below").arg(j).arg(above).arg(below)));
        }
    }

    void linkTextInTheMiddleOfItsRow_data() {
        // The kinds of address differ in their icon: a route of the app and a path of the site
        // have one, while the outside address in the last row is inert and has none. The text has
        // to be centred in each case.
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("icon");
        QTest::newRow("app route") << QStringLiteral("vl:/strategy") << true;
        QTest::newRow("site path") << QStringLiteral("/articles/1") << true;
        QTest::newRow("inert") << QStringLiteral("https://a.test/x") << false;
    }
    // The text stood at the top of the row's least height while its icon stood in the middle.
    void linkTextInTheMiddleOfItsRow() {
        QFETCH(QString, href);
        QFETCH(bool, icon);
        std::unique_ptr<QWidget> row(learnBlockView(LearnLink{QStringLiteral("看看长上影的回测"), href}));
        row->resize(600, row->heightForWidth(600));
        row->show();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        auto* text = row->findChild<VlTextLabel*>();
        QVERIFY(text);
        // Measures the height the text needs and not the label's, which may fill the row and would
        // then look centred wherever the text was.
        const QRect drawn(text->pos(), QSize(text->width(), text->heightForWidth(text->width())));
        const qreal above = drawn.top(), below = row->height() - 1 - drawn.bottom();
        QVERIFY2(qAbs(above - below) <= 1, qPrintable(QStringLiteral("%1 px above the text, %2 below").arg(above).arg(below)));
        auto* mark = row->findChild<VlIconView*>();
        QCOMPARE(mark != nullptr, icon);
        if (mark) QVERIFY(qAbs(mark->geometry().center().y() - drawn.center().y()) <= 1);
    }

    // Picks are final; all picked offers the hand-in; "再做一遍" empties everything.
    // The course map's gaps as drawn, a column's own spacing included: a lesson row's progress
    // marks stand 4 px under its gist, the continue card's button 12 px under the reading time.
    void courseMapGaps_data() {
        // The names in the first two columns are not all widget keys: the lambda in the test turns
        // the descriptive ones into widgets and passes the others on as keys.
        QTest::addColumn<QString>("above");
        QTest::addColumn<QString>("below");
        QTest::addColumn<int>("gap");
        QTest::newRow("lesson row: gist to marks") << QStringLiteral("row gist") << QStringLiteral("row marks") << 4;
        QTest::newRow("continue card: time to button") << QStringLiteral("card time") << QStringLiteral("learn-continue") << 12;
    }
    void courseMapGaps() {
        QFETCH(QString, above);
        QFETCH(QString, below);
        QFETCH(int, gap);
        // The single lesson is ready and named as the next one, so it shows both as a row of the
        // map and in the continue card. Its key "candle" is what the row is looked up by.
        LearnCourseBody body;
        body.setCourse(LearnCourse::fromJson(Json::parse(R"({"total": 1, "done": 0, "next": "candle", "stages": [
            {"key": "basics", "n": 1, "title": "看懂 K 线", "lessons": [
                {"key": "candle", "title": "一根 K 线", "gist": "四个价格", "minutes": 4, "ready": true, "has_quiz": true}]}]})")));
        body.resize(1360, 860);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QWidget* row = child(&body, QStringLiteral("learn-lesson-candle"));
        QWidget* card = child(&body, QStringLiteral("learn-continue-card"));
        QVERIFY(row && card);
        const auto label = [](QWidget* in, const QString& text) -> QWidget* {
            for (auto* l : in->findChildren<VlTextLabel*>())
                if (l->text() == text) return l;
            return nullptr;
        };
        // Labels without a key are found by their wording, the marks by their type, and what is
        // left by object name.
        const auto find = [&](const QString& what) -> QWidget* {
            if (what == u"row gist") return label(row, QStringLiteral("四个价格"));
            if (what == u"row marks") return row->findChild<LearnProgressMarks*>();
            if (what == u"card time") return label(card, QStringLiteral("约 4 分钟"));
            return child(card, what);
        };
        QWidget* top = find(above);
        QWidget* bottom = find(below);
        QVERIFY(top && bottom);
        if (below == u"row marks") bottom = bottom->parentWidget();  // the marks' line, with the reading time
        // Both points are mapped into the body, since the two widgets have different parents. The
        // upper one is mapped at its full height, one past its last pixel, so the difference is
        // the gap itself without a correction.
        QCOMPARE(bottom->mapTo(&body, QPoint()).y() - top->mapTo(&body, QPoint(0, top->height())).y(), gap);
    }

    // The course map pulls to refresh in every state, its error included: three notches of the
    // wheel up at the top of the error's list fetch the course again, and the map replaces the card.
    void courseMapPullsFromItsError() {
        // Fails on the first call and answers from the second on, so the page starts in its error
        // and a single further fetch is enough to recover.
        struct Server {
            int calls = 0;
            static QCoro::Task<LearnCourse> course(Server* self) {
                if (++self->calls == 1) throw ApiException(QStringLiteral("路线图暂时取不到"), 400);
                co_return LearnCourse::fromJson(Json::parse(R"({"total": 1, "stages": [{"key": "basics", "n": 1,
                    "title": "看懂 K 线", "lessons": [{"key": "candle", "title": "一根 K 线", "ready": true}]}]})"));
            }
        } server;
        // Supplies the other calls. Only `course` is replaced in the copy, and the token store is
        // overridden by hand because serve() is not used here.
        LessonServer lessons;
        LearnApi api = *lessons.api();
        api.course = [&server] { return Server::course(&server); };
        _container->overrideWithValue(learnApiProvider, std::make_shared<const LearnApi>(api));
        _container->overrideWithValue(tokenStoreProvider, std::make_shared<TokenStore>(std::make_shared<test::FakeSecureStore>()));

        LearnPage page;
        page.resize(1360, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* view = page.findChild<VlAsyncView*>();
        QVERIFY(view);
        QCOMPARE(view->shown(), VlAsyncView::Shown::error);
        // A page may hold several of these, for instance one per state, so the one on screen is
        // taken.
        VlPullToRefresh* puller = nullptr;
        for (auto* candidate : page.findChildren<VlPullToRefresh*>())
            if (candidate->isVisible()) puller = candidate;
        QVERIFY(puller);
        QWidget* viewport = puller->area()->viewport();
        const QPointF at(viewport->width() / 2.0, 20);
        for (int notch = 0; notch < 3; ++notch) {
            // An angle delta of 120 is one notch of a mouse wheel, and a positive one turns it
            // away from the user, which scrolls up. The pixel delta is left empty, as an ordinary
            // mouse gives none.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        // A wheel has no release that could end the pull, so the end is a pause. Moving the fake
        // clock by the idle time makes it pass without real waiting.
        _clock->advance(VlPullToRefresh::kWheelIdleMs);
        settle();
        // Two calls in all: the one that failed and one more for the three notches together, not
        // one for each.
        QCOMPARE(server.calls, 2);
        QCOMPARE(view->shown(), VlAsyncView::Shown::data);
        QVERIFY(child(&page, QStringLiteral("learn-lesson-candle")));
    }

    // A question card's parts stand 8 px apart: the question over its options, the options over the
    // verdict a pick brings (the card's own spacing once came on top, 12 px). The pick is a real click.
    void questionCardGaps() {
        // Starts without an attempt, since the verdict must come from the click made in this test.
        LearnQuiz quiz(QStringLiteral("gaps"), {{QStringLiteral("问题"), {QStringLiteral("甲"), QStringLiteral("乙")}, 0, QString()}},
                       LearnProgress{});
        quiz.resize(480, 900);
        quiz.show();
        QVERIFY(QTest::qWaitForWindowExposed(&quiz));
        // Both ends are measured in the quiz's coordinates, because the question, the options and
        // the verdict need not share a parent.
        const auto top = [&](QWidget* w) { return w->mapTo(&quiz, QPoint()).y(); };
        const auto bottom = [&](QWidget* w) { return top(w) + w->height(); };
        VlTextLabel* question = nullptr;
        for (auto* label : quiz.findChildren<VlTextLabel*>())
            if (label->text() == u"问题") question = label;
        QWidget* first = child<QWidget>(&quiz, QStringLiteral("learn-option-0-0"));
        QVERIFY(question && first);
        QCOMPARE(top(first) - bottom(question), 8);
        clickMiddle(first);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QWidget* verdict = child<QWidget>(&quiz, QStringLiteral("learn-verdict-0"));
        QVERIFY(verdict);
        // The verdict stands under the lowest option, so the larger bottom of the two counts,
        // whether they stand side by side or one under the other.
        int optionsBottom = 0;
        for (int j = 0; j < 2; ++j) optionsBottom = std::max(optionsBottom, bottom(child<QWidget>(&quiz, QStringLiteral("learn-option-0-%1").arg(j))));
        QCOMPARE(top(verdict) - optionsBottom, 8);
    }

    void picksAreFinalAndAgainClears() {
        // Begins with a restored attempt so that reset() has picks to clear. Afterwards both
        // questions are open again, hence 还有 2 题没答.
        LearnQuiz quiz(QStringLiteral("gaps"), questions(2), withAttempt({1, 0}));
        quiz.reset();
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-quiz-left")), QStringLiteral("还有 2 题没答"));
        // The second pick of the same question would be the right one. The verdict stays at wrong,
        // which shows that the first pick holds. One question is still open, so the hand-in is not
        // offered yet.
        quiz.pick(0, 1);
        quiz.pick(0, 0);
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-verdict-0")), QStringLiteral("这题答错了"));
        QVERIFY(!child<QWidget>(&quiz, QStringLiteral("learn-quiz-submit")));
        quiz.pick(1, 0);
        QVERIFY(child<QWidget>(&quiz, QStringLiteral("learn-quiz-submit")));
        // The same lesson fetched again keeps the picks.
        quiz.setQuiz(QStringLiteral("gaps"), questions(2), LearnProgress{});
        QVERIFY(child<QWidget>(&quiz, QStringLiteral("learn-quiz-submit")));
        // A different number of questions starts the quiz over even for the same lesson: the two
        // picks are gone and all three questions are open.
        quiz.setQuiz(QStringLiteral("gaps"), questions(3), LearnProgress{});
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-quiz-left")), QStringLiteral("还有 3 题没答"));
    }

    // A quiz fetched again shows its questions as they now are. A new count starts it over: no
    // card of the old questions stays and the hand-in carries one answer per question shown.
    void quizFollowsItsQuestions_data() {
        // The last row keeps the count and changes the wording only, which is the case where picks
        // given so far stay.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("grows") << 2 << 3;
        QTest::newRow("shrinks") << 3 << 2;
        QTest::newRow("same count, new wording") << 2 << 2;
    }
    void quizFollowsItsQuestions() {
        QFETCH(int, before);
        QFETCH(int, after);
        LessonServer server;
        server.serve(*_container);
        LearnQuiz quiz(QStringLiteral("gaps"), questions(before), LearnProgress{});
        quiz.resize(600, 1400);
        quiz.show();
        QVERIFY(QTest::qWaitForWindowExposed(&quiz));
        // Picks the wrong option of question 0 on purpose. Its verdict, and later the 1 in the
        // hand-in, show whether the pick lived through the change of questions.
        clickMiddle(child(&quiz, QStringLiteral("learn-option-0-1")));
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-verdict-0")), QStringLiteral("这题答错了"));

        // The new questions carry a prefix, so a card that still shows the old wording is noticed
        // even when the count is the same.
        quiz.setQuiz(QStringLiteral("gaps"), renamed(questions(after), QStringLiteral("新")), LearnProgress{});
        QCoreApplication::processEvents();
        const bool kept = before == after;
        QCOMPARE(quiz.findChildren<LearnQuestionCard*>().size(), after);
        // Cards are keyed from 0, so the key equal to the new count must not exist. Going from 3
        // to 2, that is the card learn-question-2 of the old quiz.
        QVERIFY(!child(&quiz, QStringLiteral("learn-question-%1").arg(after)));
        QCOMPARE(child<QWidget>(&quiz, QStringLiteral("learn-quiz"))->findChild<VlTextLabel*>()->text(), QStringLiteral("小测验 · %1 题").arg(after));
        bool newWording = false;
        for (auto* label : child(&quiz, QStringLiteral("learn-question-0"))->findChildren<VlTextLabel*>())
            newWording |= label->text() == QStringLiteral("新问题0");
        QVERIFY(newWording);
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-verdict-0")), kept ? QStringLiteral("这题答错了") : QString());

        // When the first pick was kept, question 0 is already answered and a click there would
        // change nothing, so the loop begins at 1. After a restart each question needs its pick
        // before the button for the hand-in appears.
        for (int i = kept ? 1 : 0; i < after; ++i) clickMiddle(child(&quiz, QStringLiteral("learn-option-%1-0").arg(i)));
        auto* submit = child(&quiz, QStringLiteral("learn-quiz-submit"));
        QVERIFY(submit);
        clickMiddle(submit);
        // Lets the hand-in run that the click has started, without moving the time.
        _clock->advance(0);
        QCOMPARE(server.handedIn.size(), 1);
        // With two questions and the first pick kept this is {1, 0}; after growing to three it is
        // {0, 0, 0}. A list of the old length would mean that answers were sent for questions no
        // longer shown.
        QList<int> expected(after, 0);
        if (kept) expected[0] = 1;
        QCOMPARE(server.handedIn.first(), expected);
    }

    // A lesson that changed on the server shows its new content in the page it is read in.
    void lessonUpdatesInPlace() {
        LessonServer server;
        server.serve(*_container);
        // The served lesson is set before the page is made, since the page fetches it when shown.
        server.lesson = LearnLesson::fromJson(Json::parse(R"({"key": "gaps", "title": "缺口",
            "blocks": [{"type": "para", "text": "旧的一段"}],
            "quiz": [{"q": "一", "options": ["甲", "乙"], "answer": 0}, {"q": "二", "options": ["甲", "乙"], "answer": 0}]})"));
        LessonPage page(QStringLiteral("gaps"));
        page.resize(700, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle(1);
        auto* body = page.findChild<LessonBody*>();
        QVERIFY(body);
        QCOMPARE(labelText(body, QStringLiteral("learn-block-para")), QStringLiteral("旧的一段"));

        server.lesson = LearnLesson::fromJson(Json::parse(R"({"key": "gaps", "title": "缺口",
            "blocks": [{"type": "para", "text": "新的一段"}, {"type": "para", "text": "又一段"}],
            "quiz": [{"q": "一", "options": ["甲", "乙"], "answer": 0}, {"q": "二", "options": ["甲", "乙"], "answer": 0},
                     {"q": "三", "options": ["甲", "乙"], "answer": 0}]})"));
        // The changed lesson is already in place, so the fetch that this sets off brings the new
        // content.
        _container->invalidate(learnLessonProvider(QStringLiteral("gaps")));
        settle(3);
        // The same object as before: the body took the new lesson in and was not replaced. What
        // hangs on the body, such as the reader's picks, depends on that.
        QCOMPARE(page.findChild<LessonBody*>(), body);
        QStringList paras;
        for (auto* label : body->findChildren<VlTextLabel*>(QStringLiteral("learn-block-para"))) paras << label->text();
        // The whole list is compared, so an old paragraph left behind would be noticed as much as
        // a missing new one.
        QCOMPARE(paras, (QStringList{QStringLiteral("新的一段"), QStringLiteral("又一段")}));
        QCOMPARE(body->findChildren<LearnQuestionCard*>().size(), 3);
    }

    // Thirty paragraphs: a lesson long enough to scroll well past a window's height.
    static Json longText() {
        // Each paragraph carries its number, which keeps the texts distinct. Every block is an
        // object with a type and a text, the form that the lesson reader expects.
        Json blocks = Json::array();
        for (int i = 0; i < 30; ++i)
            blocks.push_back({{"type", "para"}, {"text", QStringLiteral("第%1段：影线是一天里价格去过、却没能守住的地方。").arg(i).toStdString()}});
        return blocks;
    }

    // `lesson` with the long text, served and shown in a page of `width`.
    static std::unique_ptr<LessonPage> openLongLesson(LessonServer& server, Json lesson, int width) {
        // Takes the lesson by value and adds the blocks to that copy. The caller has to call
        // serve() on the server first and keep it alive as long as the page, and still has to wait
        // until the window is exposed and the fetch has settled.
        lesson["blocks"] = longText();
        server.lesson = LearnLesson::fromJson(lesson);
        auto page = std::make_unique<LessonPage>(QStringLiteral("gaps"));
        page->resize(width, 860);
        page->show();
        return page;
    }

    void refetchKeepsTheReadersPlace_data() {
        // Also used as the data of two other tests below, which call this function from their own.
        // At 700 px the lesson stands alone, at 1360 the rail is beside it, so the place is
        // checked in both layouts.
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 700;
        QTest::newRow("wide, with the rail") << 1360;
    }
    // Reading to the end marks the lesson read, which fetches it again: the reader stays put.
    void refetchKeepsTheReadersPlace() {
        QFETCH(int, width);
        LessonServer server;
        server.serve(*_container);
        // The quiz, the practice card and the link to the next lesson follow the text, so there is
        // content below the paragraphs that a rebuild could make shorter for a moment and so move
        // the scroll position.
        Json lesson = Json::parse(R"({"key": "gaps", "title": "缺口", "gist": "缺口说明什么",
            "quiz": [{"q": "一", "options": ["甲", "乙", "丙"], "answer": 0}, {"q": "二", "options": ["甲", "乙"], "answer": 0}],
            "practice": {"action": {"type": "blind"}, "done_when": "走到头"},
            "next": {"key": "volume", "num": 2, "title": "成交量"}})");
        const std::unique_ptr<LessonPage> shown = openLongLesson(server, lesson, width);
        LessonPage& page = *shown;
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QScrollBar* bar = child<QScrollArea>(&page, QStringLiteral("learn-lesson-scroll"))->verticalScrollBar();
        // Makes sure that there is a long way to lose: on a page that hardly scrolls, a jump to
        // the top could pass unnoticed.
        QVERIFY(bar->maximum() > 1000);
        // Close enough to the end to count as read, but not at the very end. A view that merely
        // snapped to its maximum would differ from the remembered value by 10.
        bar->setValue(bar->maximum() - 10);
        const int place = bar->value();
        settle();
        // Exactly one mark: the lesson fetched again comes back as read, so standing at its end
        // does not post a second one.
        QCOMPARE(server.readMarks, 1);
        QVERIFY(child<QWidget>(&page, QStringLiteral("learn-lesson-scroll"))->isVisible());
        QCOMPARE(bar->value(), place);
    }

    void handInKeepsTheResultInView_data() { refetchKeepsTheReadersPlace_data(); }
    // The reader hands in at the foot of a long lesson: the graded lesson is fetched again, and
    // the result shows where the button was, not somewhere up the page.
    void handInKeepsTheResultInView() {
        QFETCH(int, width);
        LessonServer server;
        server.serve(*_container);
        // The lesson is served as read from the start, so no read mark interferes and the hand-in
        // is what sets off the refetch.
        Json lesson = Json::parse(R"({"key": "gaps", "title": "缺口", "progress": {"read": true},
            "quiz": [{"q": "一", "options": ["甲", "乙", "丙"], "answer": 0, "why": "因为甲"},
                     {"q": "二", "options": ["甲", "乙"], "answer": 0, "why": "因为甲"},
                     {"q": "三", "options": ["甲", "乙"], "answer": 1, "why": "因为乙"}],
            "next": {"key": "volume", "num": 2, "title": "成交量"}})");
        const std::unique_ptr<LessonPage> shown = openLongLesson(server, lesson, width);
        LessonPage& page = *shown;
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* scroll = child<QScrollArea>(&page, QStringLiteral("learn-lesson-scroll"));
        QWidget* viewport = scroll->viewport();
        QScrollBar* bar = scroll->verticalScrollBar();
        // Each option is scrolled into view before the click, since the quiz lies far below the
        // window's height. After the third pick the button for the hand-in appears.
        for (int i = 0; i < 3; ++i) {
            QWidget* option = child(&page, QStringLiteral("learn-option-%1-0").arg(i));
            scroll->ensureWidgetVisible(option);
            clickMiddle(option);
            settle(1);
        }
        QWidget* submit = child(&page, QStringLiteral("learn-quiz-submit"));
        QVERIFY(submit);
        // Moves the bar by the distance between the button and the middle of the view. With a view
        // 800 high and the button at 700, that is 300 further down, which puts the button at 400.
        bar->setValue(bar->value() + submit->mapTo(viewport, QPoint()).y() - viewport->height() / 2);
        // Measured again after scrolling, because the bar stops at its limits and may not have
        // gone the whole way.
        const int pressedAt = submit->mapTo(viewport, QPoint()).y();
        QVERIFY(pressedAt > 0 && pressedAt < viewport->height());
        clickMiddle(submit);
        settle();
        QCOMPARE(server.handedIn.size(), 1);
        QWidget* result = child(&page, QStringLiteral("learn-quiz-result"));
        QVERIFY(result && result->isVisible());
        const int shownAt = result->mapTo(viewport, QPoint()).y();
        // The result must lie wholly inside the view, with its top at most an eighth of the view's
        // height from where the button was: 100 px for a view of 800.
        QVERIFY2(shownAt >= 0 && shownAt + result->height() <= viewport->height() && qAbs(shownAt - pressedAt) <= viewport->height() / 8,
                 qPrintable(QStringLiteral("pressed at %1, result at %2").arg(pressedAt).arg(shownAt)));
    }

    void readMarkBetweenTwoPicksKeepsTheReadersPlace_data() { refetchKeepsTheReadersPlace_data(); }
    // A first reading: the reader answers the first question, reads on to the end (the read mark
    // is posted and the lesson fetched again), and answers the last question. The page stays
    // where it is at each pick. The picked option went with its card and handed the keyboard focus
    // on to the next control, which the scroll view brought into view: the next card's option a
    // little down, or, after the refetch had rebuilt it, the link at the top of the lesson.
    void readMarkBetweenTwoPicksKeepsTheReadersPlace() {
        QFETCH(int, width);
        LessonServer server;
        server.serve(*_container);
        Json lesson = Json::parse(R"({"key": "gaps", "title": "缺口",
            "quiz": [{"q": "一", "options": ["甲", "乙"], "answer": 0, "why": "因为甲"},
                     {"q": "二", "options": ["甲", "乙"], "answer": 1, "why": "因为乙"}]})");
        lesson["blocks"] = longText();
        // Puts a control that can take the keyboard focus at the very top of the lesson. If the
        // focus fell on it, the scroll view would jump there, so a lost place shows as a large
        // change.
        lesson["blocks"].insert(lesson["blocks"].begin(),
                                Json{{"type", "link"}, {"text", "先看上一课"}, {"href", "/learn/candle"}});
        server.lesson = LearnLesson::fromJson(lesson);
        LessonPage page(QStringLiteral("gaps"));
        page.resize(width, 860);
        page.show();
        // Focus moves between widgets only in the active window, so the test waits for activation
        // here and not merely for exposure.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        settle();
        auto* scroll = child<QScrollArea>(&page, QStringLiteral("learn-lesson-scroll"));
        QScrollBar* bar = scroll->verticalScrollBar();
        QWidget* first = child(&page, QStringLiteral("learn-option-0-0"));
        scroll->ensureWidgetVisible(first);
        QVERIFY(bar->maximum() - bar->value() > 80);  // short of the end, where the read mark is posted
        // Taken after the option was scrolled into view and just before the click, so that any
        // movement found later comes from the pick.
        const int beforeFirst = bar->value();
        clickMiddle(first);
        settle();
        QCOMPARE(bar->value(), beforeFirst);
        // Answering a question does not by itself mark the lesson as read; that happens in the
        // next step, at the end.
        QCOMPARE(server.readMarks, 0);

        // Going to the end posts the mark, and the lesson is fetched again between the two picks.
        // The place is noted after that, so the last comparison covers the second pick alone.
        bar->setValue(bar->maximum());
        settle();
        QCOMPARE(server.readMarks, 1);
        const int place = bar->value();
        clickMiddle(child(&page, QStringLiteral("learn-option-1-1")));
        settle();
        // The button appears once each question is answered, so its presence also shows that the
        // first pick lived through the refetch.
        QVERIFY(child(&page, QStringLiteral("learn-quiz-submit")));
        QCOMPARE(bar->value(), place);
    }

    void resizeAcrossTheRailKeepsTheReadersPlace_data() {
        // Both rows use the same two widths, one on each side of the point where the rail appears,
        // in either direction.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("widened, the rail comes") << 1100 << 1300;
        QTest::newRow("narrowed, the rail goes") << 1300 << 1100;
    }
    // Crossing the width where the rail comes or goes rebuilds the lesson's scroll view: the
    // paragraph at the top of the view stays there, even near the end of a lesson on a short page,
    // where a view not yet laid out has a shorter range than the real one.
    void resizeAcrossTheRailKeepsTheReadersPlace() {
        QFETCH(int, from);
        QFETCH(int, to);
        LessonServer server;
        server.serve(*_container);
        Json blocks = Json::array();
        for (int i = 0; i < 60; ++i)
            blocks.push_back({{"type", "para"}, {"text", (QStringLiteral("第%1段：").arg(i, 2, 10, QLatin1Char('0')) + QStringLiteral("影线是一天里价格去过、却没能守住的地方。").repeated(4)).toStdString()}});
        // Already read, so standing near the end does not post a mark and cause a refetch on top
        // of the rebuild.
        Json lesson = Json::parse(R"({"key": "gaps", "title": "缺口", "progress": {"read": true}})");
        lesson["blocks"] = blocks;
        server.lesson = LearnLesson::fromJson(lesson);
        LessonPage page(QStringLiteral("gaps"));
        page.resize(from, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Walks the paragraphs in their order and keeps the last one that begins at or above the
        // upper edge of the view, which is the one being read there. The numbers are padded to two
        // digits, so the first four characters, such as 第07段, name exactly one paragraph. An empty
        // text means that none has reached the edge.
        const auto paragraphAtTop = [&]() -> QString {
            auto* scroll = child<QScrollArea>(&page, QStringLiteral("learn-lesson-scroll"));
            const QPoint top = scroll->viewport()->mapToGlobal(QPoint(0, 0));
            QString last;
            for (auto* para : scroll->findChildren<VlTextLabel*>(QStringLiteral("learn-block-para")))
                if (para->mapToGlobal(QPoint(0, 0)).y() <= top.y()) last = para->text().left(4);
            return last;
        };
        settle();
        QScrollBar* bar = child<QScrollArea>(&page, QStringLiteral("learn-lesson-scroll"))->verticalScrollBar();
        QVERIFY(bar->maximum() > 1000);
        // Near the end on purpose: in a new view that is not yet laid out, a value this high would
        // be cut to the shorter range of that moment and the place lost.
        bar->setValue(bar->maximum() - 40);
        // The paragraph is compared and not the bar's value, because the text wraps differently at
        // the new width and the same paragraph then lies at another offset.
        const QString place = paragraphAtTop();
        QVERIFY(!place.isEmpty());
        page.resize(to, 400);
        settle();
        // The scroll view was rebuilt, so its bar has to be looked up again; the old pointer must
        // not be used after the resize.
        bar = child<QScrollArea>(&page, QStringLiteral("learn-lesson-scroll"))->verticalScrollBar();
        // The wide layout is expected after widening and has to be gone after narrowing, which
        // proves that the change of layout really took place.
        QCOMPARE(child<QWidget>(&page, QStringLiteral("learn-lesson-wide")) != nullptr, to > from);
        QCOMPARE(paragraphAtTop(), place);
    }

    // Wide, the lesson's scroller, 12 px, and the rail's own scroll view (keyed "learn-stage-rail")
    // 328 px wide reach the page's right edge; the lesson starts at the top of its column; rail rows
    // have 1 px above and below each; the jump row's count is in the number face.
    void stageRailBesideTheLesson() {
        LessonServer server;
        server.serve(*_container);
        server.lesson = LearnLesson::fromJson(Json::parse(R"({"key": "gaps", "title": "缺口",
            "stage": {"key": "basics", "n": 1, "title": "看懂 K 线"}, "blocks": [{"type": "para", "text": "一段"}]})"));
        // Two stages are needed: the lesson's own, whose lessons become the rail's rows, and
        // another one, which becomes the row to jump to.
        server.course = LearnCourse::fromJson(Json::parse(R"({"stages": [
            {"key": "basics", "n": 1, "title": "看懂 K 线", "lessons": [{"key": "candle", "title": "一根 K 线", "ready": true},
                                                                      {"key": "gaps", "title": "缺口", "ready": true}]},
            {"key": "patterns", "n": 2, "title": "常见形态", "lessons": [{"key": "vol-break", "title": "放量突破", "ready": true}]}]})"));
        LessonPage page(QStringLiteral("gaps"));
        page.resize(1360, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* rail = child<QScrollArea>(&page, QStringLiteral("learn-stage-rail"));
        auto* lesson = child<QScrollArea>(&page, QStringLiteral("learn-lesson-scroll"));
        QVERIFY(rail && rail->isVisible() && lesson);
        const QRect railRect(rail->mapTo(&page, QPoint()), rail->size());
        QCOMPARE(railRect.width(), 328);
        // QRect::right() is the last column inside, so a rail that touches the edge ends at width
        // - 1.
        QCOMPARE(railRect.right(), page.width() - 1);
        QCOMPARE(railRect.left() - (lesson->mapTo(&page, QPoint()).x() + lesson->width()), 12);
        QCOMPARE(child(&page, QStringLiteral("learn-lesson-header"))->mapTo(lesson->widget(), QPoint()).y(), 0);

        auto top = [&page](QWidget* w) { return w->mapTo(&page, QPoint()).y(); };
        auto bottom = [&](QWidget* w) { return top(w) + w->height(); };
        QWidget *count = nullptr, *divider = nullptr;
        // The label has no key and its text goes on after the first words, so it is recognised by
        // how it begins.
        for (auto* label : rail->findChildren<VlTextLabel*>())
            if (label->text().startsWith(QStringLiteral("本阶段"))) count = label;
        divider = rail->findChild<LearnDivider*>();
        QWidget* first = child(rail, QStringLiteral("learn-rail-candle"));
        QWidget* second = child(rail, QStringLiteral("learn-rail-gaps"));
        QWidget* jump = child(rail, QStringLiteral("learn-rail-stage-patterns"));
        QVERIFY(count && divider && first && second && jump);
        // Each expected gap is written as the sum of the space between the parts and the row's own
        // pixel. Between two rows the pixel under the first and the one over the second meet,
        // hence 1 + 1.
        QCOMPARE(top(first) - bottom(count), 8 + 1);
        QCOMPARE(top(second) - bottom(first), 1 + 1);
        QCOMPARE(top(divider) - bottom(second), 1 + 12);
        // No row may reach out of the rail, the last one included, as a long title or a missing
        // width limit could cause.
        for (QWidget* row : {first, second, jump})
            QVERIFY(railRect.contains(QRect(row->mapTo(&page, QPoint()), row->size())));
        VlTextLabel* jumpCount = nullptr;
        // The second stage has one lesson and none of it is read, so its count is 0/1.
        for (auto* label : jump->findChildren<VlTextLabel*>())
            if (label->text() == u"0/1") jumpCount = label;
        QVERIFY(jumpCount);
        QCOMPARE(jumpCount->textFont().families().value(0), vlLoadNumberFont());
    }

    // The not-found page sits in the page frame as every page does: the gutter at its sides and
    // nothing above its first line.
    void notFoundInThePageFrame() {
        LessonServer server;
        server.serve(*_container);
        // Copies the served api and changes the lesson call in the copy, so the other calls go on
        // working.
        auto api = std::make_shared<LearnApi>(*server.api());
        api->lesson = [](QString) -> QCoro::Task<LearnLesson> {
            throw ApiException(QStringLiteral("没有这一课"), 404);
            // Not reached, but needed: the co_return makes the lambda a coroutine, so the
            // exception is kept in the task and reaches whoever awaits it. Without it the call
            // itself would throw.
            co_return LearnLesson{};
        };
        _container->overrideWithValue(learnApiProvider, std::shared_ptr<const LearnApi>(api));
        LessonPage page(QStringLiteral("gone"));
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* scroll = child<QScrollArea>(&page, QStringLiteral("learn-lesson-not-found"));
        QVERIFY(scroll);
        // The message is taken from the title's label; its parent is the first line of the page,
        // and that line is what must start at 0.
        VlTextLabel* title = nullptr;
        for (auto* label : scroll->findChildren<VlTextLabel*>())
            if (label->text() == u"没有这一课") title = label;
        QVERIFY(title);
        QWidget* row = title->parentWidget();
        QCOMPARE(row->mapTo(scroll->widget(), QPoint()).y(), 0);
    }

    // A batch fetched again (a retry, another sign-in) keeps the answers given only while it holds
    // the same questions; other questions get a body of their own, and no questions the empty view.
    void reviewBodyFollowsTheBatch_data() {
        // The batch starts with two questions of "gaps", one of them answered. The same questions
        // leave 1 to do; three of another lesson start at 3. A count taken over from the old body
        // would show a lower number there.
        QTest::addColumn<int>("nextItems");
        QTest::addColumn<QString>("nextLesson");
        QTest::addColumn<QString>("left");  // the bottom line; empty: the empty view
        QTest::newRow("the same questions") << 2 << "gaps" << "还有 1 道没做";
        QTest::newRow("other questions") << 3 << "volume" << "还有 3 道没做";
        QTest::newRow("no questions") << 0 << "gaps" << "";
    }
    void reviewBodyFollowsTheBatch() {
        QFETCH(int, nextItems);
        QFETCH(QString, nextLesson);
        QFETCH(QString, left);
        ReviewServer server;
        // No recorded answers are set up, so the server replies to the pick at once.
        server.batch = reviewBatch(QStringLiteral("gaps"), 2);
        server.serve(*_container);
        LearnReviewPage page;
        page.resize(1000, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        clickMiddle(child(&page, QStringLiteral("learn-option-0-1")));
        settle();
        QCOMPARE(shownText(&page, QStringLiteral("learn-review-left")), QStringLiteral("还有 1 道没做"));

        // The new batch is set before the provider is invalidated, so the fetch that follows
        // already finds it.
        server.batch = reviewBatch(nextLesson, nextItems);
        _container->invalidate(learnReviewProvider);
        settle();
        QWidget* empty = child(&page, QStringLiteral("learn-review-empty"));
        // One comparison covers both directions: the empty view must be on screen when no line is
        // expected, and must not be when there is one.
        QCOMPARE(empty && empty->isVisible(), left.isEmpty());
        if (left.isEmpty()) return;
        QCOMPARE(shownText(&page, QStringLiteral("learn-review-left")), left);
        // Only the cards on screen are counted, since those of a replaced body may still exist for
        // a while, hidden.
        int cards = 0;
        for (auto* card : page.findChildren<LearnQuestionCard*>()) cards += card->isVisible();
        QCOMPARE(cards, nextItems);
    }

    // Answers are recorded side by side; the count left is the one of the answer that arrives
    // last, also when that answer was sent first.
    void leftComesFromTheLastAnswerToArrive_data() {
        // In the first row the answer to question 1 arrives at 100 ms with 4 left and the one to
        // question 0 at 200 ms with 7, so 7 stays. In the second row the order is turned round and
        // 4 stays. A page that went by the order of sending would show 4 both times.
        QTest::addColumn<int>("firstMs");
        QTest::addColumn<int>("secondMs");
        QTest::addColumn<QString>("line");
        QTest::newRow("the first sent arrives last") << 200 << 100 << "这一批做完了，错题本里还有 7 道到期。";
        QTest::newRow("the first sent arrives first") << 100 << 200 << "这一批做完了，错题本里还有 4 道到期。";
    }
    void leftComesFromTheLastAnswerToArrive() {
        QFETCH(int, firstMs);
        QFETCH(int, secondMs);
        QFETCH(QString, line);
        ReviewServer server;
        server.batch = reviewBatch(QStringLiteral("gaps"), 2);
        server.answers = {{0, {firstMs, 7}}, {1, {secondMs, 4}}};
        server.serve(*_container);
        LearnReviewPage page;
        page.resize(1000, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        // Both clicks are made before the clock moves, so the two answers are on their way at the
        // same time.
        clickMiddle(child(&page, QStringLiteral("learn-option-0-0")));
        clickMiddle(child(&page, QStringLiteral("learn-option-1-0")));
        settle();
        // Two steps of 100 ms let the page take in the first arrival before the second comes. One
        // step of 200 would give no such pause between them.
        for (int step = 0; step < 2; ++step) {
            _clock->advance(100);
            settle();
        }
        QCOMPARE(shownText(&page, QStringLiteral("learn-review-left")), line);
    }

    // The review and its empty view sit in the page frame: at most 720 wide with the gutter at
    // its sides (12 below 600 px, else 16), centred, and nothing above or below.
    void reviewInThePageFrame_data() {
        // The same frame has to hold for the scroller with the questions and for the empty view,
        // so each is tried with a wide and a narrow page.
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("gutter");
        QTest::addColumn<QString>("key");
        QTest::newRow("questions, 1000") << 2 << 1000 << 16 << "learn-review-scroll";
        QTest::newRow("questions, 500") << 2 << 500 << 12 << "learn-review-scroll";
        QTest::newRow("empty, 1000") << 0 << 1000 << 16 << "learn-review-empty";
        QTest::newRow("empty, 500") << 0 << 500 << 12 << "learn-review-empty";
    }
    void reviewInThePageFrame() {
        QFETCH(int, items);
        QFETCH(int, width);
        QFETCH(int, gutter);
        QFETCH(QString, key);
        ReviewServer server;
        server.batch = reviewBatch(QStringLiteral("gaps"), items);
        server.serve(*_container);
        LearnReviewPage page;
        page.resize(width, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* scroll = child<QScrollArea>(&page, key);
        QVERIFY(scroll);
        auto* frame = scroll->findChild<VlPageFrame*>();
        QVERIFY(frame);
        const int outer = qMin(frame->width(), 720);
        // For a frame 1000 wide the outer width is 720, so the child starts at 140 + 16 = 156 and
        // is 720 - 32 = 688 wide. At 500 the limit does not apply: it starts at 12 and is 476
        // wide. The height is the frame's own, so there is no space above or below.
        const QRect expected(qRound((frame->width() - outer) / 2.0) + gutter, 0, outer - 2 * gutter, frame->height());
        QCOMPARE(frame->child()->geometry(), expected);
    }

    // The reading bar's fill is its own element, keyed, as wide as the progress of the strip.
    void readingBarFill() {
        LearnReadingBar bar;
        bar.resize(400, 4);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // A quarter of 400 px is 100. After the resize to 800 the fill is 200 without another
        // setProgress(), so the bar keeps the fraction and not the width. A progress of 2 is held
        // at the full width.
        bar.setProgress(0.25);
        QWidget* fill = child(&bar, QStringLiteral("learn-reading-bar-fill"));
        QVERIFY(fill);
        QCOMPARE(fill->geometry(), QRect(0, 0, 100, 4));
        bar.resize(800, 4);
        QCOMPARE(fill->width(), 200);
        bar.setProgress(2);
        QCOMPARE(fill->width(), 800);
    }

    // Figures the lesson views call tabular are set in the number face.
    void figuresInTheNumberFace_data() {
        // Each row picks one view in the test below, which gathers the fonts of that view's
        // figures; the final loop compares them all in one way.
        QTest::addColumn<QString>("what");
        QTest::newRow("progress marks") << "marks";
        QTest::newRow("stat row figures") << "stat";
        QTest::newRow("quiz score") << "score";
        QTest::newRow("chart labels") << "chart";
    }
    void figuresInTheNumberFace() {
        QFETCH(QString, what);
        // Filled differently for each view, while the views themselves are owned by the pointer
        // below, so their labels live until the fonts have been copied.
        QList<QFont> fonts;
        std::unique_ptr<QWidget> view;
        if (what == u"marks") {
            LearnProgress progress;
            progress.quizBest = 2;
            progress.quizTotal = 3;
            view = std::make_unique<LearnProgressMarks>(progress, true, true);
            for (auto* label : view->findChildren<VlTextLabel*>()) fonts << label->textFont();
        } else if (what == u"stat") {
            // Taking the block through the reader gives the view the same input as a lesson would.
            // The pattern's name and its side, 买点, are words and stay in the text face, so the
            // filter on the labels leaves them out.
            view.reset(learnBlockView(learnBlocksFrom(Json::parse(R"([{"type": "stat", "rows": [
                {"pattern": "vol_break", "name": "放量突破", "side": "entry", "edge_pp": 0.42, "t": 2.1, "n": 12}]}])"))
                                          .first()));
            for (auto* label : view->findChildren<VlTextLabel*>())
                if (label->text() != u"放量突破" && label->text() != u"买点") fonts << label->textFont();
        } else if (what == u"score") {
            view = std::make_unique<LearnQuiz>(QStringLiteral("gaps"), questions(2), withAttempt({1, 0}));
            auto* score = child<VlTextLabel>(view.get(), QStringLiteral("learn-quiz-score"));
            QVERIFY(score);
            // The score has a size and weight of its own besides the number face, so both are
            // checked here before the common loop.
            QCOMPARE(QFontInfo(score->textFont()).pixelSize(), 15);
            QCOMPARE(score->textFont().weight(), QFont::DemiBold);
            fonts << score->textFont();
        } else {
            // The chart's labels are painted and have no widget to ask, so the font is taken
            // straight from the function that supplies it, in two sizes.
            fonts << learnChartFont(10) << learnChartFont(11);
        }
        // An empty list would pass the loop without a single comparison.
        QVERIFY(!fonts.isEmpty());
        for (const QFont& font : fonts) QCOMPARE(font.families().value(0), vlLoadNumberFont());
    }

    // The headings of the quiz and the practice card are the medium title: 17 px, weight 700.
    void headingsAreMediumTitles() {
        LearnQuiz quiz(QStringLiteral("gaps"), questions(2), LearnProgress{});
        LearnPracticeCard practice(practiceOf(R"({"mode":"blind_a"})", ""), false, QStringLiteral("gaps"));
        // Headings are gathered by type from both views, so one that used a plain label would be
        // missed; the count below makes sure that both were found.
        QList<VlHeading*> headings = quiz.findChildren<VlHeading*>();
        headings += practice.findChildren<VlHeading*>();
        QVERIFY(headings.size() >= 2);
        for (VlHeading* heading : headings) {
            QCOMPARE(QFontInfo(heading->textFont()).pixelSize(), 17);
            QCOMPARE(heading->textFont().weight(), QFont::Bold);
        }
        QWidget* column = child(&quiz, QStringLiteral("learn-quiz"));
        // The key learn-quiz must belong to the column that holds the quiz and not to its heading,
        // so it has to contain both the heading and the first question.
        QVERIFY(column && !qobject_cast<VlTextLabel*>(column));
        QVERIFY(column->isAncestorOf(quiz.findChild<VlHeading*>()));
        QVERIFY(column->isAncestorOf(child(&quiz, QStringLiteral("learn-question-0"))));
    }

    // Short of room, a wrapping row puts its button (or pill) under the text instead of squeezing it.
    void rowsWrapWhenNarrow_data() {
        // Three rows of different views share one rule, so the test reduces each to a text and the
        // button or pill that belongs under it.
        QTest::addColumn<QString>("what");
        QTest::newRow("quiz result") << "quiz";
        QTest::newRow("review card") << "review";
        QTest::newRow("lesson title and pill") << "pill";
    }
    void rowsWrapWhenNarrow() {
        QFETCH(QString, what);
        // Holds either the quiz or the course map; the review card and the lesson row both come
        // from the map, which has a review count and a lesson with a long title.
        std::unique_ptr<QWidget> view;
        QWidget *text = nullptr, *button = nullptr;
        if (what == u"quiz") {
            view = std::make_unique<LearnQuiz>(QStringLiteral("gaps"), questions(2), withAttempt({1, 0}));
        } else {
            auto body = std::make_unique<LearnCourseBody>();
            body->setCourse(LearnCourse::fromJson(Json::parse(R"({"total": 1, "done": 0, "next": "candle", "review_due": 3, "stages": [
                {"key": "basics", "n": 1, "title": "看懂 K 线", "lessons": [
                    {"key": "candle", "title": "一根 K 线里的四个价格和它们的故事", "ready": true}]}]})")));
            view = std::move(body);
        }
        // Narrow enough that text and button do not fit side by side; the great height makes sure
        // that nothing is squeezed from above and below instead.
        view->resize(what == u"pill" ? 300 : 260, 2000);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        if (what == u"quiz") {
            text = child(view.get(), QStringLiteral("learn-quiz-score"));
            button = child(view.get(), QStringLiteral("learn-quiz-again"));
        } else if (what == u"review") {
            button = child(view.get(), QStringLiteral("learn-review-open"));
            for (auto* label : child(view.get(), QStringLiteral("learn-review-card"))->findChildren<VlTextLabel*>())
                if (label->text().startsWith(QStringLiteral("错题本"))) text = label;
        } else {
            QWidget* row = child(view.get(), QStringLiteral("learn-lesson-candle"));
            QVERIFY(row);
            button = row->findChild<LearnPill*>();
            for (auto* label : row->findChildren<VlTextLabel*>())
                if (label->text().startsWith(QStringLiteral("一根"))) text = label;
        }
        QVERIFY(text && button);
        // Compares the button's top with the lower end of the text, both in the view's
        // coordinates. Standing lower is not enough: a button that still overlapped the text's
        // last line would fail.
        QVERIFY2(button->mapTo(view.get(), QPoint()).y() >= text->mapTo(view.get(), QPoint(0, text->height())).y(),
                 "the button stands beside the text, squeezing it");
        // The wrapped button starts at the text's left edge; it is not pushed to the right side.
        QCOMPARE(button->mapTo(view.get(), QPoint()).x(), text->mapTo(view.get(), QPoint()).x());
    }

    // The search field has 12 px inside on every side, and its focus border is 1.5 px wide.
    void searchFieldInsets() {
        LearnSearchField field;
        field.resize(400, field.sizeHint().height());
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // The button that clears the field shows once there is text, and the right inset is
        // measured from it.
        field.edit()->setText(QStringLiteral("缺口"));
        QCoreApplication::processEvents();
        auto* icon = field.findChild<VlIconView*>();
        QWidget* clear = child(&field, QStringLiteral("learn-search-clear"));
        QVERIFY(icon && clear && clear->isVisible());
        QCOMPARE(icon->x(), 12);
        QCOMPARE(field.width() - (clear->x() + clear->width()), 12);
        int tallest = 0;
        // The field's height follows its tallest part, so that is searched for in the layout: with
        // 12 px above and 12 below it, the field is 24 px higher.
        for (int i = 0; i < field.layout()->count(); ++i) tallest = qMax(tallest, field.layout()->itemAt(i)->geometry().height());
        QCOMPARE(field.height(), tallest + 24);
        field.edit()->setFocus();
        QCoreApplication::processEvents();
        const QImage picture = field.grab().toImage();
        const QColor focus = VlTheme::of(&field).palette().focus;
        // The middle column stays clear of the rounded corners, where the border is blended with
        // what lies behind it.
        const int x = field.width() / 2;
        // A border of 1.5 px fills the first row of pixels and half of the second. Row 0 must
        // therefore match the focus colour within a small tolerance, and row 1 must differ from it
        // clearly; a border of 2 px would fill both.
        const QColor outer = picture.pixelColor(x, 0), inner = picture.pixelColor(x, 1);
        QVERIFY2(qAbs(outer.red() - focus.red()) + qAbs(outer.green() - focus.green()) + qAbs(outer.blue() - focus.blue()) <= 12,
                 qPrintable(outer.name()));
        QVERIFY2(qAbs(inner.red() - focus.red()) + qAbs(inner.green() - focus.green()) + qAbs(inner.blue() - focus.blue()) > 12,
                 qPrintable(QStringLiteral("a second full row of the focus colour: ") + inner.name()));
    }

    // A link's underline is drawn in the faint colour under text in the text colour; an inert link
    // has none. A video's open icon stands 8 px after its texts. A table's sideways scroller is
    // keyed only when the table does not fit. A points list has 4 px under its last item.
    void blockDetails() {
        std::unique_ptr<QWidget> link(learnBlockView(learnBlocksFrom(Json::parse(R"([{"type": "link", "text": "看战法", "href": "vl:/strategy"}])")).first()));
        auto* linkText = link->findChild<VlTextLabel*>();
        QVERIFY(linkText);
        // The underline is a property of the label and not of the font, because a font's underline
        // takes the colour of the text. The next two checks hold that apart: no underline in the
        // font, and the text still in its own colour.
        QCOMPARE(linkText->underline(), std::optional<VlColorRole>(&VlPalette::faint));
        QVERIFY(!linkText->textFont().underline());
        QCOMPARE(linkText->colorRole(), &VlPalette::text);
        // A mailto address is neither a route nor a path of the site, so the link stays inert and
        // without the line.
        std::unique_ptr<QWidget> inert(learnBlockView(learnBlocksFrom(Json::parse(R"([{"type": "link", "text": "外面", "href": "mailto:x"}])")).first()));
        QVERIFY(!inert->findChild<VlTextLabel*>()->underline());

        LearnVideo clip;
        clip.bvid = QStringLiteral("BV1");
        clip.parts = 1;
        clip.title = QStringLiteral("讲缺口");
        clip.up = QStringLiteral("某人");
        clip.duration = 75;
        std::unique_ptr<QWidget> video(learnBlockView(LearnBlock{clip}));
        video->resize(600, video->sizeHint().height());
        video->show();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QWidget* play = child(video.get(), QStringLiteral("learn-video-play"));
        QVERIFY(play);
        auto* icon = play->findChild<VlIconView*>();
        QWidget* texts = nullptr;
        for (auto* label : play->findChildren<VlTextLabel*>())
            if (label->text() == u"讲缺口") texts = label->parentWidget();
        QVERIFY(icon && texts);
        // The texts stand in a column that shares its parent with the icon, so both x values are
        // on one scale and the column's right end can be taken from the icon's x.
        QCOMPARE(icon->x() - (texts->x() + texts->width()), 8);

        LearnTableBlock table(std::get<LearnTable>(
            learnBlocksFrom(Json::parse(R"([{"type": "table", "header": ["形态", "说明"], "rows": [["缺口", "跳空"]]}])")).first()));
        // The same table is taken from a width that holds it to one that cannot. The key appears
        // with the second resize, so the choice is made again whenever the width changes.
        table.resize(800, 100);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QVERIFY(!child(&table, QStringLiteral("learn-block-table-scroll")));
        table.resize(40, 100);
        QCoreApplication::processEvents();
        QVERIFY(child(&table, QStringLiteral("learn-block-table-scroll")));

        std::unique_ptr<QWidget> points(learnBlockView(learnBlocksFrom(Json::parse(R"([{"type": "points", "items": ["先看量", "再看价"]}])")).first()));
        points->resize(400, points->heightForWidth(400));
        points->show();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        VlTextLabel* last = nullptr;
        for (auto* label : points->findChildren<VlTextLabel*>())
            if (label->text() == u"再看价") last = label;
        QVERIFY(last);
        // The item's row is the label's parent, so the space is measured from the end of the row
        // to the end of the block; the text's own end could lie higher.
        QCOMPARE(points->height() - last->parentWidget()->mapTo(points.get(), QPoint(0, last->parentWidget()->height())).y(), 4);
    }

    // Six columns, ten characters in the first and twenty in the others.
    void tableMeasure() {
        // The lengths are chosen to go past the limits passed below, so that each limit shows in
        // the result.
        const QStringList header{QString(10, QLatin1Char('a')), QString(20, QLatin1Char('b')), QString(20, QLatin1Char('c')),
                                 QString(20, QLatin1Char('d')), QString(20, QLatin1Char('e')), QString(20, QLatin1Char('f'))};
        const int unit = 12;
        const LearnTableMeasure m = LearnTableMeasure::of(header, {}, unit, 18, 6, 4, 2, 14);
        // In the natural width the first column counts at most 6 characters and the others at most
        // 4: 6 + 5 * 4 = 26 units of 12 make 312, six paddings of 18 make 108, and 1 more gives
        // 421.
        QCOMPARE(m.natural, 1 + (6 + 5 * 4) * unit + 6 * 18);
        // The shares follow the longest text but are capped at 14: ten characters stay 10, twenty
        // become 14.
        QCOMPARE(m.flex, (QList<int>{10, 14, 14, 14, 14, 14}));
        // The lower limits, with texts of one character: a share is raised to 2 and the minimum is
        // one unit plus the padding, 12 + 18 = 30. The row has one cell for two columns, so a
        // short row has to be accepted.
        const LearnTableMeasure ones = LearnTableMeasure::of({QStringLiteral("a"), QStringLiteral("b")}, {{QStringLiteral("c")}}, unit, 18, 6, 4, 2, 14);
        QCOMPARE(ones.minimum, (QList<int>{unit + 18, unit + 18}));
        QCOMPARE(ones.flex, (QList<int>{2, 2}));
    }

    void backLinkShortensWhenNarrow() {
        LearnLessonItem lesson;
        lesson.key = QStringLiteral("shadows");
        lesson.num = 3;
        lesson.title = QStringLiteral("上影与下影，以及它们在不同位置的意思");
        LearnBackLink link(lesson);
        link.show();
        // Shown first and then given its preferred width, so the label chooses its text for a
        // known size.
        link.resize(link.sizeHint());
        QCOMPARE(link.text(), QStringLiteral("回到第 3 课「上影与下影，以及它们在不同位置的意思」"));
        link.resize(link.minimumSizeHint());
        QCOMPARE(link.text(), QStringLiteral("回到第 3 课"));
        // The size hint has to go on describing the full label while the short one is shown. If it
        // followed the short text, the link would ask for too little room and could not return to
        // the full wording.
        link.resize(link.sizeHint().width() + 10, link.height());
        QVERIFY(link.text().contains(QStringLiteral("「")));
    }

    void linkWithABadKeyIsInert() {
        // The capital letters and the slash both break the key pattern, so there is no location to
        // go to. The link is disabled but still names the lesson, which keeps the sentence
        // readable.
        LearnLessonRef lesson{QStringLiteral("Bad/Key"), 2, QStringLiteral("课")};
        LearnRefLink link(QStringLiteral("这个形态"), lesson);
        QVERIFY(!link.isEnabled());
        QCOMPARE(link.text(), QStringLiteral("这个形态在学习路线第 2 课讲过 ·「课」"));
    }
};

// Widgets, fonts and painting need a full application object, unlike the tests of the records and
// the state, which do without a GUI.
QTEST_MAIN(LearnViews)
#include "test_learn_views.moc"
