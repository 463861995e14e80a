#include "core/router/route_table.h"

#include "core/router/vl_location.h"

#include <QList>
#include <QPair>

namespace vl {
namespace {

// Pattern → title; the order decides ties when two patterns match equally well.
const QList<QPair<QString, QString>>& titleTable() {
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("/"), QStringLiteral("我的训练")},
        {QStringLiteral("/learn"), QStringLiteral("学习路线")},
        {QStringLiteral("/learn/:key"), QStringLiteral("课程详情")},
        {QStringLiteral("/learn/review"), QStringLiteral("错题本")},
        {QStringLiteral("/practice"), QStringLiteral("练习")},
        {QStringLiteral("/training"), QStringLiteral("训练")},
        {QStringLiteral("/review"), QStringLiteral("复盘")},
        {QStringLiteral("/history"), QStringLiteral("训练记录")},
        {QStringLiteral("/wallet"), QStringLiteral("我的爆竹")},
        {QStringLiteral("/profile"), QStringLiteral("训练画像")},
        {QStringLiteral("/stats"), QStringLiteral("数据统计")},
        {QStringLiteral("/strategy"), QStringLiteral("战法")},
        {QStringLiteral("/strategy/:id"), QStringLiteral("战法详情")},
        {QStringLiteral("/backtest"), QStringLiteral("形态回测")},
        {QStringLiteral("/backtest/runs"), QStringLiteral("回测报告")},
        {QStringLiteral("/backtest/runs/:id"), QStringLiteral("已保存的报告")},
        {QStringLiteral("/download"), QStringLiteral("下载")},
        {QStringLiteral("/login"), QStringLiteral("登录")},
    };
    return table;
}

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

const QStringList& vlRoutePatterns() {
    static const QStringList patterns = {
        QStringLiteral("/login"),          QStringLiteral("/"),
        QStringLiteral("/learn"),          QStringLiteral("/learn/review"),
        QStringLiteral("/learn/:key"),     QStringLiteral("/practice"),
        QStringLiteral("/history"),        QStringLiteral("/profile"),
        QStringLiteral("/wallet"),         QStringLiteral("/download"),
        QStringLiteral("/backtest"),       QStringLiteral("/backtest/runs"),
        QStringLiteral("/backtest/runs/:id"), QStringLiteral("/strategy"),
        QStringLiteral("/strategy/:id"),   QStringLiteral("/stats"),
        QStringLiteral("/review"),         QStringLiteral("/training"),
    };
    return patterns;
}

std::optional<QString> vlRouteOf(const QString& path) {
    const QStringList pieces = piecesOf(path);
    std::optional<QString> best;
    int bestScore = -1;
    for (const auto& [pattern, title] : titleTable()) {
        const int score = literalScore(piecesOf(pattern), pieces);
        if (score > bestScore) {
            best = pattern;
            bestScore = score;
        }
    }
    return best;
}

std::optional<VlRouteMatch> vlMatchRoute(const QString& path) {
    const std::optional<QString> pattern = vlRouteOf(path);
    if (!pattern) return std::nullopt;
    VlRouteMatch match{*pattern, {}};
    const QStringList patternPieces = piecesOf(*pattern);
    const QStringList pieces = piecesOf(path);
    for (qsizetype i = 0; i < patternPieces.size(); ++i) {
        if (!patternPieces.at(i).startsWith(QLatin1Char(':'))) continue;
        match.params.insert(patternPieces.at(i).mid(1),
                            percentDecode(pieces.at(i)).value_or(pieces.at(i)));
    }
    return match;
}

std::optional<QString> vlTitleOf(const QString& pattern) {
    for (const auto& [p, title] : titleTable())
        if (p == pattern) return title;
    return std::nullopt;
}

QString vlPageTitle(const QString& location) {
    const std::optional<QString> pattern = vlRouteOf(VlLocation::parse(location).path);
    const QString title = pattern ? *vlTitleOf(*pattern) : QStringLiteral("页面不存在");
    return title + QStringLiteral(" · Vorlane");
}

}  // namespace vl
