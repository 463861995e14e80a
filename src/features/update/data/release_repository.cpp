/*
 * Fetches the release manifest through the API client and parses its JSON.
 */
#include "features/update/data/release_repository.h"

namespace vl {

QCoro::Task<AppRelease> ReleaseRepository::release() {
    // The coroutine's own pointer keeps the client alive if the repository goes during the wait.
    auto client = _client;
    co_return AppRelease::fromJson(co_await client->get(QStringLiteral("/api/app/release")));
}

}  // namespace vl
