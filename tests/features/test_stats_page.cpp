// The statistics page on its own window, its report answered by the test: a report without games
// shows the empty card, laid out at its content's height at every width (nothing of it cut).

#include <QtTest>
#include <algorithm>

#include "core/async/scheduler.h"
#include "core/state/providers.h"
#include "design/controls/vl_text_label.h"
#include "features/stats/state/stats_sources.h"
#include "features/stats/ui/stats_page.h"
#include "support/provider_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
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
QCoro::Task<TrainWeek> answerThemedWeek() {
    TrainWeek week;
    week.theme = WeekTheme{QStringLiteral("hammer"), QStringLiteral("锤子线"), QStringLiteral("下影线要长"), 0, {}};
    co_return week;
}

// How the week's read after the first one goes.
enum class ReadAgain { pending, failed };
// The themed week at first; then a read that has not answered yet, or one that failed.
int g_weekReads = 0;
ReadAgain g_readAgain = ReadAgain::pending;
QCoro::Task<TrainWeek> answerWeekThenReadAgain() {
    if (g_weekReads++ == 0) co_return co_await answerThemedWeek();
    if (g_readAgain == ReadAgain::failed) throw std::runtime_error("week unavailable");
    co_await Scheduler::current().delay(60'000);
    co_return TrainWeek{};
}

// A report with a full weekly line, one matrix group, a long slippage note and a long method note.
TrainReport fullReport() {
    const QString longNote = QString(QStringLiteral("滑点按规则值扣，")).repeated(12);
    return TrainReport::fromJson(parseJson(QStringLiteral(R"({"games":6,"all_games":8,"min_n":5,"min_bucket_games":3,
        "trend":{"weekly":[{"key":"W1","games":3,"excess_pp":1},{"key":"W2","games":3,"excess_pp":-0.5}]},
        "matrix":{"modes":["指数"],"cells":[{"mode":"指数","pattern":"锤子线","n":6,"reliable":true,"excess_pp":1.5}]},
        "costs":{"total_fee":0,"slippage_rule":{"pct":0.1,"note":"%1"}},
        "skill":[{"name":"锤子线","n":6,"reliable":true,"win_rate":0.5},{"name":"十字星","n":2,"reliable":false}],
        "notes":["%1","口径二"]})").arg(longNote).toUtf8()));
}

// The vertical distance from the bottom of `upper` to the top of `lower`.
int gapBetween(const QWidget* upper, const QWidget* lower) {
    const QWidget* top = upper->window();
    return lower->mapTo(top, QPoint()).y() - upper->mapTo(top, QPoint(0, upper->height())).y();
}


// How far `inner` reaches below the bottom of `outer`'s contents, in pixels (0: it fits).
int cutBelow(const QWidget* inner, const QWidget* outer) {
    const int bottom = inner->mapTo(outer, QPoint(0, inner->height())).y();
    return qMax(0, bottom - outer->contentsRect().bottom() - 1);
}

}  // namespace

Q_DECLARE_METATYPE(ReadAgain)

class StatsPageTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

    int chipHeight(int width) {
        StatsPage page;
        page.resize(width, 860);
        page.show();
        settle();
        return page.findChild<StatsSpanChip*>(QStringLiteral("trend-weekly"))->height();
    }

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

    // The gaps a layout can silently change: the line 4 px above its sentence, a matrix group's name
    // 4 px above its first cell, and the cards 16 px apart with and without this week's card.
    void gaps_data() {
        QTest::addColumn<bool>("themed");
        QTest::newRow("no theme") << false;
        QTest::newRow("theme") << true;
    }
    void gaps() {
        QFETCH(bool, themed);
        _container->overrideWith(statsReportProvider, [](Ref&) { return answerReport(fullReport()); });
        if (themed) _container->overrideWith(statsWeekProvider, [](Ref&) { return answerThemedWeek(); });
        StatsPage page;
        page.resize(1360, 860);
        page.show();
        settle();
        auto* line = page.findChild<QWidget*>(QStringLiteral("trend-line"));
        auto* say = page.findChild<QWidget*>(QStringLiteral("trend-say"));
        QVERIFY(line && say);
        QCOMPARE(gapBetween(line, say), 4);
        QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(line);
        QVERIFY(readable);
        QCOMPARE(readable->text(QAccessible::Name),
                 QStringLiteral("超额趋势折线：2 个桶，最新一桶 -0.50 个百分点，中途最好 +1.00、最差 -0.50；0 那条线是跟「一直拿着」打平。"));

        auto* cell = page.findChild<QWidget*>(QStringLiteral("matrix-cell-指数-锤子线"));
        QVERIFY(cell);
        const auto* mode = [&]() -> VlTextLabel* {
            for (VlTextLabel* label : page.findChild<QWidget*>(QStringLiteral("stats-matrix"))->findChildren<VlTextLabel*>())
                if (label->text() == QStringLiteral("指数")) return label;
            return nullptr;
        }();
        QVERIFY(mode);
        QCOMPARE(gapBetween(mode, cell), 4);
        // A bucket, cell, note or skill row has its gap under it, the last one of its column too.
        const auto roomBelow = [](const QWidget* row) {
            return row->parentWidget()->height() - row->mapTo(row->parentWidget(), QPoint(0, row->height())).y();
        };
        QCOMPARE(roomBelow(cell), 2);
        QCOMPARE(roomBelow(page.findChild<QWidget*>(QStringLiteral("trend-bucket-W2"))), 2);
        QCOMPARE(roomBelow(page.findChild<QWidget*>(QStringLiteral("skill-row-十字星"))), 8);
        QCOMPARE(gapBetween(page.findChild<QWidget*>(QStringLiteral("skill-row-锤子线")),
                            page.findChild<QWidget*>(QStringLiteral("skill-row-十字星"))),
                 8);
        QWidget* notes = page.findChild<QWidget*>(QStringLiteral("stats-notes"));
        QList<VlTextLabel*> noteLines;
        for (VlTextLabel* label : notes->findChildren<VlTextLabel*>())
            if (label->text() == u"口径二" || label->text().startsWith(u"滑点按规则值扣")) noteLines << label;
        QCOMPARE(noteLines.size(), 2);
        QCOMPARE(gapBetween(noteLines[0], noteLines[1]), 2);
        QCOMPARE(roomBelow(noteLines[1]), 2);

        auto* source = page.findChild<QWidget*>(QStringLiteral("stats-source"));
        auto* trend = page.findChild<QWidget*>(QStringLiteral("stats-trend"));
        auto* next = page.findChild<QWidget*>(QStringLiteral("stats-next-step"));
        QCOMPARE(next != nullptr && next->isVisible(), themed);
        if (themed) {
            QCOMPARE(gapBetween(source, next), 16);
            QCOMPARE(gapBetween(next, trend), 16);
        } else {
            QCOMPARE(gapBetween(source, trend), 16);
        }
        QCOMPARE(gapBetween(page.findChild<QWidget*>(QStringLiteral("stats-costs")), page.findChild<QWidget*>(QStringLiteral("stats-split"))), 16);
    }

    // A matrix without cells says why it has nothing to draw.
    void matrixWithoutCellsSaysWhy() {
        std::unique_ptr<QWidget> matrix(statsMatrix(ReportMatrix{}));
        QStringList texts;
        for (VlTextLabel* label : matrix->findChildren<VlTextLabel*>()) texts << label->text();
        if (auto* self = qobject_cast<VlTextLabel*>(matrix.get())) texts << self->text();
        QCOMPARE(texts, QStringList{QStringLiteral("还没有能落进矩阵的局 —— 一个格子里至少要有打过的局才画得出来。")});
    }

    void nextStepAfterTheWeekIsReadAgain_data() {
        QTest::addColumn<ReadAgain>("readAgain");
        QTest::addColumn<bool>("shown");
        QTest::newRow("read again, pending: the theme stays") << ReadAgain::pending << true;
        QTest::newRow("read again, failed: an empty box") << ReadAgain::failed << false;
    }
    // The next step keeps its theme while the week is read again, and shows nothing once that
    // read failed rather than last week's theme.
    void nextStepAfterTheWeekIsReadAgain() {
        QFETCH(ReadAgain, readAgain);
        QFETCH(bool, shown);
        g_weekReads = 0;
        g_readAgain = readAgain;
        _container->overrideWith(statsWeekProvider, [](Ref&) { return answerWeekThenReadAgain(); });
        _container->overrideWith(statsReportProvider, [](Ref&) { return answerReport(fullReport()); });
        StatsPage page;
        page.resize(1360, 860);
        page.show();
        settle();
        auto* next = page.findChild<QWidget*>(QStringLiteral("stats-next-step"));
        QVERIFY(next && next->isVisible());
        _container->invalidate(statsWeekProvider);
        settle();
        QVERIFY(g_weekReads >= 2);
        // A rebuilt card leaves its old copy hidden until it is deleted.
        const QList<QWidget*> cards = page.findChildren<QWidget*>(QStringLiteral("stats-next-step"));
        QCOMPARE(std::any_of(cards.begin(), cards.end(), [](const QWidget* card) { return card->isVisible(); }), shown);
        _clock->advance(60'000);  // the read still on its way ends, rather than wait past the test
        settle();
    }

    // The week lives only while the page watches it: the page opened again fetches it anew, so a
    // theme the server changed meanwhile shows.
    void theWeekIsFetchedAgainWhenThePageOpensAgain() {
        g_weekReads = 0;
        // The week is shown, and so read, only on a report with games in it.
        _container->overrideWith(statsReportProvider, [](Ref&) { return answerReport(fullReport()); });
        _container->overrideWith(statsWeekProvider, [](Ref&) {
            ++g_weekReads;
            return answerWeek();
        });
        for (int opened = 1; opened <= 2; ++opened) {
            {
                StatsPage page;
                page.resize(1360, 860);
                page.show();
                settle();
            }
            settle();
            QCOMPARE(g_weekReads, opened);
        }
    }

    // A sentence is at most 720 px wide in a wider card: its height is taken at that width, so a
    // long server note wraps onto every line it needs instead of losing the lines past the first.
    void textIsNotCut_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1360;
        QTest::newRow("narrow") << 700;
    }
    void textIsNotCut() {
        QFETCH(int, width);
        _container->overrideWith(statsReportProvider, [](Ref&) { return answerReport(fullReport()); });
        StatsPage page;
        page.resize(width, 860);
        page.show();
        settle();
        const auto labels = page.findChild<QWidget*>(QStringLiteral("stats-scroll"))->findChildren<VlTextLabel*>();
        QVERIFY(labels.size() > 10);
        for (const VlTextLabel* label : labels) {
            QVERIFY2(label->width() <= 720 || label->maximumWidth() > 720, qPrintable(label->text()));
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1 px for %2 px: %3").arg(label->height()).arg(label->heightForWidth(label->width())).arg(label->text())));
        }
    }

    // The span chips are taller on narrow windows (13 px above and below the label, else 4), also
    // after the window is resized across that line.
    void spanChipFollowsWindow_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("wide to narrow") << 1360 << 700;
        QTest::newRow("narrow to wide") << 700 << 1360;
    }
    void spanChipFollowsWindow() {
        QFETCH(int, from);
        QFETCH(int, to);
        _container->overrideWith(statsReportProvider, [](Ref&) { return answerReport(reportWithBuckets()); });
        QCOMPARE(chipHeight(700) - chipHeight(1360), 2 * (13 - 4));
        StatsPage page;
        page.resize(from, 860);
        page.show();
        settle();
        page.resize(to, 860);
        settle();
        QCOMPARE(page.findChild<StatsSpanChip*>(QStringLiteral("trend-weekly"))->height(), chipHeight(to));
    }

    // A screen reader tells which span is shown: the selected chip reads as checked, a tap on the
    // other moves the check, and a tap on the selected one leaves it checked.
    void spanReadsAsChecked() {
        _container->overrideWith(statsReportProvider, [](Ref&) { return answerReport(reportWithBuckets()); });
        StatsPage page;
        page.resize(1360, 860);
        page.show();
        settle();
        auto* weekly = page.findChild<StatsSpanChip*>(QStringLiteral("trend-weekly"));
        auto* monthly = page.findChild<StatsSpanChip*>(QStringLiteral("trend-monthly"));
        QVERIFY(weekly && monthly);
        const auto checked = [](QWidget* chip) { return QAccessible::queryAccessibleInterface(chip)->state().checked != 0; };
        QVERIFY(checked(weekly) && !checked(monthly));
        QTest::mouseClick(monthly, Qt::LeftButton);
        QVERIFY(!checked(weekly) && checked(monthly));
        QTest::mouseClick(monthly, Qt::LeftButton);
        QVERIFY(!checked(weekly) && checked(monthly));
        QVERIFY(monthly->isSelected());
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
