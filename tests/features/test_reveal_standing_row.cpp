// The reveal's standing-goal row: the flag, 2 px, the text taking the free width, then the error
// (after a failed write) and the button, each straight after the one before.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_icons.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/views/reveal_sheet.h"
#include "support/fake_transport.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"
#include "support/task_probe.h"

#include <QAbstractButton>

using namespace vl;

namespace {

// The goal is pasted into the JSON text as it stands, so it has to be free of quotes and
// backslashes: hold_winner gives "goal": "hold_winner". The cursor equals total_bars, which fits
// the finished status.
SessionView finishedWith(const QString& goal) {
    return SessionView::fromJson(Json::parse(QStringLiteral(
        R"({"session_id": "s1", "mode": "blind_a", "status": "finished", "cursor": 60, "total_bars": 60, "goal": "%1",
              "initial_cash": 100000, "cash": 100000, "equity": 100000})").arg(goal).toStdString()));
}

// The widget's rectangle in root's coordinates. QRect::right() is left + width - 1, so two widgets
// that touch have left == right() + 1, the form the layout test relies on.
QRect placed(QWidget* widget, QWidget* root) { return QRect(widget->mapTo(root, QPoint()), widget->size()); }

}  // namespace

// QObject has to come first among the bases, as moc requires. Qt Test runs init() and cleanup()
// around each data row, so a row starts with its own providers and transport and may re-script
// them freely.
class RevealStandingRow : public QObject, protected test::ProviderFixture {
    Q_OBJECT

    std::shared_ptr<test::FakeTransport> _transport;

    // Looks a widget up by object name at any depth and takes the first visible one. A hidden
    // widget counts as absent, so root must already be on screen when this is called.
    QWidget* shown(QWidget* root, const QString& key) {
        for (QWidget* w : root->findChildren<QWidget*>(key))
            if (w->isVisible()) return w;
        return nullptr;
    }

private slots:
    void init() {
        setUpProviders();
        // The override has to be in place before anything reads the auth provider. The signed-out
        // row later casts the notifier to SignedInAuth and depends on this type.
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        // The standing goal is "hold_winner"; writing it is not scripted, so a write fails.
        _transport = std::make_shared<test::FakeTransport>();
        _transport->on("GET", "/api/train/settings", test::FakeAnswer::data(test::stubFixture(QStringLiteral("train/settings.json"))));
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(test::testApiClient(_transport)));
    }
    void cleanup() {
        // Pending work is run out first, while the container and the transport still exist.
        // cleanup() also runs after a failed QVERIFY, which leaves the test function early.
        settle();
        tearDownProviders();
        _transport.reset();
    }

    // A standing goal whose read failed is not said to stand: the row offers to start it, rather
    // than show the goal and its record from the read before.
    void aGoalWhoseReadFailedNoLongerStands() {
        QWidget window;
        window.resize(1000, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::probe(showRevealSheet(&window, finishedWith(QStringLiteral("hold_winner")), std::nullopt));
        settle();
        // A missing or hidden label reads as an empty string, so a comparison reports a difference
        // in text instead of following a null pointer.
        const auto textOf = [&](const QString& key) {
            auto* label = qobject_cast<VlTextLabel*>(shown(&window, key));
            return label ? label->text() : QString();
        };
        // The session's goal equals the standing goal in the settings, so the row starts out as
        // standing and the button offers to stop.
        QVERIFY(textOf(QStringLiteral("reveal-standing-text")) != QStringLiteral("以后每一局都练这个"));
        QCOMPARE(qobject_cast<QAbstractButton*>(shown(&window, QStringLiteral("goal-stand")))->text(), QStringLiteral("不练了"));

        _transport->replace("GET", QStringLiteral("/api/train/settings"), test::FakeAnswer::json(503, Json{{"detail", "down"}}));
        // The value in hand came from the first answer; invalidating the provider makes it read
        // again and meet the 503.
        _container->invalidate(standingGoalProvider);
        for (int wait = 0; wait < 20; ++wait) {
            _clock->advance(10'000);  // past the retries
            settle();
        }
        // Establishes that the read has ended in an error before the row is judged, so the texts
        // below belong to the failed state and not to a retry still under way.
        QVERIFY(_container->read(standingGoalProvider).hasError());
        QCOMPARE(textOf(QStringLiteral("reveal-standing-text")), QStringLiteral("以后每一局都练这个"));
        QCOMPARE(qobject_cast<QAbstractButton*>(shown(&window, QStringLiteral("goal-stand")))->text(), QStringLiteral("一直练"));
    }

    // A write whose answer is lost reads the settings back before it speaks: made, the row shows
    // the goal standing with no error; not made, the failure; unread, that it is not known.
    void aLostWriteIsReadBack_data() {
        QTest::addColumn<QString>("heldAfter");  // the standing goal the server holds after it; "-": unread
        QTest::addColumn<QString>("error");      // empty: no error shown
        QTest::addColumn<QString>("button");
        // The session's goal is cut_losers in all three rows. The server holding cut_losers
        // afterwards means the write took effect although its answer was lost; hold_winner means
        // nothing changed.
        QTest::newRow("made") << QStringLiteral("cut_losers") << QString() << QStringLiteral("不练了");
        QTest::newRow("not made") << QStringLiteral("hold_winner") << QStringLiteral("没成功，再试一次") << QStringLiteral("一直练");
        QTest::newRow("unread") << QStringLiteral("-") << QStringLiteral("设成一直练这个成没成还不知道（连不上服务器），刷新后再看")
                                << QStringLiteral("一直练");
    }
    void aLostWriteIsReadBack() {
        QFETCH(QString, heldAfter);
        QFETCH(QString, error);
        QFETCH(QString, button);
        QWidget window;
        window.resize(1000, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::probe(showRevealSheet(&window, finishedWith(QStringLiteral("cut_losers")), std::nullopt));
        settle();
        auto* stand = qobject_cast<QAbstractButton*>(shown(&window, QStringLiteral("goal-stand")));
        // The settings still name hold_winner, so this session's goal is not standing and the
        // click below asks to start it.
        QVERIFY(stand && stand->text() == QStringLiteral("一直练"));
        // A connection error leaves open whether the server acted on the PUT, unlike an error
        // status, which is an answer.
        _transport->on("PUT", QStringLiteral("/api/train/settings/standing-goal"), test::FakeAnswer::fail(TransportFailure::connectionError));
        Json settings = test::stubFixture(QStringLiteral("train/settings.json"));
        settings["standing_goal"] = toStd(heldAfter);
        // Swapped after the sheet has read its first settings and before the click, so this answer
        // is met by the read that follows the lost write. In the "-" row the edited settings are
        // not sent; the read itself fails.
        _transport->replace("GET", QStringLiteral("/api/train/settings"),
                            heldAfter == u"-" ? test::FakeAnswer::fail(TransportFailure::connectionError) : test::FakeAnswer::data(settings));
        stand->click();
        // Moves the clock on in small steps and settles after each, so work set off by one step
        // can finish before the next.
        for (int wait = 0; wait < 20; ++wait) {
            _clock->advance(1000);
            settle();
        }
        auto* errorLine = qobject_cast<VlTextLabel*>(shown(&window, QStringLiteral("reveal-standing-error")));
        // With no visible error label an empty string is compared, which is what the "made" row
        // expects.
        QCOMPARE(errorLine ? errorLine->text() : QString(), error);
        QCOMPARE(qobject_cast<QAbstractButton*>(shown(&window, QStringLiteral("goal-stand")))->text(), button);
    }

    void onlyTheFlagHasAGapAfterIt_data() {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("failedWrite");
        QTest::addColumn<QString>("button");
        QTest::newRow("standing") << QStringLiteral("hold_winner") << true << false << QStringLiteral("goal-stand");
        QTest::newRow("not standing") << QStringLiteral("cut_losers") << true << false << QStringLiteral("goal-stand");
        QTest::newRow("after a failed write") << QStringLiteral("cut_losers") << true << true << QStringLiteral("goal-stand");
        // Signed out, the button goes by another object name, so the key is part of the row's
        // data.
        QTest::newRow("signed out") << QStringLiteral("cut_losers") << false << false << QStringLiteral("goal-stand-login");
    }
    void onlyTheFlagHasAGapAfterIt() {
        QFETCH(QString, goal);
        QFETCH(bool, signedIn);
        QFETCH(bool, failedWrite);
        QFETCH(QString, button);
        QWidget window;
        window.resize(1000, 900);
        // Signing out comes before the sheet is built, so the row is laid out for a signed-out
        // user from the start.
        if (!signedIn)
            static_cast<test::SignedInAuth&>(_container->notifier(authControllerProvider)).set({AuthStatus::unauthenticated, std::nullopt, 2});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::probe(showRevealSheet(&window, finishedWith(goal), std::nullopt));
        settle();
        // init() scripts no PUT, so this click ends in a failed write and brings up the error
        // between text and button.
        if (failedWrite) {
            auto* stand = qobject_cast<QAbstractButton*>(shown(&window, button));
            QVERIFY(stand);
            stand->click();
            settle();
        }
        QWidget* row = shown(&window, QStringLiteral("reveal-standing-goal"));
        QWidget* text = shown(&window, QStringLiteral("reveal-standing-text"));
        QWidget* error = shown(&window, QStringLiteral("reveal-standing-error"));
        QWidget* press = shown(&window, button);
        QVERIFY(row && text && press);
        QCOMPARE(error != nullptr, failedWrite);
        QWidget* flag = nullptr;
        // The loop has no early exit; the !flag condition keeps the first visible icon found.
        for (VlIconView* icon : row->findChildren<VlIconView*>())
            if (icon->isVisible() && !flag) flag = icon;
        QVERIFY(flag);
        // Free pixels between flag and text: a flag ending at x = 15 and a text starting at x = 18
        // give 18 - 15 - 1 = 2.
        QCOMPARE(placed(text, row).left() - placed(flag, row).right() - 1, 2);
        // The text's right neighbour is the error when there is one, otherwise the button; either
        // must start on the very next pixel.
        QWidget* next = error ? error : press;
        QCOMPARE(placed(next, row).left(), placed(text, row).right() + 1);
        if (error) QCOMPARE(placed(press, row).left(), placed(error, row).right() + 1);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the generated .moc has to be included
// after it.
QTEST_MAIN(RevealStandingRow)
#include "test_reveal_standing_row.moc"
