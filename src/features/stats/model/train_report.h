#pragma once
// The statistics report over the trainee's scored games: trend, mode × pattern matrix, costs,
// daily-question split, skill rows and method notes.

#include "core/json/json_reader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vl {

struct TrendBucket {
    QString key;  // the week or month label
    qint64 games = 0;
    std::optional<double> excessPp;
    std::optional<double> winRate;
    std::optional<double> winRateLo;
    std::optional<double> winRateHi;
    std::optional<double> fees;
    static TrendBucket fromJson(const Json& json);
};

struct ReportTrend {
    QList<TrendBucket> weekly;
    QList<TrendBucket> monthly;
    static ReportTrend fromJson(const Json& json);
};

struct MatrixCell {
    QString mode;
    QString pattern;
    qint64 n = 0;
    bool reliable = false;
    std::optional<double> excessPp;
    std::optional<double> winRate;
    std::optional<double> winRateLo;
    std::optional<double> winRateHi;
    static MatrixCell fromJson(const Json& json);
};

struct ReportMatrix {
    QStringList modes;  // the order of the mode rows
    QList<MatrixCell> cells;
    static ReportMatrix fromJson(const Json& json);
};

struct SlippageRule {
    std::optional<double> pct;
    QString note;
    static SlippageRule fromJson(const Json& json);
};

struct ReportCosts {
    std::optional<double> totalFee;
    std::optional<double> feePctAvg;
    std::optional<double> avgOpens;
    SlippageRule slippageRule;
    static ReportCosts fromJson(const Json& json);
};

struct SplitSide {
    qint64 games = 0;
    qint64 net = 0;
    static SplitSide fromJson(const Json& json);
};

struct ReportSplit {
    SplitSide same;  // the daily question, the same for every player
    SplitSide self;  // self-picked questions
    static ReportSplit fromJson(const Json& json);
};

struct ReportSkill {
    QString name;
    qint64 n = 0;
    bool reliable = false;
    std::optional<double> winRate;
    std::optional<double> winRateLo;
    std::optional<double> winRateHi;
    std::optional<double> excessPp;
    std::optional<double> holdBars;
    std::optional<double> maxDrawdown;
    static ReportSkill fromJson(const Json& json);
};

struct TrainReport {
    qint64 games = 0;  // scored games; 0 is the empty state
    qint64 allGames = 0;
    qint64 minN = 0;
    qint64 minBucketGames = 0;
    ReportTrend trend;
    ReportMatrix matrix;
    ReportCosts costs;
    ReportSplit split;
    QList<ReportSkill> skill;
    QStringList notes;

    static TrainReport fromJson(const Json& json);
};

}  // namespace vl
