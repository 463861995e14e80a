// The learning views on their own: the practice card's rule line and button, the quiz restoring
// a last attempt only while it fits, the table's column measures, and the back link's short label.

#include <QtTest>

#include "core/state/providers.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_text_label.h"
#include "features/learn/ui/learn_block_views.h"
#include "features/learn/ui/learn_link_views.h"
#include "features/learn/ui/learn_practice.h"
#include "features/learn/ui/learn_quiz.h"
#include "support/fake_scheduler.h"

using namespace vl;

namespace {

LearnPractice practiceOf(const char* action, const char* doneWhen) {
    LearnPractice practice;
    practice.action = Json::parse(action);
    practice.doneWhen = QString::fromUtf8(doneWhen);
    return practice;
}

QList<LearnQuestion> questions(int n) {
    QList<LearnQuestion> out;
    for (int i = 0; i < n; ++i) out.append({QStringLiteral("问题%1").arg(i), {QStringLiteral("甲"), QStringLiteral("乙")}, 0, QString()});
    return out;
}

LearnProgress withAttempt(QList<int> picks, std::optional<QString> at = std::nullopt) {
    LearnProgress progress;
    progress.quizBest = 2;
    progress.quizTotal = static_cast<int>(picks.size());
    progress.lastAttempt = LearnAttempt{picks, 1, static_cast<int>(picks.size()), at};
    return progress;
}

template <class T = QWidget>
T* child(QWidget* root, const QString& key) {
    return root->findChild<T*>(key);
}

QString labelText(QWidget* root, const QString& key) {
    auto* label = child<VlTextLabel>(root, key);
    return label ? label->text() : QString();
}

}  // namespace

class LearnViews : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    std::unique_ptr<AppContainerScope> _scope;

private slots:
    void init() {
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        _scope = std::make_unique<AppContainerScope>(*_container);
    }
    void cleanup() {
        _scope.reset();
        _container.reset();
        _clock.reset();
    }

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
    }
    void practiceCard() {
        QFETCH(QString, action);
        QFETCH(QString, doneWhen);
        QFETCH(QString, rule);
        QFETCH(QString, button);
        LearnPracticeCard card(practiceOf(action.toUtf8().constData(), doneWhen.toUtf8().constData()), false, QStringLiteral("gaps"));
        QCOMPARE(labelText(&card, QStringLiteral("learn-practice-rule")), rule);
        auto* go = child<VlButton>(&card, QStringLiteral("learn-practice-go"));
        QCOMPARE(go ? go->text() : QString(), button);
    }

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
        QCOMPARE(child<QWidget>(&quiz, QStringLiteral("learn-quiz-result")) != nullptr, restored);
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-quiz-last-attempt")), restored ? QStringLiteral("上一次交卷") : QString());
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-verdict-0")), restored ? QStringLiteral("这题答错了") : QString());
    }

    // Picks are final; all picked offers the hand-in; "再做一遍" empties everything.
    void picksAreFinalAndAgainClears() {
        LearnQuiz quiz(QStringLiteral("gaps"), questions(2), withAttempt({1, 0}));
        quiz.reset();
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-quiz-left")), QStringLiteral("还有 2 题没答"));
        quiz.pick(0, 1);
        quiz.pick(0, 0);
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-verdict-0")), QStringLiteral("这题答错了"));
        QVERIFY(!child<QWidget>(&quiz, QStringLiteral("learn-quiz-submit")));
        quiz.pick(1, 0);
        QVERIFY(child<QWidget>(&quiz, QStringLiteral("learn-quiz-submit")));
        // The same lesson fetched again keeps the picks.
        quiz.setQuiz(QStringLiteral("gaps"), questions(2), LearnProgress{});
        QVERIFY(child<QWidget>(&quiz, QStringLiteral("learn-quiz-submit")));
        quiz.setQuiz(QStringLiteral("gaps"), questions(3), LearnProgress{});
        QCOMPARE(labelText(&quiz, QStringLiteral("learn-quiz-left")), QStringLiteral("还有 3 题没答"));
    }

    // Six columns, ten characters in the first and twenty in the others.
    void tableMeasure() {
        const QStringList header{QString(10, QLatin1Char('a')), QString(20, QLatin1Char('b')), QString(20, QLatin1Char('c')),
                                 QString(20, QLatin1Char('d')), QString(20, QLatin1Char('e')), QString(20, QLatin1Char('f'))};
        const int unit = 12;
        const LearnTableMeasure m = LearnTableMeasure::of(header, {}, unit, 18, 6, 4, 2, 14);
        QCOMPARE(m.natural, 1 + (6 + 5 * 4) * unit + 6 * 18);
        QCOMPARE(m.flex, (QList<int>{10, 14, 14, 14, 14, 14}));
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
        link.resize(link.sizeHint());
        QCOMPARE(link.text(), QStringLiteral("回到第 3 课「上影与下影，以及它们在不同位置的意思」"));
        link.resize(link.minimumSizeHint());
        QCOMPARE(link.text(), QStringLiteral("回到第 3 课"));
        link.resize(link.sizeHint().width() + 10, link.height());
        QVERIFY(link.text().contains(QStringLiteral("「")));
    }

    void linkWithABadKeyIsInert() {
        LearnLessonRef lesson{QStringLiteral("Bad/Key"), 2, QStringLiteral("课")};
        LearnRefLink link(QStringLiteral("这个形态"), lesson);
        QVERIFY(!link.isEnabled());
        QCOMPARE(link.text(), QStringLiteral("这个形态在学习路线第 2 课讲过 ·「课」"));
    }
};

QTEST_MAIN(LearnViews)
#include "test_learn_views.moc"
