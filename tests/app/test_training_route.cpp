// The "/training" location: filters in the query and back, the page's arguments, the location of a
// running session.

#include "core/router/vl_location.h"
#include "features/training/ui/training_route.h"

#include <QtTest>

using namespace vl;

namespace {

// Checks that training locations and their typed forms agree in both directions. Location strings
// are parsed into a query, which is then read as filters or as page arguments. The filter rows
// write the result out again, so the expected string shows what the reader kept, dropped or
// reordered. The session cases go the other way: they build a location from typed values, compare
// it as text and read the session back from it.
VlQuery queryOf(const QString& location) {
    return VlLocation::parse(location).query;
}

}  // namespace

class TrainingRouteTest : public QObject {
    Q_OBJECT

private slots:
    void filtersFromQuery_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("normalised");  // trainFiltersToQuery of what was read
        QTest::newRow("none") << "/training" << "";
        QTest::newRow("all") << "/training?from=2001&to=2010&nost=1&setup=%E7%AA%81%E7%A0%B4&hold=1&hpnl=loss"
                             << "from=2001&to=2010&nost=1&setup=%E7%AA%81%E7%A0%B4&hold=1&hpnl=loss";
        QTest::newRow("order normalised") << "/training?hpnl=profit&to=2010&from=2001" << "from=2001&to=2010&hpnl=profit";
        // None of the three values counts: `20x1` and the empty text are no numbers, and `nost` is
        // set by `1` alone.
        QTest::newRow("year not a number") << "/training?from=20x1&to=&nost=0" << "";
        // A year is checked for being a number, not for its range, so the sign survives.
        QTest::newRow("signed year") << "/training?from=-5" << "from=-5";
        // `hpnl` is matched with its case, and `hold` needs `1`, not `true`.
        QTest::newRow("hpnl other") << "/training?hpnl=Loss&hold=true" << "";
        // An empty setup differs from an absent one and must survive the round trip.
        QTest::newRow("empty setup kept") << "/training?setup=" << "setup=";
    }
    void filtersFromQuery() {
        QFETCH(QString, location);
        QFETCH(QString, normalised);
        QCOMPARE(encodeQuery(trainFiltersToQuery(trainFiltersFromQuery(queryOf(location)))), normalised);
    }

    void filtersRoundTrip() {
        TrainFilters filters;
        filters.yearFrom = 1999;
        filters.yearTo = 2024;
        filters.excludeSt = true;
        // Unescaped, the ampersand would end the value early, so this text comes back whole only
        // if writer and reader agree on the escaping.
        filters.setup = QStringLiteral("a&b c");
        filters.hold = true;
        filters.holdPnl = QStringLiteral("profit");
        QCOMPARE(trainFiltersFromQuery(queryOf(locationOf("/training", trainFiltersToQuery(filters)))), filters);
        // Default filters must come back as defaults, with no flag or year gained on the way.
        QCOMPARE(trainFiltersFromQuery(trainFiltersToQuery(TrainFilters())), TrainFilters());
    }

    void args_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("noHint");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("daily");
        QTest::addColumn<bool>("needsPrep");
        QTest::addColumn<bool>("chart");
        QTest::newRow("bare") << "/training" << "blind_a" << false << false << false << true << false;
        QTest::newRow("flags need 1") << "/training?mode=x&nohint=true&new=yes&daily=0" << "x" << false << false << false
                                      << true << false;
        QTest::newRow("flags") << "/training?nohint=1&new=1" << "blind_a" << true << true << false << false << false;
        QTest::newRow("daily skips prep") << "/training?daily=1" << "blind_a" << false << false << true << false << false;
        QTest::newRow("session skips prep") << "/training?session=s1" << "blind_a" << false << false << false << false
                                            << false;
        // An empty session counts as no session, so the preparation step stays.
        QTest::newRow("empty session") << "/training?session=" << "blind_a" << false << false << false << true << false;
        // One year bound is enough to skip the preparation, while `nost` in the next row is not,
        // although both are filters.
        QTest::newRow("years skip prep") << "/training?to=2001" << "blind_a" << false << false << false << false << false;
        QTest::newRow("nost keeps prep") << "/training?nost=1" << "blind_a" << false << false << false << true << false;
        // Unlike the session, a goal counts by its presence: even an empty one skips the
        // preparation.
        QTest::newRow("goal skips prep") << "/training?goal=" << "blind_a" << false << false << false << false << false;
        QTest::newRow("chart override") << "/training?period=week" << "blind_a" << false << false << false << true << true;
        // Chart keys with empty values give no overrides at all, not an override holding empty
        // texts.
        QTest::newRow("empty chart values") << "/training?sub=&overlay=" << "blind_a" << false << false << false << true
                                            << false;
    }
    void args() {
        QFETCH(QString, location);
        const TrainingArgs args = TrainingArgs::fromQuery(queryOf(location));
        // QTEST compares with the column of the given name in the current row, so these columns
        // need no QFETCH.
        QTEST(args.mode, "mode");
        QTEST(args.noHint, "noHint");
        QTEST(args.isNew, "isNew");
        QTEST(args.daily, "daily");
        QTEST(args.needsPrep, "needsPrep");
        QTEST(args.chartOverrides.has_value(), "chart");
    }

    void argsCarryNamedValues() {
        const TrainingArgs args = TrainingArgs::fromQuery(
            queryOf("/training?mode=limit_up&pat=hammer&goal=g1&strategy=s1&lesson=l1&session=42&sub=macd"));
        QCOMPARE(args.pattern, std::optional<QString>("hammer"));
        QCOMPARE(args.goal, std::optional<QString>("g1"));
        QCOMPARE(args.strategy, std::optional<QString>("s1"));
        QCOMPARE(args.lesson, std::optional<QString>("l1"));
        QCOMPARE(args.session, std::optional<QString>("42"));
        // Only the chart key lands in the overrides; the other keys of the same query stay out.
        QCOMPARE(args.chartOverrides, std::optional<VlQuery>(VlQuery{{"sub", "macd"}}));
    }

    void sessionLocation_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("noHint");
        QTest::addColumn<QString>("expected");
        // The writer turns the space into `+` and the slash into `%2F`. Keys come in a fixed order
        // with the mode last, since the whole text is compared.
        QTest::newRow("all") << "p 1" << true
                             << "/training?pat=p+1&goal=g&lesson=l&from=2001&hold=1&nohint=1&session=s%2F1&mode=blind_a";
        // An empty pattern and a false `noHint` leave their keys out instead of writing empty
        // values.
        QTest::newRow("empty pattern") << "" << false << "/training?goal=g&lesson=l&from=2001&hold=1&session=s%2F1&mode=blind_a";
    }
    void sessionLocation() {
        QFETCH(QString, pattern);
        QFETCH(bool, noHint);
        QFETCH(QString, expected);
        TrainFilters filters;
        filters.yearFrom = 2001;
        filters.hold = true;
        const QString built = trainingSessionLocation(filters, QStringLiteral("g"), QStringLiteral("l"),
                                                      QStringLiteral("blind_a"), noHint, pattern, QStringLiteral("s/1"),
                                                      QString());
        QCOMPARE(built, expected);
        // Reading the location back must undo the escaping, so `s%2F1` becomes `s/1` again.
        QCOMPARE(TrainingArgs::fromQuery(queryOf(built)).session, std::optional<QString>("s/1"));
    }
};

QTEST_GUILESS_MAIN(TrainingRouteTest)
#include "test_training_route.moc"
