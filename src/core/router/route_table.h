#pragma once
// The one table of the program's routes: each page's name, its pattern and its window title. The
// router matches paths against it, the page factory builds a page for each of its names (a switch
// the compiler holds to every name) and the sweeps walk it.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

namespace vl {

// Every page under the shell. A new page gets a name here and a row in route_table.cpp; the page
// factory then does not compile until it builds that page.
enum class VlRouteId {
    login,
    home,
    learn,
    learnReview,
    lesson,
    practice,
    history,
    profile,
    wallet,
    download,
    backtest,
    backtestRuns,
    savedRun,
    strategy,
    strategyDetail,
    stats,
    review,
    training,  // the last name: kVlRouteCount counts up to it
};
inline constexpr std::size_t kVlRouteCount = std::size_t(VlRouteId::training) + 1;

struct VlRouteEntry {
    VlRouteId id;
    QString pattern;  // e.g. "/learn/:key"
    QString title;    // the page title, e.g. "课程详情"
};

struct VlRouteMatch {
    VlRouteId id;
    QString pattern;                 // e.g. "/learn/:key"
    QMap<QString, QString> params;   // decoded path parameters, e.g. {"key": "abc"}
};

// Every route once, in the order of their names.
const QList<VlRouteEntry>& vlRoutes();
// The patterns of vlRoutes(), in the same order.
const QStringList& vlRoutePatterns();
const VlRouteEntry& vlRoute(VlRouteId id);

// The pattern that matches `path`: pieces are compared after splitting at "/" (empty pieces
// dropped); a ":name" piece matches any non-empty piece. The pattern with the most literal pieces
// wins, ties go to the earlier route. None when nothing matches.
std::optional<QString> vlRouteOf(const QString& path);

// vlRouteOf with the route's name and the path parameters read out of the path.
std::optional<VlRouteMatch> vlMatchRoute(const QString& path);

// The page title of a pattern ("/" → "我的训练"), or none for an unknown pattern.
std::optional<QString> vlTitleOf(const QString& pattern);

// The window title of a location: the title of its path's pattern (or "页面不存在") + " · Vorlane".
QString vlPageTitle(const QString& location);

}  // namespace vl
