/*
 * Checks the base URL compiled in as VL_API_BASE_URL before anyone can use it. resolve() puts it
 * to isAcceptableBaseUrl() and ends the program through qFatal when the answer is no, so a caller
 * receives only an accepted configuration. The rule depends on NDEBUG: without it every string
 * passes.
 */
#include "core/network/api_config.h"

#include <QHostAddress>
#include <QUrl>
#include <QtGlobal>

namespace vl {

namespace {

#ifdef NDEBUG
constexpr bool kReleaseBuild = true;
#else
constexpr bool kReleaseBuild = false;
#endif

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

ApiConfig ApiConfig::resolve() {
    const QString baseUrl = QStringLiteral(VL_API_BASE_URL);
    if (!isAcceptableBaseUrl(baseUrl, kReleaseBuild))
        qFatal("VL_API_BASE_URL must use https (or http on a loopback address) in a release build");
    return ApiConfig{baseUrl};
}

bool ApiConfig::isAcceptableBaseUrl(const QString& baseUrl, bool releaseBuild) {
    if (!releaseBuild) return true;
    const QUrl url(baseUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

QString ApiConfig::toString() const {
    return QStringLiteral("ApiConfig(baseUrl: %1)").arg(baseUrl.isEmpty() ? QStringLiteral("<同源>") : baseUrl);
}

}  // namespace vl
