/*
 * Keeps a guest's identity stable across calls by reusing the valid value in the preference cache
 * and replacing a missing or malformed one.
 */
#include "core/storage/guest_id.h"

#include "core/async/fire_and_forget.h"
#include "core/storage/prefs_store.h"
#include "core/storage/random_source.h"

namespace vl {

namespace {

const QString kGuestIdKey = QStringLiteral("vl.guest_id");

}  // namespace

// The identity travels in a request header, so only plain lowercase hex is sent.
bool isValidGuestId(const QString& id) {
    if (id.size() < 16 || id.size() > 64) return false;
    for (const QChar c : id)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

QString ensureGuestId(PrefsStore& prefs) {
    const std::optional<QString> stored = prefs.getString(kGuestIdKey);
    if (stored && isValidGuestId(*stored)) return *stored;
    // 16 random bytes become 32 lowercase hex digits, so the result passes isValidGuestId.
    const QString fresh = QString::fromLatin1(RandomSource::current().bytes(16).toHex());
    // The cache already holds the new identity when setString returns, so later calls reuse it
    // even if the write fails.
    fireAndForget(prefs.setString(kGuestIdKey, fresh), QStringLiteral("保存游客标识失败"));
    return fresh;
}

}  // namespace vl
