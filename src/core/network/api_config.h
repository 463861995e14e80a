#pragma once
// Where the API server lives: the base URL fixed when the program is built.

#include <QString>

namespace vl {

struct ApiConfig {
    QString baseUrl;

    // The build's configuration. A release build stops here when the base URL is neither https nor
    // a loopback address, so tokens never travel in the clear.
    static ApiConfig resolve();
    // True when `baseUrl` may carry tokens: https, or http to a loopback address. Debug builds accept
    // any address for local servers.
    static bool isAcceptableBaseUrl(const QString& baseUrl, bool releaseBuild);

    QString toString() const;
    bool operator==(const ApiConfig&) const = default;
};

}  // namespace vl
