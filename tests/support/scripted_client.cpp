/*
 * Builds an ApiClient whose setup callbacks answer with constants, so tests vary only the
 * transport and base URL; the 1 equals the identity revision SignedInAuth starts with.
 */
#include "support/scripted_client.h"

namespace vl::test {

std::shared_ptr<ApiClient> testApiClient(std::shared_ptr<HttpTransport> transport, const QString& baseUrl) {
    return std::make_shared<ApiClient>(ApiClient::Setup{
        ApiConfig{baseUrl},
        [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); },
        [] { return std::optional<QString>(QStringLiteral("token")); },
        [] { return 1; },
        []() -> QCoro::Task<bool> { co_return false; },
        []() -> QCoro::Task<void> { co_return; },
        std::move(transport),
    });
}

}  // namespace vl::test
