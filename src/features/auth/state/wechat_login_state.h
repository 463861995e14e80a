#pragma once
// What the sign-in pages show of a QR sign-in.

#include <QString>
#include <optional>

namespace vl {

enum class LoginPhase {
    loading,  // a ticket is being created or resumed
    ready,    // the authorisation page can be opened
    success,  // signed in
    expired,  // the ticket timed out
    failed,   // no ticket could be created
};

struct WechatLoginState {
    LoginPhase phase = LoginPhase::loading;
    std::optional<QString> authorizeUrl;
    std::optional<QString> ticket;
    std::optional<QString> hint;
    QString appId;
    QString redirectUri;

    WechatLoginState withPhase(LoginPhase next) const {
        WechatLoginState copy = *this;
        copy.phase = next;
        return copy;
    }
    WechatLoginState withHint(std::optional<QString> next) const {
        WechatLoginState copy = *this;
        copy.hint = std::move(next);
        return copy;
    }
    bool operator==(const WechatLoginState&) const = default;
};

}  // namespace vl
