#pragma once
// The sign-in tokens, held in memory and mirrored into the credential store, and the identity
// revision that lets work tell whether it still belongs to the signed-in identity: sign-in,
// sign-out and expiry raise it, a token renewal does not.
//
// Memory changes at once; storage follows through a serial write chain, and a write whose identity
// was replaced before its turn never runs, so a late write cannot bring back a former identity.

#include "core/async/task_slot.h"
#include "core/storage/secure_store.h"
#include "core/storage/write_chain.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class TokenStore {
public:
    static inline const QString kAccessTokenKey = QStringLiteral("vl.auth_token");
    static inline const QString kRefreshTokenKey = QStringLiteral("vl.refresh_token");

    explicit TokenStore(std::shared_ptr<SecureStore> secure);

    const std::optional<QString>& accessToken() const { return _accessToken; }
    const std::optional<QString>& refreshToken() const { return _refreshToken; }
    bool loaded() const { return _loaded; }
    int revision() const { return _revision; }
    bool hasAccessToken() const { return _accessToken && !_accessToken->isEmpty(); }
    // False when the credential store could not be read at start-up (there is none on this machine,
    // or it refused): a sign-in then lasts for this run only.
    bool keepsTokens() const { return _keepsTokens; }

    // Reads both tokens; when either read fails, both are absent. Always ends loaded.
    QCoro::Task<void> load();
    // A renewed token for the identity signed in under `revision`; ignored when that has changed.
    // An absent or empty `refresh` keeps the stored refresh token.
    QCoro::Task<void> save(const QString& token, int revision, const std::optional<QString>& refresh = std::nullopt);
    // A new identity: raises the revision.
    QCoro::Task<void> replaceIdentity(const QString& token, const std::optional<QString>& refreshToken = std::nullopt);
    // No identity: raises the revision and drops both tokens.
    QCoro::Task<void> clear();

private:
    QCoro::Task<void> appendWrite(WriteChain::Job job);

    std::shared_ptr<SecureStore> _secure;
    std::optional<QString> _accessToken;
    std::optional<QString> _refreshToken;
    bool _loaded = false;
    bool _keepsTokens = true;
    int _revision = 0;
    WriteChain _writes;
    TaskSlot _life;  // load and the writes end with the store
};

}  // namespace vl
