/*
 * Changes the tokens in memory first, then queues a job that holds its own copies of the values,
 * so a later change cannot alter a write already waiting. Each job goes through appendWrite, which
 * ties it to the revision of that moment. Callers that start a new identity must therefore raise
 * the revision before queueing.
 */
#include "core/storage/token_store.h"

namespace vl {

namespace {

std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    return text && !text->isEmpty() ? text : std::nullopt;
}

QCoro::Task<void> done() { co_return; }

// The jobs take their values as parameters, which live in the coroutine frame.
QCoro::Task<void> writeRenewed(std::shared_ptr<SecureStore> secure, QString token, std::optional<QString> refresh) {
    co_await secure->write(TokenStore::kAccessTokenKey, token);
    if (refresh) co_await secure->write(TokenStore::kRefreshTokenKey, *refresh);
}

QCoro::Task<void> writeIdentity(std::shared_ptr<SecureStore> secure, QString token, std::optional<QString> refresh) {
    co_await secure->write(TokenStore::kAccessTokenKey, token);
    // The former identity's refresh token goes before the new one is written, so if that last
    // write fails the old one is not left behind.
    co_await secure->remove(TokenStore::kRefreshTokenKey);
    if (refresh) co_await secure->write(TokenStore::kRefreshTokenKey, *refresh);
}

QCoro::Task<void> removeBoth(std::shared_ptr<SecureStore> secure) {
    co_await secure->remove(TokenStore::kAccessTokenKey);
    co_await secure->remove(TokenStore::kRefreshTokenKey);
}

}  // namespace

TokenStore::TokenStore(std::shared_ptr<SecureStore> secure) : _secure(std::move(secure)) {}

QCoro::Task<void> TokenStore::load() {
    const CancelToken task = _life.token();
    // The store pointer and the cancel token are copied into the coroutine frame, so both reads
    // can finish without touching this object.
    std::shared_ptr<SecureStore> secure = _secure;
    std::optional<QString> access;
    std::optional<QString> refresh;
    bool failed = false;
    try {
        access = co_await secure->read(kAccessTokenKey);
        refresh = co_await secure->read(kRefreshTokenKey);
    } catch (...) {
        failed = true;
    }
    // Must come before any member is assigned, because the object may have ended during a read.
    if (task->isCancelled()) co_return;
    // If only the second read fails, the access token already read is dropped too.
    _accessToken = failed ? std::nullopt : access;
    _refreshToken = failed ? std::nullopt : refresh;
    _keepsTokens = !failed;
    _loaded = true;
}

QCoro::Task<void> TokenStore::save(const QString& token, int revision, const std::optional<QString>& refresh) {
    // A renewal begun under revision 3 that returns after clear() made it 4 changes neither memory
    // nor storage.
    if (revision != _revision) return done();
    _accessToken = token;
    const std::optional<QString> newRefresh = nonEmpty(refresh);
    if (newRefresh) _refreshToken = newRefresh;
    return appendWrite([secure = _secure, token, newRefresh] { return writeRenewed(secure, token, newRefresh); });
}

QCoro::Task<void> TokenStore::replaceIdentity(const QString& token, const std::optional<QString>& refreshToken) {
    ++_revision;
    _accessToken = token;
    _refreshToken = nonEmpty(refreshToken);
    return appendWrite(
        [secure = _secure, token, refresh = _refreshToken] { return writeIdentity(secure, token, refresh); });
}

QCoro::Task<void> TokenStore::clear() {
    ++_revision;
    _accessToken.reset();
    _refreshToken.reset();
    return appendWrite([secure = _secure] { return removeBoth(secure); });
}

// The write runs under the revision current now and is skipped if that changed before its turn.
QCoro::Task<void> TokenStore::appendWrite(WriteChain::Job job) {
    const int revision = _revision;
    const CancelToken task = _life.token();
    // Cancellation is tested first, so _revision is not read through `this` once the store has
    // ended.
    return _writes.append([this, task, revision] { return !task->isCancelled() && _revision == revision; },
                          std::move(job));
}

}  // namespace vl
