#pragma once
// The one source of truth for whether the user is signed in. Derived from the token store; every
// sign-in, sign-out and expiry carries the store's new revision, so watchers can tell a new
// identity from an old one even when the status stays the same.

#include "core/async/promise.h"
#include "core/state/providers.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>

namespace vl {

class TokenStore;

enum class AuthStatus { unknown, authenticated, unauthenticated };

struct AuthState {
    AuthStatus status = AuthStatus::unknown;
    std::optional<QString> message;  // set only when a sign-in expired
    int revision = 0;

    bool operator==(const AuthState&) const = default;
};

size_t qHash(const AuthState& state, size_t seed = 0);

class AuthController : public Notifier<AuthState> {
public:
    static inline const QString kExpiredMessage = QStringLiteral("登录已过期，请重新扫码");

    AuthState build(Ref& ref) override;

    // Signs in as a new identity: the session ticket when there is one, else the token.
    QCoro::Task<void> signIn(QString token, std::optional<QString> vlToken = std::nullopt,
                             std::optional<QString> refreshToken = std::nullopt);
    QCoro::Task<void> signOut();
    // The API client's hook for a 401 nothing could cure. Signs out at once (before the stored
    // tokens are deleted) with the expiry message; does nothing when already signed out.
    QCoro::Task<void> markUnauthorized();
    // Completes once no sign-in or sign-out is under way (at once when none is): until then the
    // state still names the identity that is being replaced.
    QCoro::Task<void> settled();
    // The account the signed-in token names (its subject); empty when signed out or when the token
    // names none. Tells the same person signing in again from another one, which the revision
    // cannot: every sign-in raises it.
    QString account() const;

private:
    // Counts the sign-ins and sign-outs under way; shared with them, as they may outlive the controller.
    struct Work {
        int running = 0;
        std::shared_ptr<Promise<>> idle;
    };
    class Running;

    std::shared_ptr<TokenStore> _store;
    std::shared_ptr<Work> _work = std::make_shared<Work>();
};

inline const auto authControllerProvider =
    NotifierProvider<AuthController>(QStringLiteral("authControllerProvider")).identity();

// Whether signed in, and as which identity: changes on a sign-in, a sign-out and a change of
// account, not when only the message changes.
Selection<NotifierProvider<AuthController>, std::pair<bool, int>> signedInIdentity();

// Makes the calling provider's build watch who is signed in: it rebuilds, from nothing, on a
// sign-in, a sign-out and a change of account, not when only the message changes. True while
// signed in.
bool watchSignedIn(Ref& ref);

}  // namespace vl
