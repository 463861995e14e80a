#include "features/auth/model/wechat_qr.h"

namespace vl {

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
    const QString status = jr::str(data, "status", QStringLiteral("pending"));
    result.status = status == QLatin1String("confirmed") ? WechatQrStatus::confirmed
                    : status == QLatin1String("expired") ? WechatQrStatus::expired
                                                         : WechatQrStatus::pending;
    result.token = jr::optStr(data, "token");
    result.refreshToken = jr::optStr(data, "refresh_token");
    result.vlToken = jr::optStr(data, "vl_token");
    return result;
}

}  // namespace vl
