/*
 * Opens web addresses through a replaceable opener and builds the address of an instrument's page.
 * openExternal() lets through only http and https addresses with a host and hands them to
 * UrlOpener::current(), which is the installed opener or else the desktop one, whose way of
 * launching depends on the platform. quantPageFor() joins the base address and the code, then
 * parses the result to check that it stayed on the site.
 */
#include "core/platform/links.h"

#include "core/network/path_segment.h"

#include <QDebug>
#include <QDesktopServices>
#include <QProcess>
#include <utility>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <shellapi.h>
#endif

#ifndef VL_QUANT_SITE_URL
#define VL_QUANT_SITE_URL "https://quant.vorlane.cn"
#endif

namespace vl {

namespace {

// Hands the address to the desktop's own opener without a word of it on the console: the
// toolkit's opener prints the whole address when no browser answers, and a sign-in address carries
// its ticket. The log names the host only.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        const bool opened = launch(url);
        qDebug().noquote() << QStringLiteral("open a link on %1: %2").arg(url.host(), opened ? QStringLiteral("ok") : QStringLiteral("failed"));
        return opened;
    }

private:
    static bool launch(const QUrl& url) {
#if defined(Q_OS_WIN)
        // Kept in a named variable because utf16() points into it and must stay valid through the
        // call.
        const QString address = url.toString(QUrl::FullyEncoded);
        // The returned handle is really a number, hence the cast: 2 counts as failed, 42 as
        // opened.
        const auto answer = reinterpret_cast<quintptr>(ShellExecuteW(
            nullptr, L"open", reinterpret_cast<const wchar_t*>(address.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
        return answer > 32;  // larger than 32 is success
#elif defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        QProcess opener;
        opener.setProgram(QStringLiteral("xdg-open"));
        // The address is one argument with no shell started by QProcess, so an "&" in it does not
        // split the command.
        opener.setArguments({url.toString(QUrl::FullyEncoded)});
        opener.setStandardOutputFile(QProcess::nullDevice());
        opener.setStandardErrorFile(QProcess::nullDevice());
        // True means xdg-open was started, not that a browser showed the page.
        return opener.startDetached();
#else
        return QDesktopServices::openUrl(url);
#endif
    }
};

// Null selects the desktop opener. Whoever installs one must put the previous one back before
// destroying it, for current() dereferences this pointer.
UrlOpener* installed = nullptr;

// The host is required too: "https:page" has the right scheme but names no site.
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
    // Strict parsing rejects a malformed address where the default mode would try to repair it.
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
    // Without an explicit port both sides give -1 and match.
    if (!page.isValid() || page.scheme() != site.scheme() || page.host() != site.host() || page.port() != site.port())
        return std::nullopt;
    return address;
}

}  // namespace vl
