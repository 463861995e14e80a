// Every write of the app, each tried the three ways its answer can go wrong while the trainee has
// gone elsewhere: the answer comes late, the write fails, the answer is lost after the server made
// the write (a gateway's 504). The trainee stays where they went; the words name the action and its
// object and are true (a lost answer is read back first; a failing server's own detail is never
// shown); and what they wrote goes again with 重试.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/json/json_reader.h"
#include "core/state/providers.h"
#include "design/feedback/vl_snackbar.h"
#include "e2e/app_driver.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace vl;

namespace {

// Runs a table of writes against a stub server, once for each way an answer can go wrong. A row
// names a write and a way; the test looks the write up, arms the stub, holds the answer, makes the
// write through the page, goes to the home page and only then releases the answer. What the
// snackbar says is compared with the words the table gives for that way, and a failed write may be
// retried from the bar. The app and the stub's state last through the whole run, so the ways use
// objects or answers of their own, and the order of the table matters.
enum class Way { late, fails, lost };

}  // namespace

// QTest::addColumn and QFETCH carry the value in a meta-type, so the enum has to be declared as
// one, outside any namespace, before the data function uses it.
Q_DECLARE_METATYPE(Way)

class ResultsTable : public test::AppDriver {
    Q_OBJECT

public:
    // One write: where it is sent, how the trainee makes it (the `way`'s own object, so the ways do
    // not meet on the server's state), and its words.
    struct Write {
        // Also limits the armed failure or loss to this verb, and picks the matching requests out
        // of the stub's log.
        QString method;
        std::function<QString(Way)> path;
        // Runs on the test object. A QVERIFY inside it leaves only the function itself, so the
        // caller must look for a failure afterwards.
        std::function<void(ResultsTable&, Way)> press;
        std::function<QString(Way)> done;    // told once made; empty: made without a word away
        // Used for the way fails alone; a lost answer is expected to end in the words of done.
        std::function<QString(Way)> failed;  // told when the server did not make it
        // What the trainee wrote, as the request of 重试 must carry it; none when nothing was typed.
        std::function<QString(const test::StubRequest&)> typed = {};
        // The text expected from typed. The two are set together: typed alone would lead to a call
        // of an empty std::function, which throws.
        std::function<QString(Way)> wrote = {};
        // The last member, so rows that turn it off must fill typed and wrote with {} to reach it.
        bool retried = true;  // a failure is offered again; not where nothing was written
    };

private:
    QString path() const { return router().current().parsed.path; }
    // Looks at the bar on show at this moment and does not wait, so callers first wait for the
    // words that bring the action. Returns false when there is no bar or no visible button with
    // that label.
    bool pressBarAction(const QString& label) {
        QWidget* bar = snackbars()->currentBar();
        if (!bar) return false;
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
            if (button->text() == label && button->isVisible()) {
                button->click();
                return true;
            }
        return false;
    }
    void typeInto(const QString& key, const QString& text) {
        auto* field = window()->findChild<QLineEdit*>(key);
        QVERIFY(field);
        field->selectAll();
        field->insert(text);  // typed text; key clicks carry only ASCII
    }
    void confirmWith(const QString& press, const QString& ok) {
        click(press);
        click(ok);
    }

    // Follows the order of the enum: late is 0, fails 1, lost 2. Reordering the enum changes which
    // game, note and quiz answer each way uses.
    static int index(Way way) { return static_cast<int>(way); }
    static QString note(Way way) { return QStringLiteral("先看量再看价%1").arg(index(way) + 1); }
    // Numbers from 1, so "h-fin-%1" becomes h-fin-2 for fails. The base must be Latin-1 text with
    // a single place marker.
    static QString of(const char* base, Way way) { return QString::fromLatin1(base).arg(index(way) + 1); }
    static QString strategyName(Way way) { return QStringLiteral("缩量回踩%1").arg(index(way) + 1); }

    // Builds the table anew on each call, so whatever must last between calls, such as seeded ids
    // and titles read from the page, is kept in members and not in the lambdas.
    QList<std::pair<QString, Write>> writes() {
        QList<std::pair<QString, Write>> table;
        table.append({QStringLiteral("note"),
                      {QStringLiteral("PUT"), [](Way way) { return of("/api/train/sessions/h-fin-%1/note", way); },
                       [](ResultsTable& t, Way way) {
                           t.router().go(of("/review?session=h-fin-%1", way));
                           QVERIFY(t.shown(QStringLiteral("note-input")));
                           t.typeInto(QStringLiteral("note-input"), note(way));
                           t.clickNow(QStringLiteral("note-save"));
                       },
                       [](Way way) { return QStringLiteral("笔记「") + note(way) + QStringLiteral("」记下了"); },
                       [](Way way) { return QStringLiteral("记下笔记「") + note(way) + QStringLiteral("」没成功：服务器没有正常答复（500）"); },
                       [](const test::StubRequest& r) { return QString::fromStdString(r.json()["note"].get<std::string>()); },
                       [](Way way) { return note(way); }}});
        // The notes of s-demo-1 … 3 are there to pin.
        table.append({QStringLiteral("pin"),
                      {QStringLiteral("PUT"), [](Way way) { return of("/api/train/sessions/s-demo-%1/pin", way); },
                       [](ResultsTable& t, Way way) {
                           t.router().go(of("/review?session=s-demo-%1", way));
                           t.click(QStringLiteral("note-pin-button"));
                       },
                       [](Way) { return QStringLiteral("这一局的笔记设为在练的了"); },
                       [](Way) { return QStringLiteral("把这一局的笔记设为在练的没成功：服务器没有正常答复（500）"); }}});
        // Each way hands in other answers: a lost answer is told by the attempt that is new.
        table.append({QStringLiteral("quiz"),
                      {QStringLiteral("POST"), [](Way) { return QStringLiteral("/api/train/learn/lessons/shadows/quiz"); },
                       [](ResultsTable& t, Way way) {
                           t.router().go(QStringLiteral("/learn"));
                           QVERIFY(t.shown(QStringLiteral("learn-continue-card")));
                           t.router().push(QStringLiteral("/learn/shadows"));
                           QVERIFY(t.shown(QStringLiteral("learn-quiz")));
                           // An earlier way may have left this quiz handed in; where the button to
                           // take it again is visible, it is pressed before the options are
                           // tapped.
                           if (QWidget* again = t.find(QStringLiteral("learn-quiz-again")); again && again->isVisible())
                               t.clickNow(QStringLiteral("learn-quiz-again"));
                           // Remainder and quotient by 2 give each way its own pair of options:
                           // late 0 and 0, fails 1 and 0, lost 0 and 1.
                           t.tap(QStringLiteral("learn-option-0-%1").arg(index(way) % 2));
                           t.tap(QStringLiteral("learn-option-1-%1").arg(index(way) / 2));
                           t.click(QStringLiteral("learn-quiz-submit"));
                       },
                       [](Way) { return QStringLiteral("「上影与下影」的小测交上了"); },
                       [](Way) { return QStringLiteral("交「上影与下影」的小测没成功：服务器没有正常答复（500）"); }}});
        // Each way acts on a game of its own.
        const auto archived = [](Way way) { return QStringList{QStringLiteral("h-fin-4"), QStringLiteral("h-fin-5"), QStringLiteral("h-fin-6")}.at(index(way)); };
        // None of these games is among the archived ones. The lost way deletes h-fin-3, which the
        // lost note also needs, so the note rows must stay earlier in the table.
        const auto deleted = [](Way way) { return QStringList{QStringLiteral("h-fin-7"), QStringLiteral("h-fin-8"), QStringLiteral("h-fin-3")}.at(index(way)); };
        table.append({QStringLiteral("history-archive"),
                      {QStringLiteral("POST"), [archived](Way way) { return QStringLiteral("/api/train/sessions/%1/archive").arg(archived(way)); },
                       [archived](ResultsTable& t, Way way) {
                           t.router().go(QStringLiteral("/history"));
                           t.tap(QStringLiteral("history-manage"), 3);
                           t.confirmWith(QStringLiteral("record-archive-") + archived(way), QStringLiteral("record-confirm-archive-ok"));
                       },
                       [](Way) { return QStringLiteral("这一局收起了"); },
                       [](Way) { return QStringLiteral("收起这一局没成功：服务器没有正常答复（500）"); }, {}, {}, false}});
        table.append({QStringLiteral("history-delete"),
                      {QStringLiteral("DELETE"), [deleted](Way way) { return QStringLiteral("/api/train/sessions/") + deleted(way); },
                       [deleted](ResultsTable& t, Way way) {
                           t.router().go(QStringLiteral("/history"));
                           t.tap(QStringLiteral("history-manage"), 3);
                           t.confirmWith(QStringLiteral("record-delete-") + deleted(way), QStringLiteral("record-confirm-delete-ok"));
                       },
                       [](Way) { return QStringLiteral("这一局删掉了"); },
                       [](Way) { return QStringLiteral("删掉这一局没成功：服务器没有正常答复（500）"); }, {}, {}, false}});
        table.append({QStringLiteral("strategy-create"),
                      {QStringLiteral("POST"), [](Way) { return QStringLiteral("/api/train/strategies"); },
                       [](ResultsTable& t, Way way) {
                           t.router().go(QStringLiteral("/strategy"));
                           t.click(QStringLiteral("strategy-new"));
                           QVERIFY(t.shown(QStringLiteral("st-name")));
                           t.typeInto(QStringLiteral("st-name"), strategyName(way));
                           // The button is looked up again on each try, and the press waits until
                           // the form accepts the name and enables it.
                           QVERIFY(t.settle([&] {
                               QWidget* save = t.find(QStringLiteral("st-save"));
                               return save && save->isEnabled();
                           }));
                           t.clickNow(QStringLiteral("st-save"));
                       },
                       [](Way way) { return QStringLiteral("战法「") + strategyName(way) + QStringLiteral("」保存好了"); },
                       [](Way way) { return QStringLiteral("保存战法「") + strategyName(way) + QStringLiteral("」没成功：服务器没有正常答复（500）"); },
                       [](const test::StubRequest& r) { return QString::fromStdString(r.json()["name"].get<std::string>()); },
                       [](Way way) { return strategyName(way); }}});
        // The path goes through runOf, and the test asks for the path before it presses, so the
        // report is already seeded when the page opens.
        table.append({QStringLiteral("saved-run-delete"),
                      {QStringLiteral("DELETE"), [this](Way way) { return QStringLiteral("/api/train/backtest-runs/") + runOf(way); },
                       [](ResultsTable& t, Way way) {
                           t.router().go(QStringLiteral("/backtest/runs"));
                           const QString id = t.runOf(way);
                           QVERIFY(t.shown(QStringLiteral("saved-run-delete-") + id));
                           // Read before the deletion, while the title is still on the page; done
                           // and failed build their words from it later.
                           t._runTitle[index(way)] = t.textOf(QStringLiteral("saved-run-title-") + id);
                           t.confirmWith(QStringLiteral("saved-run-delete-") + id, QStringLiteral("saved-run-delete-ok"));
                       },
                       [this](Way way) { return QStringLiteral("「") + _runTitle.value(index(way)) + QStringLiteral("」删掉了"); },
                       [this](Way way) {
                           return QStringLiteral("删掉「") + _runTitle.value(index(way)) + QStringLiteral("」没成功：服务器没有正常答复（500）");
                       }}});
        // The report's title is the server's: only the words around it are known here.
        table.append({QStringLiteral("report-save"),
                      {QStringLiteral("POST"), [](Way) { return QStringLiteral("/api/train/backtest-runs"); },
                       [](ResultsTable& t, Way) {
                           t.router().go(QStringLiteral("/backtest"));
                           QVERIFY(t.settle([&] {
                               QWidget* run = t.find(QStringLiteral("bt-run"));
                               return run && run->isVisible() && run->isEnabled();
                           }));
                           t.clickNow(QStringLiteral("bt-run"));
                           // The run moves on with the test clock, not real time: at most ten
                           // steps of 1000, each followed by a turn for the page to react, ending
                           // early once the save button is visible.
                           for (int beat = 0; beat < 10 && !t.visible(QStringLiteral("bt-save")); ++beat) {
                               t._clock->advance(1000);
                               t.turn();
                           }
                           t.click(QStringLiteral("bt-save"));
                       },
                       [](Way) { return QStringLiteral("回测报告「%1」保存好了"); },
                       [](Way) { return QStringLiteral("保存这份回测报告没成功：服务器没有正常答复（500）"); }, {}, {}, false}});
        return table;
    }

    // A saved report of its own for each way, seeded when first asked for.
    QString runOf(Way way) {
        // The id is kept because the path is asked for more than once in a test, and a second
        // seeding would name another report. If seeding fails nothing is stored: the result is
        // empty and the next call tries again.
        if (!_runOf.contains(index(way))) {
            const std::optional<Json> seeded = _stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 1}});
            if (seeded) _runOf[index(way)] = toQString(seeded->at("ids").at(0));
        }
        return _runOf.value(index(way));
    }
    // Answers for this moment without waiting, which suits a loop that moves the clock itself; a
    // missing widget counts as not visible.
    bool visible(const QString& key) {
        QWidget* w = find(key);
        return w && w->isVisible();
    }
    // `expected` may hold "%1" for a part only the server knows.
    static bool matches(const QString& said, const QString& expected) {
        const qsizetype any = expected.indexOf(QStringLiteral("%1"));
        if (any < 0) return said == expected;
        // The 2 is the length of the marker. For "回测报告「%1」保存好了", 12 characters long, the words
        // must have at least 11: five before, five after and one or more for the title. This rules
        // out an empty title and an overlap of the two ends.
        return said.size() > expected.size() - 2 && said.startsWith(expected.left(any)) && said.endsWith(expected.mid(any + 2));
    }

    // Keyed by index(way). The same test object serves all rows, so these entries outlast a single
    // row.
    QHash<int, QString> _runOf;
    QHash<int, QString> _runTitle;

    // Returns a copy, as the table it searches is gone afterwards. An unknown name gives a Write
    // with empty functions, which throw when called; the names in use come from the same table.
    Write writeNamed(const QString& name) {
        for (auto& [key, write] : writes())
            if (key == name) return write;
        return {};
    }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        signIn();
        QCOMPARE(appContainer().read(authControllerProvider).status, AuthStatus::authenticated);
        closeStartupSheets();
    }
    void cleanupTestCase() { stopApp(); }
    // QtTest calls this before each data row too, so words left from the row before cannot pass
    // for the answer of this one.
    void init() { snackbars()->clear(); }

    // A row holds only the name of the write and the way, since a Write is no meta-type; the test
    // finds the functions by name. Rows are called, for example, "note late".
    void everyWriteTriedThreeWays_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<Way>("way");
        for (const auto& [name, write] : writes()) {
            QTest::newRow(qPrintable(name + QStringLiteral(" late"))) << name << Way::late;
            QTest::newRow(qPrintable(name + QStringLiteral(" fails"))) << name << Way::fails;
            QTest::newRow(qPrintable(name + QStringLiteral(" lost"))) << name << Way::lost;
        }
    }
    void everyWriteTriedThreeWays() {
        QFETCH(QString, write);
        QFETCH(Way, way);
        const Write w = writeNamed(write);
        const QString to = w.path(way);
        // Armed before the press, because the request may go out at once. The failure is meant for
        // the first attempt only: the retry further down has to succeed.
        if (way == Way::fails) QVERIFY(_stub.failNext(to, 500, "stub failure", 1, w.method));
        if (way == Way::lost) QVERIFY(_stub.loseAnswerOf(to, false, w.method));
        // Held in all three ways, so that even a failure or a loss is answered only after the page
        // has been left.
        QVERIFY(_stub.holdNext(to));
        w.press(*this, way);
        // A failed check inside press returns from that function alone; without this line the test
        // would go on with a write that was never made.
        if (QTest::currentTestFailed()) return;
        // The write must have reached the stub before the page is left, or the test would be about
        // a write that was never sent.
        QVERIFY2(settle([&] { return !requestsTo(w.method, to).isEmpty(); }), qPrintable(to));
        // Removes words shown by the press itself, so that what is read later comes from the
        // released answer.
        snackbars()->clear();
        router().go(QStringLiteral("/home"));
        QVERIFY(settle([&] { return path() == QStringLiteral("/home"); }));
        QVERIFY(_stub.release());
        // Late and lost share the same words, since the server made the write in both; only fails
        // expects the other text.
        const QString expected = way == Way::fails ? w.failed(way) : w.done(way);
        if (expected.isEmpty()) {
            turn();
            QVERIFY2(snack().isEmpty() || !snack().contains(QStringLiteral("没成功")), qPrintable(snack()));
        } else {
            QVERIFY2(settle([&] { return matches(snack(), expected); }), qPrintable(snack() + QStringLiteral(" ≠ ") + expected));
        }
        QVERIFY(!snack().contains(QStringLiteral("stub failure")));
        QVERIFY(!snack().contains(QStringLiteral("http")));
        // One more turn after the words gives a wrong jump to another page the time to happen
        // before the path is checked.
        turn();
        QCOMPARE(path(), QStringLiteral("/home"));
        if (way != Way::fails || !w.retried) return;
        // 重试 sends it again, with what was written, and says it is made.
        QVERIFY(pressBarAction(QStringLiteral("重试")));
        const QString made = w.done(way);
        if (!made.isEmpty()) QVERIFY2(settle([&] { return matches(snack(), made); }), qPrintable(snack()));
        // The first attempt stays in the log, so the retry shows as a second request, and the last
        // one is the one whose text is compared.
        QVERIFY(settle([&] { return requestsTo(w.method, to).size() >= 2; }));
        // Rows without typed text leave the function empty, which tests as false and skips the
        // comparison.
        if (w.typed) QCOMPARE(w.typed(requestsTo(w.method, to).last()), w.wrote(way));
        QCOMPARE(path(), QStringLiteral("/home"));
    }

    // 重打这一局 on the finished panel, then another page at once: the game it opened is not shown
    // over that page; the trainee is told there, with the way to it.
    void aReplayFromTheFinishedPanelAnsweredAfterTheGameWasLeft() {
        router().go(QStringLiteral("/training?session=h-fin-2"));
        QVERIFY(shown(QStringLiteral("btn-finished-replay")));
        turn();
        for (VlSheetRoute* route : window()->findChildren<VlSheetRoute*>()) route->dismiss();  // the reveal
        // The button sits on the page below the sheets, so the test goes on only once none is
        // open.
        QVERIFY(settle([&] { return openSheets() == 0; }));
        const QString replay = QStringLiteral("/api/train/sessions/h-fin-2/replay");
        QVERIFY(_stub.holdNext(replay));
        clickNow(QStringLiteral("btn-finished-replay"));
        QVERIFY(settle([&] { return !requestsTo(QStringLiteral("POST"), replay).isEmpty(); }));
        router().go(QStringLiteral("/history"));
        QVERIFY(settle([&] { return path() == QStringLiteral("/history"); }));
        // Cleared after the history page is reached and before the answer is released, so the
        // words awaited next can only follow from the answer.
        snackbars()->clear();
        QVERIFY(_stub.release());
        // Only the end of the sentence is fixed here; whatever comes before it is left open.
        QVERIFY2(settle([&] { return snack().endsWith(QStringLiteral("重打的这一局已经开好")); }), qPrintable(snack()));
        turn();
        QCOMPARE(path(), QStringLiteral("/history"));
        QVERIFY(pressBarAction(QStringLiteral("去打")));
        // The new game's id is given by the server, so only its beginning is checked.
        QVERIFY(settle([&] { return router().currentLocation().startsWith(QStringLiteral("/training?session=s-")); }));
    }
};

QTEST_MAIN(ResultsTable)
#include "test_results_table.moc"
