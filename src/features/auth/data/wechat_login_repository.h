#pragma once
// The two server calls of the QR sign-in.

#include "core/async/cancel_token.h"
#include "core/state/providers.h"
#include "features/auth/model/wechat_qr.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

class ApiClient;

class WechatLoginRepository {
public:
    explicit WechatLoginRepository(std::shared_ptr<ApiClient> client);

    // A new sign-in ticket with its authorisation page. This build always passes web = false.
    QCoro::Task<WechatQr> createQr(bool web = false, CancelToken cancel = {});
    // The ticket's state.
    QCoro::Task<WechatQrResult> pollStatus(QString ticket, CancelToken cancel = {});

private:
    std::shared_ptr<ApiClient> _client;
};

extern const Provider<std::shared_ptr<WechatLoginRepository>> wechatLoginRepositoryProvider;

}  // namespace vl
