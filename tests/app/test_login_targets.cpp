// What the login page makes of its "from" parameter.

#include "core/router/locations.h"
#include "features/auth/ui/login_targets.h"

#include <QtTest>

using namespace vl;

// One table drives the checks on five functions: each row holds a "from" value and what they must
// make of it, so a new case needs only a new row.
class LoginTargetsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds this table by the _data suffix and runs targets() once per row. The values in
    // a row must follow the order and types of the columns.
    void targets_data() {
        QTest::addColumn<QString>("from");  // "<none>" for absent
        QTest::addColumn<bool>("safe");
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<QString>("lineStart");  // "" for no line
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("skip");
        // From here to the malformed row the value is refused, and both targets fall back: "/" for
        // going back, "/practice" for skipping.
        QTest::newRow("absent") << "<none>" << false << false << "" << "/" << "/practice";
        QTest::newRow("empty") << "" << false << false << "" << "/" << "/practice";
        QTest::newRow("relative") << "history" << false << false << "" << "/" << "/practice";
        // Begins with a slash like a path of the app, but URL rules read what follows "//" as a
        // host, so testing the first character alone is not enough.
        QTest::newRow("two slashes") << "//evil.example/x" << false << false << "" << "/" << "/practice";
        QTest::newRow("scheme") << "https://evil.example/" << false << false << "" << "/" << "/practice";
        // "%zz" is no valid percent escape, as z is not a hexadecimal digit.
        QTest::newRow("malformed") << "/learn/%zz" << false << false << "" << "/" << "/practice";
        // From here to the profile row the location is accepted but not public: a line is shown,
        // and both targets still fall back.
        QTest::newRow("history") << "/history" << true << false << "训练记录要跟着账号走" << "/" << "/practice";
        QTest::newRow("review with query") << "/review?session=abc" << true << false << "这一局的复盘" << "/"
                                           << "/practice";
        QTest::newRow("saved run") << "/backtest/runs/7" << true << false << "这条报告存在你的账号下" << "/"
                                   << "/practice";
        QTest::newRow("strategy detail") << "/strategy/12" << true << false << "这个战法存在你的账号下" << "/" << "/practice";
        QTest::newRow("wallet query") << "/wallet?x=1" << true << false << "爆竹挂在账号下" << "/" << "/practice";
        QTest::newRow("profile") << "/profile" << true << false << "训练画像" << "/" << "/practice";
        // For a public page both targets are the page itself, with its query kept as in the next
        // row, and there is no line.
        QTest::newRow("lesson") << "/learn/abc" << true << true << "" << "/learn/abc" << "/learn/abc";
        QTest::newRow("picker") << "/practice?open=strategy-picker" << true << true << ""
                                << "/practice?open=strategy-picker" << "/practice?open=strategy-picker";
        // Accepted as a location, yet not a target to return to, which would only show the login
        // page again.
        QTest::newRow("login itself") << "/login" << true << false << "" << "/" << "/practice";
        QTest::newRow("unknown page") << "/nowhere" << true << false << "" << "/" << "/practice";
    }
    void targets() {
        QFETCH(QString, from);
        QFETCH(bool, safe);
        QFETCH(bool, isPublic);
        QFETCH(QString, lineStart);
        QFETCH(QString, back);
        QFETCH(QString, skip);
        // The column holds plain strings, so a marker stands for nullopt and keeps "absent" and
        // "empty" as separate cases.
        const std::optional<QString> value = from == "<none>" ? std::nullopt : std::optional<QString>(from);
        QCOMPARE(loginFromLocation(value).has_value(), safe);
        // Only an accepted value can be dereferenced, and it must come back unchanged.
        if (safe) QCOMPARE(*loginFromLocation(value), from);
        QCOMPARE(loginFromKind(value) == LoginFromKind::publicPage, isPublic);
        const std::optional<QString> line = loginFromLine(value);
        QCOMPARE(line.has_value(), !lineStart.isEmpty());
        // Comparing just the beginning leaves the rest of the sentence free to change; a failure
        // prints the whole line.
        if (line) QVERIFY2(line->startsWith(lineStart), qPrintable(*line));
        QCOMPARE(loginBackTarget(value), back);
        QCOMPARE(loginSkipTarget(value), skip);
    }
};

QTEST_GUILESS_MAIN(LoginTargetsTest)
#include "test_login_targets.moc"
