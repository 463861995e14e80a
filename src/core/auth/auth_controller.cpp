/*
 * Derives the sign-in state from the token store and changes it through coroutines. signIn() and
 * signOut() change the store first and publish the state afterwards, while markUnauthorized()
 * publishes before it waits. The first two take their cancel token, a Running guard and their own
 * store reference before suspending, because the controller may be gone when they resume.
 * settled() waits on the promise those guards share.
 */
#include "core/auth/auth_controller.h"

#include "core/auth/jwt.h"
#include "core/storage/storage_providers.h"
#include "core/storage/token_store.h"

#include <QHashFunctions>
#include <utility>

namespace vl {

size_t qHash(const AuthState& state, size_t seed) {
    // has_value() is hashed apart from the text because no message and an empty message compare
    // unequal.
    return qHashMulti(seed, static_cast<int>(state.status), state.message.value_or(QString()),
                      state.message.has_value(), state.revision);
}

// Marks one sign-in or sign-out as under way for as long as it lives.
class AuthController::Running {
public:
    explicit Running(std::shared_ptr<Work> work) : _work(std::move(work)) {
        if (_work->running++ == 0) _work->idle = std::make_shared<Promise<>>();
    }
    ~Running() {
        if (--_work->running > 0) return;
        // Detached before it is fulfilled, so a waiter that starts new work on resuming gets a
        // fresh promise that is not wiped here. Two overlapping runs count 1, 2, 1, 0, and only
        // the step to 0 reaches this line.
        const std::shared_ptr<Promise<>> idle = std::exchange(_work->idle, nullptr);
        if (idle) idle->fulfil({});
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    std::shared_ptr<Work> _work;
};

QCoro::Task<void> AuthController::settled() {
    const std::shared_ptr<Work> work = _work;
    // Checked again after each wake-up, since another sign-in may have begun meanwhile with a
    // promise of its own.
    while (work->running > 0) {
        const std::shared_ptr<Promise<>> idle = work->idle;
        QCoro::Task<Settled> waiting = idle->wait();
        co_await std::move(waiting);
    }
}

Selection<NotifierProvider<AuthController>, std::pair<bool, int>> signedInIdentity() {
    return authControllerProvider.select(
        [](const AuthState& s) { return std::pair(s.status == AuthStatus::authenticated, s.revision); });
}

QString AuthController::account() const {
    const std::optional<Json> payload = _store && _store->hasAccessToken() ? jwtPayload(*_store->accessToken()) : std::nullopt;
    return payload ? jr::str(*payload, "sub") : QString();
}

bool watchSignedIn(Ref& ref) { return ref.watch(signedInIdentity()).first; }

AuthState AuthController::build(Ref& ref) {
    _store = ref.watch(tokenStoreProvider);
    if (!_store->loaded()) return AuthState{AuthStatus::unknown, std::nullopt, 0};
    return AuthState{_store->hasAccessToken() ? AuthStatus::authenticated : AuthStatus::unauthenticated,
                     std::nullopt, _store->revision()};
}

QCoro::Task<void> AuthController::signIn(QString token, std::optional<QString> vlToken,
                                         std::optional<QString> refreshToken) {
    const CancelToken task = disposeToken();
    const Running running(_work);
    std::shared_ptr<TokenStore> store = _store;
    const QString identity = vlToken && !vlToken->isEmpty() ? *vlToken : token;
    co_await store->replaceIdentity(identity, refreshToken);
    // By now the store has changed even for a cancelled task; only the state update, which needs
    // the controller, is skipped.
    if (task->isCancelled()) co_return;
    setState(AuthState{AuthStatus::authenticated, std::nullopt, store->revision()});
}

QCoro::Task<void> AuthController::signOut() {
    const CancelToken task = disposeToken();
    const Running running(_work);
    std::shared_ptr<TokenStore> store = _store;
    co_await store->clear();
    if (task->isCancelled()) co_return;
    setState(AuthState{AuthStatus::unauthenticated, std::nullopt, store->revision()});
}

QCoro::Task<void> AuthController::markUnauthorized() {
    if (state().status == AuthStatus::unauthenticated) co_return;
    std::shared_ptr<TokenStore> store = _store;
    // Held rather than awaited here, so the state below is set without waiting for the deletion to
    // finish.
    QCoro::Task<void> clearing = store->clear();
    setState(AuthState{AuthStatus::unauthenticated, kExpiredMessage, store->revision()});
    co_await clearing;
}

}  // namespace vl
