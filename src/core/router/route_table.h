#pragma once
// The program's route patterns, how a path is matched to one of them, and the window title each
// pattern gives.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vl {

struct VlRouteMatch {
    QString pattern;                 // e.g. "/learn/:key"
    QMap<QString, QString> params;   // decoded path parameters, e.g. {"key": "abc"}
};

// The 18 routes under the shell, in the router's order.
const QStringList& vlRoutePatterns();

// The pattern that matches `path`: pieces are compared after splitting at "/" (empty pieces
// dropped); a ":name" piece matches any non-empty piece. The pattern with the most literal pieces
// wins, ties go to the earlier pattern of the title table. None when nothing matches.
std::optional<QString> vlRouteOf(const QString& path);

// vlRouteOf with the path parameters read out of the path.
std::optional<VlRouteMatch> vlMatchRoute(const QString& path);

// The page title of a pattern ("/" → "我的训练"), or none for an unknown pattern.
std::optional<QString> vlTitleOf(const QString& pattern);

// The window title of a location: the title of its path's pattern (or "页面不存在") + " · Vorlane".
QString vlPageTitle(const QString& location);

}  // namespace vl
