// The router's pure parts: locations and their encoding, route matching, titles, guards, the
// sign-in redirect, the location builders and the page stack.

#include "core/router/auth_guard.h"
#include "core/router/locations.h"
#include "core/router/route_table.h"
#include "core/router/vl_location.h"
#include "core/router/vl_router.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vl;

namespace {

// Builds the expected value for lookups that may find nothing. A null pointer gives nullopt while
// "" gives an empty string that is present, so a missing parameter and an empty one stay
// different.
std::optional<QString> opt(const char* text) {
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// Compares queries as encoded text, so the order of the parameters and their escaping are checked
// along with the values.
QString queryText(const VlQuery& query) {
    return encodeQuery(query);
}

}  // namespace

// Feeds tables of locations to the router's free functions, then drives VlRouter objects of its
// own through pushes, replacements, pops and redirects. The tests build on each other's subject:
// the encoders make text fit for a location, parsing and matching take it apart again, and the
// guard's redirect joins both when it packs a whole location into "from" and later unpacks it. No
// test shares state with another; where a redirect depends on the sign-in status, the status is a
// local variable that the test changes by hand before it calls refresh().
class RouterTest : public QObject {
    Q_OBJECT

private slots:
    void encoders_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("segment");
        QTest::newRow("plain") << "abc-1_2.3~" << "abc-1_2.3~" << "abc-1_2.3~" << "abc-1_2.3~";
        QTest::newRow("location") << "/review?session=abc" << "%2Freview%3Fsession%3Dabc"
                                  << "%2Freview%3Fsession%3Dabc" << "%2Freview%3Fsession%3Dabc";
        // The space is where the encoders part ways: a query writes it as "+", a component and a
        // path segment as "%20". A real plus sign therefore has to become "%2B", as the next row
        // shows, or it would be read back as a space.
        QTest::newRow("space") << "a b" << "a+b" << "a%20b" << "a%20b";
        QTest::newRow("separators") << "a&b=c#d+e" << "a%26b%3Dc%23d%2Be" << "a%26b%3Dc%23d%2Be"
                                    << "a%26b%3Dc%23d%2Be";
        QTest::newRow("marks") << "(x)!*'" << "%28x%29%21%2A%27" << "(x)!*'" << "%28x%29%21%2A%27";
        QTest::newRow("utf8") << "战法" << "%E6%88%98%E6%B3%95" << "%E6%88%98%E6%B3%95" << "%E6%88%98%E6%B3%95";
        // Only the segment encoder escapes dots, and only when they are the whole text; the dot
        // inside "abc-1_2.3~" stays as it is. A bare "." or ".." in a path would read as a step
        // within it and not as a name.
        QTest::newRow("dot") << "." << "." << "." << "%2E";
        QTest::newRow("dotdot") << ".." << ".." << ".." << "%2E%2E";
    }
    void encoders() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, component);
        QFETCH(QString, segment);
        QCOMPARE(encodeQueryComponent(text), query);
        QCOMPARE(encodeUriComponent(text), component);
        QCOMPARE(encodePathSegment(text), segment);
        // The second argument makes the decoder read "+" as a space, which matches the query
        // encoder. The component encoder writes no "+" for a space, so its text is decoded without
        // it.
        QCOMPARE(percentDecode(encodeQueryComponent(text), true), std::optional<QString>(text));
        QCOMPARE(percentDecode(encodeUriComponent(text)), std::optional<QString>(text));
    }

    void percentDecodeRejectsMalformed_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("truncated") << "/a%2";
        QTest::newRow("not hex") << "/a%zz";
        QTest::newRow("bare percent") << "%";
        // Both escapes are proper hex, but the bytes FF and FE never occur in UTF-8, so the
        // failure comes only after the bytes are put together.
        QTest::newRow("bad utf8") << "%FF%FE";
    }
    void percentDecodeRejectsMalformed() {
        QFETCH(QString, text);
        QCOMPARE(percentDecode(text), std::nullopt);
    }

    void parseLocation() {
        const VlLocation location =
            VlLocation::parse(QStringLiteral("/training?mode=x&pat=a+b&from=%2Fhistory&flag&bad=%zz#top"));
        QCOMPARE(location.path, QStringLiteral("/training"));
        // The fragment "#top" belongs to no value, a name without "=" gets an empty value, and
        // "%zz", which can't be decoded, is kept as written instead of costing the pair or the
        // whole location.
        const VlQuery expected = {{"mode", "x"}, {"pat", "a b"}, {"from", "/history"}, {"flag", ""}, {"bad", "%zz"}};
        QCOMPARE(location.query, expected);
        QCOMPARE(VlLocation::parse(QString()).path, QStringLiteral("/"));
        QCOMPARE(VlLocation::parse(QStringLiteral("?a=1")).param("a"), opt("1"));
    }

    void routeOf_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");  // empty: no match
        QTest::addColumn<QString>("param");    // the one path parameter, if any
        QTest::newRow("home") << "/" << "/" << "";
        QTest::newRow("empty") << "" << "/" << "";
        QTest::newRow("lesson") << "/learn/abc" << "/learn/:key" << "abc";
        // "/learn/:key" would fit this path too, with "review" as the key. The fixed pattern has
        // to win, and the empty param column also checks that no parameter was captured.
        QTest::newRow("review beats :key") << "/learn/review" << "/learn/review" << "";
        QTest::newRow("trailing slash") << "/learn/" << "/learn" << "";
        QTest::newRow("strategy slash") << "/strategy/" << "/strategy" << "";
        QTest::newRow("strategy id") << "/strategy/s1" << "/strategy/:id" << "s1";
        // The path is split into segments before they are decoded. Decoded first, this would be
        // /strategy/a/b, one segment too many for the pattern.
        QTest::newRow("encoded id") << "/strategy/a%2Fb" << "/strategy/:id" << "a/b";
        QTest::newRow("saved run") << "/backtest/runs/7" << "/backtest/runs/:id" << "7";
        QTest::newRow("runs") << "/backtest/runs" << "/backtest/runs" << "";
        QTest::newRow("too deep") << "/learn/a/b" << "" << "";
        QTest::newRow("unknown") << "/nope" << "" << "";
        QTest::newRow("case matters") << "/History" << "" << "";
    }
    void routeOf() {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QFETCH(QString, param);
        const std::optional<VlRouteMatch> match = vlMatchRoute(path);
        // No match is turned into an empty string so that it can be compared with the empty
        // pattern of the table; the next line checks on the match itself that the two agree.
        QCOMPARE(vlRouteOf(path).value_or(QString()), pattern);
        QCOMPARE(match.has_value(), !pattern.isEmpty());
        if (match && !param.isEmpty()) QCOMPARE(match->params.first(), param);
        if (match && param.isEmpty()) QVERIFY(match->params.isEmpty());
    }

    void everyRouteIsTitled() {
        // A fixed count, so adding or removing a route means changing this number as well.
        QCOMPARE(vlRoutePatterns().size(), 18);
        for (const QString& pattern : vlRoutePatterns()) {
            QVERIFY2(vlTitleOf(pattern).has_value(), qPrintable(pattern));
            // Fills the parameters with sample values and expects the same pattern back, so a
            // route hidden behind another one fails here: if "/learn/:key" took "/learn/review",
            // the result would be the wrong pattern. Only :key and :id are filled in, so a
            // parameter with a new name needs a replacement of its own.
            QCOMPARE(vlRouteOf(QString(pattern).replace(":key", "k").replace(":id", "i")), pattern);
        }
    }

    void pageTitle_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        QTest::newRow("home") << "/" << "我的训练 · Vorlane";
        QTest::newRow("lesson") << "/learn/abc" << "课程详情 · Vorlane";
        QTest::newRow("review book") << "/learn/review" << "错题本 · Vorlane";
        QTest::newRow("query ignored") << "/training?mode=x" << "训练 · Vorlane";
        QTest::newRow("saved run") << "/backtest/runs/7?x=1" << "已保存的报告 · Vorlane";
        QTest::newRow("unknown") << "/nowhere" << "页面不存在 · Vorlane";
    }
    void pageTitle() {
        QFETCH(QString, location);
        QFETCH(QString, title);
        QCOMPARE(vlPageTitle(location), title);
    }

    void requiresLogin_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("guarded");
        // The guard covers what lies below a path, as in /strategy/x/y, and a trailing slash makes
        // no difference. It can't go by the first segment alone: /backtest/runs is guarded while
        // /backtest, in the open list below, is not.
        for (const char* p : {"/history", "/wallet", "/profile", "/stats", "/strategy", "/review",
                              "/backtest/runs", "/backtest/runs/7", "/strategy/s1", "/strategy/x/y", "/history/"})
            QTest::newRow(p) << QString::fromUtf8(p) << true;
        for (const char* p : {"/", "/login", "/learn", "/learn/abc", "/learn/review", "/practice", "/download",
                              "/backtest", "/training", "/nowhere"})
            QTest::newRow(p) << QString::fromUtf8(p) << false;
    }
    void requiresLogin() {
        QFETCH(QString, path);
        QFETCH(bool, guarded);
        QCOMPARE(vlRequiresLogin(path), guarded);
    }

    void safeReturnTarget_data() {
        QTest::addColumn<QString>("from");  // "<none>" for absent
        QTest::addColumn<QString>("target");
        QTest::newRow("absent") << "<none>" << "/";
        QTest::newRow("empty") << "" << "/";
        QTest::newRow("plain") << "/history" << "/history";
        QTest::newRow("with query") << "/review?session=abc" << "/review?session=abc";
        // The target is decoded before it is judged, so a value that was encoded twice still leads
        // back to its page.
        QTest::newRow("decoded once more") << "%2Freview%3Fsession%3Dabc" << "/review?session=abc";
        QTest::newRow("two slashes") << "//evil.example/x" << "/";
        // Shows why the check has to follow the decoding: as written the text starts with "%", and
        // only the decoded form shows the two slashes, after which a URL names a host and not a
        // path.
        QTest::newRow("encoded two slashes") << "%2F%2Fevil.example" << "/";
        QTest::newRow("scheme") << "https://evil.example/" << "/";
        QTest::newRow("javascript") << "javascript:alert(1)" << "/";
        QTest::newRow("relative") << "history" << "/";
        QTest::newRow("malformed escape") << "/a%zz" << "/";
        QTest::newRow("truncated escape") << "/a%4" << "/";
    }
    void safeReturnTarget() {
        QFETCH(QString, from);
        const std::optional<QString> value = from == "<none>" ? std::nullopt : std::optional<QString>(from);
        QFETCH(QString, target);
        QCOMPARE(vlSafeReturnTarget(value), target);
    }

    void authRedirect_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("target");  // empty: stay
        const int unknown = int(VlGateStatus::unknown);
        const int in = int(VlGateStatus::signedIn);
        const int out = int(VlGateStatus::signedOut);
        // While the status is unknown nothing redirects, neither a guarded page nor the login
        // page; the decision waits until the status is settled.
        QTest::newRow("unknown guarded") << unknown << "/history" << "";
        QTest::newRow("unknown login") << unknown << "/login?from=%2Fhistory" << "";
        // The whole location goes into "from" as one encoded value. Its own "?" and "=" are
        // escaped, so the session stays part of the target and does not become a parameter of the
        // login page.
        QTest::newRow("out guarded") << out << "/review?session=abc" << "/login?from=%2Freview%3Fsession%3Dabc";
        QTest::newRow("out saved run") << out << "/backtest/runs/7" << "/login?from=%2Fbacktest%2Fruns%2F7";
        QTest::newRow("out open") << out << "/training?mode=x" << "";
        QTest::newRow("out login") << out << "/login?from=%2Fhistory" << "";
        QTest::newRow("in guarded") << in << "/history" << "";
        QTest::newRow("in login back") << in << "/login?from=%2Freview%3Fsession%3Dabc" << "/review?session=abc";
        QTest::newRow("in login no from") << in << "/login" << "/";
        // The return target goes through the same check as in safeReturnTarget: "from" decodes to
        // an address with a scheme, so the redirect leads home.
        QTest::newRow("in login unsafe") << in << "/login?from=https%3A%2F%2Fevil.example" << "/";
    }
    void authRedirect() {
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(QString, target);
        QCOMPARE(vlAuthRedirect(VlGateStatus(status), location).value_or(QString()), target);
    }

    // What a page of another identity may open of a location: nothing that names the identity
    // before's own things, the login's return target included.
    void withoutIdentityArguments_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("kept");
        // An id in the path can't simply be cut out as a query parameter can, so the location
        // falls back to the list that the page belongs to.
        QTest::newRow("a strategy") << "/strategy/s-1" << "/strategy";
        QTest::newRow("a saved report") << "/backtest/runs/7" << "/backtest/runs";
        // Only the job goes; the pattern names nothing of the user's own and stays.
        QTest::newRow("a followed job") << "/backtest?pattern=hammer&job=j-1" << "/backtest?pattern=hammer";
        QTest::newRow("a game's strategy and session")
            << "/training?strategy=s-1&lesson=l1&session=g-1&mode=blind_a" << "/training?lesson=l1&mode=blind_a";
        QTest::newRow("a reviewed game") << "/review?session=abc" << "/review";
        // The rule also applies inside "from": the target decodes to /strategy/s-1, is reduced to
        // /strategy and is encoded again.
        QTest::newRow("the login's return to a strategy") << "/login?from=%2Fstrategy%2Fs-1" << "/login?from=%2Fstrategy";
        QTest::newRow("the login's return to a job") << "/login?from=%2Fbacktest%3Fjob%3Dj-1" << "/login?from=%2Fbacktest";
        QTest::newRow("a lesson") << "/learn/candle?x=1" << "/learn/candle?x=1";
        QTest::newRow("a list") << "/practice" << "/practice";
    }
    void withoutIdentityArguments() {
        QFETCH(QString, location);
        QFETCH(QString, kept);
        QCOMPARE(vlWithoutIdentityArguments(location), kept);
    }

    void trainingQuery_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("query");
        // The order is the builder's own and not that of the JSON, where period comes first and
        // session_id third. Some keys change their names on the way: session_id becomes session,
        // pattern becomes pat and hold_pnl becomes hpnl.
        QTest::newRow("order and renames")
            << R"({"period":"week","mode":"blind_a","session_id":42,"pattern":"p","hold_pnl":"loss"})"
            << "session=42&mode=blind_a&pat=p&hpnl=loss&period=week";
        QTest::newRow("flags true") << R"({"hold":true,"new":"1","daily":true})" << "hold=1&new=1&daily=1";
        // A flag that is off is left out and not written as 0. The number 1 does not switch a flag
        // on either; in these rows only true and the text "1" do.
        QTest::newRow("flags false") << R"({"hold":false,"new":"0","daily":1})" << "";
        QTest::newRow("nulls and extras") << R"({"mode":null,"year_from":2001,"goal":"g"})" << "goal=g";
        // Fields that are not flags are written as text, whatever their JSON type: 2.0 keeps its
        // decimal and true becomes "true", where a flag would give 1.
        QTest::newRow("text forms") << R"({"setup":2.0,"strategy":1.5,"lesson":true})"
                                    << "setup=2.0&strategy=1.5&lesson=true";
        QTest::newRow("encoded") << R"({"goal":"a&b c","sub":"战"})" << "goal=a%26b+c&sub=%E6%88%98";
        QTest::newRow("not an object") << "[1,2]" << "";
    }
    void trainingQuery() {
        QFETCH(QString, action);
        QFETCH(QString, query);
        // The test function has the same name and hides the one under test inside this class, so
        // the call needs the vl:: prefix.
        QCOMPARE(queryText(vl::trainingQuery(Json::parse(action.toStdString()))), query);
    }

    void builders_data() {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("login for") << loginLocationFor("/practice?open=strategy-picker")
                                   << "/login?from=%2Fpractice%3Fopen%3Dstrategy-picker";
        QTest::newRow("login for space") << loginLocationFor("/a b") << "/login?from=%2Fa+b";
        QTest::newRow("backtest job") << backtestJobLocation("j 1&x") << "/backtest?job=j+1%26x";
        QTest::newRow("strategy") << strategyDetailLocation("s1") << "/strategy/s1";
        // The slash and the question mark are escaped, so the id stays a single segment; left
        // alone, "a/b?c" would add a segment and start a query.
        QTest::newRow("strategy slash") << strategyDetailLocation("a/b?c") << "/strategy/a%2Fb%3Fc";
        QTest::newRow("strategy dotdot") << strategyDetailLocation("..") << "/strategy/%2E%2E";
        QTest::newRow("saved run") << VlRoute::savedRun("7") << "/backtest/runs/7";
        QTest::newRow("saved run dot") << VlRoute::savedRun(".") << "/backtest/runs/%2E";
        QTest::newRow("backtest query") << locationOf("/backtest", backtestQuery("锤子线")) << "/backtest?pattern=%E9%94%A4%E5%AD%90%E7%BA%BF";
        QTest::newRow("review query") << locationOf("/review", reviewQuery("a#b")) << "/review?session=a%23b";
    }
    void builders() {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // A built location reaches the page with the value it was given.
    void builtLocationsRoundTrip() {
        // Holds the characters that have a meaning in a location: "/" ends a segment, "?" starts
        // the query, "#" the fragment and "%" an escape, and the space is written differently in a
        // path and in a query. The id comes back whole only if it is encoded and decoded equally
        // often.
        const QString id = QStringLiteral("a/b?c#d %");
        const std::optional<VlRouteMatch> match = vlMatchRoute(VlLocation::parse(strategyDetailLocation(id)).path);
        QVERIFY(match);
        QCOMPARE(match->params.value("id"), id);
        QCOMPARE(VlLocation::parse(backtestJobLocation(id)).param("job"), std::optional<QString>(id));
        // Without escaping, the "&" would end the value and "from" would come back as
        // "/review?session=a".
        QCOMPARE(VlLocation::parse(loginLocationFor("/review?session=a&b")).param("from"), opt("/review?session=a&b"));
    }

    void stackOperations() {
        VlRouter router;
        QSignalSpy changed(&router, &VlRouter::changed);
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));
        QVERIFY(!router.canPop());
        // The last page can't be popped: the call returns false, leaves the stack alone and, as
        // the count below shows, emits no signal.
        QVERIFY(!router.pop());

        router.push("/learn/abc");
        QCOMPARE(router.current().pattern(), QStringLiteral("/learn/:key"));
        QCOMPARE(router.current().pathParam("key"), QStringLiteral("abc"));
        QVERIFY(router.canPop());
        const quint64 lessonId = router.current().id;

        router.replace("/training?mode=x");
        QCOMPARE(router.stack().size(), 2);
        // A replaced page gets a new id although it takes the same place in the stack, so the id
        // tells one visit from another where the position could not.
        QVERIFY(router.current().id != lessonId);
        QCOMPARE(router.current().queryParam("mode"), opt("x"));

        QVERIFY(router.pop());
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));

        router.push("/practice");
        router.go("/history");
        QCOMPARE(router.stack().size(), 1);
        QVERIFY(!router.canPop());
        // One signal for each change: push, replace, pop, push and go. The refused pop at the
        // start adds none.
        QCOMPARE(changed.count(), 5);

        // A location without a route still becomes the current one and keeps its text; only
        // found() tells it apart.
        router.go("/no/such/page");
        QVERIFY(!router.current().found());
        QCOMPARE(router.currentLocation(), QStringLiteral("/no/such/page"));
    }

    void redirectLimit_data() {
        QTest::addColumn<int>("chain");  // redirects that follow each other
        QTest::addColumn<bool>("found");
        // With a chain of 5, /r/0 leads through /r/1, /r/2, /r/3 and /r/4 to /practice, which is
        // five redirects and still allowed. The sixth is one too many.
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
    }
    void redirectLimit() {
        QFETCH(int, chain);
        VlRouter router;
        // "/r/N" redirects to "/r/N+1" until N reaches the chain length, which lands on "/practice".
        router.setRedirect([chain](const QString& location) -> std::optional<QString> {
            if (!location.startsWith("/r/")) return std::nullopt;
            const int n = location.mid(3).toInt();
            return n + 1 < chain ? QStringLiteral("/r/%1").arg(n + 1) : QStringLiteral("/practice");
        });
        router.go("/r/0");
        QFETCH(bool, found);
        QCOMPARE(router.current().found(), found);
        QCOMPARE(router.current().redirectLimitHit, !router.current().found());
        // When the limit is hit, the router keeps the location it was first asked for and not the
        // one where the chain was cut off.
        QCOMPARE(router.currentLocation(), router.current().found() ? QStringLiteral("/practice") : QStringLiteral("/r/0"));
    }

    // Signing out on a guarded page leads to the login page with "from"; signing in there leads back.
    void refreshFollowsSignIn() {
        // Declared before the router because the redirect holds a reference to it and has to be
        // able to read it for as long as the router lives.
        VlGateStatus status = VlGateStatus::unknown;
        VlRouter router("/review?session=abc");
        router.setRedirect([&status](const QString& location) { return vlAuthRedirect(status, location); });
        QCOMPARE(router.currentLocation(), QStringLiteral("/review?session=abc"));

        status = VlGateStatus::signedOut;
        // The router can't see that the variable has changed; refresh() runs the redirect again
        // for the current location.
        router.refresh();
        QCOMPARE(router.currentLocation(), QStringLiteral("/login?from=%2Freview%3Fsession%3Dabc"));
        QCOMPARE(router.current().pattern(), QStringLiteral("/login"));

        QSignalSpy changed(&router, &VlRouter::changed);
        router.refresh();  // nothing changed
        QCOMPARE(changed.count(), 0);

        status = VlGateStatus::signedIn;
        router.refresh();
        QCOMPARE(router.currentLocation(), QStringLiteral("/review?session=abc"));
        QCOMPARE(router.current().queryParam("session"), opt("abc"));

        // The redirect also applies to a push: for someone signed in, the login page without
        // "from" leads to "/".
        router.push("/login");
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));
    }
};

// Runs with a QCoreApplication only, which is enough while no test here creates a widget; one that
// did would need QTEST_MAIN.
QTEST_GUILESS_MAIN(RouterTest)
#include "test_router.moc"
