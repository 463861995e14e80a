// The indicator catalogue, the texts the bar builds from it, and the bar's groups, chips and note.

#include <QtTest>

#include "features/training/ui/chart_catalog.h"
#include "features/training/ui/indicator_bar.h"
#include "support/find_by_key.h"

#include <QAbstractButton>
#include <QLabel>

using namespace vl;

namespace {

// Keeps the order of the entries, so the comparisons below check the catalogue's order as well as
// its texts.
template <class V>
QStringList labelsOf(const QList<CatalogEntry<V>>& entries) {
    QStringList labels;
    for (const auto& entry : entries) labels.append(entry.label);
    return labels;
}

// What the bar reported.
struct Reports {
    // The lists grow by one entry per callback, so comparing a whole list also checks how often
    // and in what order the bar reported. An overlay report carries a complete selection, hence
    // the nested list; a sub-indicator report carries a single value.
    QList<VlPeriod> periods;
    QList<QList<VlOverlay>> overlays;
    QList<VlSubIndicator> subs;
    int settings = 0;
};

}  // namespace

// Each test builds a bar from inputs(), presses its buttons through click() and looks either at
// which child widgets exist or at what the callbacks left in _reports. The callbacks only record;
// nothing feeds a report back into the bar, so its selection stays as it was built.
class TrainingIndicatorBarTest : public QObject {
    Q_OBJECT

    Reports _reports;

    // The overlays are given as BOLL, MA, against the catalogue's MA-first order, so a test can
    // tell choice order from catalogue order. The callbacks capture this and write to _reports, so
    // the bar must not outlive the test object. Without withSettings, onSettings stays empty.
    IndicatorBarInputs inputs(bool withSettings = true) {
        IndicatorBarInputs in;
        in.maxHeight = 600;
        in.period = VlPeriod::day;
        in.periods = vlDailyPeriods();
        in.onPeriod = [this](VlPeriod p) { _reports.periods.append(p); };
        if (withSettings) in.onSettings = [this] { ++_reports.settings; };
        in.overlays = {VlOverlay::boll, VlOverlay::ma};
        in.subs = {VlSubIndicator::macd};
        in.onOverlays = [this](QList<VlOverlay> o) { _reports.overlays.append(o); };
        in.onSub = [this](VlSubIndicator s) { _reports.subs.append(s); };
        return in;
    }
    // A key that finds no button is skipped, so the check after the click has to notice it.
    // Widgets released with deleteLater() normally go only when control returns to the event loop,
    // which does not happen inside a test; sending the deferred deletes here keeps has() from
    // finding chips of a closed group.
    static void click(QWidget* root, const QString& key) {
        auto* button = test::findByKey<QAbstractButton>(root, key);
        if (button) button->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Tests existence, not visibility: a hidden child would still count.
    static bool has(QWidget* root, const QString& key) { return root->findChild<QWidget*>(key) != nullptr; }

private slots:
    // Qt Test calls this before every test function and every data row, so no report leaks from
    // one into the next.
    void init() { _reports = {}; }

    void catalogues() {
        QCOMPARE(labelsOf(overlayCatalog(false)), (QStringList{"MA", "EMA", "BOLL", "SAR"}));
        QCOMPARE(labelsOf(overlayCatalog(true)), (QStringList{"MA", "EMA", "BOLL", "SAR", "大盘"}));
        QCOMPARE(labelsOf(subCatalog(std::nullopt)), (QStringList{"MACD", "KDJ", "RSI", "WR", "CCI", "BIAS", "ATR"}));
        // The given name becomes the label of an extra entry, placed fourth, between RSI and WR,
        // not at the end.
        QCOMPARE(labelsOf(subCatalog(QStringLiteral("换手"))),
                 (QStringList{"MACD", "KDJ", "RSI", "换手", "WR", "CCI", "BIAS", "ATR"}));
    }

    void summary_data() {
        QTest::addColumn<QList<VlOverlay>>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QList<VlOverlay>{} << QStringLiteral("无");
        QTest::newRow("one") << QList<VlOverlay>{VlOverlay::sar} << QStringLiteral("SAR");
        // Chosen as BOLL, EMA, MA, the labels come out as MA, EMA, BOLL; the first is shown and
        // the other two are counted, giving "MA +2".
        QTest::newRow("catalogue order, not choice order")
            << QList<VlOverlay>{VlOverlay::boll, VlOverlay::ema, VlOverlay::ma} << QStringLiteral("MA +2");
        // The catalogue built with false has no benchmark entry, so the choice yields no label and
        // reads like an empty selection.
        QTest::newRow("benchmark without one in the session") << QList<VlOverlay>{VlOverlay::benchmark}
                                                              << QStringLiteral("无");
    }
    void summary() {
        QFETCH(QList<VlOverlay>, chosen);
        QFETCH(QString, expected);
        QCOMPARE(indicatorSummary(chosenLabels(overlayCatalog(false), chosen)), expected);
    }

    void shortNote_data() {
        QTest::addColumn<QList<VlSubIndicator>>("subs");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<bool>("volumeHidden");
        QTest::addColumn<QString>("expected");  // empty: no note
        const QList<VlSubIndicator> three{VlSubIndicator::macd, VlSubIndicator::kdj, VlSubIndicator::rsi};
        QTest::newRow("all fit") << three << 0 << false << QString();
        QTest::newRow("volume only") << three << 0 << true << QStringLiteral("量图让了位 —— 关掉几个副图，或把窗口拉高");
        // Three chosen less two hidden leaves one drawn.
        QTest::newRow("panels only") << three << 2 << false
                                     << QStringLiteral("副图选了 3 格，图不够高只画出 1 格 —— 关掉几个，或把窗口拉高");
        QTest::newRow("both") << three << 1 << true
                              << QStringLiteral("副图选了 3 格，图不够高只画出 2 格，量图让了位 —— 关掉几个，或把窗口拉高");
        // With no metric name the extra panel drops out of the count: two are chosen but the note
        // says 1, and 1 less the hidden one gives 0 drawn.
        QTest::newRow("extra panel without a metric is not counted")
            << QList<VlSubIndicator>{VlSubIndicator::macd, VlSubIndicator::extra} << 1 << false
            << QStringLiteral("副图选了 1 格，图不够高只画出 0 格 —— 关掉几个，或把窗口拉高");
    }
    void shortNote() {
        QFETCH(QList<VlSubIndicator>, subs);
        QFETCH(int, hidden);
        QFETCH(bool, volumeHidden);
        QFETCH(QString, expected);
        // No note and an empty text compare alike here, which lets the rows use an empty string
        // for "no note".
        QCOMPARE(indicatorShortNote(subs, hidden, volumeHidden, std::nullopt).value_or(QString()), expected);

        IndicatorBarInputs in = inputs();
        in.subs = subs;
        in.hiddenSubCount = hidden;
        in.volumeHidden = volumeHidden;
        IndicatorBar bar(in);
        auto* note = bar.findChild<QLabel*>(QStringLiteral("bar-sub-truncated"));
        // The bar must show the same text as the function above; a label that was never created
        // counts as empty.
        QCOMPARE(note ? note->text() : QString(), expected);
    }

    void toggledKeepsChoiceOrder() {
        // Removing MA leaves BOLL in place, and adding SAR puts it at the end. Sorting by
        // catalogue would put MA ahead of BOLL and fail the second check.
        const QList<VlOverlay> set{VlOverlay::boll, VlOverlay::ma};
        QCOMPARE(toggledMember(set, VlOverlay::ma), QList<VlOverlay>{VlOverlay::boll});
        QCOMPARE(toggledMember(set, VlOverlay::sar), (QList<VlOverlay>{VlOverlay::boll, VlOverlay::ma, VlOverlay::sar}));
    }

    // Chips exist only while their group is open. Opening the second group takes away the first
    // one's chips, and pressing the open group's own button closes it, leaving no group open.
    void groupsOpenSwitchAndClose() {
        IndicatorBar bar(inputs());
        QVERIFY(!has(&bar, QStringLiteral("bar-chip-ma")));
        click(&bar, QStringLiteral("bar-group-overlay"));
        QVERIFY(has(&bar, QStringLiteral("bar-chip-ma")));
        QVERIFY(!has(&bar, QStringLiteral("bar-chip-benchmark")));
        click(&bar, QStringLiteral("bar-group-sub"));
        QVERIFY(!has(&bar, QStringLiteral("bar-chip-ma")));
        QVERIFY(has(&bar, QStringLiteral("bar-chip-macd")));
        QVERIFY(!has(&bar, QStringLiteral("bar-chip-extra")));
        click(&bar, QStringLiteral("bar-group-sub"));
        QVERIFY(!has(&bar, QStringLiteral("bar-chip-macd")));
        QCOMPARE(bar.openGroup(), std::nullopt);
    }

    void chipsReportAndKeepTheGroupOpen() {
        IndicatorBar bar(inputs());
        click(&bar, QStringLiteral("bar-group-overlay"));
        click(&bar, QStringLiteral("bar-chip-ma"));
        click(&bar, QStringLiteral("bar-chip-ema"));
        // Both reports start from the BOLL, MA the bar was built with. Pressing MA removes it;
        // pressing EMA then appends to the original pair, so MA is back in the second report
        // because the first was never handed back to the bar.
        QCOMPARE(_reports.overlays, (QList<QList<VlOverlay>>{{VlOverlay::boll},
                                                              {VlOverlay::boll, VlOverlay::ma, VlOverlay::ema}}));
        QCOMPARE(bar.openGroup(), IndicatorBar::Group::overlay);
        click(&bar, QStringLiteral("bar-group-sub"));
        click(&bar, QStringLiteral("bar-chip-macd"));
        // MACD was already chosen, yet the report is just the pressed indicator, not the selection
        // that remains.
        QCOMPARE(_reports.subs, QList<VlSubIndicator>{VlSubIndicator::macd});
        QCOMPARE(bar.openGroup(), IndicatorBar::Group::sub);
    }

    void periodsReportEvenTheChosenOne() {
        IndicatorBarInputs in = inputs();
        in.periods = vlIntradayPeriods();
        in.period = VlPeriod::min5;
        IndicatorBar bar(in);
        QVERIFY(!has(&bar, QStringLiteral("period-day")));
        // Buttons of different periods must ask for one common width.
        const int width = test::findByKey(&bar, QStringLiteral("period-min1"))->sizeHint().width();
        QCOMPARE(test::findByKey(&bar, QStringLiteral("period-min30"))->sizeHint().width(), width);
        // min5 is the current period; pressing it must still be reported.
        click(&bar, QStringLiteral("period-min5"));
        click(&bar, QStringLiteral("period-min15"));
        QCOMPARE(_reports.periods, (QList<VlPeriod>{VlPeriod::min5, VlPeriod::min15}));
    }

    void settingsButtonOnlyWithAnAction() {
        IndicatorBar withButton(inputs(true));
        click(&withButton, QStringLiteral("bar-settings"));
        QCOMPARE(_reports.settings, 1);
        IndicatorBar without(inputs(false));
        QVERIFY(!has(&without, QStringLiteral("bar-settings")));
    }

    // With a column of 60 the bar may take 30. It is first resized to 200 high and then given an
    // open group and a hidden panel to mention, so the limit has to hold against both the earlier
    // size and the added content.
    void takesAtMostHalfTheColumn() {
        IndicatorBarInputs in = inputs();
        in.maxHeight = 60;
        in.hiddenSubCount = 1;
        IndicatorBar bar(in);
        bar.resize(200, 200);
        click(&bar, QStringLiteral("bar-group-sub"));
        QVERIFY(bar.height() <= 30);
    }
};

// Supplies main() with an application object, which widgets need. The moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TrainingIndicatorBarTest)
#include "test_training_indicator_bar.moc"
