// The session-local strategies, the merged book, the save flows over a fake server and the small
// texts of the strategy views.

#include <QtTest>

#include "app/feature_wiring.h"
#include "core/auth/auth_controller.h"
#include "core/auth/identity_world.h"
#include "core/network/api_exception.h"
#include "core/network/failure_message.h"
#include "core/state/provider_container.h"
#include "design/controls/vl_text_label.h"
#include "features/strategy/model/strategy_texts.h"
#include "features/strategy/state/local_strategies.h"
#include "features/strategy/state/strategy_actions.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/state/strategy_server.h"
#include "features/strategy/ui/strategy_page.h"
#include "features/strategy/ui/strategy_rules_sheet.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "support/fake_transport.h"
#include "support/scripted_client.h"
#include "support/fake_scheduler.h"
#include "support/task_probe.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>

using namespace vl;

namespace {

// Takes the literal's bytes as UTF-8, so Chinese text can stand in the JSON as it is. Where the
// JSON comes in a QString, as in sameRules, parseJson is called with toUtf8() instead.
Json js(const char* text) { return parseJson(QByteArray(text)); }
TrainStrategy strategy(const char* text) { return TrainStrategy::fromJson(js(text)); }

// Writes answered from a script; a set failure makes the call throw it.
class FakeStrategyServer final : public StrategyServer {
public:
    // Stays set until the test changes it, so one assignment fails the create, the edit and the
    // archive that follow. A stale sign-in is checked first and wins over it.
    std::optional<ApiException> writeFailure;
    bool stale = false;  // the sign-in changes while a write is out
    QList<QString> archived;

    // The co_return below makes this a coroutine, so both throws are kept in the task and come out
    // where it is awaited, as a failed request would. Nothing here suspends: whatever a caller
    // still waits for after this is not the write itself. The answer carries the fixed id "s-new"
    // and the draft's name, no memo and no rules.
    QCoro::Task<TrainStrategy> createStrategy(StrategyDraft draft) override {
        if (stale) throw StaleSessionException();
        if (writeFailure) throw *writeFailure;
        TrainStrategy made;
        made.id = QStringLiteral("s-new");
        made.name = draft.name;
        co_return made;
    }
    QCoro::Task<TrainStrategy> updateStrategy(QString id, StrategyDraft draft) override {
        if (stale) throw StaleSessionException();
        if (writeFailure) throw *writeFailure;
        TrainStrategy changed;
        changed.id = id;
        changed.name = draft.name;
        co_return changed;
    }
    // The id is noted after both checks, so the list holds the archives that went through and not
    // the ones that were tried.
    QCoro::Task<void> archiveStrategy(QString id) override {
        if (stale) throw StaleSessionException();
        if (writeFailure) throw *writeFailure;
        archived << id;
        co_return;
    }
};


const QString kBookPath = QStringLiteral("/api/train/strategies");

// A signed-in account whose identity revision the test can move.
class FakeAuth : public AuthController {
public:
    // Starts signed in at revision 1, with no setup needed in a test that does not care about
    // identity.
    AuthState build(Ref&) override { return {AuthStatus::authenticated, std::nullopt, 1}; }
    // The revision goes up even when the status stays the same, so authenticated to authenticated
    // still counts as a change: from {authenticated, 1} to {authenticated, 2}.
    void becomeAnother(AuthStatus status) { setState({status, std::nullopt, state().revision + 1}); }
};

// Keeps the list's order, so comparing ids checks the order of the strategies as well as which are
// there.
QStringList idsOf(const QList<TrainStrategy>& list) {
    QStringList ids;
    for (const TrainStrategy& s : list) ids << s.id;
    return ids;
}

}  // namespace

// Each test plays the same three parts: the write goes to _server, the book is fetched through
// _transport, and _clock decides when a pending answer lands. Tests can therefore look at the
// state between a write and the refetch after it. What the save flows tell the user is collected
// in _said and _retry.
class StrategyStateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    std::shared_ptr<FakeStrategyServer> _server;
    std::shared_ptr<test::FakeTransport> _transport;
    QStringList _said;

    // The cast holds because init() overrides the provider with a FakeAuth before anything reads
    // it. Without that override it would be undefined behaviour.
    FakeAuth& auth() { return static_cast<FakeAuth&>(_container->notifier(authControllerProvider)); }
    LocalStrategies& local() { return _container->notifier(localStrategiesProvider); }
    // The callback holds this object by pointer and keeps all texts but just the last retry. A
    // message without a retry overwrites an earlier one with an empty function, so _retry tells
    // whether the latest message offered to try again.
    StrategySay say() {
        return [this](const QString& text, const std::function<void()>& retry) {
            _said << text;
            _retry = retry;
        };
    }
    std::function<void()> _retry;

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // strategies or messages of the one before. The fake scheduler is put in place before the
    // container is made, and the overrides are set before a test reads its first provider.
    void init() {
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        _server = std::make_shared<FakeStrategyServer>();
        _container->overrideWithValue(strategyServerProvider, std::static_pointer_cast<StrategyServer>(_server));
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<FakeAuth>(); });
        _transport = std::make_shared<test::FakeTransport>();
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(test::testApiClient(_transport)));
        // Comes after the overrides, so whatever the wiring reads from the container already meets
        // the fakes.
        wireStrategyCatalogue(*_container);
        _said.clear();
    }
    void cleanup() {
        // Requests a sheet started are answered through the clock; let them land before it goes.
        _clock->advance(0);
        QCoreApplication::processEvents();
        // The container goes before the scheduler, the reverse of init(), so that providers being
        // torn down still find the clock they were made under.
        _container.reset();
        _clock.reset();
    }

    // A name or memo drops, as it is typed, pasted or committed by an input method, the line breaks,
    // the other control characters, the marks that would turn the text round on screen
    // ("ab" + U+202E + "cdefg" shown as "abgfedc"), every other mark that shows nothing and the line
    // and paragraph separators, and says so under the field for as long as the
    // sheet is open; what is saved is what is shown.
    void namesDropControlAndDirectionCharacters_data() {
        // The key is the field's object name, and the pieces are entered one after the other. The
        // row says whether the note about dropped characters must appear, so plain input is
        // checked for raising no false note.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("how");  // "typed", "pasted" or "committed"
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("said");
        const QStringList override{QStringLiteral("ab"), QStringLiteral("\u202E"), QStringLiteral("cdefg")};
        QTest::newRow("typed override") << "st-name" << "typed" << override << "abcdefg" << true;
        QTest::newRow("typed isolates") << "st-memo" << "typed"
                                        << QStringList{"x", "\u2067", "y", "\u2069", "z"} << "xyz" << true;
        QTest::newRow("typed plain") << "st-name" << "typed" << QStringList{"ma", "20"} << "ma20" << false;
        QTest::newRow("pasted override") << "st-name" << "pasted" << override << "abcdefg" << true;
        QTest::newRow("pasted embedding") << "st-memo" << "pasted" << QStringList{"\u202B", "ab", "\u202C"} << "ab" << true;
        // The breaks are taken out, not turned into spaces: "line1\nline2" becomes "line1line2". A
        // "\r\n" pair leaves nothing behind either.
        QTest::newRow("pasted line breaks") << "st-name" << "pasted" << QStringList{"line1\nline2\r\nline3"} << "line1line2line3" << true;
        QTest::newRow("pasted controls") << "st-memo" << "pasted" << QStringList{"a\u0007b\u001Bc\u007Fd\u0085e\tf"} << "abcdef" << true;
        QTest::newRow("pasted Chinese") << "st-name" << "pasted" << QStringList{"回踩 20 日线不破"} << "回踩 20 日线不破" << false;
        QTest::newRow("committed override") << "st-name" << "committed" << QStringList{"回踩", "\u202E线"} << "回踩线" << true;
        // Marks that show nothing: a name shown as "ABCDEF" holds six characters, not eleven.
        QTest::newRow("pasted zero-width marks") << "st-name" << "pasted"
                                                 << QStringList{"A\u200BB\u200DC\u00ADD\uFEFFE\u200EF"} << "ABCDEF" << true;
        QTest::newRow("committed zero-width space") << "st-name" << "committed" << QStringList{"回踩", "\u200B线"} << "回踩线" << true;
        QTest::newRow("pasted line separator") << "st-memo" << "pasted" << QStringList{"one\u2028two"} << "onetwo" << true;
        QTest::newRow("committed paragraph separator") << "st-memo" << "committed" << QStringList{"one", "\u2029two"} << "onetwo" << true;
        // Both U+E0041 and the emoji take two UTF-16 units in a QString. The filter has to judge
        // whole code points: looking at single units it could not tell the tag, which must go,
        // from the emoji, which must stay.
        QTest::newRow("pasted tag beyond the first plane, an emoji kept")
            << "st-name" << "pasted" << QStringList{"ab\U000E0041c\U0001F680"} << "abc\U0001F680" << true;
    }
    void namesDropControlAndDirectionCharacters() {
        QFETCH(QString, key);
        QFETCH(QString, how);
        QFETCH(QStringList, pieces);
        QFETCH(QString, shown);
        QFETCH(bool, said);
        // Declared before the sheet so that it is destroyed after it: the sheet has its container
        // in scope for its whole life, its destructor included.
        AppContainerScope scope(*_container);
        StrategySpecSheet sheet(nullptr, std::nullopt, std::nullopt);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto* field = sheet.findChild<QLineEdit*>(key);
        QVERIFY(field);
        field->setFocus();
        for (const QString& piece : pieces) {
            if (how == u"typed") {
                // The character travels as the event's text, with an unknown key code, because a
                // mark such as U+202E has no key of its own. One event per QChar is enough while
                // the typed rows stay within the first plane.
                for (const QChar c : piece) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
            } else if (how == u"pasted") {
                // Goes through the clipboard and the paste shortcut, so the field's own paste
                // handling runs. Calling setText on the field would skip it.
                QGuiApplication::clipboard()->setText(piece);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            } else {
                // A commit without a preedit, the way an input method hands over finished text.
                // sendEvent delivers it before returning, so the event may live on the stack.
                QInputMethodEvent commit;
                commit.setCommitString(piece);
                QCoreApplication::sendEvent(field, &commit);
            }
        }
        QCOMPARE(field->text(), shown);
        // Dropping characters must not leave the cursor short of the end or past it, or the next
        // key would land in the wrong place. Both sides count UTF-16 units: "abc" and an emoji
        // make 5.
        QCOMPARE(field->cursorPosition(), int(shown.size()));
        QCOMPARE(key == u"st-name" ? sheet.form().name : sheet.form().memo, shown);
        auto* word = sheet.findChild<VlTextLabel*>(key + QStringLiteral("-dropped"));
        // The note is there from the start and merely hidden, so a plain row finds the label too
        // and checks that it is not visible.
        QVERIFY(word);
        QCOMPARE(word->isVisible(), said);
        if (said) QCOMPARE(word->text(), QStringLiteral("已去掉换行和看不见的控制字符"));
    }

    // What is being typed in a percent field, and whether it reads, stay when another tap redraws
    // the sheet.
    void sheetKeepsTypedPercent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("savable");
        QTest::newRow("a trailing point") << "5." << true;
        QTest::newRow("unreadable text") << "1.2.3" << false;
    }
    void sheetKeepsTypedPercent() {
        QFETCH(QString, typed);
        QFETCH(bool, savable);
        // The answers are scripted before the sheet exists, so that the requests it makes on
        // opening find them once advance(0) lets them land.
        _transport->on("GET", "/api/train/modes", test::FakeAnswer::data(js(R"({"modes": [{"mode": "m1", "label": "A 股", "ready": true}]})")));
        _transport->on("GET", "/api/train/patterns", test::FakeAnswer::data(js(R"({"items": [{"id": "p1", "name": "放量", "ready": true}]})")));
        _transport->on("GET", "/api/train/strategy-blocks", test::FakeAnswer::data(js(R"({"entries": [], "exits": []})")));
        AppContainerScope scope(*_container);
        StrategySpecSheet sheet(nullptr, std::nullopt, std::nullopt);
        sheet.resize(700, 2000);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        _clock->advance(0);
        // Both rows give the same name, so the percent text is the one thing that differs between
        // a form that can be saved and one that cannot.
        QTest::keyClicks(sheet.findChild<QLineEdit*>(QStringLiteral("st-name")), QStringLiteral("ma20"));
        auto* field = sheet.findChild<QLineEdit*>(QStringLiteral("st-take-field"));
        QVERIFY(field);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, typed);
        // Looked up once and used again after the redraw, so the test also relies on the footer's
        // button outliving the redraw of the sheet's body.
        auto* save = sheet.footer()->findChild<QWidget*>(QStringLiteral("st-save"));
        QCOMPARE(save->isEnabled(), savable);
        auto* years = sheet.findChild<QWidget*>(QStringLiteral("bt-years-all"));
        QVERIFY(years);
        QPointer<QWidget> tapped(years);
        QTest::mouseClick(years, Qt::LeftButton);
        // Widgets handed to deleteLater() wait for a DeferredDelete event, which a plain
        // processEvents() does not deliver here. Sending it by hand makes the replaced widgets go
        // now, so the QPointer turns null and proves that the redraw took place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!tapped);  // the tap redrew the sheet
        // The old pointer may belong to a widget that has just been deleted, so the field is found
        // again by name. Its text then shows that the sheet carried the typed characters over:
        // rebuilt from a number, "5." would have come back without its point.
        field = sheet.findChild<QLineEdit*>(QStringLiteral("st-take-field"));
        QVERIFY(field && field->isVisible());
        QCOMPARE(field->text(), typed);
        QCOMPARE(save->isEnabled(), savable);
    }

    // The editor takes any percent above 0, as the backtest form does: a short rule's stop lies
    // above the entry, where a rise past 100 % is possible. It refused a stop from 100 and a take
    // from 1000 and held the save.
    void editorTakesAnyPercentAboveZero_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");  // -1: none
        QTest::addColumn<bool>("savable");
        QTest::newRow("a stop of 150 %") << "st-stop" << "150" << 150.0 << true;
        QTest::newRow("a stop of 100 %") << "st-stop" << "100" << 100.0 << true;
        QTest::newRow("a take of 2500 %") << "st-take" << "2500" << 2500.0 << true;
        // Zero is the lower bound and is itself refused: the form holds no value, the error shows
        // and the save is off. The rows above show the other side, where 100, 150 and 2500 all
        // pass.
        QTest::newRow("a stop of 0") << "st-stop" << "0" << -1.0 << false;
    }
    void editorTakesAnyPercentAboveZero() {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(bool, savable);
        _transport->on("GET", "/api/train/modes", test::FakeAnswer::data(js(R"({"modes": [{"mode": "m1", "label": "A 股", "ready": true}]})")));
        _transport->on("GET", "/api/train/patterns", test::FakeAnswer::data(js(R"({"items": [{"id": "p1", "name": "放量", "ready": true}]})")));
        _transport->on("GET", "/api/train/strategy-blocks", test::FakeAnswer::data(js(R"({"entries": [], "exits": []})")));
        AppContainerScope scope(*_container);
        StrategySpecSheet sheet(nullptr, std::nullopt, std::nullopt);
        sheet.resize(700, 2000);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        _clock->advance(0);
        QTest::keyClicks(sheet.findChild<QLineEdit*>(QStringLiteral("st-name")), QStringLiteral("ma20"));
        auto* field = sheet.findChild<QLineEdit*>(key + QStringLiteral("-field"));
        QVERIFY(field);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, typed);
        const std::optional<double> held = key == u"st-stop" ? sheet.form().stop : sheet.form().take;
        // An empty optional is turned into -1, a number the field cannot hold since it takes
        // values above 0. "No value" can so be compared in the same column as the real ones.
        QCOMPARE(held.value_or(-1.0), value);
        QCOMPARE(sheet.findChild<QWidget*>(key + QStringLiteral("-error"))->isVisible(), !savable);
        QCOMPARE(sheet.footer()->findChild<QWidget*>(QStringLiteral("st-save"))->isEnabled(), savable);
    }

    // Tiles of one row take the tallest one's height, and their action rows sit at the bottom, in line.
    void tilesOfOneRowLineUpTheirActions() {
        _transport->on("GET", kBookPath, test::FakeAnswer::data(js(R"({"items": [
            {"id": "b1", "name": "海龟", "source": "builtin"},
            {"id": "b2", "name": "布林", "source": "builtin",
             "memo": "一句很长的说明，长到在一张窄的卡片里要折成好几行才能放下，于是这张卡比旁边那张高出一截，按钮就不该跟着文字走。"}]})")));
        AppContainerScope scope(*_container);
        StrategyPage page;
        page.resize(760, 900);
        // QWidget::show is not virtual, so calling it through the base picks that one, whatever
        // show means on the page's own type.
        static_cast<QWidget&>(page).show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        _clock->advance(0);
        // Layouts settle through posted events. Without handling them, the positions and heights
        // below could still be those from before the book arrived.
        QCoreApplication::processEvents();
        auto* short_ = page.findChild<QWidget*>(QStringLiteral("strategy-b1"));
        auto* tall = page.findChild<QWidget*>(QStringLiteral("strategy-b2"));
        QVERIFY(short_ && tall && short_->isVisible() && tall->isVisible());
        // An equal top edge proves that the page is wide enough to put both tiles in one row. Were
        // they stacked, the equal heights would say nothing about a row.
        QCOMPARE(short_->y(), tall->y());
        QCOMPARE(short_->height(), tall->height());
        // The buttons sit in different tiles, so their own y values cannot be compared. Mapping
        // the bottom edge into the page's coordinates puts both on one scale.
        auto bottomOf = [&](const QString& key) {
            auto* button = page.findChild<QWidget*>(key);
            return button->mapTo(&page, QPoint(0, button->height())).y();
        };
        QCOMPARE(bottomOf(QStringLiteral("strategy-train-b1")), bottomOf(QStringLiteral("strategy-train-b2")));
    }

    // The name and memo fields count what they hold against their limits.
    void fieldsCountTheirLength() {
        AppContainerScope scope(*_container);
        StrategySpecSheet sheet(nullptr, std::nullopt, std::nullopt);
        auto counter = [&](const QString& key) { return sheet.findChild<VlTextLabel*>(key + QStringLiteral("-counter"))->text(); };
        QCOMPARE(counter(QStringLiteral("st-name")), QStringLiteral("0/24"));
        QCOMPARE(counter(QStringLiteral("st-memo")), QStringLiteral("0/60"));
        auto* name = sheet.findChild<QLineEdit*>(QStringLiteral("st-name"));
        // Spaces count: "ma 20 up" is 8 characters. Of the 30 letters typed next, 16 fit and the
        // last 14 are refused, which stops the counter at 24/24 and not at 38/24. Backspace then
        // frees one place.
        QTest::keyClicks(name, QStringLiteral("ma 20 up"));
        QCOMPARE(counter(QStringLiteral("st-name")), QStringLiteral("8/24"));
        QTest::keyClicks(name, QString(30, u'x'));
        QCOMPARE(counter(QStringLiteral("st-name")), QStringLiteral("24/24"));
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(counter(QStringLiteral("st-name")), QStringLiteral("23/24"));
    }

    // Built-in strategies and ones without an id are not kept. Remembering an id again drops the
    // old entry and puts the new one at the end: a, c, a gives c, a, with the later name.
    // Forgetting an unknown id changes nothing.
    void rememberAndForget() {
        local().remember(strategy(R"({"id": "b", "source": "builtin"})"));
        local().remember(strategy(R"({"id": ""})"));
        QVERIFY(_container->read(localStrategiesProvider).isEmpty());
        local().remember(strategy(R"({"id": "a", "name": "一"})"));
        local().remember(strategy(R"({"id": "c"})"));
        local().remember(strategy(R"({"id": "a", "name": "二"})"));
        QCOMPARE(idsOf(_container->read(localStrategiesProvider)), (QStringList{"c", "a"}));
        QCOMPARE(_container->read(localStrategiesProvider).last().name, QStringLiteral("二"));
        local().forget(QStringLiteral("c"));
        local().forget(QStringLiteral("zz"));
        QCOMPARE(idsOf(_container->read(localStrategiesProvider)), QStringList{"a"});
    }

    // Strategies made under one sign-in never show under another, nor after signing out: the
    // window's keeper starts the world over then. An expiry and the same account back keep them.
    void belongToOneAccount() {
        local().remember(strategy(R"({"id": "a"})"));
        auth().becomeAnother(AuthStatus::unauthenticated);  // an expiry: the world waits
        QCOMPARE(idsOf(_container->read(localStrategiesProvider)), QStringList{"a"});
        auth().becomeAnother(AuthStatus::authenticated);  // the same account back
        QCOMPARE(idsOf(_container->read(localStrategiesProvider)), QStringList{"a"});
        auth().becomeAnother(AuthStatus::authenticated);  // another account
        // The test does the keeper's part by hand. A new revision alone leaves the list as it is,
        // as the two steps before show; it is this call that empties it. Code that switches
        // accounts must make it, or the old strategies stay.
        _container->notifier(identityWorldProvider).startOver();
        QVERIFY(_container->read(localStrategiesProvider).isEmpty());
        local().remember(strategy(R"({"id": "b"})"));
        auth().becomeAnother(AuthStatus::unauthenticated);  // a sign-out
        _container->notifier(identityWorldProvider).startOver();
        QVERIFY(_container->read(localStrategiesProvider).isEmpty());
    }

    // With no server book the result is the local list without built-ins. With one, the server's
    // items come first in their order, then the local ones whose id is not there yet. So s1
    // appears once, under the server's name, x goes to the end, and strategy_min_n is taken from
    // the server.
    void mergedBook() {
        const QList<TrainStrategy> mine{strategy(R"({"id": "x"})"), strategy(R"({"id": "b1", "source": "builtin"})"),
                                        strategy(R"({"id": "s1", "name": "本地"})")};
        const StrategyBook none = bookWithLocalStrategies(nullptr, mine);
        QCOMPARE(idsOf(none.items), (QStringList{"x", "s1"}));
        QVERIFY(!none.strategyMinN);

        const StrategyBook server = StrategyBook::fromJson(
            js(R"({"items": [{"id": "s1", "name": "服务端"}, {"id": "y"}], "strategy_min_n": 5})"));
        const StrategyBook merged = bookWithLocalStrategies(&server, mine);
        QCOMPARE(idsOf(merged.items), (QStringList{"s1", "y", "x"}));
        QCOMPARE(merged.items[0].name, QStringLiteral("服务端"));
        QCOMPARE(merged.strategyMinN, 5);
    }

    // An empty expected name means no match. The comparison is stricter than equal meaning: 2.0
    // against 2, or the same members in another order, already make the rules different.
    void sameRules_data() {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same text") << R"({"id": "m", "spec": {"side": "long", "entry": {"kind": "indicator", "id": "i", "params": {"n": 20, "k": 2}}}})"
                                   << "经典";
        QTest::newRow("2.0 is not 2") << R"({"id": "m", "spec": {"side": "long", "entry": {"kind": "indicator", "id": "i", "params": {"n": 20, "k": 2.0}}}})"
                                      << "";
        QTest::newRow("member order counts") << R"({"id": "m", "spec": {"side": "long", "entry": {"kind": "indicator", "id": "i", "params": {"k": 2, "n": 20}}}})"
                                             << "";
        QTest::newRow("no spec") << R"({"id": "m"})" << "";
        QTest::newRow("built in itself") << R"({"id": "m", "source": "builtin", "spec": {"side": "long", "entry": {"kind": "indicator", "id": "i", "params": {"n": 20, "k": 2}}}})"
                                         << "";
    }
    void sameRules() {
        QFETCH(QString, mine);
        QFETCH(QString, expected);
        // The first built-in has no spec, so the search has to get past it to reach the one that
        // matches.
        const QList<TrainStrategy> builtins{
            strategy(R"({"id": "b0", "source": "builtin"})"),
            strategy(R"({"id": "b1", "name": "经典", "source": "builtin", "spec": {"side": "long", "entry": {"kind": "indicator", "id": "i", "params": {"n": 20, "k": 2}}}})")};
        const TrainStrategy s = TrainStrategy::fromJson(parseJson(mine.toUtf8()));
        QCOMPARE(sameAsBuiltin(s, builtins).value_or(QString()), expected);
        QVERIFY(!sameAsBuiltin(s, {}));
    }

    // A write is done only once the book has come back: create gives no id and edit false when the
    // refetch failed, while the written strategy stays remembered; each says in one text that the
    // write was made and that the list failed.
    void refetchFailureIsSaid() {
        // The write itself succeeds on the fake server; just the GET of the book is refused, which
        // keeps the two outcomes apart.
        _transport->on("GET", kBookPath, test::FakeAnswer::json(400, Json{{"detail", "列表挂了"}}));
        auto created = test::probe(saveNewStrategy(_container.get(), StrategyDraft{"新", "", {}}, say()));
        QVERIFY(!created->done);
        // Time moves in ten steps, not in one, so that a wait begun during one step can run out in
        // a later one before the flow gives up on the book.
        for (int i = 0; i < 10; ++i) _clock->advance(60000);
        QVERIFY(created->done && !created->value->has_value());
        auto edited = test::probe(saveStrategyEdit(_container.get(), "s-new", StrategyDraft{"改名", "", {}}, say()));
        for (int i = 0; i < 10; ++i) _clock->advance(60000);
        QCOMPARE(edited->value, false);
        auto archived = test::probe(archiveStrategy(_container.get(), strategy(R"({"id": "b", "name": "回踩"})"), say()));
        for (int i = 0; i < 10; ++i) _clock->advance(60000);
        // Unlike create and edit, an archive reports true although the refetch failed. A caller
        // must not take this value as a sign that the list is up to date.
        QCOMPARE(archived->value, true);
        QCOMPARE(_said, (QStringList{"战法「新」保存好了 —— 列表没刷新成功：列表挂了", "「改名」改好了 —— 列表没刷新成功：列表挂了",
                                     "「回踩」归档了 —— 列表没刷新成功：列表挂了"}));
        // The edit has replaced the entry that the create left under the same id, so there is one
        // entry with the new name. Archiving b leaves it alone.
        QCOMPARE(idsOf(_container->read(localStrategiesProvider)), QStringList{"s-new"});
        QCOMPARE(_container->read(localStrategiesProvider)[0].name, QStringLiteral("改名"));
    }

    // A write whose sign-in changed while it was out says nothing through the window's host, which
    // shows it over the pages of whoever is signed in now; where it came from says what became of
    // it. A write while the account's sign-in is gone is not sent, and says so.
    void aWriteOfTheIdentityBeforeSaysNothing() {
        _server->stale = true;
        auto created = test::probe(saveNewStrategy(_container.get(), StrategyDraft{"新", "", {}}, say()));
        auto edited = test::probe(saveStrategyEdit(_container.get(), "s-1", StrategyDraft{"改名", "", {}}, say()));
        auto archived = test::probe(archiveStrategy(_container.get(), strategy(R"({"id": "s-1", "name": "回踩"})"), say()));
        _clock->advance(0);
        QVERIFY(created->done && !created->value->has_value());
        QCOMPARE(edited->value, false);
        QCOMPARE(archived->value, false);
        // On failure the message shows what was said, which a bare isEmpty() check would hide.
        QVERIFY2(_said.isEmpty(), qPrintable(_said.join(u'|')));

        _server->stale = false;
        // Neither fake failure is set any more, so the edit would go through if it were sent. The
        // false result, the message and the list that stays empty therefore show that it was held
        // back beforehand.
        _container->notifier(identityStepProvider).told(IdentityChange::expires);
        auto held = test::probe(saveStrategyEdit(_container.get(), "s-1", StrategyDraft{"改名", "", {}}, say()));
        _clock->advance(0);
        QCOMPARE(held->value, false);
        QCOMPARE(_said, QStringList{"登录已失效 —— 战法没有保存，重新登录后再保存"});
        QVERIFY(_container->read(localStrategiesProvider).isEmpty());
    }

    // The id comes back, and the archive is said, only after the new book has arrived.
    void writesWaitForTheBook() {
        _transport->on("GET", kBookPath, test::FakeAnswer::data(js(R"({"items": []})")));
        auto created = test::probe(saveNewStrategy(_container.get(), StrategyDraft{"新", "", {}}, say()));
        // The fake create finishes without waiting, so what keeps the task open here is the GET of
        // the book, which lands on the next advance.
        QVERIFY(!created->done);
        _clock->advance(0);
        QVERIFY(created->done);
        QCOMPARE(created->value->value(), QStringLiteral("s-new"));
        auto archived = test::probe(archiveStrategy(_container.get(), strategy(R"({"id": "s-new", "name": "回踩"})"), say()));
        QVERIFY(_said.isEmpty());
        _clock->advance(0);
        QCOMPARE(archived->value, true);
        QCOMPARE(_said, QStringList{"「回踩」归档了"});
    }

    // A refusal is said at once as the write's failure with the server's words, and offers the
    // write again; a lost answer reads the book back first, and a write the server made is told as
    // made (an archive whose strategy is gone from the book, a create whose name is new in it).
    void writesThatFail_data() {
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QList<bool>>("made");  // create, edit, archive
        QTest::newRow("refused") << false << R"({"items": [{"id": "a", "name": "回踩"}]})"
                                 << QStringList{"保存战法「新」没成功：名字重复了", "保存对「新」的修改没成功：名字重复了", "归档「回踩」没成功：名字重复了"}
                                 << QList<bool>{false, false, false};
        QTest::newRow("lost, not made") << true << R"({"items": [{"id": "a", "name": "回踩"}]})"
                                        << QStringList{"保存战法「新」没成功：连不上服务器", "保存对「新」的修改没成功：连不上服务器",
                                                       "归档「回踩」没成功：连不上服务器"}
                                        << QList<bool>{false, false, false};
        // The book now has a new strategy of the drafted name and lacks id a. The create and the
        // archive are thus taken as made, while the edit of a finds nothing to confirm it. Two
        // texts and not three: a create found in the book returns its id and says nothing.
        QTest::newRow("lost, made") << true << R"({"items": [{"id": "s-9", "name": "新"}]})"
                                    << QStringList{"保存对「新」的修改没成功：连不上服务器", "「回踩」归档了"} << QList<bool>{true, false, true};
    }
    void writesThatFail() {
        QFETCH(bool, lost);
        QFETCH(QString, book);
        QFETCH(QStringList, said);
        QFETCH(QList<bool>, made);
        _transport->on("GET", kBookPath, test::FakeAnswer::data(js(book.toUtf8())));
        // The lost case has a message but no status, the refused one a 409. The first message ends
        // in an address that the expected texts do not have: users are shown the part before it.
        _server->writeFailure = lost ? ApiException(QStringLiteral("连不上服务器：http://127.0.0.1:8787/vl"))
                                     : ApiException(QStringLiteral("名字重复了"), 409, std::nullopt, true);
        auto created = test::probe(saveNewStrategy(_container.get(), StrategyDraft{"新", "", {}}, say()));
        _clock->advance(0);
        // The check of done comes first, so a task still open compares as false and its missing
        // value is not touched.
        QCOMPARE(created->done && created->value->has_value(), made[0]);
        auto edited = test::probe(saveStrategyEdit(_container.get(), "a", StrategyDraft{"新", "", {}}, say()));
        _clock->advance(0);
        QCOMPARE(edited->done && *edited->value, made[1]);
        auto archived = test::probe(archiveStrategy(_container.get(), strategy(R"({"id": "a", "name": "回踩"})"), say()));
        _clock->advance(0);
        QCOMPARE(archived->done && *archived->value, made[2]);
        QCOMPARE(_said, said);
        // The archive speaks last in each row, so _retry is the one from its message: set when the
        // archive failed, empty when it turned out to be made.
        QCOMPARE(bool(_retry), !made[2]);
        // Holds for the create found in the book as well: the server's list already has it, so no
        // local copy is needed.
        QVERIFY(_container->read(localStrategiesProvider).isEmpty());
        // An exception that is not an ApiException is shown as a general text; its own what() is
        // not passed on.
        QCOMPARE(failureMessage(std::make_exception_ptr(std::runtime_error("x"))),
                 QStringLiteral("出错了，请稍后重试"));
    }

    void archiveForgetsAndRefetches() {
        _transport->on("GET", kBookPath, test::FakeAnswer::data(js(R"({"items": []})")));
        local().remember(strategy(R"({"id": "a"})"));
        // The book is loaded before the archive, so the one extra GET counted at the end is the
        // refetch and not a first load.
        auto first = test::probe(_container->future(strategyBookProvider));
        _clock->advance(0);
        QVERIFY(first->done);
        const int calls = _transport->count("GET", kBookPath);
        auto archived = test::probe(archiveStrategy(_container.get(), strategy(R"({"id": "a", "name": "回踩"})"), say()));
        _clock->advance(0);
        QCOMPARE(archived->value, true);
        QCOMPARE(_server->archived, QStringList{"a"});
        QVERIFY(_container->read(localStrategiesProvider).isEmpty());
        QCOMPARE(_said, QStringList{"「回踩」归档了"});
        QCOMPARE(_transport->count("GET", kBookPath), calls + 1);
    }

    void signedOutBookIsEmpty() {
        _transport->on("GET", kBookPath, test::FakeAnswer::data(js(R"({"items": [{"id": "a"}], "strategy_min_n": 3})")));
        auto in = test::probe(_container->future(strategyBookProvider));
        _clock->advance(0);
        QCOMPARE(in->value->items.size(), 1);
        auth().becomeAnother(AuthStatus::unauthenticated);
        // Counted after the sign-out and before the book is read again, so the equal count shows
        // that a signed-out read is answered with an empty book and without a request.
        const int calls = _transport->count("GET", kBookPath);
        auto out = test::probe(_container->future(strategyBookProvider));
        _clock->advance(0);
        QCOMPARE(_transport->count("GET", kBookPath), calls);
        QVERIFY(out->value->items.isEmpty() && !out->value->strategyMinN);
    }

    void trainingLocation_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QString>>("mode");
        QTest::addColumn<QString>("location");
        QTest::newRow("mode and id") << "s1" << std::optional<QString>("blind_a") << "/training?mode=blind_a&strategy=s1&new=1";
        QTest::newRow("no mode") << "s1" << std::optional<QString>() << "/training?strategy=s1&new=1";
        QTest::newRow("empty mode") << "s1" << std::optional<QString>("") << "/training?strategy=s1&new=1";
        // Left as it is, the & would end the strategy parameter after "a". Encoded, & becomes %26,
        // = becomes %3D and the space becomes +. An empty mode is treated like a missing one, so
        // no bare "mode=" gets into the location.
        QTest::newRow("encoded id") << "a&b=c d" << std::optional<QString>() << "/training?strategy=a%26b%3Dc+d&new=1";
    }
    void trainingLocation() {
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, mode);
        QFETCH(QString, location);
        QCOMPARE(strategyTrainingLocation(id, mode), location);
    }

    // The name is trimmed, cut to 20 units and given a suffix of 4, which just fits the 24 of the
    // name field. 22 characters lose their last two.
    void templateName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("draft");
        QTest::newRow("short, trimmed") << "  海龟  " << "海龟（我的）";
        QTest::newRow("cut at 20") << "一二三四五六七八九十一二三四五六七八九十多余" << "一二三四五六七八九十一二三四五六七八九十（我的）";
        // 19 letters then a character outside the basic plane: the pair is not split.
        QTest::newRow("surrogate pair kept whole") << QStringLiteral("abcdefghijklmnopqrs😀t") << "abcdefghijklmnopqrs（我的）";
    }
    void templateName() {
        QFETCH(QString, name);
        QFETCH(QString, draft);
        QCOMPARE(kTemplateDraftName(name), draft);
        // size() counts UTF-16 units, so a character outside the basic plane counts as two towards
        // the limit.
        QVERIFY(kTemplateDraftName(name).size() <= 24);
    }

    // The texts are worked out while the rows are built, and figures() just compares them. The
    // sign follows the value before rounding: -0.04 gives "-0.0%", while 0 gets a plus. For the
    // comparison with holding, 0.05 already counts as a difference and is shown as 0.1, while 0.04
    // is still about even. A loss has no minus there: -1.26 reads as 1.3 less.
    void figures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pct up") << pct(12.34) << "+12.3%";
        QTest::newRow("pct zero") << pct(0) << "+0.0%";
        QTest::newRow("pct down") << pct(-5) << "-5.0%";
        QTest::newRow("pct small loss keeps its sign") << pct(-0.04) << "-0.0%";
        QTest::newRow("pct NaN has no sign") << pct(qQNaN()) << "—%";
        QTest::newRow("rate rounds halves away") << fractionPct(0.555) << "56%";
        QTest::newRow("vs hold about even") << vsHoldText(0.04) << "每局和一直拿着差不多";
        QTest::newRow("vs hold more") << vsHoldText(0.05) << "每局比一直拿着多赚 0.1 个百分点";
        QTest::newRow("vs hold less") << vsHoldText(-1.26) << "每局比一直拿着少赚 1.3 个百分点";
        QTest::newRow("recent more") << recentTrendText(2) << "最近几局比早先每局多赚 2.0 个百分点";
        QTest::newRow("recent even") << recentTrendText(0) << "最近几局和早先差不多";
    }
    void figures() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

// The test class is declared in a .cpp file, so the code moc generates for Q_OBJECT has to be
// included at the end, once the class is complete. Without it the test slots would not be found
// and the link would fail.
QTEST_MAIN(StrategyStateTest)
#include "test_strategy_state.moc"
