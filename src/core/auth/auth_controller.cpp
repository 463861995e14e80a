#include "core/auth/auth_controller.h"

#include "core/storage/storage_providers.h"

#include <QHashFunctions>

namespace vl {

size_t qHash(const AuthState& state, size_t seed) {
    return qHashMulti(seed, static_cast<int>(state.status), state.message.value_or(QString()),
                      state.message.has_value(), state.revision);
}

AuthState AuthController::build(Ref& ref) {
    _store = ref.watch(tokenStoreProvider);
    if (!_store->loaded()) return AuthState{AuthStatus::unknown, std::nullopt, 0};
    return AuthState{_store->hasAccessToken() ? AuthStatus::authenticated : AuthStatus::unauthenticated,
                     std::nullopt, _store->revision()};
}

QCoro::Task<void> AuthController::signIn(QString token, std::optional<QString> vlToken,
                                         std::optional<QString> refreshToken) {
    const CancelToken task = disposeToken();
    std::shared_ptr<TokenStore> store = _store;
    const QString identity = vlToken && !vlToken->isEmpty() ? *vlToken : token;
    co_await store->replaceIdentity(identity, refreshToken);
    if (task->isCancelled()) co_return;
    setState(AuthState{AuthStatus::authenticated, std::nullopt, store->revision()});
}

QCoro::Task<void> AuthController::signOut() {
    const CancelToken task = disposeToken();
    std::shared_ptr<TokenStore> store = _store;
    co_await store->clear();
    if (task->isCancelled()) co_return;
    setState(AuthState{AuthStatus::unauthenticated, std::nullopt, store->revision()});
}

QCoro::Task<void> AuthController::markUnauthorized() {
    if (state().status == AuthStatus::unauthenticated) co_return;
    std::shared_ptr<TokenStore> store = _store;
    QCoro::Task<void> clearing = store->clear();
    setState(AuthState{AuthStatus::unauthenticated, kExpiredMessage, store->revision()});
    co_await clearing;
}

}  // namespace vl
