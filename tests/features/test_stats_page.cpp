// The statistics page on its own window, its report answered by the test: a report without games
// shows the empty card, laid out at its content's height at every width (nothing of it cut).

#include <QtTest>

#include "core/state/providers.h"
#include "design/controls/vl_text_label.h"
#include "features/stats/state/stats_sources.h"
#include "features/stats/ui/stats_page.h"
#include "support/provider_fixture.h"

#include <QAbstractButton>
#include <QPointer>

using namespace vl;

namespace {

QCoro::Task<TrainReport> answerReport(TrainReport report) { co_return report; }

// A scored report with buckets of both spans.
TrainReport reportWithBuckets() {
    return TrainReport::fromJson(parseJson(R"({"games":6,"all_games":6,"trend":{
        "weekly":[{"key":"W1","games":3,"excess_pp":1},{"key":"W2","games":3,"excess_pp":2}],
        "monthly":[{"key":"M1","games":6,"excess_pp":1.5}]}})"));
}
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

    // The span picked with a chip stays when the report is fetched again; the chips' fill and frame
    // follow the new span over 200 ms of scheduler time, not at once.
    void trendSpanSurvivesRefresh() {
        _container->overrideWith(statsReportProvider, [](Ref&) { return answerReport(reportWithBuckets()); });
        ProviderContainer* container = _container.get();
        _container->overrideWithValue(statsReportRefreshProvider,
                                      std::function<void()>([container] { container->invalidate(statsReportProvider); }));
        StatsPage page;
        page.resize(1360, 860);
        page.show();
        settle();
        auto* monthly = page.findChild<StatsSpanChip*>(QStringLiteral("trend-monthly"));
        auto* weekly = page.findChild<StatsSpanChip*>(QStringLiteral("trend-weekly"));
        QVERIFY(monthly && weekly && weekly->isSelected());
        QTest::mouseClick(monthly, Qt::LeftButton);
        QVERIFY(monthly->isSelected() && !weekly->isSelected());
        QCOMPARE(monthly->selection(), 0.0);
        _clock->advance(100);
        QVERIFY2(monthly->selection() > 0.3 && monthly->selection() < 0.7, qPrintable(QString::number(monthly->selection())));
        QVERIFY(weekly->selection() > 0.3 && weekly->selection() < 0.7);
        _clock->advance(120);  // the change is over
        QCOMPARE(monthly->selection(), 1.0);
        QCOMPARE(weekly->selection(), 0.0);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("trend-bucket-M1")));

        QPointer<StatsTrend> before = page.findChild<StatsTrend*>();
        QTest::mouseClick(monthly, Qt::LeftButton);
        _clock->advance(16);
        QCOMPARE(monthly->selection(), 1.0);

        _container->read(statsReportRefreshProvider)();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* trend = page.findChild<StatsTrend*>();
        QVERIFY(before.isNull() && trend && trend->isVisible());
        QVERIFY(!trend->weekly());
        QVERIFY(trend->findChild<StatsSpanChip*>(QStringLiteral("trend-monthly"))->isSelected());
        QVERIFY(trend->findChild<QWidget*>(QStringLiteral("trend-bucket-M1")));
    }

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
