// The trainee's chart preferences: their stored form, the overrides a link lays over them, and saves
// that overlap.

#include <QtTest>

#include "core/state/providers.h"
#include "core/storage/prefs_store.h"
#include "core/storage/storage_providers.h"
#include "features/training/state/indicator_prefs.h"
#include "support/fake_scheduler.h"
#include "support/log_capture.h"
#include "support/task_probe.h"

using namespace vl;

namespace {

using Stored = QHash<QString, QVariant>;
using Write = QPair<QString, QString>;

// The order matters as much as the names: tests compare whole write logs against this list, read
// positions 0, 5 and 8 of a log, and cut it after the fourth key to describe a save that stops at
// vl.candle_style.
const QStringList kSavedKeys{
    QStringLiteral("vl.chart_overlays"),  QStringLiteral("vl.chart_sub"),
    QStringLiteral("vl.price_axis"),      QStringLiteral("vl.candle_style"),
    QStringLiteral("vl.chart_mode"),      QStringLiteral("vl.indicator_params"),
    QStringLiteral("vl.chart_period"),    QStringLiteral("vl.chart_period_intraday"),
    QStringLiteral("vl.strat_levels"),
};

// Each write takes 10 ms of scheduler time unless `delays` names another time for the next writes;
// writes may be made to fail at one key.
class SlowBackend final : public PrefsBackend {
public:
    // Ignores the requested keys and returns a copy of the whole disk. It does not wait on the
    // scheduler, so a blocking waitFor around it can finish while the fake clock stands still.
    QCoro::Task<QHash<QString, QVariant>> load(QStringList) override { co_return disk; }
    // The attempt is logged before the wait and the value lands after it. An unfinished or failed
    // write is therefore found in `writes` but not on `disk`.
    QCoro::Task<void> write(QString key, QVariant value) override {
        writes.append({key, value.toString()});
        // One entry is used up per write, from the front. With {100}, the first write takes 100 ms
        // and the next ones 10 ms, so a save of nine keys lasts 180 ms.
        co_await Scheduler::current().delay(delays.isEmpty() ? 10 : delays.takeFirst());
        // Thrown before the insert, so the failing key keeps whatever the disk held for it
        // earlier.
        if (key == failFrom) throw PrefsWriteError("disk full");
        disk.insert(key, value);
    }
    Stored disk;
    // Attempts in the order they started, with values as text, so a flag is compared as "true" and
    // not as a bool.
    QList<Write> writes;
    QList<int> delays;
    QString failFrom;
};

// Repeats stay in, which lets a test tell one save (nine keys) from two (eighteen).
QStringList keysOf(const QList<Write>& writes) {
    QStringList keys;
    for (const auto& write : writes) keys.append(write.first);
    return keys;
}

// Starts from the defaults, so a row spells out just the fields that should differ from a fresh
// store.
IndicatorPrefs prefsWith(const std::function<void(IndicatorPrefs&)>& change) {
    IndicatorPrefs prefs;
    change(prefs);
    return prefs;
}

}  // namespace

// Tests act through the controller and then look in up to three places: state() for what the
// running program shows, the backend's log for what was attempted, and reopened() for what
// survived on disk.
class TrainingChartPrefsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    // Shared between the test and the stores made from it: reopened() builds a second store on the
    // same backend and so sees the disk as the running saves left it.
    std::shared_ptr<SlowBackend> _backend;

    // Call this before controller() or state(), since it supplies the store the preferences are
    // read from. The disk is filled first because the store is created from it on the next line.
    void open(const Stored& stored = {}) {
        _backend->disk = stored;
        _container->overrideWithValue(prefsProvider, QCoro::waitFor(PrefsStore::create(_backend)));
    }
    IndicatorPrefsController& controller() { return _container->notifier(indicatorPrefsProvider); }
    // The stored preferences with any link override laid over them; controller().persisted() gives
    // them without the overrides.
    IndicatorPrefs state() { return _container->read(indicatorPrefsProvider); }
    // What a later start of the program would read.
    IndicatorPrefs reopened() { return IndicatorPrefs::read(*QCoro::waitFor(PrefsStore::create(_backend))); }
    // For a task expected to end without an error. One second of fake time is ample for a save of
    // nine 10 ms writes. A failing QVERIFY returns from this helper alone, so the calling test
    // records the failure but runs on.
    void settle(QCoro::Task<void> task) {
        auto probe = test::probe(std::move(task));
        _clock->advance(1000);
        QVERIFY(probe->done && !probe->error);
    }

private slots:
    // Runs before each test row, so no disk content, log or override carries over. The fake
    // scheduler comes first, ahead of anything that may ask for Scheduler::current().
    void init() {
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        _backend = std::make_shared<SlowBackend>();
    }
    // The container goes first, while the backend and the clock that its saves use still exist.
    void cleanup() {
        _container.reset();
        _backend.reset();
        _clock.reset();
    }

    // --- stored form ---

    void readsStoredForm_data() {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<IndicatorPrefs>("expected");
        // Order needs columns of its own because == on IndicatorPrefs ignores it (see
        // setsCompareAsSets); `expected` alone would accept swapped lists.
        QTest::addColumn<QList<VlOverlay>>("overlayOrder");
        QTest::addColumn<QList<VlSubIndicator>>("subOrder");
        const auto key = [](const char* name, const char* value) {
            return Stored{{QString::fromLatin1(name), QString::fromUtf8(value)}};
        };
        const QList<VlOverlay> ma{VlOverlay::ma};

        QTest::newRow("fresh store") << Stored{} << IndicatorPrefs{} << ma << QList<VlSubIndicator>{};
        QTest::newRow("empty overlays are none, not the default")
            << key("vl.chart_overlays", "") << prefsWith([](auto& p) { p.overlays = {}; }) << QList<VlOverlay>{}
            << QList<VlSubIndicator>{};
        // Splitting gives "ma" and " boll"; the second keeps its leading space, matches no overlay
        // and is dropped, which leaves ma.
        QTest::newRow("overlay pieces are not trimmed")
            << key("vl.chart_overlays", "ma, boll") << IndicatorPrefs{} << ma << QList<VlSubIndicator>{};
        // The first boll and ma stay in stored order; the second boll is a repeat, MA fails on
        // case and kc is no known overlay.
        QTest::newRow("overlays keep order, count once, drop unknown")
            << key("vl.chart_overlays", "boll,ma,boll,MA,kc")
            << prefsWith([](auto& p) { p.overlays = {VlOverlay::boll, VlOverlay::ma}; })
            << QList<VlOverlay>{VlOverlay::boll, VlOverlay::ma} << QList<VlSubIndicator>{};
        // Unlike overlays, " rsi" loses its space here and counts as a panel.
        QTest::newRow("panel pieces are trimmed")
            << key("vl.chart_sub", "macd, rsi")
            << prefsWith([](auto& p) { p.subs = {VlSubIndicator::macd, VlSubIndicator::rsi}; }) << ma
            << QList<VlSubIndicator>{VlSubIndicator::macd, VlSubIndicator::rsi};
        // Of the five pieces one survives: "none" and the empty piece name no panel, Rsi fails on
        // case, and the second kdj is a repeat.
        QTest::newRow("panels drop none, unknown and repeats")
            << key("vl.chart_sub", "none,kdj,,Rsi,kdj") << prefsWith([](auto& p) { p.subs = {VlSubIndicator::kdj}; })
            << ma << QList<VlSubIndicator>{VlSubIndicator::kdj};
        // Together with the next two rows: the exact text "false" hides the levels, while other
        // spellings of no leave them shown.
        QTest::newRow("levels hidden only by false")
            << key("vl.strat_levels", "false") << prefsWith([](auto& p) { p.showStrategyLevels = false; }) << ma
            << QList<VlSubIndicator>{};
        QTest::newRow("levels FALSE still shown") << key("vl.strat_levels", "FALSE") << IndicatorPrefs{} << ma
                                                   << QList<VlSubIndicator>{};
        QTest::newRow("levels 0 still shown") << key("vl.strat_levels", "0") << IndicatorPrefs{} << ma
                                               << QList<VlSubIndicator>{};
        // Each key accepts periods of its own family. min5 is intraday, so under the daily key it
        // is ignored and does not move over to the intraday choice either.
        QTest::newRow("intraday period under the daily key")
            << key("vl.chart_period", "min5") << IndicatorPrefs{} << ma << QList<VlSubIndicator>{};
        QTest::newRow("daily period under the intraday key")
            << key("vl.chart_period_intraday", "week") << IndicatorPrefs{} << ma << QList<VlSubIndicator>{};
        QTest::newRow("stored intraday period")
            << key("vl.chart_period_intraday", "min15")
            << prefsWith([](auto& p) { p.intradayPeriod = VlPeriod::min15; }) << ma << QList<VlSubIndicator>{};
        // "Percent" differs in case from the known name, so the price axis stays at its default
        // while the other two values are taken.
        QTest::newRow("names match with case")
            << Stored{{QStringLiteral("vl.price_axis"), QStringLiteral("Percent")},
                      {QStringLiteral("vl.candle_style"), QStringLiteral("hollow")},
                      {QStringLiteral("vl.chart_mode"), QStringLiteral("timeshare")}}
            << prefsWith([](auto& p) {
                   p.candleStyle = VlCandleStyle::hollow;
                   p.mode = VlChartMode::timeshare;
               })
            << ma << QList<VlSubIndicator>{};
        // Three pieces, one of them not a number, where a full set has nineteen (see
        // saveWritesNineKeysInOrder). The reader falls back to the defaults instead of failing.
        QTest::newRow("damaged periods give the defaults")
            << key("vl.indicator_params", "5,10,x") << IndicatorPrefs{} << ma << QList<VlSubIndicator>{};
    }
    void readsStoredForm() {
        QFETCH(Stored, stored);
        QFETCH(IndicatorPrefs, expected);
        QFETCH(QList<VlOverlay>, overlayOrder);
        QFETCH(QList<VlSubIndicator>, subOrder);
        open(stored);
        const IndicatorPrefs prefs = state();
        QVERIFY(prefs == expected);
        QCOMPARE(prefs.overlays, overlayOrder);
        QCOMPARE(prefs.subs, subOrder);
    }

    // This equality is what lets a setter treat a reordered list as no change;
    // unchangedValuesWriteNothing relies on it. Equal values must also hash alike, or hashed
    // containers would hold them twice.
    void setsCompareAsSets() {
        const IndicatorPrefs a = prefsWith([](auto& p) {
            p.overlays = {VlOverlay::ma, VlOverlay::boll};
            p.subs = {VlSubIndicator::macd, VlSubIndicator::kdj};
        });
        const IndicatorPrefs b = prefsWith([](auto& p) {
            p.overlays = {VlOverlay::boll, VlOverlay::ma};
            p.subs = {VlSubIndicator::kdj, VlSubIndicator::macd};
        });
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        // Same length and one shared member, so neither the count nor a partial match is enough
        // for equality.
        QVERIFY(!(a == prefsWith([](auto& p) { p.overlays = {VlOverlay::ma, VlOverlay::ema}; })));
    }

    void periodFor_data() {
        QTest::addColumn<IndicatorPrefs>("prefs");
        QTest::addColumn<QList<VlPeriod>>("allowed");
        QTest::addColumn<VlPeriod>("expected");
        const auto stored = [](VlPeriod daily, VlPeriod intraday) {
            return prefsWith([=](auto& p) {
                p.period = daily;
                p.intradayPeriod = intraday;
            });
        };
        // The stored pair is the same in this row and the next; the family of the allowed list
        // alone decides which of the two choices is returned.
        QTest::newRow("intraday list takes the intraday choice")
            << stored(VlPeriod::week, VlPeriod::min15) << vlIntradayPeriods() << VlPeriod::min15;
        QTest::newRow("daily list takes the daily choice")
            << stored(VlPeriod::week, VlPeriod::min15) << vlDailyPeriods() << VlPeriod::week;
        // The daily choice, month, is missing from {day, week}, so the first entry, day, is
        // returned.
        QTest::newRow("not allowed gives the first")
            << stored(VlPeriod::month, VlPeriod::min1) << QList<VlPeriod>{VlPeriod::day, VlPeriod::week}
            << VlPeriod::day;
    }
    void periodFor() {
        QFETCH(IndicatorPrefs, prefs);
        QFETCH(QList<VlPeriod>, allowed);
        QFETCH(VlPeriod, expected);
        QCOMPARE(prefs.periodFor(allowed), expected);
    }

    // --- overrides from a link ---

    void urlParamsFromQuery_data() {
        QTest::addColumn<VlQuery>("query");
        QTest::addColumn<ChartUrlParams>("expected");
        const auto q = [](const char* key, const char* value) {
            return VlQuery{{QString::fromLatin1(key), QString::fromLatin1(value)}};
        };
        QTest::newRow("nothing") << VlQuery{} << ChartUrlParams{};
        QTest::newRow("sub none") << q("sub", "none") << ChartUrlParams{};
        QTest::newRow("sub empty") << q("sub", "") << ChartUrlParams{};
        // Names in a link match with case, as stored ones do; a value that matches nothing leaves
        // its field unset and raises no error.
        QTest::newRow("sub in capitals") << q("sub", "MACD") << ChartUrlParams{};
        QTest::newRow("sub") << q("sub", "kdj") << ChartUrlParams{.sub = VlSubIndicator::kdj};
        QTest::newRow("overlay") << q("overlay", "boll") << ChartUrlParams{.overlay = VlOverlay::boll};
        QTest::newRow("unknown overlay") << q("overlay", "kc") << ChartUrlParams{};
        QTest::newRow("intraday period") << q("period", "min5") << ChartUrlParams{.period = VlPeriod::min5};
        // The query lists period first and sub last, yet gives the same result: fields are found
        // by key, not by position.
        QTest::newRow("all three")
            << VlQuery{{QStringLiteral("period"), QStringLiteral("week")},
                       {QStringLiteral("overlay"), QStringLiteral("ema")},
                       {QStringLiteral("sub"), QStringLiteral("rsi")}}
            << ChartUrlParams{VlSubIndicator::rsi, VlOverlay::ema, VlPeriod::week};
    }
    void urlParamsFromQuery() {
        QFETCH(VlQuery, query);
        QFETCH(ChartUrlParams, expected);
        const ChartUrlParams params = ChartUrlParams::fromQuery(query);
        QCOMPARE(params, expected);
        // isNotEmpty() must be false exactly when no field is set, including after a query whose
        // value was not recognised.
        QCOMPARE(params.isNotEmpty(), expected != ChartUrlParams{});
        // The action form reads back to the same overrides.
        QCOMPARE(ChartUrlParams::fromQuery(params.toAction()), params);
    }

    void urlParamsActionOrderAndWithout() {
        const ChartUrlParams all{VlSubIndicator::rsi, VlOverlay::ema, VlPeriod::week};
        QCOMPARE(all.toAction(), (VlQuery{{QStringLiteral("sub"), QStringLiteral("rsi")},
                                          {QStringLiteral("overlay"), QStringLiteral("ema")},
                                          {QStringLiteral("period"), QStringLiteral("week")}}));
        // The second flag drops the period; the first and third together drop the panel and the
        // overlay.
        QCOMPARE(all.without(true, false, true), ChartUrlParams{.period = VlPeriod::week});
        QCOMPARE(all.without(false, true, false), (ChartUrlParams{VlSubIndicator::rsi, VlOverlay::ema, std::nullopt}));
        QVERIFY(qHash(all) != qHash(all.without(false, true, false)));
    }

    // A panel override replaces the stored panels instead of joining them: macd is stored, kdj
    // alone is shown. setSub(kdj) then works on what is shown, so it switches kdj off, and the
    // hidden macd does not come back: both the override and the stored panel are gone.
    void subOverrideIsDroppedWithTheStoredPanels() {
        open({{QStringLiteral("vl.chart_sub"), QStringLiteral("macd")}});
        controller().applyTransient({.sub = VlSubIndicator::kdj});
        QCOMPARE(state().subs, QList<VlSubIndicator>{VlSubIndicator::kdj});

        settle(controller().setSub(VlSubIndicator::kdj));
        QCOMPARE(state().subs, QList<VlSubIndicator>{});
        QVERIFY(!controller().transient().isNotEmpty());
        QCOMPARE(_backend->disk.value(QStringLiteral("vl.chart_sub")).toString(), QString());
    }

    // An overlay override is added after the stored overlays, whereas a panel override replaces
    // the stored panels.
    void overlayOverrideAddsAndClearsWithoutWriting() {
        open();
        controller().applyTransient({.overlay = VlOverlay::boll});
        QCOMPARE(state().overlays, (QList<VlOverlay>{VlOverlay::ma, VlOverlay::boll}));
        controller().clearTransient();
        QCOMPARE(state().overlays, QList<VlOverlay>{VlOverlay::ma});
        // Gives a save that was started or queued by mistake the time to show up in the log.
        _clock->advance(1000);
        QVERIFY(_backend->writes.isEmpty());
    }

    // A link's week moves the daily choice and leaves the intraday one at min1; min5 does the
    // reverse and leaves day.
    void periodOverrideChangesItsFamilyOnly_data() {
        QTest::addColumn<VlPeriod>("override");
        QTest::addColumn<VlPeriod>("daily");
        QTest::addColumn<VlPeriod>("intraday");
        QTest::newRow("week") << VlPeriod::week << VlPeriod::week << VlPeriod::min1;
        QTest::newRow("min5") << VlPeriod::min5 << VlPeriod::day << VlPeriod::min5;
    }
    void periodOverrideChangesItsFamilyOnly() {
        QFETCH(VlPeriod, override);
        QFETCH(VlPeriod, daily);
        QFETCH(VlPeriod, intraday);
        open();
        controller().applyTransient({.period = override});
        QCOMPARE(state().period, daily);
        QCOMPARE(state().intradayPeriod, intraday);
        // The override is visible through state() but must not seep into the values that a later
        // save writes.
        QCOMPARE(controller().persisted(), IndicatorPrefs{});
    }

    void userChangeDropsOnlyThatOverride() {
        open();
        controller().applyTransient({VlSubIndicator::kdj, VlOverlay::boll, VlPeriod::week});
        settle(controller().setPeriod(VlPeriod::month));
        QCOMPARE(controller().transient(), (ChartUrlParams{VlSubIndicator::kdj, VlOverlay::boll, std::nullopt}));
        QCOMPARE(state().period, VlPeriod::month);
        // The new list stands for everything shown, so both the stored ma and the override's boll
        // disappear, while the panel override stays.
        settle(controller().setOverlays({VlOverlay::ema}));
        QCOMPARE(controller().transient(), ChartUrlParams{.sub = VlSubIndicator::kdj});
        QCOMPARE(state().overlays, QList<VlOverlay>{VlOverlay::ema});
        QCOMPARE(reopened().overlays, QList<VlOverlay>{VlOverlay::ema});
        QCOMPARE(reopened().subs, QList<VlSubIndicator>{});  // the override was never stored
    }

    // --- setters ---

    void candleChoicesLeaveTimeshare_data() {
        QTest::addColumn<bool>("axis");
        QTest::newRow("candle style") << false;
        QTest::newRow("price axis") << true;
    }
    // Choosing a candle style or a price axis also switches the mode back to candles, and that
    // switch has to be saved along with the choice.
    void candleChoicesLeaveTimeshare() {
        QFETCH(bool, axis);
        open({{QStringLiteral("vl.chart_mode"), QStringLiteral("timeshare")}});
        settle(axis ? controller().setPriceAxis(VlPriceAxis::percent) : controller().setCandleStyle(VlCandleStyle::hollow));
        QCOMPARE(state().mode, VlChartMode::candle);
        QCOMPARE(reopened().mode, VlChartMode::candle);
    }

    void unchangedValuesWriteNothing_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("panels in another order") << 0;
        QTest::newRow("overlays in another order") << 1;
        QTest::newRow("same mode") << 2;
        QTest::newRow("same levels flag") << 3;
        QTest::newRow("same intraday period") << 4;
        QTest::newRow("period the override already shows") << 5;
        QTest::newRow("warm-up that allows the periods") << 6;
    }
    // A setter given the value already in effect must neither write nor drop an override. The week
    // override is there to show the second half: it has to survive all seven calls.
    void unchangedValuesWriteNothing() {
        QFETCH(int, which);
        open({{QStringLiteral("vl.chart_sub"), QStringLiteral("macd,kdj")},
              {QStringLiteral("vl.chart_overlays"), QStringLiteral("ma,boll")}});
        controller().applyTransient({.period = VlPeriod::week});
        auto& c = controller();
        // Indexed by the `which` column, so the calls and the data rows must keep the same order.
        // In call 5 the stored period is still day, but week is what the user sees, so it counts
        // as unchanged.
        const std::array<std::function<QCoro::Task<void>()>, 7> calls{
            [&] { return c.setSubs({VlSubIndicator::kdj, VlSubIndicator::macd}); },
            [&] { return c.setOverlays({VlOverlay::boll, VlOverlay::ma}); },
            [&] { return c.setChartMode(VlChartMode::candle); },
            [&] { return c.setShowStrategyLevels(true); },
            [&] { return c.setPeriod(VlPeriod::min1); },
            [&] { return c.setPeriod(VlPeriod::week); },
            [&] { return c.alignToWarmup(250); },
        };
        settle(calls[static_cast<size_t>(which)]());
        QVERIFY(_backend->writes.isEmpty());
        QCOMPARE(controller().transient(), ChartUrlParams{.period = VlPeriod::week});
    }

    // With a warm-up of 60, ma {20, 60, 250} has one period too long, and the whole triple returns
    // to its default, even though 20 and 60 would fit. boll at 40 fits and is kept.
    void alignToWarmupClampsStoredPeriods() {
        const VlIndicatorParams wide = VlIndicatorParams{}.copyWith({.ma = std::array{20, 60, 250}, .boll = 40});
        open({{QStringLiteral("vl.indicator_params"), wide.encode()}});
        controller().applyTransient({.sub = VlSubIndicator::rsi});
        settle(controller().alignToWarmup(60));
        QCOMPARE(state().params, VlIndicatorParams{}.copyWith({.boll = 40}));
        QCOMPARE(reopened().params, state().params);
        QCOMPARE(controller().transient(), ChartUrlParams{.sub = VlSubIndicator::rsi});  // no override dropped
    }

    // One changed period still rewrites all nine keys. The parameters travel as a single text, so
    // the new kdj value is stored together with every other period.
    void saveWritesNineKeysInOrder() {
        open();
        settle(controller().setParams(VlIndicatorParams{}.copyWith({.kdj = 14})));
        QCOMPARE(keysOf(_backend->writes), kSavedKeys);
        QCOMPARE(_backend->writes.at(0).second, QStringLiteral("ma"));
        QCOMPARE(_backend->writes.at(5).second, QStringLiteral("5,10,20,5,10,20,20,6,12,14,14,14,14,6,12,24,12,26,9"));
        QCOMPARE(_backend->writes.at(8).second, QStringLiteral("true"));
        QCOMPARE(reopened(), state());
    }

    // Nine writes one after another: a newer change made while an older save is half done must
    // still be what is stored in the end.
    void overlappingSavesLatestWins() {
        open();
        _backend->delays = {100};  // the first write hangs, as a busy disk may
        auto first = test::probe(controller().setOverlays({VlOverlay::ema}));
        // At 25 ms the first save is still inside its first write, so the next two changes have to
        // wait. It ends at 180 ms (100 + 8 × 10), and the third save then takes another 90 ms.
        _clock->advance(25);
        auto second = test::probe(controller().setOverlays({VlOverlay::sar}));
        auto third = test::probe(controller().setOverlays({VlOverlay::boll, VlOverlay::benchmark}));
        _clock->advance(1000);
        // The overtaken save's task must complete as well, or a caller awaiting it would hang.
        QVERIFY(first->done && second->done && third->done);
        QCOMPARE(state().overlays, (QList<VlOverlay>{VlOverlay::boll, VlOverlay::benchmark}));
        QCOMPARE(reopened().overlays, (QList<VlOverlay>{VlOverlay::boll, VlOverlay::benchmark}));
        // The running save finished; the overtaken one never started.
        QCOMPARE(keysOf(_backend->writes), kSavedKeys + kSavedKeys);
    }

    // vl.candle_style is the fourth key: three writes land, the fourth is attempted and throws,
    // and the remaining five are not tried. settle() also requires that the error ends in the log
    // and does not reach the caller.
    void failedWriteEndsTheSaveAndIsLogged() {
        open();
        _backend->failFrom = QStringLiteral("vl.candle_style");
        test::LogCapture log;
        settle(controller().setCandleStyle(VlCandleStyle::hollow));
        QCOMPARE(keysOf(_backend->writes), kSavedKeys.mid(0, 4));
        QVERIFY(log.text().contains(QStringLiteral("保存指标偏好失败: ")));
        QCOMPARE(state().candleStyle, VlCandleStyle::hollow);  // kept for the running program
        QCOMPARE(reopened().candleStyle, VlCandleStyle::solid);
    }

    // At 15 ms the first save is in its second write and the mode change is queued behind it. Once
    // the container is gone the running save still finishes its nine keys, the queued one writes
    // nothing, and both tasks complete. Neither controller() nor state() may be called after the
    // reset.
    void disposalSkipsQueuedSaves() {
        open();
        auto first = test::probe(controller().setShowStrategyLevels(false));
        _clock->advance(15);
        auto second = test::probe(controller().setChartMode(VlChartMode::timeshare));
        _container.reset();
        _clock->advance(1000);
        QVERIFY(first->done && second->done);
        QCOMPARE(keysOf(_backend->writes), kSavedKeys);
    }
};

// Needs no window system, as nothing here draws. The moc include below is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TrainingChartPrefsTest)
#include "test_training_chart_prefs.moc"
