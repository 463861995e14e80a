/*
 * Reads the server's JSON for a new sign-in ticket and for one poll of it, and is strict only
 * about the texts a sign-in cannot start without.
 */
#include "features/auth/model/wechat_qr.h"

#include <array>

namespace vl {

namespace {

// Any other status word, or none, means the ticket is still waiting.
constexpr std::array<jr::EnumWord<WechatQrStatus>, 3> kStatusWords{{
    {"pending", WechatQrStatus::pending},
    {"confirmed", WechatQrStatus::confirmed},
    {"expired", WechatQrStatus::expired},
}};

}  // namespace

WechatQr WechatQr::fromJson(const Json& data) {
    WechatQr qr;
    qr.ticket = jstrict::str(data, "ticket");
    qr.authorizeUrl = jstrict::str(data, "authorize_url");
    qr.lifetime = std::chrono::seconds(jr::int64(data, "expires_in", 300));
    qr.appId = jr::str(data, "app_id");
    qr.redirectUri = jr::str(data, "redirect_uri");
    return qr;
}

WechatQrResult WechatQrResult::fromJson(const Json& data) {
    WechatQrResult result;
    result.status = jr::enumOf(data, "status", kStatusWords, WechatQrStatus::pending);
    // Left optional even for a confirmed ticket: the controller itself checks for a missing or
    // empty token and then polls again.
    result.token = jr::optStr(data, "token");
    result.refreshToken = jr::optStr(data, "refresh_token");
    result.vlToken = jr::optStr(data, "vl_token");
    return result;
}

}  // namespace vl
