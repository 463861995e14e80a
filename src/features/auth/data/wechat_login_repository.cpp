/*
 * Wraps the two requests of a QR sign-in as typed coroutines and catches nothing itself, so a
 * failed request or an unreadable answer reaches the awaiting caller as an exception.
 */
#include "features/auth/data/wechat_login_repository.h"

#include "core/network/api_providers.h"
#include "core/network/path_segment.h"

namespace vl {

const Provider<std::shared_ptr<WechatLoginRepository>> wechatLoginRepositoryProvider(
    QStringLiteral("wechatLoginRepositoryProvider"),
    [](Ref& ref) { return std::make_shared<WechatLoginRepository>(ref.watch(apiClientProvider)); });

WechatLoginRepository::WechatLoginRepository(std::shared_ptr<ApiClient> client) : _client(std::move(client)) {}

QCoro::Task<WechatQr> WechatLoginRepository::createQr(bool web, CancelToken cancel) {
    // The copy lives in the coroutine's frame and keeps the client alive through the wait, even if
    // the repository is destroyed meanwhile; pollStatus() does the same.
    std::shared_ptr<ApiClient> client = _client;
    Json body = Json::object();
    body["web"] = web;
    const Json data = co_await client->post(QStringLiteral("/api/auth/wechat/qr"), body, cancel);
    co_return WechatQr::fromJson(data);
}

QCoro::Task<WechatQrResult> WechatLoginRepository::pollStatus(QString ticket, CancelToken cancel) {
    std::shared_ptr<ApiClient> client = _client;
    const QString path = QStringLiteral("/api/auth/wechat") + QStringLiteral("/qr/") + pathSegment(ticket);
    const Json data = co_await client->get(path, {}, cancel);
    co_return WechatQrResult::fromJson(data);
}

}  // namespace vl
