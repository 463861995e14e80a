#pragma once
// The typed content blocks of a lesson body. A block that is not an object, has an unknown "type" or
// breaks its own rule is dropped; a read member of the wrong type fails the whole lesson.

#include "core/json/json_reader.h"
#include "features/learn/model/learn_chart_data.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace vl {

enum class LearnNoteKind { tip, warn, myth, rule };
std::optional<LearnNoteKind> learnNoteKindTryParse(const Json& value);

struct LearnPara {
    QString text;
    friend bool operator==(const LearnPara&, const LearnPara&) = default;
};

struct LearnPoints {
    QString title;
    QStringList items;
    static std::optional<LearnPoints> tryFrom(const Json& json);
    friend bool operator==(const LearnPoints&, const LearnPoints&) = default;
};

struct LearnNote {
    std::optional<LearnNoteKind> kind;
    QString title;
    QString text;
    friend bool operator==(const LearnNote&, const LearnNote&) = default;
};

struct LearnTable {
    QString title;
    QStringList header;
    QList<QStringList> rows;  // each exactly as long as the header
    static std::optional<LearnTable> tryFrom(const Json& json);
    friend bool operator==(const LearnTable&, const LearnTable&) = default;
};

struct LearnFigure {
    QString caption;
    LearnChartData chart;
    friend bool operator==(const LearnFigure&, const LearnFigure&) = default;
};

struct LearnStatRow {
    QString pattern;
    QString name;
    QString side;  // "exit" marks a line about exits
    double edge = 0;  // "edge_pp", percentage points
    double t = 0;
    qint64 n = 0;
    QString say;

    bool isExit() const { return side == u"exit"; }
    static std::optional<LearnStatRow> tryFrom(const Json& value);
    friend bool operator==(const LearnStatRow&, const LearnStatRow&) = default;
};

struct LearnStat {
    QList<LearnStatRow> rows;
    QString note;
    static std::optional<LearnStat> tryFrom(const Json& json);
    friend bool operator==(const LearnStat&, const LearnStat&) = default;
};

struct LearnLink {
    QString text;
    QString href;

    // "vl:/path" gives "/path", an in-app location; anything else none.
    std::optional<QString> appRoute() const;
    // "/path" (not "//host") is a path on the maker's web site.
    bool isSitePath() const;
    friend bool operator==(const LearnLink&, const LearnLink&) = default;
};

struct LearnVideo {
    // The video site's page and player hosts; only https addresses on them are accepted.
    static constexpr const char* kPageHost = "www.bilibili.com";
    static constexpr const char* kPlayerHost = "player.bilibili.com";

    QString bvid;
    qint64 p = 1;  // part number, at least 1
    qint64 parts = 0;
    qint64 start = 0;  // seconds into the part
    QString title;
    QString series;
    QString up;
    qint64 duration = 0;  // seconds
    QString note;
    QString pageUrl;
    QString playerUrl;

    static std::optional<LearnVideo> tryFrom(const Json& json);
    friend bool operator==(const LearnVideo&, const LearnVideo&) = default;
};

using LearnBlock = std::variant<LearnPara, LearnPoints, LearnNote, LearnTable, LearnFigure, LearnStat, LearnLink, LearnVideo>;

std::optional<LearnBlock> learnBlockTryFrom(const Json& value);
// The raw "blocks" member; a value that is not a list gives no blocks.
QList<LearnBlock> learnBlocksFrom(const Json& value);

}  // namespace vl
