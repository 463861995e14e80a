/*
 * Plays short histories of sign-in states to an IdentityTrail and checks which change the last
 * state amounts to, then what identityCarry lets that change carry over. The trail remembers
 * earlier states between calls, so the same final step can mean different things after different
 * histories. Each row therefore gets a fresh trail and lists the steps leading up to the one under
 * test.
 */
#include <QtTest>

// What a change of who is signed in carries into the next identity's world: the change each new
// sign-in state is, and what the table lets it carry.

#include "core/auth/identity_world.h"

using namespace vl;

namespace {

// One sign-in state as the trail hears it; each step is a new revision unless `sameRevision`.
struct Step {
    AuthStatus status;
    QString account;
    // Becomes the controller's expiry message on the state. An expiry and a sign-out share the
    // status unauthenticated, and the message is what sets them apart here.
    bool expired = false;
    bool sameRevision = false;
};

Step in(const QString& account) { return {AuthStatus::authenticated, account}; }
Step out() { return {AuthStatus::unauthenticated, QString()}; }
Step expiry() { return {AuthStatus::unauthenticated, QString(), true}; }
Step unknown() { return {AuthStatus::unknown, QString()}; }

}  // namespace

// Needed before a list of steps can be a column of the test table.
Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(IdentityChange)

class TestIdentityWorld : public QObject {
    Q_OBJECT

private slots:
    void eachChangeCarriesWhatTheTableSays_data() {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<IdentityChange>("change");
        QTest::addColumn<bool>("world");
        QTest::addColumn<bool>("expiryNotice");
        // True in one row only, the expiry itself.
        QTest::addColumn<bool>("held");

        const QString a = QStringLiteral("a");
        const QString b = QStringLiteral("b");
        using C = IdentityChange;
        QTest::newRow("start signed in") << QList<Step>{unknown(), in(a)} << C::none << true << true << false;
        QTest::newRow("start as a guest") << QList<Step>{unknown(), out()} << C::none << true << true << false;
        // Repeats revision 1, so it is no change; the row "the same account at once" has the same
        // account and status but a new revision, and does count as one.
        QTest::newRow("the same state told again") << QList<Step>{in(a), {AuthStatus::authenticated, a, false, true}} << C::none << true << true << false;
        QTest::newRow("a guest signs in") << QList<Step>{out(), in(a)} << C::guestSignsIn << true << false << false;
        QTest::newRow("the sign-in expires") << QList<Step>{in(a), expiry()} << C::expires << true << true << true;
        QTest::newRow("the same account after its expiry") << QList<Step>{in(a), expiry(), in(a)} << C::sameAccountAgain << true << false << false;
        QTest::newRow("another account after an expiry") << QList<Step>{in(a), expiry(), in(b)} << C::otherAccount << false << false << false;
        // Two empty account names are not taken as a match: without a name nobody can tell that
        // the same person came back, so the world is not carried.
        QTest::newRow("accounts not named after an expiry") << QList<Step>{in({}), expiry(), in({})} << C::otherAccount << false << false << false;
        // The status is unauthenticated before and after, yet the new revision without the expiry
        // message makes this a sign-out, which ends what the expiry had kept.
        QTest::newRow("the guest an expiry left signs out") << QList<Step>{in(a), expiry(), out()} << C::signsOut << false << false << false;
        QTest::newRow("a sign-out") << QList<Step>{in(a), out()} << C::signsOut << false << false << false;
        QTest::newRow("another account at once") << QList<Step>{in(a), in(b)} << C::otherAccount << false << false << false;
        QTest::newRow("the same account at once") << QList<Step>{in(a), in(a)} << C::sameAccountAgain << true << false << false;
        // What counts is the guest state just before, not the account that signed out earlier, so
        // "b" is not treated as another account.
        QTest::newRow("after a sign-out, a guest's sign-in") << QList<Step>{in(a), out(), in(b)} << C::guestSignsIn << true << false << false;
        // Account "a" does return after its expiry, but "b" signed in meanwhile, so this must not
        // come out as sameAccountAgain.
        QTest::newRow("an expiry is forgotten once another signed in")
            << QList<Step>{in(a), expiry(), in(b), out(), in(a)} << C::guestSignsIn << true << false << false;
    }

    void eachChangeCarriesWhatTheTableSays() {
        QFETCH(QList<Step>, steps);
        QFETCH(IdentityChange, change);
        QFETCH(bool, world);
        QFETCH(bool, expiryNotice);
        QFETCH(bool, held);

        IdentityTrail trail;
        IdentityChange last = IdentityChange::none;
        int revision = 0;
        for (const Step& step : steps) {
            // The first ordinary step gets revision 1; a step with sameRevision keeps the number
            // of the step before it.
            if (!step.sameRevision) ++revision;
            const std::optional<QString> message = step.expired ? std::optional(AuthController::kExpiredMessage) : std::nullopt;
            // Earlier results are overwritten on purpose: those steps only build the trail's
            // memory, and the last answer is the one compared.
            last = trail.follow(AuthState{step.status, message, revision}, step.account);
        }
        QCOMPARE(last, change);
        QCOMPARE(identityCarry(last), (IdentityCarry{.world = world, .held = held, .expiryNotice = expiryNotice}));
    }
};

QTEST_GUILESS_MAIN(TestIdentityWorld)
#include "test_identity_world.moc"
