#pragma once
// The one source of truth for whether the user is signed in. Derived from the token store; every
// sign-in, sign-out and expiry carries the store's new revision, so watchers can tell a new
// identity from an old one even when the status stays the same.

#include "core/state/providers.h"

#include <QString>
#include <memory>
#include <optional>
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

private:
    std::shared_ptr<TokenStore> _store;
};

inline const auto authControllerProvider = NotifierProvider<AuthController>(QStringLiteral("authControllerProvider"));

}  // namespace vl
