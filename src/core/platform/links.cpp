#include "core/platform/links.h"

#include "core/network/path_segment.h"

#include <QDesktopServices>
#include <utility>

#ifndef VL_QUANT_SITE_URL
#define VL_QUANT_SITE_URL "https://quant.vorlane.cn"
#endif

namespace vl {

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

UrlOpener* installed = nullptr;

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

}  // namespace

UrlOpener& UrlOpener::current() {
    static DesktopUrlOpener desktop;
    return installed ? *installed : desktop;
}

UrlOpener* UrlOpener::setCurrent(UrlOpener* opener) { return std::exchange(installed, opener); }

QCoro::Task<bool> openExternal(QString url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || !isWebAddress(parsed)) co_return false;
    try {
        co_return UrlOpener::current().open(parsed);
    } catch (...) {
        co_return false;
    }
}

QString quantSiteBaseUrl() { return QStringLiteral(VL_QUANT_SITE_URL); }

std::optional<QString> quantPageFor(const QString& mode, const QString& code) {
    static const QStringList modes = {QStringLiteral("blind_a"), QStringLiteral("limit_up"), QStringLiteral("minute")};
    if (code.isEmpty() || !modes.contains(mode)) return std::nullopt;
    const QString base = quantSiteBaseUrl();
    const QString address = base + QStringLiteral("/s/") + pathSegment(code);
    const QUrl site(base);
    const QUrl page(address, QUrl::StrictMode);
    if (!page.isValid() || page.scheme() != site.scheme() || page.host() != site.host() || page.port() != site.port())
        return std::nullopt;
    return address;
}

}  // namespace vl
