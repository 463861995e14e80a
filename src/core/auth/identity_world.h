#pragma once
// What a change of who is signed in carries into the next identity's world, stated once. What a
// change does not carry goes with the world: controllers that outlive a page join the world and
// start empty when it starts over, and the window closes its sheets and notices and builds its
// pages again from their addresses, without the arguments of the identity before.

#include "core/auth/auth_controller.h"
#include "core/state/providers.h"

#include <QString>
#include <optional>

namespace vl {

enum class IdentityChange {
    none,              // the same identity, or the first sign-in state read at start
    guestSignsIn,      // a guest signs in
    expires,           // the account's sign-in expired: a guest now, under the expiry notice
    sameAccountAgain,  // the account before (expired or not) signs in again
    otherAccount,      // another account than the one before, at once or after an expiry
    signsOut,          // the account signs out, or the guest an expiry left signs out
};

struct IdentityCarry {
    // The world: the open game with a press being confirmed, the backtest job with its report and
    // save, the left games still being confirmed, the pages at their addresses, the open sheets with
    // their drafts and the lasting notices. A world not carried starts over.
    bool world = false;
    // The world waits for the next sign-in to tell whose it is: the pages stay where they are,
    // guarded ones too, each saying the sign-in went with 去登录; nothing of the account is sent
    // meanwhile (a press is refused, a confirmation waits).
    bool held = false;
    // The notice that the sign-in expired ("登录已过期…") is shown, or stays up.
    bool expiryNotice = false;

    bool operator==(const IdentityCarry&) const = default;
};

// The table: what each change carries.
IdentityCarry identityCarry(IdentityChange change);

// Names each new sign-in state's change, keeping the account an expiry left behind until the next
// sign-in tells whether it is the same one.
class IdentityTrail {
public:
    // `account` names the account `next` is signed in as (empty for a guest or a token that names none).
    IdentityChange follow(const AuthState& next, const QString& account);

private:
    IdentityChange change(const AuthState& before, const AuthState& next, const QString& account) const;

    std::optional<AuthState> _last;
    QString _account;    // the account signed in last
    bool _held = false;  // an expiry left the account's world until the next sign-in
};

// The world of the identity signed in: how often it started over.
class IdentityWorld : public Notifier<int> {
public:
    int build(Ref&) override { return 0; }
    void startOver() { setState(state() + 1); }
};

inline const auto identityWorldProvider = NotifierProvider<IdentityWorld>(QStringLiteral("identityWorldProvider"));

// The last change of who is signed in that the window's keeper carried out. What outlives a page
// and must react to a change (a press being confirmed, a left game) listens here and does what the
// table says the change carries, instead of watching the sign-in itself.
struct IdentityStep {
    IdentityChange change = IdentityChange::none;
    int serial = 0;  // grows with every change, so the same change twice is still news

    IdentityCarry carry() const { return identityCarry(change); }
    // The world waits for the next sign-in after an expiry.
    bool held() const { return carry().held; }
    bool operator==(const IdentityStep&) const = default;
};

class IdentitySteps : public Notifier<IdentityStep> {
public:
    IdentityStep build(Ref&) override { return {}; }
    void told(IdentityChange change) { setState({change, state().serial + 1}); }
};

inline const auto identityStepProvider = NotifierProvider<IdentitySteps>(QStringLiteral("identityStepProvider"));

// Whether the world waits after an expiry, read at the moment of asking.
inline bool identityHeld(ProviderContainer& container) { return container.read(identityStepProvider).held(); }

// Makes the calling build part of the identity's world: it runs again, from nothing, when the world
// starts over.
inline void joinIdentityWorld(Ref& ref) { ref.watch(identityWorldProvider); }

}  // namespace vl
