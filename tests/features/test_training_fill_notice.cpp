// The notice of a fill the game made by itself: told when the fill comes, not again for a game
// opened with such a fill in its past.

#include <QtTest>

#include "design/feedback/vl_snackbar.h"
#include "training_page_fixture.h"

using namespace vl;
using namespace vl::test;

class TrainingFillNotice : public QObject, protected TrainingPageFixture {
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // A game whose stop was filled before it was opened here: as it opens, finished or still
    // running, as the first view or after another game, nothing is told and play is not stopped.
    void aFillInTheOpenedGamesPastIsNotTold_data() {
        QTest::addColumn<QString>("before");  // the game on the page before, if any
        QTest::addColumn<bool>("finished");
        QTest::newRow("first view, running") << QString() << false;
        QTest::newRow("first view, finished") << QString() << true;
        QTest::newRow("after another game") << QStringLiteral("s0") << false;
    }
    void aFillInTheOpenedGamesPastIsNotTold() {
        QFETCH(QString, before);
        QFETCH(bool, finished);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        if (!before.isEmpty()) _host->publishView(sessionOf(qPrintable(QStringLiteral(R"({"session_id":"%1"})").arg(before))));
        settle();
        _host->playingNow = true;
        const QString json = QStringLiteral(R"({"fills":[{"bar_index":1,"side":"buy","qty":100,"price":10},)"
                                            R"({"bar_index":2,"side":"sell","qty":100,"price":9.5,"kind":"stop"}],"status":"%1"})")
                                 .arg(finished ? QStringLiteral("finished") : QStringLiteral("active"));
        _host->publishView(sessionOf(json.toUtf8().constData()));
        settle();
        QCOMPARE(VlSnackbarHost::of(page)->currentMessage(), QString());
        QVERIFY(finished || _host->playingNow);
        _host->playingNow = false;  // the window goes with the test, under no running play
    }
};

QTEST_MAIN(TrainingFillNotice)
#include "test_training_fill_notice.moc"
