// The statistics page on its own window, its report answered by the test: a report without games
// shows the empty card, laid out at its content's height at every width (nothing of it cut).

#include <QtTest>

#include "core/state/providers.h"
#include "design/controls/vl_text_label.h"
#include "features/stats/state/stats_sources.h"
#include "features/stats/ui/stats_page.h"
#include "support/provider_fixture.h"

#include <QAbstractButton>

using namespace vl;

namespace {

QCoro::Task<TrainReport> answerReport(TrainReport report) { co_return report; }
QCoro::Task<TrainWeek> answerWeek() { co_return TrainWeek{}; }

// How far `inner` reaches below the bottom of `outer`'s contents, in pixels (0: it fits).
int cutBelow(const QWidget* inner, const QWidget* outer) {
    const int bottom = inner->mapTo(outer, QPoint(0, inner->height())).y();
    return qMax(0, bottom - outer->contentsRect().bottom() - 1);
}

}  // namespace

class StatsPageTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

private slots:
    void init() {
        setUpProviders();
        _container->overrideWith(statsReportProvider, [](Ref&) { return answerReport(TrainReport{}); });
        _container->overrideWith(statsWeekProvider, [](Ref&) { return answerWeek(); });
    }
    void cleanup() { tearDownProviders(); }

    void emptyCardIsNotCut_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1360;
        QTest::newRow("narrow") << 700;
        QTest::newRow("phone") << 360;
    }
    void emptyCardIsNotCut() {
        QFETCH(int, width);
        StatsPage page;
        page.resize(width, 860);
        page.show();
        settle();
        auto* card = page.findChild<QWidget*>(QStringLiteral("stats-empty-card"));
        QVERIFY(card && card->isVisible());
        auto* go = card->findChild<QAbstractButton*>(QStringLiteral("stats-empty-go-practice"));
        QVERIFY(go && go->isVisible());
        QCOMPARE(cutBelow(go, card), 0);
        QVERIFY2(card->height() >= card->layout()->totalHeightForWidth(card->width()),
                 qPrintable(QStringLiteral("%1 px of room for %2 px of content")
                                .arg(card->height())
                                .arg(card->layout()->totalHeightForWidth(card->width()))));
        for (const VlTextLabel* label : card->findChildren<VlTextLabel*>()) {
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
            QCOMPARE(cutBelow(label, card), 0);
        }
    }
};

QTEST_MAIN(StatsPageTest)
#include "test_stats_page.moc"
