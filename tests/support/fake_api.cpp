/*
 * Builds an ApiClient from callbacks that return constants or finish at once; a caller that keeps
 * its own shared_ptr to the transport can go on scripting answers and reading the recorded
 * requests.
 */
#include "support/fake_api.h"

namespace vl::test {

std::shared_ptr<ApiClient> clientOver(std::shared_ptr<FakeTransport> transport) {
    return std::make_shared<ApiClient>(ApiClient::Setup{
        ApiConfig{QStringLiteral("http://api.test/vl")},
        [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); },
        [] { return std::optional<QString>(QStringLiteral("token")); },
        [] { return 1; },
        []() -> QCoro::Task<bool> { co_return false; },
        []() -> QCoro::Task<void> { co_return; },
        std::move(transport),
    });
}

}  // namespace vl::test
