// The chart settings dialog: its working copy, the rows that follow it, and how "确定" is stored.

#include <QtTest>

#include "core/storage/prefs_store.h"
#include "design/controls/vl_option_chip.h"
#include "design/controls/vl_text_label.h"
#include "core/storage/storage_providers.h"
#include "design/sheets/vl_sheet.h"
#include "features/training/ui/chart_settings_sheet.h"
#include "support/fake_scheduler.h"
#include "support/find_by_key.h"
#include "support/task_probe.h"
#include "support/text_geometry.h"

#include <QAbstractButton>

using namespace vl;

namespace {

// Records the setters applyChartSettings calls, in order.
struct RecordingPrefs {
    // The setters' short names in call order. A test compares the whole list, so a missing,
    // repeated or swapped setter shows up as a different list.
    QStringList calls;
    ChartSettings seen;
    QCoro::Task<void> setPriceAxis(VlPriceAxis v) { return record("axis", [&] { seen.axis = v; }); }
    QCoro::Task<void> setCandleStyle(VlCandleStyle v) { return record("style", [&] { seen.style = v; }); }
    QCoro::Task<void> setParams(VlIndicatorParams v) { return record("params", [&] { seen.params = v; }); }
    QCoro::Task<void> setOverlays(QList<VlOverlay> v) { return record("overlays", [&] { seen.overlays = v; }); }
    QCoro::Task<void> setSubs(QList<VlSubIndicator> v) { return record("subs", [&] { seen.subs = v; }); }
    QCoro::Task<void> setShowStrategyLevels(bool v) { return record("levels", [&] { seen.stratLevels = v; }); }
    QCoro::Task<void> setChartMode(VlChartMode v) { return record("mode", [&] { seen.mode = v; }); }

private:
    // An ordinary function, not a coroutine: it stores the name and runs `keep` before it returns,
    // while the setter's parameter `v` still exists. That is why the lambdas may capture `v` by
    // reference.
    QCoro::Task<void> record(const char* name, const std::function<void()>& keep) {
        calls.append(QString::fromLatin1(name));
        keep();
        return done();
    }
    // Finishes without waiting for anything, so a task that awaits these setters can run to its
    // end with no clock to advance.
    static QCoro::Task<void> done() { co_return; }
};

// A store in memory whose reads answer at once and whose writes arrive late. Loading ignores the
// requested keys and hands back a copy of the whole map.
class MemoryBackend final : public PrefsBackend {
public:
    QCoro::Task<QHash<QString, QVariant>> load(QStringList) override { co_return disk; }
    QCoro::Task<void> write(QString key, QVariant value) override {
        // The value reaches `disk` only after the current scheduler's time has moved on, so a test
        // has to advance the clock before it looks there. Key and value are taken by value, so the
        // suspended coroutine still owns them.
        co_await Scheduler::current().delay(1);
        disk.insert(key, value);
    }
    QHash<QString, QVariant> disk;
};

ChartSettingsInputs timeshareInputs() {
    ChartSettingsInputs in;
    in.mode = VlChartMode::timeshare;
    in.overlays = {VlOverlay::ma};
    return in;
}

}  // namespace

class TrainingChartSettingsTest : public QObject {
    Q_OBJECT

    static void tap(QWidget* root, const QString& key) {
        auto* chip = test::findByKey<QAbstractButton>(root, key);
        // A missing chip is skipped without a failure here; the comparison after the tap is what
        // notices that nothing changed.
        if (chip) chip->click();
        // Carries out pending deleteLater calls now. Widgets removed that way would otherwise
        // still be children of the root, and `has` and `paramRows` would count them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QString text(QWidget* root, const QString& key) {
        auto* label = test::findByKey<VlTextLabel>(root, key);
        // A missing label reads as empty text, so comparing with a non-empty sentence also proves
        // that the label is there.
        return label ? label->text() : QString();
    }
    static bool has(QWidget* root, const QString& key) { return root->findChild<QWidget*>(key) != nullptr; }
    // The keys of the parameter rows' first options, in the order they are shown.
    static QStringList paramRows(QWidget* root) {
        QStringList rows;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            const QString key = w->objectName();
            // The heading shares the "param-" prefix; without this exception it would be listed as
            // a row named "heading".
            if (!key.startsWith(QStringLiteral("param-")) || key == QStringLiteral("param-heading")) continue;
            // The part between the first and the second hyphen names the row: "param-均线
            // MA-5/10/20" gives "均线 MA". The options of one row share that part, so the check
            // below keeps one entry per row.
            const QString row = key.section(QLatin1Char('-'), 1, 1);
            if (!rows.contains(row)) rows.append(row);
        }
        return rows;
    }

private slots:
    void candleChoicesLeaveTimeshare_data() {
        QTest::addColumn<QString>("chip");
        QTest::newRow("percent axis") << QStringLiteral("sheet-axis-percent");
        QTest::newRow("hollow candles") << QStringLiteral("sheet-style-hollow");
    }
    void candleChoicesLeaveTimeshare() {
        QFETCH(QString, chip);
        ChartSettingsForm form(timeshareInputs());
        QCOMPARE(text(&form, QStringLiteral("mode-note")), QStringLiteral("收盘折线 + 均价线，纵轴是本局第一根以来的涨跌幅"));
        // Both chips only make sense on a candle chart, so choosing one moves the working copy
        // from timeshare to candle. The note and the selected mode chip must follow in the same
        // step.
        tap(&form, chip);
        QCOMPARE(form.current().mode, VlChartMode::candle);
        QCOMPARE(text(&form, QStringLiteral("mode-note")), QStringLiteral("蜡烛图。切到分时是另一种画法：折线 + 均价线"));
        QVERIFY(test::findByKey<VlOptionChip>(&form, QStringLiteral("sheet-mode-candle"))->isSelected());
    }

    void paramRowsFollowTheWorkingCopy() {
        ChartSettingsInputs in;
        in.overlays = {VlOverlay::ma};
        ChartSettingsForm form(in);
        QCOMPARE(paramRows(&form), QStringList{QStringLiteral("均线 MA")});
        QVERIFY(has(&form, QStringLiteral("param-均线 MA-5/10/20")));
        // MA was the one indicator switched on. Switching it off takes away its row, and the
        // heading goes too, as it would stand over nothing.
        tap(&form, QStringLiteral("sheet-overlay-ma"));
        QCOMPARE(paramRows(&form), QStringList{});
        QVERIFY(!has(&form, QStringLiteral("param-heading")));
        tap(&form, QStringLiteral("sheet-sub-kdj"));
        tap(&form, QStringLiteral("sheet-sub-macd"));
        QCOMPARE(paramRows(&form), (QStringList{QStringLiteral("随机指标 KDJ"), QStringLiteral("平滑异同 MACD")}));
        QVERIFY(has(&form, QStringLiteral("param-heading")));
        // The text after the row's name is the option: "5/34/5" becomes the three MACD periods.
        // Choosing periods leaves the list of shown panels as it was.
        tap(&form, QStringLiteral("param-平滑异同 MACD-5/34/5"));
        QCOMPARE(form.current().params.macd, (std::array<int, 3>{5, 34, 5}));
        QCOMPARE(form.current().subs, (QList<VlSubIndicator>{VlSubIndicator::kdj, VlSubIndicator::macd}));
    }

    // A parameter row's label stands 10 px lower than the top of its options: its box starts with
    // the options, and its text is drawn 10 px lower than the same text in a box of its own.
    void paramRowLabelStandsTenBelowItsOptionsTop() {
        ChartSettingsInputs in;
        in.overlays = {VlOverlay::ma};
        ChartSettingsForm form(in);
        form.resize(600, 900);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        VlTextLabel* label = nullptr;
        // The row's label is looked up by its text, while the option beside it has a key.
        for (VlTextLabel* candidate : form.findChildren<VlTextLabel*>())
            if (candidate->text() == QStringLiteral("均线 MA")) label = candidate;
        QWidget* option = test::findByKey(&form, QStringLiteral("param-均线 MA-5/10/20"));
        QVERIFY(label && option);
        // The two boxes start at the same height, so the 10 px must come from inside the label's
        // box. The comparison of drawn text below measures exactly that part.
        QCOMPARE(label->mapTo(&form, QPoint()).y(), option->mapTo(&form, QPoint()).y());
        VlTextLabel alone(label->text(), label->textFont(), label->colorRole());
        // The copy gets the same width, so it wraps its text as the row's label does and the first
        // drawn lines can be compared.
        alone.resize(label->width(), alone.heightForWidth(label->width()));
        const QList<QPair<int, int>> drawn = test::inkBands(label), plain = test::inkBands(&alone);
        QVERIFY(!drawn.isEmpty() && !plain.isEmpty());
        QCOMPARE(drawn.first().first, plain.first().first + 10);
    }

    void offeredChipsFollowTheSession() {
        ChartSettingsInputs in;
        in.overlays = {};
        // The extra panel is already chosen here, yet it gets no chip while the session gives it
        // no label: being selected does not make a choice available.
        in.subs = {VlSubIndicator::extra};
        ChartSettingsForm plain(in);
        QVERIFY(!has(&plain, QStringLiteral("sheet-overlay-benchmark")));
        QVERIFY(!has(&plain, QStringLiteral("sheet-sub-extra")));
        QVERIFY(!has(&plain, QStringLiteral("strat-levels-note")));
        in.hasBenchmark = true;
        in.extraLabel = QStringLiteral("换手率");
        in.canStratLevels = true;
        ChartSettingsForm rich(in);
        QVERIFY(has(&rich, QStringLiteral("sheet-overlay-benchmark")));
        QVERIFY(has(&rich, QStringLiteral("sheet-sub-extra")));
        QCOMPARE(paramRows(&rich), QStringList{QStringLiteral("战法关键位")});  // the extra panel has no periods
        tap(&rich, QStringLiteral("param-战法关键位-不画"));
        QCOMPARE(text(&rich, QStringLiteral("strat-levels-note")), QStringLiteral("图上不画战法的规则线 —— 想看时回这里再打开"));
        QCOMPARE(rich.current().stratLevels, false);
    }

    void periodsOutsideTheWarmupAreFittedAtOnce() {
        ChartSettingsInputs in;
        in.choices = VlIndicatorChoices::forWarmup(60);
        // With 60 warm-up bars neither MA 20/60/250 nor MACD 19/39/9 is on offer. The form
        // replaces both as it is built, before any tap, and the result equals the default
        // parameters.
        in.params = VlIndicatorParams{}.copyWith({.ma = std::array{20, 60, 250}, .macd = std::array{19, 39, 9}});
        ChartSettingsForm form(in);
        QCOMPARE(form.current().params, VlIndicatorParams{});
    }

    void okWithoutChangesCallsAllSevenSetters() {
        ChartSettingsInputs in = timeshareInputs();
        in.choices = VlIndicatorChoices::forWarmup(60);
        in.params = VlIndicatorParams{}.copyWith({.ma = std::array{20, 60, 250}});
        in.stratLevels = false;
        ChartSettingsForm form(in);
        RecordingPrefs prefs;
        auto applied = test::probe(applyChartSettingsTo(prefs, form.current(), nullptr));
        QVERIFY(applied->done);
        // The order is part of the contract: the mode goes last because storing the axis can
        // change the stored mode. The MA periods, fitted to 60 bars by the form, are stored
        // although nothing was tapped.
        QCOMPARE(prefs.calls, (QStringList{"axis", "style", "params", "overlays", "subs", "levels", "mode"}));
        QCOMPARE(prefs.seen, (ChartSettings{VlPriceAxis::normal, VlChartMode::timeshare, {VlOverlay::ma},
                                            VlIndicatorParams{}, false, VlCandleStyle::solid, {}}));
    }

    // The axis setter switches the stored mode to candles; the mode written last puts it back.
    void timeshareChosenAfterTheAxisIsStored() {
        // Must exist before the store is used, because the backend's writes wait on the current
        // scheduler. Declared first, it also outlives the container and the form.
        test::ScopedFakeScheduler clock;
        auto backend = std::make_shared<MemoryBackend>();
        ProviderContainer container;
        container.overrideWithValue(prefsProvider, QCoro::waitFor(PrefsStore::create(backend)));
        ChartSettingsForm form(ChartSettingsInputs{});
        tap(&form, QStringLiteral("sheet-axis-percent"));
        // The order of the taps matters: the percent axis moves the working copy to candles, and
        // this tap then chooses timeshare again while the axis stays at percent.
        tap(&form, QStringLiteral("sheet-mode-timeshare"));
        QCOMPARE(form.current().axis, VlPriceAxis::percent);
        auto applied = test::probe(applyChartSettings(container.notifier(indicatorPrefsProvider), form.current()));
        // A write takes one unit of fake time, so 1000 leaves ample room for the writes to follow
        // one another.
        clock.advance(1000);
        QVERIFY(applied->done && !applied->error);
        QCOMPARE(backend->disk.value(QStringLiteral("vl.chart_mode")).toString(), QStringLiteral("timeshare"));
        QCOMPARE(backend->disk.value(QStringLiteral("vl.price_axis")).toString(), QStringLiteral("percent"));
        QCOMPARE(container.read(indicatorPrefsProvider).mode, VlChartMode::timeshare);
    }

    void sheetReturnsOnOkAndNothingOnCancel_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("result");
        QTest::newRow("ok") << QStringLiteral("chart-settings-ok") << true;
        QTest::newRow("cancel") << QStringLiteral("chart-settings-cancel") << false;
    }
    void sheetReturnsOnOkAndNothingOnCancel() {
        QFETCH(QString, button);
        QFETCH(bool, result);
        QWidget window;
        window.resize(900, 700);
        window.show();
        auto shown = test::probe(showChartSettingsSheet(&window, timeshareInputs()));
        // The line style is a candle choice as well, so the answer on "ok" carries both the new
        // style and the mode changed from timeshare to candle.
        tap(&window, QStringLiteral("sheet-style-line"));
        tap(&window, button);
        QTRY_VERIFY(shown->done);
        // Two layers of optional: the probe's outer one holds the finished task's result, and the
        // inner one is empty when the dialog was cancelled.
        QCOMPARE(shown->value->has_value(), result);
        if (result) {
            QCOMPARE((*shown->value)->style, VlCandleStyle::line);
            QCOMPARE((*shown->value)->mode, VlChartMode::candle);
        }
    }

    // A choice that adds or removes a row changes the dialog's height: its top edge stays where it
    // is, so the chips do not move under the pointer from one tap to the next.
    void theDialogStaysPutAsChoicesChangeItsHeight() {
        QWidget window;
        window.resize(1000, 1400);  // tall enough that the dialog is as tall as its content
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto shown = test::probe(showChartSettingsSheet(&window, timeshareInputs()));
        auto* route = window.findChild<VlSheetRoute*>();
        QVERIFY(route);
        const auto layoutSettles = [] {
            // Handling one layout request can post another for the parent, so a single pass may
            // stop halfway; several passes let the new height reach the route.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        };
        layoutSettles();
        const QRect before = route->contentRect();
        // The first tap removes the MA row, the next two add the MACD and KDJ rows. The top edge
        // is compared after each, so a jump that a later tap undoes is still caught.
        for (const QString& chip : {QStringLiteral("sheet-overlay-ma"), QStringLiteral("sheet-sub-macd"), QStringLiteral("sheet-sub-kdj")}) {
            tap(&window, chip);
            layoutSettles();
            QCOMPARE(route->contentRect().top(), before.top());
        }
        QVERIFY(route->contentRect().height() != before.height());  // it did change its height
        // Ends the dialog's task while its window still exists.
        tap(&window, QStringLiteral("chart-settings-cancel"));
        QTRY_VERIFY(shown->done);
    }
};

QTEST_MAIN(TrainingChartSettingsTest)
#include "test_training_chart_settings.moc"
