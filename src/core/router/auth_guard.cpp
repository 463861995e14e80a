/*
 * Decides from the sign-in state and a location whether navigation is redirected, and strips from
 * locations what belongs to one identity. Locations are split by VlLocation::parse and matched by
 * vlRouteOf, so the path lists below hold route patterns. A location refused to a signed-out user
 * travels encoded in the "from" of "/login" and is read back from there once the state is
 * signedIn.
 */
#include "core/router/auth_guard.h"

#include "core/router/route_table.h"
#include "core/router/vl_location.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

namespace vl {
namespace {

const QStringList& guardedPatterns() {
    static const QStringList patterns = {
        QStringLiteral("/history"), QStringLiteral("/wallet"),        QStringLiteral("/profile"),
        QStringLiteral("/stats"),   QStringLiteral("/strategy"),      QStringLiteral("/review"),
        QStringLiteral("/backtest/runs"), QStringLiteral("/backtest/runs/:id"),
    };
    return patterns;
}

// The routes whose path names one of the identity's own things, and the list each belongs to.
const QHash<QString, QString>& ownedPaths() {
    static const QHash<QString, QString> lists = {
        {QStringLiteral("/strategy/:id"), QStringLiteral("/strategy")},
        {QStringLiteral("/backtest/runs/:id"), QStringLiteral("/backtest/runs")},
    };
    return lists;
}

const QStringList& ownedKeys() {
    static const QStringList keys = {QStringLiteral("job"), QStringLiteral("session"), QStringLiteral("strategy")};
    return keys;
}

}  // namespace

bool vlRequiresLogin(const QString& path) {
    if (guardedPatterns().contains(path)) return true;
    const QString strategyPrefix = QStringLiteral("/strategy/");
    // The strategy detail pattern is not in guardedPatterns(), so this prefix test is what guards
    // "/strategy/7"; it also covers deeper paths that match no route, such as "/strategy/a/b". A
    // bare "/strategy/" is left to the pattern lookup below, which resolves it to "/strategy".
    if (path.startsWith(strategyPrefix) && path.size() > strategyPrefix.size()) return true;
    const std::optional<QString> pattern = vlRouteOf(path);
    return pattern && guardedPatterns().contains(*pattern);
}

bool vlIsInAppLocation(const QString& text) {
    if (!text.startsWith(QLatin1Char('/')) || text.startsWith(QStringLiteral("//"))) return false;
    // Every escape must be well formed; a stray "%" is not a location we built.
    for (qsizetype i = text.indexOf(QLatin1Char('%')); i >= 0; i = text.indexOf(QLatin1Char('%'), i + 1)) {
        if (!percentDecode(text.mid(i, 3))) return false;
    }
    const QUrl url(text, QUrl::TolerantMode);
    return url.isValid() && url.scheme().isEmpty() && url.authority().isEmpty();
}

QString vlSafeReturnTarget(const std::optional<QString>& from) {
    const QString home = QStringLiteral("/");
    if (!from || from->isEmpty()) return home;
    const std::optional<QString> decoded = percentDecode(*from);
    if (!decoded) return home;
    // The checks run on the decoded text because that is what gets returned: "%2Fwallet" comes
    // back as "/wallet", while "%2F%2Fhost" decodes to "//host" and gives "/".
    if (!decoded->startsWith(QLatin1Char('/')) || decoded->startsWith(QStringLiteral("//"))) return home;
    const QUrl url(*decoded, QUrl::TolerantMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty()) return home;
    return *decoded;
}

// Rebuilds the location from its parsed parts: "/backtest/runs/7?job=3&pattern=x" becomes
// "/backtest/runs?pattern=x". A fragment is lost, since parse drops it. The "from" of a login
// location is itself a location and takes the same steps; the recursion ends because each nested
// value is shorter than the text that held it.
QString vlWithoutIdentityArguments(const QString& location) {
    const VlLocation parsed = VlLocation::parse(location);
    const QString pattern = vlRouteOf(parsed.path).value_or(QString());
    VlQuery query;
    for (const auto& [key, value] : parsed.query) {
        if (ownedKeys().contains(key)) continue;
        const bool returnTarget = pattern == QLatin1String("/login") && key == QLatin1String("from");
        query.append({key, returnTarget ? vlWithoutIdentityArguments(value) : value});
    }
    return locationOf(ownedPaths().value(pattern, parsed.path), query);
}

std::optional<QString> vlAuthRedirect(VlGateStatus status, const QString& location) {
    if (status == VlGateStatus::unknown) return std::nullopt;
    const VlLocation parsed = VlLocation::parse(location);
    if (status == VlGateStatus::signedIn && vlRouteOf(parsed.path) == QStringLiteral("/login"))
        return vlSafeReturnTarget(parsed.param(QStringLiteral("from")));
    if (status == VlGateStatus::signedOut && vlRequiresLogin(parsed.path))
        return QStringLiteral("/login?from=") + encodeUriComponent(location);
    return std::nullopt;
}

}  // namespace vl
