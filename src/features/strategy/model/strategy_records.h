#pragma once
// Strategies as the server hands them out: the book, one strategy with its record, sections and
// backtest numbers, the standing of its record and the practice hint.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/json/json_reader.h"
#include "features/profile/model/improvement.h"
#include "features/strategy/model/strategy_rules.h"

namespace vl {

struct StrategyStats {
    int n = 0;
    std::optional<double> winRate;
    std::optional<double> winRateLo;
    std::optional<double> winRateHi;
    std::optional<double> profitFactor;
    std::optional<double> excessPp;
    std::optional<double> holdBars;
    std::optional<Improvement> recentTrend;
    bool reliable = false;
    QString hint;
    std::optional<int> wins;
    std::optional<int> nScored;

    static StrategyStats fromJson(const Json& json);
};

struct StrategySameAs {
    QString id;
    QString name;  // trimmed, never empty

    static std::optional<StrategySameAs> fromJson(const Json& value);
};

struct StrategyBacktest {
    std::optional<int> samples;
    std::optional<double> annualReturnPct;
    std::optional<double> profitFactor;
    std::optional<double> maxDrawdownPct;
    std::optional<double> bestTradePct;
    std::optional<double> worstTradePct;
    QString note;

    static StrategyBacktest fromJson(const Json& json);
};
std::optional<StrategyBacktest> parseStrategyBacktest(const Json& value);

struct StrategyPlaybookSection {
    QString title;
    QStringList items;  // non-blank, as they came

    static StrategyPlaybookSection fromJson(const Json& json);
};
QList<StrategyPlaybookSection> parseStrategyPlaybookSections(const Json& value);

struct StrategyDetailSection {
    QString title;
    QString body;

    bool isRenderable() const;
};
QList<StrategyDetailSection> parseStrategyDetailSections(const Json& value);

struct TrainStrategy;

struct StrategyStanding {
    bool ok = false;
    QString text;

    static StrategyStanding of(std::optional<int> minimum, const TrainStrategy& strategy);
};

// Who made a strategy; a word the client does not know is `other` (not built in).
enum class StrategySource { user, builtin, other };

struct TrainStrategy {
    QString id;
    QString name;
    QString memo;
    StrategySource source = StrategySource::user;
    std::optional<StrategySpec> spec;
    std::optional<StrategyStats> stats;
    std::optional<QString> entryText;
    std::optional<QString> exitText;
    QList<StrategyDetailSection> detail;
    QList<StrategyPlaybookSection> playbook;
    std::optional<StrategyBacktest> backtest;
    std::optional<StrategySameAs> sameAs;

    bool isBuiltin() const { return source == StrategySource::builtin; }
    StrategyStanding standing(std::optional<int> minimum) const { return StrategyStanding::of(minimum, *this); }

    static TrainStrategy fromJson(const Json& json);
};

struct StrategyBook {
    QList<TrainStrategy> items;
    std::optional<int> strategyMinN;

    // The book of a signed-out user: no items, no minimum.
    static const StrategyBook& empty();

    QList<TrainStrategy> mine() const;
    QList<TrainStrategy> builtin() const;
    // The first strategy with this id, or nullptr.
    const TrainStrategy* findById(const QString& id) const;

    static StrategyBook fromJson(const Json& json);
};

struct StrategyPractice {
    bool signal = false;
    QString text;

    static StrategyPractice fromJson(const Json& json);
};

}  // namespace vl
