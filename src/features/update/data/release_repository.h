#pragma once
// The release check's own way to the server's release manifest.

#include "core/network/api_providers.h"
#include "features/update/model/app_release.h"

#include <memory>

namespace vl {

class ReleaseRepository {
public:
    explicit ReleaseRepository(std::shared_ptr<ApiClient> client) : _client(std::move(client)) {}
    // GET /api/app/release; API and read failures reach the caller unchanged.
    QCoro::Task<AppRelease> release();

private:
    std::shared_ptr<ApiClient> _client;
};

inline const auto releaseRepositoryProvider = Provider<std::shared_ptr<ReleaseRepository>>(
    QStringLiteral("releaseRepositoryProvider"),
    [](Ref& ref) { return std::make_shared<ReleaseRepository>(ref.watch(apiClientProvider)); });

}  // namespace vl
