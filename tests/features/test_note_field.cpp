// The note of a finished game: at its maximum length the field refuses what comes in, by a key, a
// paste or an input method's commit, wherever the cursor is, and keeps every character that was
// there; and its pin row tells a pinned note from one that is not by a filled and an outlined pin.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/auth/identity_world.h"
#include "core/storage/storage_providers.h"
#include "core/storage/token_store.h"
#include "design/controls/vl_text_label.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/views/note_field.h"
#include "features/training/ui/views/review_lines.h"
#include "support/fake_secure_store.h"
#include "support/fake_transport.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/task_probe.h"
#include "support/text_geometry.h"
#include "support/token_maker.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

using namespace vl;
using namespace vl::test;

namespace {

const QString kId = QStringLiteral("s1");
// How the note was left before the sign-in changed.
constexpr int kSaved = 0, kFailed = 1, kTyped = 2;

// How much of the picture its colour covers, in pixels: each pixel counts by how far it has moved
// from the background (its corner) towards the picture's strongest colour.
double inkOf(const QImage& image) {
    const QColor ground = image.pixelColor(0, 0);
    const auto distance = [&](const QColor& c) -> double {
        return std::abs(c.redF() - ground.redF()) + std::abs(c.greenF() - ground.greenF()) + std::abs(c.blueF() - ground.blueF());
    };
    double strongest = 0, ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) strongest = std::max(strongest, distance(image.pixelColor(x, y)));
    if (strongest <= 0) return 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += distance(image.pixelColor(x, y)) / strongest;
    return ink;
}

}  // namespace

class NoteFieldTest : public QObject, protected ProviderFixture {
    Q_OBJECT

    std::shared_ptr<FakeTransport> _transport;
    IdentityTrail _trail;

    void answerFocus(const char* sessionId) {
        _transport->on("GET", QStringLiteral("/api/train/focus"),
                       FakeAnswer::data(Json{{"session_id", sessionId}, {"note", "别追高"}}));
    }

    // The program's own sign-in over a token store, signed in as `account`: the identity and the
    // account are what a sign-in leaves them.
    void signInForReal(const char* account) {
        auto store = std::make_shared<TokenStore>(std::make_shared<FakeSecureStore>());
        _container->overrideWithValue(tokenStoreProvider, store);
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<AuthController>(); });
        auto loaded = probe(store->load());
        settle();
        QVERIFY(loaded->done);
        tellIdentity();
        signInAs(account);
    }
    void signInAs(const char* account) {
        auto signedIn = probe(auth().signIn(makeJwt(Json{{"sub", account}, {"exp", 4e9}})));
        settle();
        QVERIFY(signedIn->done);
        tellIdentity();
    }
    // What the window's keeper does with each new sign-in state: names the change and tells it.
    void tellIdentity() {
        const IdentityChange change = _trail.follow(_container->read(authControllerProvider), auth().account());
        if (change != IdentityChange::none) _container->notifier(identityStepProvider).told(change);
        settle();
    }
    AuthController& auth() { return _container->notifier(authControllerProvider); }

private slots:
    void init() {
        setUpProviders();
        _trail = IdentityTrail{};
        _transport = std::make_shared<FakeTransport>();
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(testApiClient(_transport)));
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<SignedInAuth>(); });
    }
    void cleanup() {
        tearDownProviders();
        _transport.reset();
    }

    void inputPastTheMaximumIsRefused_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("from");  // the cursor, or the start of the selection
        QTest::addColumn<int>("to");    // the end of the selection (= from: none)
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor");
        QTest::newRow("full, a key in the middle") << "不要追涨杀跌" << 2 << 2 << "key" << "x" << "不要追涨杀跌" << 2;
        QTest::newRow("full, a key at the start") << "不要追涨杀跌" << 0 << 0 << "key" << "x" << "不要追涨杀跌" << 0;
        QTest::newRow("full, a key at the end") << "不要追涨杀跌" << 6 << 6 << "key" << "x" << "不要追涨杀跌" << 6;
        QTest::newRow("full, a paste in the middle") << "不要追涨杀跌" << 3 << 3 << "paste" << "xy" << "不要追涨杀跌" << 3;
        QTest::newRow("full, a commit in the middle") << "不要追涨杀跌" << 3 << 3 << "commit" << "别" << "不要追涨杀跌" << 3;
        QTest::newRow("room for two, a paste of four") << "追涨杀跌" << 1 << 1 << "paste" << "不要再去" << "追不要涨杀跌" << 3;
        QTest::newRow("room for two, a commit of three") << "追涨杀跌" << 4 << 4 << "commit" << "别这样" << "追涨杀跌别这" << 6;
        QTest::newRow("a selection of two, a paste of four") << "不要追涨杀跌" << 2 << 4 << "paste" << "低吸高抛" << "不要低吸杀跌" << 4;
        QTest::newRow("two-unit characters, a key in the middle")
            << QString::fromUtf8("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600") << 4 << 4 << "key" << "x"
            << QString::fromUtf8("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600") << 4;
        QTest::newRow("room for one, a paste of two-unit characters")
            << "追涨杀跌止" << 2 << 2 << "paste" << QString::fromUtf8("\U0001F600\U0001F601") << QString::fromUtf8("追涨\U0001F600杀跌止") << 4;
    }
    void inputPastTheMaximumIsRefused() {
        QFETCH(QString, note);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, way);
        QFETCH(QString, input);
        answerFocus("other");
        NoteField field(kId, note, 6, false);
        field.resize(400, 200);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        settle();
        QLineEdit* edit = field.editor();
        QVERIFY(edit);
        QCOMPARE(edit->text(), note);
        edit->setFocus();
        if (to > from) edit->setSelection(from, to - from);
        else edit->setCursorPosition(from);
        if (way == QLatin1String("key")) {
            QTest::keyClicks(edit, input);
        } else if (way == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(input);
            QCoreApplication::sendEvent(edit, &commit);
        }
        QTEST(edit->text(), "expected");
        QTEST(edit->cursorPosition(), "cursor");
    }

    // The same cut over any two texts: what was there stays, the new text keeps what fits.
    void anEditKeepsWhatWasThere() {
        const NoteFit typed = fitNoteEdit(QStringLiteral("abcdef"), QStringLiteral("abcXdef"), 6);
        QCOMPARE(typed.text, QStringLiteral("abcdef"));
        QCOMPARE(typed.cursor, 3);
        // A repeated letter typed beside its twin: one of the two goes, never a letter after it.
        const NoteFit twin = fitNoteEdit(QStringLiteral("abccde"), QStringLiteral("abcccde"), 6);
        QCOMPARE(twin.text, QStringLiteral("abccde"));
        const NoteFit within = fitNoteEdit(QStringLiteral("abc"), QStringLiteral("abXc"), 6);
        QCOMPARE(within.text, QStringLiteral("abXc"));
    }

    // A note whose answer is lost (the line dropped, or a gateway's 504) says what the session read
    // again holds; the server's own refusal is not read again.
    void aNoteWhoseAnswerIsLostSaysWhatWasStored_data() {
        QTest::addColumn<bool>("dropped");  // else a 504
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("dropped, stored") << true << true << true << "网络断了一下 —— 这一条已经记下了" << "";
        QTest::newRow("504, stored") << false << true << true << "服务器没有正常答复（504） —— 这一条已经记下了" << "";
        QTest::newRow("504, not stored") << false << false << true << "" << "服务器没有正常答复（504） —— 这一条没有记下，可以再记一次";
        QTest::newRow("dropped, not known")
            << true << true << false << "" << "网络断了一下 —— 还不知道记没记下，可以再点一次「记下」";
    }
    void aNoteWhoseAnswerIsLostSaysWhatWasStored() {
        QFETCH(bool, dropped);
        QFETCH(bool, stored);
        QFETCH(bool, readable);
        QFETCH(QString, status);
        QFETCH(QString, error);
        const QString path = QStringLiteral("/api/train/sessions/s1");
        _transport->on("PUT", path + "/note",
                       dropped ? FakeAnswer::fail(TransportFailure::connectionError) : FakeAnswer::raw(504, QByteArray("<html></html>")));
        Json held{{"session_id", "s1"}, {"mode", "blind_a"}, {"cursor", 1}, {"total_bars", 60}, {"initial_cash", 1e5},
                  {"cash", 1e5}, {"equity", 1e5}, {"status", "finished"},
                  {"bars", Json::array({Json{{"i", 0}, {"o", 10.0}, {"h", 11.0}, {"l", 9.0}, {"c", 10.0}}})}};
        if (stored) held["note"] = "跌破均线就走";
        _transport->on("GET", path, readable ? FakeAnswer::data(held) : FakeAnswer::fail(TransportFailure::connectionError));
        answerFocus("other");
        NoteField field(kId, std::nullopt, 60, false);
        field.resize(400, 200);
        field.show();
        settle();
        auto* input = field.findChild<QLineEdit*>(QStringLiteral("note-input"));
        input->setText(QStringLiteral("跌破均线就走"));
        field.findChild<QPushButton*>(QStringLiteral("note-save"))->click();
        settle();
        auto* statusLine = field.findChild<VlTextLabel*>(QStringLiteral("note-status"));
        auto* errorLine = field.findChild<VlTextLabel*>(QStringLiteral("note-error"));
        QCOMPARE(statusLine->isVisibleTo(&field) ? statusLine->text() : QString(), status);
        QCOMPARE(errorLine->isVisibleTo(&field) ? errorLine->text() : QString(), error);
        QCOMPARE(_transport->count("PUT", path + "/note"), 1);
    }

    // The status under the field has 2 px of room above its text: it draws its text 2 px lower,
    // and stands 2 px taller, than the same line with no room of its own.
    void statusLineHasTwoAboveIt() {
        _transport->on("PUT", QStringLiteral("/api/train/sessions/s1/note"), FakeAnswer::data(Json{{"note", "跌破均线就走"}}));
        answerFocus("other");
        NoteField field(kId, std::nullopt, 60, false);
        field.resize(400, 200);
        field.show();
        settle();
        field.findChild<QLineEdit*>(QStringLiteral("note-input"))->setText(QStringLiteral("跌破均线就走"));
        field.findChild<QPushButton*>(QStringLiteral("note-save"))->click();
        settle();
        auto* status = field.findChild<VlTextLabel*>(QStringLiteral("note-status"));
        QVERIFY(status->isVisibleTo(&field));
        QCOMPARE(status->text(), QStringLiteral("记下了"));
        VlTextLabel alone(status->text(), status->textFont(), status->colorRole());
        alone.resize(status->width(), alone.heightForWidth(status->width()));
        QCOMPARE(status->heightForWidth(status->width()), alone.heightForWidth(status->width()) + 2);
        const QList<QPair<int, int>> drawn = inkBands(status), plain = inkBands(&alone);
        QVERIFY(!drawn.isEmpty() && !plain.isEmpty());
        QCOMPARE(drawn.first().first, plain.first().first + 2);
    }

    // What was typed, saved, or failed to save is the saver's. An expiry leaves the editor as it
    // was, its draft included, and the same account back finds it so: the note with "记下了" and the
    // pin row, or the draft with its failure and 记下 to press again. Another account, after a
    // sign-out or at once, finds none of it: no "记下了", no failure, no pin row, the editor empty.
    void whatWasSavedStaysWithItsAccount_data() {
        QTest::addColumn<int>("press");  // kSaved, kFailed, or kTyped (not pressed)
        QTest::addColumn<bool>("lapses");  // the sign-in lapses before the next one
        QTest::addColumn<QString>("next");  // who signs in next
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("pin");
        const QString typed = QStringLiteral("跌破均线就走"), failed = QStringLiteral("服务器没有正常答复（500） —— 还不知道记没记下，可以再点一次「记下」");
        QTest::newRow("saved, lapsed, the same account") << kSaved << true << "a" << typed << "记下了" << "" << true;
        QTest::newRow("saved, lapsed, another account") << kSaved << true << "b" << "" << "" << "" << false;
        QTest::newRow("saved, another account at once") << kSaved << false << "b" << "" << "" << "" << false;
        QTest::newRow("failed, another account at once") << kFailed << false << "b" << "" << "" << "" << false;
        QTest::newRow("failed, lapsed, the same account") << kFailed << true << "a" << typed << "" << failed << false;
        QTest::newRow("typed, lapsed, the same account") << kTyped << true << "a" << typed << "" << "" << false;
        QTest::newRow("typed, lapsed, another account") << kTyped << true << "b" << "" << "" << "" << false;
    }
    void whatWasSavedStaysWithItsAccount() {
        QFETCH(int, press);
        QFETCH(bool, lapses);
        QFETCH(QString, next);
        const QString path = QStringLiteral("/api/train/sessions/s1/note");
        _transport->on("PUT", path, press == kSaved ? FakeAnswer::data(Json{{"note", "跌破均线就走"}}) : FakeAnswer::json(500, Json{{"detail", "服务忙"}}));
        answerFocus("other");
        signInForReal("a");
        NoteField field(kId, std::nullopt, 60, false);
        field.resize(400, 200);
        field.show();
        settle();
        field.editor()->setText(QStringLiteral("跌破均线就走"));
        if (press != kTyped) field.findChild<QPushButton*>(QStringLiteral("note-save"))->click();
        settle();
        const auto lineOf = [&](const char* key) {
            auto* line = field.findChild<VlTextLabel*>(QLatin1String(key));
            return line && line->isVisibleTo(&field) ? line->text() : QString();
        };
        QCOMPARE(lineOf("note-error").isEmpty(), press != kFailed);

        if (lapses) {
            auto lapsed = probe(auth().markUnauthorized());
            settle();
            QVERIFY(lapsed->done);
            tellIdentity();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(field.editor() && field.editor()->text() == QStringLiteral("跌破均线就走"), "the expiry took the draft");
        }
        signInAs(next.toLatin1().constData());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(field.editor());
        QTEST(field.editor()->text(), "editor");
        QTEST(lineOf("note-status"), "status");
        QTEST(lineOf("note-error"), "failure");
        QTEST(field.findChild<QWidget*>(QStringLiteral("note-pin")) != nullptr, "pin");
        if (!lineOf("note-error").isEmpty()) QVERIFY(field.findChild<QPushButton*>(QStringLiteral("note-save"))->isEnabled());
    }

    // The editor takes the focus only when `focus` turns from false to true, never when it is
    // built: not for a field made with `focus` already set, nor for the editor built again when a
    // guest signs in.
    void theFocusComesOnlyWithItsChange() {
        answerFocus("other");
        QWidget window;
        auto* other = new QLineEdit(&window);
        window.resize(400, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        auto* field = new NoteField(kId, std::nullopt, 60, true, &window);
        field->move(0, 40);
        field->resize(400, 200);
        field->show();
        settle();
        QVERIFY(other->hasFocus());
        auto* input = field->findChild<QLineEdit*>(QStringLiteral("note-input"));
        QVERIFY(!input->hasFocus());
        field->setInputs(kId, std::nullopt, 60, false);
        field->setInputs(kId, std::nullopt, 60, true);
        QVERIFY(input->hasFocus());
    }

    void pinnedAndNotPinnedShowTwoPins() {
        answerFocus("s1");
        answerFocus("other");  // once the focus is read again
        NoteField pinned(kId, QStringLiteral("别追高"), 60, false);
        pinned.resize(400, 200);
        pinned.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pinned));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the row drawn while the focus loaded
        QCOMPARE(pinned.findChild<QPushButton*>(QStringLiteral("note-pin-button"))->text(), QStringLiteral("不练了"));
        QWidget* filled = pinned.findChild<QWidget*>(QStringLiteral("note-pin-icon"));
        QVERIFY(filled);
        const double filledInk = inkOf(filled->grab().toImage());
        pinned.hide();

        _container->invalidate(focusProvider);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(pinned.findChild<QPushButton*>(QStringLiteral("note-pin-button"))->text(), QStringLiteral("设为在练的"));
        QWidget* outlined = pinned.findChild<QWidget*>(QStringLiteral("note-pin-icon"));
        QVERIFY(outlined && outlined != filled);
        const double outlinedInk = inkOf(outlined->grab().toImage());
        // The same picture either way, once filled and once drawn as its outline.
        QVERIFY2(outlinedInk > 0 && filledInk > 1.4 * outlinedInk,
                 qPrintable(QStringLiteral("filled %1 px, outlined %2 px").arg(filledInk).arg(outlinedInk)));
    }
};

QTEST_MAIN(NoteFieldTest)
#include "test_note_field.moc"
