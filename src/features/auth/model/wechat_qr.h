#pragma once
// A sign-in ticket created by the server, and one answer to polling it.

#include "core/json/json_reader.h"

#include <QString>
#include <chrono>
#include <optional>

namespace vl {

enum class WechatQrStatus { pending, confirmed, expired };

struct WechatQr {
    QString appId;
    QString redirectUri;
    QString ticket;
    QString authorizeUrl;
    std::chrono::seconds lifetime{300};

    // "ticket" and "authorize_url" are required texts; "expires_in" is whole seconds, 300 when
    // absent. A required member missing or not a text throws JsonReadError.
    static WechatQr fromJson(const Json& data);
};

struct WechatQrResult {
    WechatQrStatus status = WechatQrStatus::pending;
    std::optional<QString> token;
    std::optional<QString> refreshToken;
    std::optional<QString> vlToken;  // the session ticket

    static WechatQrResult fromJson(const Json& data);
};

}  // namespace vl
