#pragma once
// An ApiClient over a scripted transport, signed in with a fixed token and guest id.

#include "core/network/api_client.h"
#include "support/fake_transport.h"

#include <memory>

namespace vl::test {

std::shared_ptr<ApiClient> clientOver(std::shared_ptr<FakeTransport> transport);

}  // namespace vl::test
