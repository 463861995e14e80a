/*
 * Holds the route table and matches paths against it. The compile-time rows are turned once into a
 * static list of entries, and every lookup works on that list. routeOf scores each pattern against
 * the pieces of a path and returns the best entry; vlRouteOf, vlMatchRoute and vlPageTitle build
 * on its result. Paths are split before anything is decoded, so an escaped slash never adds a
 * piece.
 */
#include "core/router/route_table.h"

#include "core/router/vl_location.h"

#include <array>

namespace vl {
namespace {

// Plain pointers to literals keep the row usable in a constexpr table, so that its order can be
// checked while compiling.
struct Row {
    VlRouteId id;
    const char16_t* pattern;
    const char16_t* title;
};

// One row per name, in the names' order: the check below holds the table to the enum.
constexpr std::array<Row, kVlRouteCount> kRows{{
    {VlRouteId::login, u"/login", u"登录"},
    {VlRouteId::home, u"/", u"我的训练"},
    {VlRouteId::learn, u"/learn", u"学习路线"},
    {VlRouteId::learnReview, u"/learn/review", u"错题本"},
    {VlRouteId::lesson, u"/learn/:key", u"课程详情"},
    {VlRouteId::practice, u"/practice", u"练习"},
    {VlRouteId::history, u"/history", u"训练记录"},
    {VlRouteId::profile, u"/profile", u"训练画像"},
    {VlRouteId::wallet, u"/wallet", u"我的爆竹"},
    {VlRouteId::download, u"/download", u"下载"},
    {VlRouteId::backtest, u"/backtest", u"形态回测"},
    {VlRouteId::backtestRuns, u"/backtest/runs", u"回测报告"},
    {VlRouteId::savedRun, u"/backtest/runs/:id", u"已保存的报告"},
    {VlRouteId::strategy, u"/strategy", u"战法"},
    {VlRouteId::strategyDetail, u"/strategy/:id", u"战法详情"},
    {VlRouteId::stats, u"/stats", u"数据统计"},
    {VlRouteId::review, u"/review", u"复盘"},
    {VlRouteId::training, u"/training", u"训练"},
}};

// The array's size comes from the enum, so a missing row leaves a zeroed one at the end with a
// null pattern, and a swapped pair fails the id comparison. vlRoute() relies on this order.
constexpr bool eachNameHasItsRow() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].id != VlRouteId(i) || kRows[i].pattern == nullptr) return false;
    return true;
}
static_assert(eachNameHasItsRow(), "every route name has one row, in the order of the names");

// Dropping empty pieces makes "/wallet/" equal to "/wallet" and turns "/" into an empty list,
// which only the home pattern matches, with a score of 0.
QStringList piecesOf(const QString& path) {
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The number of literal pieces when `pattern` matches `pieces`, else -1.
int literalScore(const QStringList& patternPieces, const QStringList& pieces) {
    if (patternPieces.size() != pieces.size()) return -1;
    int literals = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& p = patternPieces.at(i);
        if (p.startsWith(QLatin1Char(':'))) {
            if (pieces.at(i).isEmpty()) return -1;
        } else if (p == pieces.at(i)) {
            ++literals;
        } else {
            return -1;
        }
    }
    return literals;
}

}  // namespace

const QList<VlRouteEntry>& vlRoutes() {
    static const QList<VlRouteEntry> routes = [] {
        QList<VlRouteEntry> list;
        for (const Row& row : kRows) list.append({row.id, QString::fromUtf16(row.pattern), QString::fromUtf16(row.title)});
        return list;
    }();
    return routes;
}

const QStringList& vlRoutePatterns() {
    static const QStringList patterns = [] {
        QStringList list;
        for (const VlRouteEntry& route : vlRoutes()) list.append(route.pattern);
        return list;
    }();
    return patterns;
}

// Uses the name's number as the index, which holds because the rows are checked to be in enum
// order.
const VlRouteEntry& vlRoute(VlRouteId id) { return vlRoutes().at(qsizetype(id)); }

namespace {

// The route that matches `path`, or null.
const VlRouteEntry* routeOf(const QString& path) {
    const QStringList pieces = piecesOf(path);
    const VlRouteEntry* best = nullptr;
    // Starts below 0 so that home's score of 0 still counts as a match. For "/learn/review" the
    // literal pattern scores 2 and "/learn/:key" scores 1, so the literal one wins wherever it
    // stands in the table. The strict comparison below keeps the earlier route on a tie.
    int bestScore = -1;
    for (const VlRouteEntry& route : vlRoutes()) {
        const int score = literalScore(piecesOf(route.pattern), pieces);
        if (score > bestScore) {
            best = &route;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

std::optional<QString> vlRouteOf(const QString& path) {
    const VlRouteEntry* route = routeOf(path);
    return route ? std::optional<QString>(route->pattern) : std::nullopt;
}

std::optional<VlRouteMatch> vlMatchRoute(const QString& path) {
    const VlRouteEntry* route = routeOf(path);
    if (!route) return std::nullopt;
    VlRouteMatch match{route->id, route->pattern, {}};
    const QStringList patternPieces = piecesOf(route->pattern);
    const QStringList pieces = piecesOf(path);
    for (qsizetype i = 0; i < patternPieces.size(); ++i) {
        if (!patternPieces.at(i).startsWith(QLatin1Char(':'))) continue;
        // The key is the pattern piece without its colon. A value with a malformed escape, such as
        // "50%", is kept as it stands instead of failing the match.
        match.params.insert(patternPieces.at(i).mid(1),
                            percentDecode(pieces.at(i)).value_or(pieces.at(i)));
    }
    return match;
}

std::optional<QString> vlTitleOf(const QString& pattern) {
    for (const VlRouteEntry& route : vlRoutes())
        if (route.pattern == pattern) return route.title;
    return std::nullopt;
}

QString vlPageTitle(const QString& location) {
    const std::optional<QString> pattern = vlRouteOf(VlLocation::parse(location).path);
    // The pattern comes from the same list that vlTitleOf searches, so the inner lookup always
    // finds a title.
    const QString title = pattern ? *vlTitleOf(*pattern) : QStringLiteral("页面不存在");
    return title + QStringLiteral(" · Vorlane");
}

}  // namespace vl
