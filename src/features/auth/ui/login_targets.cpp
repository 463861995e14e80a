/*
 * Turns the raw "from" parameter into the places and words the login page needs. Each question
 * passes through loginFromLocation() first, which drops what is not an in-app location; the path
 * of the rest is then matched to a route pattern and looked up in one of two fixed tables. Apart
 * from those tables nothing is kept between calls.
 */
#include "features/auth/ui/login_targets.h"

#include "core/router/auth_guard.h"
#include "core/router/route_table.h"
#include "core/router/vl_location.h"

#include <QHash>
#include <QStringList>

namespace vl {
namespace {

// Holds route patterns, compared whole with what vlRouteOf() returns, not path prefixes:
// "/backtest" being listed does not open "/backtest/runs". A route left out counts as not public.
const QStringList& publicPatterns() {
    static const QStringList patterns = {
        QStringLiteral("/login"),    QStringLiteral("/"),         QStringLiteral("/learn"),
        QStringLiteral("/learn/:key"), QStringLiteral("/learn/review"), QStringLiteral("/practice"),
        QStringLiteral("/download"), QStringLiteral("/training"), QStringLiteral("/backtest"),
    };
    return patterns;
}

const QHash<QString, QString>& fromLines() {
    static const QHash<QString, QString> lines = {
        {QStringLiteral("/history"),
         QStringLiteral("训练记录要跟着账号走 —— 登录之后，你在这台设备上打过的局都会并进来。")},
        {QStringLiteral("/profile"),
         QStringLiteral("训练画像要够局数才说得上话，而且也得跟着账号 —— 先登录，回头换台设备也还在。")},
        {QStringLiteral("/strategy"),
         QStringLiteral("战法是你自己的交易体系，得挂在账号下 —— 登录后「我的战法」才存得住。")},
        {QStringLiteral("/stats"),
         QStringLiteral("数据报表是把散在各处的数收成一张表 —— 它按账号算，登录后你练过的都在里面。")},
        {QStringLiteral("/review"),
         QStringLiteral("这一局的复盘要跟账号一起存 —— 登录之后，回记录里随时能再翻出来。")},
        {QStringLiteral("/backtest/runs"),
         QStringLiteral("保存过的回测报告挂在账号下 —— 登录之后，这些报告才找得回来。")},
        {QStringLiteral("/backtest/runs/:id"), QStringLiteral("这条报告存在你的账号下 —— 登录之后才看得到它。")},
        {QStringLiteral("/strategy/:id"), QStringLiteral("这个战法存在你的账号下 —— 登录之后才看得到它、存得住改动。")},
        {QStringLiteral("/wallet"),
         QStringLiteral("爆竹挂在账号下 —— 它跟着你练过的局一路攒，登录之后才连得上。")},
    };
    return lines;
}

QString pathOf(const QString& location) {
    return VlLocation::parse(location).path;
}

}  // namespace

std::optional<QString> loginFromLocation(const std::optional<QString>& from) {
    if (!from || from->isEmpty() || !vlIsInAppLocation(*from)) return std::nullopt;
    return from;
}

LoginFromKind loginFromKind(const std::optional<QString>& from) {
    const std::optional<QString> location = loginFromLocation(from);
    if (!location) return LoginFromKind::notPublicPage;
    const QString path = pathOf(*location);
    // The login page is in the public list, yet back and skip must not lead to it again, so it is
    // taken out before the lookup.
    if (path == QLatin1String("/login")) return LoginFromKind::notPublicPage;
    const std::optional<QString> pattern = vlRouteOf(path);
    return pattern && publicPatterns().contains(*pattern) ? LoginFromKind::publicPage
                                                           : LoginFromKind::notPublicPage;
}

std::optional<QString> loginFromLine(const std::optional<QString>& from) {
    const std::optional<QString> location = loginFromLocation(from);
    if (!location) return std::nullopt;
    const QString path = pathOf(*location);
    // A path with no known route is looked up as it stands.
    const QString key = vlRouteOf(path).value_or(path);
    const auto it = fromLines().constFind(key);
    if (it == fromLines().constEnd()) return std::nullopt;
    return *it;
}

QString loginBackTarget(const std::optional<QString>& from) {
    // publicPage is returned only when loginFromLocation() gave a value for the same `from`, so
    // the dereference has one. The whole location goes back, query included, though only its path
    // was judged.
    return loginFromKind(from) == LoginFromKind::publicPage ? *loginFromLocation(from) : QStringLiteral("/");
}

QString loginSkipTarget(const std::optional<QString>& from) {
    // A guest coming from "/history", which is not on the public list, goes on to "/practice"
    // here, while back leads to "/".
    return loginFromKind(from) == LoginFromKind::publicPage ? *loginFromLocation(from)
                                                            : QStringLiteral("/practice");
}

}  // namespace vl
