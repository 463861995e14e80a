#pragma once
// An ApiClient for tests: a fixed guest id and token, no renewal, over the given transport (a
// scripted one, or the network towards a stub server). And a sign-in state that stays signed in.

#include "core/auth/auth_controller.h"
#include "core/network/api_client.h"

#include <memory>

namespace vl::test {

std::shared_ptr<ApiClient> testApiClient(std::shared_ptr<HttpTransport> transport,
                                         const QString& baseUrl = QStringLiteral("http://api.test/vl"));

// Signed in as identity revision 1 from the start.
class SignedInAuth : public AuthController {
public:
    AuthState build(Ref&) override { return {AuthStatus::authenticated, std::nullopt, 1}; }
    // Another sign-in state, as a sign-in, a sign-out or a new identity would leave it.
    void set(AuthState next) { setState(std::move(next)); }
};

}  // namespace vl::test
