// Reading the session view, its nested records and the figures it computes.

#include <QtTest>

#include <limits>

#include "features/training/model/session_view.h"

using namespace vl;

// Checks how SessionView::fromJson turns a session's JSON into a view, and the figures the view
// then computes. Tests typically start from one small valid session, lay a few members over it and
// either compare the resulting view or expect a JsonReadError. A slot whose name ends in _data
// fills a table, and Qt Test runs the slot of the same name once for each row, which fetches its
// columns by name. Tests share no state, since each one builds its own JSON. The two enums are
// declared as metatypes because they travel through those tables as column values.
Q_DECLARE_METATYPE(SessionStatus)
Q_DECLARE_METATYPE(Novelty)

namespace {

Json js(const char* text) { return parseJson(QByteArray(text)); }

// The common base of the tests: a session 3 bars into 60 with its money untouched. Members left
// out here are what defaults() checks, so adding one would stop that test from exercising the
// fallback. The failures rows remove session_id, cursor and equity in turn, so those three have to
// stay.
Json minimalView() {
    return js(R"({"session_id": "s1", "mode": "blind_a", "cursor": 3, "total_bars": 60,
                  "initial_cash": 100000, "cash": 100000, "equity": 100000})");
}

// Members of a view `cursor` bars in with `count` fills, a bar holding at most a thousand.
QByteArray fillsAt(int cursor, int count) {
    // The bar index is i / 1000, so fills 0 to 999 land on bar 0 and fills 1000 to 1999 on bar 1.
    // A count of 4000 ends on bar 3, while 4001 puts one fill on bar 4.
    QByteArrayList fills;
    for (int i = 0; i < count; ++i)
        fills << R"({"bar_index": )" + QByteArray::number(i / 1000) + R"(, "side": "buy", "qty": 100, "price": 10})";
    // Only cursor and fills are set, so total_bars keeps the base value of 60 once viewWith lays
    // this over the minimal view.
    return R"({"cursor": )" + QByteArray::number(cursor) + R"(, "fills": [)" + fills.join(", ") + "]}";
}

// Overlays the given members on the minimal view and reads the result. A reading error is not
// caught here, so the tests that expect a refusal can wrap this call directly.
SessionView viewWith(const QByteArray& members) {
    Json j = minimalView();
    const Json extra = parseJson(members);
    // The overlay replaces whole top-level members and does not merge nested ones: a row that
    // gives "score" must spell out everything that score needs.
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = *it;
    return SessionView::fromJson(j);
}

}  // namespace

// Qt Test finds the tests as private slots through the meta-object, so a test placed in another
// section would not run. A failed check leaves only the current row, and the remaining rows still
// run.
class TrainingSessionViewTest : public QObject {
    Q_OBJECT
private slots:
    // Pins the fallback for members the minimal view leaves out. Changing a default in the model
    // shows up here first.
    void defaults() {
        const SessionView v = SessionView::fromJson(minimalView());
        QCOMPARE(v.status, SessionStatus::active);
        QVERIFY(!v.isFinished());
        QCOMPARE(v.lotSize, 100);
        QCOMPARE(v.warmupBars, 250);
        QCOMPARE(v.noteMax, 60);
        QCOMPARE(v.maxLeverage, 1.0);
        QCOMPARE(v.unit, QStringLiteral("股"));
        QCOMPARE(v.barUnit, QStringLiteral("天"));
        QVERIFY(v.tPlusOne);
        QVERIFY(v.bars.isEmpty() && v.fills.isEmpty() && v.warmup.isEmpty() && v.newAchievements.isEmpty());
        // Absent records must stay empty optionals, not default-built objects, so that callers can
        // tell "not sent" from "sent with zeros".
        QVERIFY(!v.score && !v.prev && !v.tierChange && !v.walletChange && !v.strategy && !v.minuteDays);
        QCOMPARE(v.periods(), (QList<VlPeriod>{VlPeriod::day, VlPeriod::week, VlPeriod::month}));
        // The indicator choices have to follow the session's warm-up length, here the default of
        // 250 bars, and match what the shared helper gives for that number.
        QCOMPARE(v.indicatorChoices(), VlIndicatorChoices::forWarmup(250));
    }

    void status_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<SessionStatus>("status");
        QTest::newRow("finished") << "finished" << SessionStatus::finished;
        QTest::newRow("active") << "active" << SessionStatus::active;
        QTest::newRow("unknown word") << "archived" << SessionStatus::other;
        // An empty word is "other", whereas a missing status reads as active in defaults(). The
        // two cases must not be merged.
        QTest::newRow("empty word") << "" << SessionStatus::other;
    }

    void status() {
        QFETCH(QString, word);
        QFETCH(SessionStatus, status);
        Json j = minimalView();
        j["status"] = toStd(word);
        const SessionView v = SessionView::fromJson(j);
        QCOMPARE(v.status, status);
        // An unrecognised status does not count as finished, so only the exact word "finished"
        // ends the session.
        QCOMPARE(v.isFinished(), status == SessionStatus::finished);
    }

    void novelty_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<Novelty>("novelty");
        QTest::newRow("unseen") << QByteArray(R"({"novelty": "unseen"})") << Novelty::unseen;
        QTest::newRow("seen") << QByteArray(R"({"novelty": "seen"})") << Novelty::seen;
        QTest::newRow("unknown word") << QByteArray(R"({"novelty": "maybe"})") << Novelty::unknown;
        // Matching is case-sensitive: "SEEN" falls to unknown just as a made-up word does.
        QTest::newRow("word in capitals") << QByteArray(R"({"novelty": "SEEN"})") << Novelty::unknown;
        // Null and a missing member both read as unknown without an error. A number in the same
        // place fails the whole view, as a row in failures_data shows.
        QTest::newRow("null") << QByteArray(R"({"novelty": null})") << Novelty::unknown;
        QTest::newRow("missing") << QByteArray("{}") << Novelty::unknown;
    }

    void novelty() {
        QFETCH(QByteArray, members);
        QFETCH(Novelty, novelty);
        QCOMPARE(viewWith(members.constData()).novelty, novelty);
    }

    void periods_data() {
        QTest::addColumn<QString>("freq");
        QTest::addColumn<bool>("minute");
        QTest::newRow("minute") << "minute" << true;
        QTest::newRow("daily") << "daily" << false;
        // Only the exact word "minute" selects the minute periods. Any other text, even the name
        // of another frequency, gets the daily set.
        QTest::newRow("unknown") << "weekly" << false;
        QTest::newRow("word in capitals") << "MINUTE" << false;
    }

    void periods() {
        QFETCH(QString, freq);
        QFETCH(bool, minute);
        Json j = minimalView();
        j["bar_freq"] = toStd(freq);
        const SessionView v = SessionView::fromJson(j);
        QCOMPARE(v.isMinute(), minute);
        // The first period matters as well as the number of them: a minute session opens its list
        // with min1 and has four entries, a daily one opens with day and has three.
        QCOMPARE(v.periods().first(), minute ? VlPeriod::min1 : VlPeriod::day);
        QCOMPARE(v.periods().size(), minute ? 4 : 3);
    }

    // Each row breaks the minimal view in one way: either "members" lays a wrong value over it, or
    // "remove" names a member to take out while "members" stays an empty object.
    void failures_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("remove");
        QTest::newRow("no session id") << QByteArray("{}") << "session_id";
        QTest::newRow("no cursor") << QByteArray("{}") << "cursor";
        QTest::newRow("no equity") << QByteArray("{}") << "equity";
        QTest::newRow("cash as text") << QByteArray(R"({"cash": "1"})") << "";
        QTest::newRow("qty as text") << QByteArray(R"({"qty": "100"})") << "";
        QTest::newRow("score not object") << QByteArray(R"({"score": 3})") << "";
        // A score may be missing altogether, but once it is present it must carry return_pct.
        QTest::newRow("score without return") << QByteArray(R"({"score": {"win_rate": 1}})") << "";
        QTest::newRow("prev as list") << QByteArray(R"({"prev": []})") << "";
        QTest::newRow("bar item not object") << QByteArray(R"({"bars": [1]})") << "";
        QTest::newRow("bar without close") << QByteArray(R"({"bars": [{"i": 0, "o": 1, "h": 1, "l": 1}]})") << "";
        QTest::newRow("fill without price") << QByteArray(R"({"fills": [{"bar_index": 1, "side": "buy", "qty": 100}]})") << "";
        QTest::newRow("fill fee as text") << QByteArray(R"({"fills": [{"bar_index": 1, "side": "buy", "qty": 100, "price": 1, "fee": "x"}]})") << "";
        QTest::newRow("achievement not object") << QByteArray(R"({"new_achievements": ["a"]})") << "";
        QTest::newRow("at_end as text") << QByteArray(R"({"at_end": "yes"})") << "";
        // A fact that has a text label must be a number, otherwise the view fails. When it is the
        // label that is not text, the fact is merely dropped, as nestedRecords() shows.
        QTest::newRow("labelled fact not number") << QByteArray(R"({"pattern_facts": {"vars": {"a": "x"}, "labels": {"a": "A"}}})") << "";
        QTest::newRow("labels not object") << QByteArray(R"({"pattern_facts": {"labels": []}})") << "";
        QTest::newRow("extra metric as text") << QByteArray(R"({"extra_metric": "oi"})") << "";
        // For word members such as novelty, status and a fill's kind, an unknown word is tolerated
        // but a value that is not text is an error.
        QTest::newRow("novelty as number") << QByteArray(R"({"novelty": 1})") << "";
        QTest::newRow("status as number") << QByteArray(R"({"status": 2})") << "";
        QTest::newRow("fill kind as number") << QByteArray(R"({"fills": [{"bar_index": 1, "side": "buy", "qty": 100, "price": 1, "kind": 3}]})") << "";
    }

    void failures() {
        QFETCH(QByteArray, members);
        QFETCH(QString, remove);
        Json j = minimalView();
        const Json extra = parseJson(members);
        for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = *it;
        // Removal comes after the overlay, so a member named in "remove" is absent whatever the
        // row added.
        if (!remove.isEmpty()) j.erase(toStd(remove));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, SessionView::fromJson(j));
    }

    // Figures no game can hold are refused as a malformed answer, so the page shows its error card
    // instead of "-5 / -5", a position of -5 shares to sell or a 300-digit result.
    void figuresNoGameCanHoldAreRefused_data() {
        QTest::addColumn<QByteArray>("members");
        // The figures are spliced in as text, so that forms such as 9e18 or -5 reach the parser
        // exactly as an answer would write them.
        const auto fill = [](const char* qty, const char* price) {
            return QByteArray(R"({"fills": [{"bar_index": 1, "side": "buy", "qty": )") + qty +
                   R"(, "price": )" + price + "}]}";
        };
        // return_pct is supplied because a score without it is refused anyway. With it present,
        // the member under test is the only reason left for the error.
        const auto score = [](const char* member) {
            return QByteArray(R"({"score": {"return_pct": 1, )") + member + "}}";
        };
        QTest::newRow("cursor below 0") << QByteArray(R"({"cursor": -5})");
        // 2^40 does not fit a 32-bit int, so it has to be refused before narrowing: cut to its low
        // 32 bits it would be 0, a valid cursor. Being past total_bars is not the reason, since a
        // cursor of 61 out of 60 reads.
        QTest::newRow("cursor of 2^40") << QByteArray(R"({"cursor": 1099511627776, "total_bars": 60})");
        QTest::newRow("total bars below 0") << QByteArray(R"({"cursor": 0, "total_bars": -5})");
        QTest::newRow("context bars below 0") << QByteArray(R"({"context_bars": -5})");
        QTest::newRow("warm-up bars below 0") << QByteArray(R"({"warmup_bars": -1})");
        QTest::newRow("played bars below 0") << QByteArray(R"({"played_bars": -5})");
        QTest::newRow("holding days below 0") << QByteArray(R"({"holding_days": -5})");
        QTest::newRow("look days below 0") << QByteArray(R"({"look_days": -5})");
        QTest::newRow("heavy days below 0") << QByteArray(R"({"heavy_days": -5})");
        QTest::newRow("open count below 0") << QByteArray(R"({"open_count": -5})");
        QTest::newRow("note limit below 0") << QByteArray(R"({"note_max": -5})");
        QTest::newRow("redraws below 0") << QByteArray(R"({"redraws": -5})");
        QTest::newRow("seconds below 0") << QByteArray(R"({"elapsed_sec": -5})");
        QTest::newRow("sellable below 0") << QByteArray(R"({"qty": 100, "sellable": -5})");
        QTest::newRow("buyable below 0") << QByteArray(R"({"max_buy_qty": -5})");
        QTest::newRow("lot below 0") << QByteArray(R"({"lot_size": -5})");
        QTest::newRow("position of 9e18") << QByteArray(R"({"qty": 9000000000000000000})");
        QTest::newRow("short of 9e18") << QByteArray(R"({"qty": -9000000000000000000})");
        // This is the largest unsigned 64-bit value. Converted to a signed 64-bit integer it would
        // become -1, so the check must not rely on a converted number.
        QTest::newRow("sellable of 2^64-1") << QByteArray(R"({"sellable": 18446744073709551615})");
        // The bound for quantities is 10^12 inclusive: figuresAtTheEdgesRead() accepts
        // 1000000000000, and one more is refused here.
        QTest::newRow("buyable just past the bound") << QByteArray(R"({"max_buy_qty": 1000000000001})");
        QTest::newRow("lot of 1e300") << QByteArray(R"({"lot_size": 1e300})");
        QTest::newRow("cash of 9e18") << QByteArray(R"({"cash": 9e18})");
        // The same 10^12 limit holds for money. A double still resolves a half at this size, so
        // the value really lies above the bound and does not round back to it.
        QTest::newRow("cash just past the bound") << QByteArray(R"({"cash": 1000000000000.5})");
        QTest::newRow("equity of 1e308") << QByteArray(R"({"equity": 1e308})");
        QTest::newRow("equity of -1e308") << QByteArray(R"({"equity": -1e308})");
        QTest::newRow("initial cash of 1e308") << QByteArray(R"({"initial_cash": 1e308})");
        QTest::newRow("start equity of 9e18") << QByteArray(R"({"start_equity": 9e18})");
        QTest::newRow("available of 9e18") << QByteArray(R"({"available": 9e18})");
        QTest::newRow("margin of 9e18") << QByteArray(R"({"margin_used": 9e18})");
        QTest::newRow("average cost of 1e308") << QByteArray(R"({"qty": 100, "avg_cost": 1e308})");
        QTest::newRow("last close of 1e308") << QByteArray(R"({"last_close": 1e308})");
        QTest::newRow("take profit of 1e308") << QByteArray(R"({"take_profit": 1e308})");
        QTest::newRow("stop loss of -1e308") << QByteArray(R"({"stop_loss": -1e308})");
        QTest::newRow("liquidation price of 1e308") << QByteArray(R"({"liquidation_price": 1e308})");
        QTest::newRow("fill quantity below 0") << fill("-5", "10");
        QTest::newRow("fill quantity of 9e18") << fill("9e18", "10");
        QTest::newRow("fill price of 1e308") << fill("100", "1e308");
        QTest::newRow("seeded quantity below 0") << QByteArray(R"({"seeded_entry": {"qty": -5}})");
        QTest::newRow("seeded price of 1e308") << QByteArray(R"({"seeded_entry": {"price": 1e308}})");
        QTest::newRow("score trips below 0") << score(R"("round_trips": -5)");
        QTest::newRow("score bars below 0") << score(R"("played_bars": -5)");
        QTest::newRow("score fees of 1e308") << score(R"("total_fee": 1e308)");
        QTest::newRow("previous game's openings below 0") << QByteArray(R"({"prev": {"open_count": -5}})");
        // The minimal view has no allow_short, and a missing flag means long only. The same
        // quantity of -5 reads once allow_short is true.
        QTest::newRow("short in a long-only mode") << QByteArray(R"({"qty": -5, "sellable": 0})");
        QTest::newRow("short where no mode says") << QByteArray(R"({"qty": -5, "allow_short": false})");
        QTest::newRow("last close below 0") << QByteArray(R"({"last_close": -10})");
        // Zero is refused for a fill price, yet allowed for last_close, which
        // remainingAndLiquidation() reads as 0. The lower bound therefore differs from one price
        // to another.
        QTest::newRow("fill price of 0") << fill("100", "0");
        QTest::newRow("fill price below 0") << fill("100", "-10");
        QTest::newRow("take profit of 0") << QByteArray(R"({"take_profit": 0})");
        QTest::newRow("stop loss below 0") << QByteArray(R"({"stop_loss": -5})");
        QTest::newRow("take profit just past the bound") << QByteArray(R"({"take_profit": 1000000000000.5})");
        // The first bar is valid and the second holds the figures under test, so a check that
        // looked only at the head of the list would let these rows through.
        const auto bar = [](const char* list, const char* prices) {
            // Escaped, not raw: a raw string opening on a quote hides this class from moc.
            return QByteArray("{\"") + list + "\": [{\"i\": 0, \"o\": 10, \"h\": 11, \"l\": 9, \"c\": 10}, {\"i\": 1, " +
                   prices + "}]}";
        };
        QTest::newRow("bar high of 1e308") << bar("bars", R"("o": 10, "h": 1e308, "l": 9, "c": 10)");
        QTest::newRow("bar close just past the bound") << bar("bars", R"("o": 10, "h": 11, "l": 9, "c": 1000000000000.5)");
        QTest::newRow("bar open of 0") << bar("bars", R"("o": 0, "h": 11, "l": 9, "c": 10)");
        QTest::newRow("bar low of 0") << bar("bars", R"("o": 10, "h": 11, "l": 0, "c": 10)");
        QTest::newRow("bar close below 0") << bar("bars", R"("o": 10, "h": 11, "l": 9, "c": -10)");
        // The four prices are in a consistent order, with -5 as the highest and -12 as the lowest,
        // so what is left to refuse is their sign.
        QTest::newRow("bar high below 0") << bar("bars", R"("o": -10, "h": -5, "l": -12, "c": -10)");
        QTest::newRow("warm-up bar of 1e308") << bar("warmup", R"("o": 1e308, "h": 1e308, "l": 9, "c": 10)");
        QTest::newRow("warm-up bar low below 0") << bar("warmup", R"("o": 10, "h": 11, "l": -1, "c": 10)");
        QTest::newRow("warm-up bar close of 0") << bar("warmup", R"("o": 10, "h": 11, "l": 9, "c": 0)");
        // Lists longer than the session's own figures allow.
        QTest::newRow("more bars than the session has")
            << QByteArray(R"({"cursor": 1, "total_bars": 1, "bars": [{"i": 0, "o": 10, "h": 11, "l": 9, "c": 10},
                             {"i": 1, "o": 10, "h": 11, "l": 9, "c": 10}]})");
        // The length of the warm-up list is held against the session's own warmup_bars, here 1.
        // The warm-up rows above rely on the default of 250, which leaves room for their two bars.
        QTest::newRow("more warm-up bars than it shows")
            << QByteArray(R"({"warmup_bars": 1, "warmup": [{"i": -2, "o": 10, "h": 11, "l": 9, "c": 10},
                             {"i": -1, "o": 10, "h": 11, "l": 9, "c": 10}]})");
        // One fill more than the 4000 that figuresAtTheEdgesRead() accepts at the same cursor.
        // Cursor 3 stands for four bars, 0 to 3, with up to a thousand fills for each.
        QTest::newRow("more fills than the bars revealed hold") << fillsAt(3, 4001);
        QTest::newRow("200,000 fills four bars in") << fillsAt(3, 200000);
    }
    void figuresNoGameCanHoldAreRefused() {
        QFETCH(QByteArray, members);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, viewWith(members.constData()));
    }

    // No answer's text reads as infinite or not a number, but should such a figure come through, it
    // is refused like any other a game cannot hold.
    void nonFiniteFiguresAreRefused_data() {
        QTest::addColumn<QString>("record");  // "" for the view itself
        QTest::addColumn<QString>("key");
        QTest::newRow("cash") << ""
                              << "cash";
        QTest::newRow("equity") << ""
                                << "equity";
        QTest::newRow("last close") << ""
                                    << "last_close";
        QTest::newRow("leverage") << ""
                                  << "max_leverage";
        // This return has no 10^12 limit, as -1e300 reads in figuresAtTheEdgesRead(), but it must
        // still be finite.
        QTest::newRow("holding's return") << ""
                                          << "hold_return_pct";
        // Position and played bars are whole numbers in the view. Converting an infinity or a NaN
        // to an integer type is undefined in C++, so the refusal has to come before any
        // conversion.
        QTest::newRow("position") << ""
                                  << "qty";
        QTest::newRow("played bars") << ""
                                     << "played_bars";
        QTest::newRow("score return") << "score"
                                      << "return_pct";
        QTest::newRow("score win rate") << "score"
                                        << "win_rate";
        QTest::newRow("previous game's drawdown") << "prev"
                                                  << "max_drawdown_pct";
        QTest::newRow("seeded price") << "seeded_entry"
                                      << "price";
    }
    void nonFiniteFiguresAreRefused() {
        QFETCH(QString, record);
        QFETCH(QString, key);
        // NaN needs its own turn because every ordered comparison with it is false: a check
        // written as "refuse if below the minimum or above the maximum" would let it pass.
        for (const double value :
             {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::quiet_NaN()}) {
            // The value is put straight into the Json object, since JSON text has no way to write
            // these numbers. A fresh copy for each value keeps the three attempts apart.
            Json j = minimalView();
            if (record.isEmpty())
                j[toStd(key)] = value;
            else {
                Json nested{{"return_pct", 1}};  // what a score needs besides
                // Set after the base member, so that the row testing return_pct itself overwrites
                // the 1 with the bad value.
                nested[toStd(key)] = value;
                j[toStd(record)] = nested;
            }
            QVERIFY_THROWS_EXCEPTION(JsonReadError, SessionView::fromJson(j));
        }
    }

    // The edges of what a game can hold still read.
    void figuresAtTheEdgesRead() {
        // The counterpart to the refusals: each bound is inclusive, so 10^12 reads in either sign
        // where a sign is allowed. A lot size of 0 is also accepted, and the quantity methods have
        // to cope with it.
        const SessionView v =
            viewWith(R"({"cursor": 60, "total_bars": 60, "allow_short": true, "qty": -1000000000000, "sellable": 0,
            "cash": -1000000000000, "equity": 1000000000000, "max_buy_qty": 1000000000000, "lot_size": 0,
            "fills": [{"bar_index": 0, "side": "short", "qty": 1000000000000, "price": 1000000000000}]})");
        QCOMPARE(v.cursor, 60);
        QCOMPARE(v.remaining(), 0);
        QCOMPARE(v.qty, -1'000'000'000'000);
        QCOMPARE(v.cash, -1e12);
        QCOMPARE(v.equity, 1e12);
        QCOMPARE(v.fills.first().qty, 1'000'000'000'000);
        // A session of no bars is valid, and so is a cursor at 0.
        const SessionView start = viewWith(R"({"cursor": 0, "total_bars": 0, "hold_return_pct": -1e300})");
        QCOMPARE(start.cursor, 0);
        QCOMPARE(start.holdReturnPct, -1e300);
        const SessionView priced = viewWith(R"({"cursor": 1, "total_bars": 2, "warmup_bars": 1, "last_close": 0.001,
            "take_profit": 1000000000000, "stop_loss": 0.001, "minute_days": [true, false],
            "bars": [{"i": 0, "o": 0.001, "h": 1000000000000, "l": 0.001, "c": 0.001},
                     {"i": 1, "o": 10, "h": 11, "l": 9, "c": 10}],
            "warmup": [{"i": -1, "o": 1000000000000, "h": 1000000000000, "l": 1000000000000, "c": 1000000000000}]})");
        // Two bars in a session of two are fine, while the refusal rows reject two bars in a
        // session of one.
        QCOMPARE(priced.bars.size(), 2);
        QCOMPARE(priced.bars.first().high, 1e12);
        QCOMPARE(priced.warmup.size(), 1);
        QCOMPARE(priced.lastClose, 0.001);
        // Exactly a thousand fills on each of bars 0 to 3, the most this cursor allows.
        QCOMPARE(viewWith(fillsAt(3, 4000)).fills.size(), 4000);
        QCOMPARE(viewWith(R"({"allow_short": true, "qty": -5})").qty, -5);
    }

    // A cosmetic member of the wrong shape never fails a training step.
    void tolerantMembers_data() {
        // The three flags tell which optional record survives. A false one means that the record
        // was dropped while the rest of the view still read.
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<bool>("tier");
        QTest::addColumn<bool>("wallet");
        QTest::addColumn<bool>("strategy");
        QTest::newRow("tier with both sides") << QByteArray(R"({"tier_change": {"from": {"label": "A", "level": 1}, "to": {"label": "B", "level": 2}, "direction": "up"}})") << true << false << false;
        QTest::newRow("tier only from") << QByteArray(R"({"tier_change": {"from": {"label": "A"}}})") << false << false << false;
        QTest::newRow("tier null") << QByteArray(R"({"tier_change": null})") << false << false << false;
        QTest::newRow("tier text") << QByteArray(R"({"tier_change": "up"})") << false << false << false;
        // A side may lack its label or level, as the empty sides in tierChangeDirection() show,
        // but a mistyped one discards the whole tier change.
        QTest::newRow("tier label mistyped") << QByteArray(R"({"tier_change": {"from": {"label": 3}, "to": {"label": "B"}}})") << false << false << false;
        QTest::newRow("tier level mistyped") << QByteArray(R"({"tier_change": {"from": {"level": "2"}, "to": {}}})") << false << false << false;
        // A wallet change needs a numeric balance. Without one the record is dropped, and no
        // balance of 0 is made up.
        QTest::newRow("wallet without balance") << QByteArray(R"({"wallet_change": {"delta": 5}})") << false << false << false;
        QTest::newRow("wallet balance as text") << QByteArray(R"({"wallet_change": {"delta": 5, "balance": "9"}})") << false << false << false;
        QTest::newRow("wallet ok") << QByteArray(R"({"wallet_change": {"delta": 5.9, "balance": 120}})") << false << true << false;
        QTest::newRow("strategy as text") << QByteArray(R"({"strategy": "s"})") << false << false << false;
        QTest::newRow("strategy object") << QByteArray(R"({"strategy": {"id": "st"}})") << false << false << true;
        QTest::newRow("minute days not list") << QByteArray(R"({"minute_days": {"0": true}})") << false << false << false;
    }

    void tolerantMembers() {
        QFETCH(QByteArray, members);
        QFETCH(bool, tier);
        QFETCH(bool, wallet);
        QFETCH(bool, strategy);
        const SessionView v = viewWith(members.constData());
        QCOMPARE(v.tierChange.has_value(), tier);
        QCOMPARE(v.walletChange.has_value(), wallet);
        QCOMPARE(v.strategy.has_value(), strategy);
        // Holds for all rows: those without the member leave it unset, and the row that sends an
        // object in place of a list is ignored in the same way.
        QVERIFY(!v.minuteDays);
    }

    // The minute-day flags never fail the view: flags past the session's bars are cut off. A list
    // longer than the bars failed the whole view.
    void minuteDaysAreCutToTheBars_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QList<bool>>("days");
        QTest::newRow("as many as the bars")
            << QByteArray(R"({"cursor": 2, "total_bars": 2, "minute_days": [true, false]})") << QList<bool>{true, false};
        QTest::newRow("one more than the bars")
            << QByteArray(R"({"cursor": 2, "total_bars": 2, "minute_days": [true, false, true]})") << QList<bool>{true, false};
        // With no bars the flags are cut to an empty list, which is still a value. That differs
        // from a missing or misshapen member, which leaves the optional unset.
        QTest::newRow("flags for a session of no bars")
            << QByteArray(R"({"cursor": 0, "total_bars": 0, "minute_days": [true]})") << QList<bool>{};
    }
    void minuteDaysAreCutToTheBars() {
        QFETCH(QByteArray, members);
        QFETCH(QList<bool>, days);
        const SessionView v = viewWith(members.constData());
        // Must come before the comparison, because dereferencing an empty optional is undefined.
        // QVERIFY returns from the test when it fails.
        QVERIFY(v.minuteDays);
        QCOMPARE(*v.minuteDays, days);
    }

    void tierChangeDirection() {
        // The level of 2.9 checks that fractions are cut off, not rounded: it reads as 2.
        const auto up = TierChange::fromJson(js(R"({"from": {"label": "A", "level": 1}, "to": {"label": "B", "level": 2.9}, "direction": "up"})"));
        QVERIFY(up && up->up);
        QCOMPARE(up->to.level, 2);
        QVERIFY(!TierChange::fromJson(js(R"({"from": {}, "to": {}, "direction": "down"})"))->up);
        QVERIFY(!TierChange::fromJson(js(R"({"from": {}, "to": {}})"))->up);
        // Only the text "up" counts as a rise. A missing or mistyped direction reads as not up and
        // keeps the record, unlike a mistyped label or level.
        QVERIFY(!TierChange::fromJson(js(R"({"from": {}, "to": {}, "direction": 1})"))->up);
    }

    void nestedRecords() {
        const SessionView v = viewWith(R"({
            "minute_days": [true, 1, null, false],
            "new_achievements": [{"name": "首胜", "count": 3, "note": null, "real": 2.5}],
            "pattern_facts": {"vars": {"a": 1, "b": 2}, "labels": {"b": "量比", "a": 7}},
            "wallet_change": {"delta": 5.9, "balance": 120},
            "strategy": {"id": "st", "name": null},
            "seeded_entry": {"price": 10},
            "score": {"return_pct": 3, "beat_benchmark": true, "final_equity": null},
            "prev": {"note": "  ", "session_id": null},
            "extra_metric": {"key": "oi"},
            "bars": [{"i": 0, "o": 10, "h": 11, "l": 9, "c": 10.5}],
            "warmup": [{"i": -1, "o": 10, "h": 11, "l": 9, "c": 10}]})");
        // Only a JSON true sets a flag. The number 1 and null become false and keep their place,
        // so later flags stay lined up with their bars.
        QCOMPARE(*v.minuteDays, (QList<bool>{true, false, false, false}));
        const QMap<QString, QString> a = v.newAchievements.first();
        QCOMPARE(a["name"], QStringLiteral("首胜"));
        // Achievement members are all kept as text: 3 becomes "3", 2.5 becomes "2.5" and null
        // becomes an empty string.
        QCOMPARE(a["count"], QStringLiteral("3"));
        QCOMPARE(a["note"], QString());
        QCOMPARE(a["real"], QStringLiteral("2.5"));
        QCOMPARE(v.patternFacts->cond, QString());
        // Two facts come in and one is left: the label for "a" is the number 7, so that fact is
        // dropped, while "b" is stored under its label with the value 2.
        QCOMPARE(v.patternFacts->facts.size(), 1);
        QCOMPARE(v.patternFacts->facts[0], (std::pair<QString, double>("量比", 2.0)));
        // The delta of 5.9 is cut to 5, as tier levels are.
        QCOMPARE(v.walletChange->delta, 5);
        QCOMPARE(v.walletChange->balance, 120);
        QCOMPARE(v.strategy->id, QStringLiteral("st"));
        QCOMPARE(v.seededEntry->qty, 0);
        QCOMPARE(v.score->returnPct, 3.0);
        QVERIFY(v.score->beatBenchmark.value());
        // A note of spaces and a null session id both count as nothing, so the record exists but
        // has nothing to show.
        QVERIFY(!v.prev->hasAnything());
        QVERIFY(!v.extraMetric->additive());
        QCOMPARE(v.bars.size(), 1);
        QCOMPARE(v.warmup.first().index, -1);
    }

    void prevHasAnything_data() {
        QTest::addColumn<QByteArray>("prev");
        QTest::addColumn<bool>("any");
        QTest::newRow("empty") << QByteArray("{}") << false;
        // The note is trimmed before it counts, and played_bars does not count by itself, even at
        // 9.
        QTest::newRow("blank note") << QByteArray(R"({"note": " ", "played_bars": 9})") << false;
        QTest::newRow("note") << QByteArray(R"({"note": "x"})") << true;
        // Presence decides, not size: a return of 0 is a result worth showing, and so is an open
        // count of 0.
        QTest::newRow("zero return") << QByteArray(R"({"return_pct": 0})") << true;
        QTest::newRow("open count") << QByteArray(R"({"open_count": 0})") << true;
    }

    void prevHasAnything() {
        QFETCH(QByteArray, prev);
        QFETCH(bool, any);
        QCOMPARE(TrainPrev::fromJson(parseJson(prev)).hasAnything(), any);
    }

    // "qty" is what qtyFor() gives for the row's side, "closeQty" what closeQtyFor() gives for the
    // same share. The two differ when a small close is raised to a full lot. Lots are 100 unless a
    // row says otherwise.
    void quantities_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<bool>("buy");
        QTest::addColumn<double>("pct");
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<qint64>("closeQty");
        QTest::addColumn<bool>("roundedUp");
        // Half of 1250 is 625, cut down to 600. There is no position, so nothing can be closed.
        QTest::newRow("buy truncates to lots") << QByteArray(R"({"max_buy_qty": 1250})") << true << 0.5 << qint64(600) << qint64(0) << false;
        // Shares are held but none can be sold, so the close stays at 0. Rounding up must not
        // offer a lot that the session would not let go.
        QTest::newRow("bought today") << QByteArray(R"({"qty": 300, "sellable": 0})") << false << 0.5 << qint64(0) << qint64(0) << false;
        // A quarter of 300 is 75, less than one lot. qtyFor() cuts that to 0, while closeQtyFor()
        // raises it to 100 and closeRoundedUp() reports the change.
        QTest::newRow("rounds up to a lot") << QByteArray(R"({"qty": 300, "sellable": 300})") << false << 0.25 << qint64(0) << qint64(100) << true;
        // For a short, the size of the position is used, not sellable: half of 500 is 250, cut to
        // 200. The result is positive although the position is negative.
        QTest::newRow("short half") << QByteArray(R"({"allow_short": true, "qty": -500})") << false << 0.5 << qint64(200) << qint64(200) << false;
        // The whole position of 50 is smaller than a lot, so raising to 100 would buy back more
        // than is owed. The answer stays 0.
        QTest::newRow("short below a lot") << QByteArray(R"({"allow_short": true, "qty": -50})") << false << 1.0 << qint64(0) << qint64(0) << false;
        // A lot of 0 gives 0 throughout, where cutting to lots would otherwise divide by zero.
        QTest::newRow("lot of zero") << QByteArray(R"({"qty": 300, "sellable": 300, "lot_size": 0})") << false << 1.0 << qint64(0) << qint64(0) << false;
        QTest::newRow("whole position") << QByteArray(R"({"qty": 300, "sellable": 300})") << false << 1.0 << qint64(300) << qint64(300) << false;
    }

    void quantities() {
        QFETCH(QByteArray, members);
        QFETCH(bool, buy);
        QFETCH(double, pct);
        QFETCH(qint64, qty);
        QFETCH(qint64, closeQty);
        QFETCH(bool, roundedUp);
        const SessionView v = viewWith(members.constData());
        QCOMPARE(v.qtyFor(buy, pct), qty);
        QCOMPARE(v.closeQtyFor(pct), closeQty);
        QCOMPARE(v.closeRoundedUp(pct), roundedUp);
    }

    void results_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<double>("pnl");
        QTest::addColumn<double>("pnlPct");
        QTest::addColumn<double>("excess");
        // A start equity of 0 counts as not given, so the base is 800: 828 - 800 = 28, which is
        // 3.5%, and 3.5 - 5.0 leaves an excess of -1.5.
        QTest::newRow("base from initial cash") << QByteArray(R"({"start_equity": 0, "initial_cash": 800, "equity": 828, "hold_return_pct": 5.0})") << 28.0 << 3.5 << -1.5;
        // A positive start equity wins over initial cash: 570 - 600 = -30, or -5% of 600. The
        // holding's return is missing and counts as 0, so the excess equals the result.
        QTest::newRow("base from start equity") << QByteArray(R"({"start_equity": 600, "initial_cash": 800, "equity": 570})") << -30.0 << -5.0 << -5.0;
        // With no base the money result is still equity less 0, but the percentage is 0 because
        // there is nothing to divide by.
        QTest::newRow("no base") << QByteArray(R"({"initial_cash": 0, "equity": 10})") << 10.0 << 0.0 << 0.0;
    }

    void results() {
        QFETCH(QByteArray, members);
        QFETCH(double, pnl);
        QFETCH(double, pnlPct);
        QFETCH(double, excess);
        const SessionView v = viewWith(members.constData());
        QCOMPARE(v.pnl(), pnl);
        QCOMPARE(v.pnlPct(), pnlPct);
        QCOMPARE(v.excessPct(), excess);
    }

    void remainingAndLiquidation() {
        QCOMPARE(viewWith(R"({"cursor": 60, "total_bars": 60})").remaining(), 0);
        QCOMPARE(viewWith(R"({"cursor": 10, "total_bars": 60})").remaining(), 50);
        // A cursor past the end and a last close of 0 are a game's edge, not a broken answer.
        QCOMPARE(viewWith(R"({"cursor": 61, "total_bars": 60})").remaining(), 0);
        // The distance is measured as a share of the last close, so a close of 0 gives no value,
        // just as a missing price on either side does.
        QVERIFY(!viewWith(R"({"liquidation_price": 9, "last_close": 0})").liquidationDistance());
        QVERIFY(!viewWith(R"({"liquidation_price": 9})").liquidationDistance());
        QVERIFY(!viewWith(R"({"last_close": 10})").liquidationDistance());
        // The gap is taken without its sign: |9 - 10| / 10 = 0.1 below the price, and |12 - 10| /
        // 10 = 0.2 above it.
        QCOMPARE(*viewWith(R"({"liquidation_price": 9, "last_close": 10})").liquidationDistance(), 0.1);
        QCOMPARE(*viewWith(R"({"liquidation_price": 12, "last_close": 10})").liquidationDistance(), 0.2);
        // |25 - 10| / 10 would be 1.5, so the result is capped at 1.0.
        QCOMPARE(*viewWith(R"({"liquidation_price": 25, "last_close": 10})").liquidationDistance(), 1.0);
        QVERIFY(viewWith(R"({"pattern": "p"})").patternCanBacktest());
        QVERIFY(!viewWith(R"({"pattern": "p", "pattern_side": "exit"})").patternCanBacktest());
        // Only the side "exit" rules a pattern out. An unknown side, like a missing one, leaves it
        // available as long as there is a pattern.
        QVERIFY(viewWith(R"({"pattern": "p", "pattern_side": "sideways"})").patternCanBacktest());
        QVERIFY(!viewWith("{}").patternCanBacktest());
    }

    void fillLabels_data() {
        QTest::addColumn<QByteArray>("fill");
        QTest::addColumn<bool>("buySide");
        QTest::addColumn<bool>("autoFill");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("side");
        // When no kind is given, the forced flag decides: the fill gets the same mark and label as
        // a liquidation and counts as automatic.
        QTest::newRow("forced without kind") << QByteArray(R"({"side": "sell", "forced": true})") << false << true << "强" << "强平";
        QTest::newRow("manual buy") << QByteArray(R"({"side": "buy"})") << true << false << "B" << "买入";
        // A cover buys shares back, so it shares the buy mark while keeping a label of its own.
        QTest::newRow("cover is buy side") << QByteArray(R"({"side": "cover"})") << true << false << "B" << "平空";
        QTest::newRow("short") << QByteArray(R"({"side": "short", "kind": "manual"})") << false << false << "S" << "做空";
        QTest::newRow("stop") << QByteArray(R"({"side": "sell", "kind": "stop"})") << false << true << "损" << "止损";
        QTest::newRow("take") << QByteArray(R"({"side": "sell", "kind": "take"})") << false << true << "盈" << "止盈";
        // The kind decides the labels, the side decides isBuySide(): this fill is on the buy side
        // yet does not get the B mark.
        QTest::newRow("liquidation") << QByteArray(R"({"side": "cover", "kind": "liq"})") << true << true << "强" << "强平";
        // A seeded fill has its own labels but is not automatic, even with the forced flag set.
        QTest::newRow("seeded") << QByteArray(R"({"side": "buy", "kind": "seeded", "forced": true})") << true << false << "接" << "接手";
        // An unknown side shows its raw word as the label and is treated as not a buy, hence the S
        // mark.
        QTest::newRow("unknown side") << QByteArray(R"({"side": "swap"})") << false << false << "S" << "swap";
        // A kind that is present, even an unknown one, switches the forced flag off. Only a fill
        // without a kind falls back to it.
        QTest::newRow("unknown kind counts as manual")
            << QByteArray(R"({"side": "buy", "kind": "margin_call", "forced": true})") << true << false << "B" << "买入";
        QTest::newRow("manual kind wins over the forced flag")
            << QByteArray(R"({"side": "sell", "kind": "manual", "forced": true})") << false << false << "S" << "卖出";
        QTest::newRow("side in capitals is unknown") << QByteArray(R"({"side": "BUY"})") << false << false << "S" << "BUY";
    }

    void fillLabels() {
        QFETCH(QByteArray, fill);
        QFETCH(bool, buySide);
        QFETCH(bool, autoFill);
        QFETCH(QString, mark);
        QFETCH(QString, side);
        Json j = parseJson(fill);
        // These members are added here so that the rows need to state only what affects the
        // labels. A fill without a price, for one, would not read.
        j["bar_index"] = 1;
        j["qty"] = 100;
        j["price"] = 10.5;
        const TrainFill f = TrainFill::fromJson(j);
        QCOMPARE(f.isBuySide(), buySide);
        QCOMPARE(f.isAuto(), autoFill);
        QCOMPARE(f.markLabel(), mark);
        QCOMPARE(f.sideLabel(), side);
    }
};

// Runs the tests on a core application, so no display is needed. The .moc file is included below
// because a class with Q_OBJECT declared in a .cpp needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TrainingSessionViewTest)
#include "test_training_session_view.moc"
