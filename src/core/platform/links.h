#pragma once
// Opening web addresses in the user's browser, and the address of an instrument's page on the
// market-data site.

#include <QString>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// Hands an address to the desktop; tests install a recording one.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the desktop took the address.
    virtual bool open(const QUrl& url) = 0;

    static UrlOpener& current();
    // Installs `opener` (not owned); nullptr restores the desktop one. Returns the previous one.
    static UrlOpener* setCurrent(UrlOpener* opener);
};

// Opens `url` in the external browser. Only http and https addresses are opened: a server-given
// address must never start a local program. Answers false for anything else, for text that does
// not parse and when the opener fails; never throws.
QCoro::Task<bool> openExternal(QString url);

// The market-data page of `code` for the modes that have one ("blind_a", "limit_up", "minute"),
// with the code as one path segment; none for other modes, an empty code, or an address that
// would leave the site.
std::optional<QString> quantPageFor(const QString& mode, const QString& code);

// The site's base address, a build setting.
QString quantSiteBaseUrl();

}  // namespace vl
