#include "core/auth/identity_world.h"

namespace vl {

IdentityCarry identityCarry(IdentityChange change) {
    switch (change) {
        case IdentityChange::none: return {.world = true, .held = false, .expiryNotice = true};
        // The guest's backtest job, left games and notes become the account's; its games move on the
        // server, as the sign-in that ends a guest's time merges them.
        case IdentityChange::guestSignsIn: return {.world = true, .held = false, .expiryNotice = false};
        // Everything stays, under the expiry notice, until the next sign-in tells whose it is.
        case IdentityChange::expires: return {.world = true, .held = true, .expiryNotice = true};
        case IdentityChange::sameAccountAgain: return {.world = true, .held = false, .expiryNotice = false};
        case IdentityChange::otherAccount: return {.world = false, .held = false, .expiryNotice = false};
        case IdentityChange::signsOut: return {.world = false, .held = false, .expiryNotice = false};
    }
    return {};
}

IdentityChange IdentityTrail::follow(const AuthState& next, const QString& account) {
    const IdentityChange found = _last ? change(*_last, next, account) : IdentityChange::none;
    _last = next;
    if (next.status == AuthStatus::authenticated) _account = account;
    if (found == IdentityChange::expires) _held = true;
    else if (found != IdentityChange::none) _held = false;
    return found;
}

IdentityChange IdentityTrail::change(const AuthState& before, const AuthState& next, const QString& account) const {
    const bool wasIn = before.status == AuthStatus::authenticated;
    const bool isIn = next.status == AuthStatus::authenticated;
    if (before.status == AuthStatus::unknown) return IdentityChange::none;
    if (wasIn == isIn && before.revision == next.revision) return IdentityChange::none;
    // A token that names no account cannot be told from another one.
    const bool same = !account.isEmpty() && account == _account;
    if (wasIn && isIn) return same ? IdentityChange::sameAccountAgain : IdentityChange::otherAccount;
    if (wasIn) return next.message ? IdentityChange::expires : IdentityChange::signsOut;
    if (isIn && !_held) return IdentityChange::guestSignsIn;
    if (isIn) return same ? IdentityChange::sameAccountAgain : IdentityChange::otherAccount;
    return _held ? IdentityChange::signsOut : IdentityChange::none;
}

}  // namespace vl
