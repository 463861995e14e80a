#pragma once
// What a strategy's rules look like on real history: its examples and a ruler of closes.

#include <QList>
#include <QString>
#include <optional>

#include "core/json/json_reader.h"

namespace vl {

struct StrategyExample {
    QString tsCode;
    QString name;
    QString eventDate;
    std::optional<double> entryPrice;
    std::optional<double> afterPct;
    QString note;
    std::optional<QList<double>> curve;  // at least 2 points when present

    static StrategyExample fromJson(const Json& json);
};

struct StrategyRulerBar {
    double close = 0;
};

struct StrategyRuler {
    QList<StrategyRulerBar> bars;
    int entryIndex = 0;
    std::optional<int> exitIndex;

    bool ok() const;
    QList<double> closes() const;

    // None unless the value is an object with a numeric "entry_i".
    static std::optional<StrategyRuler> from(const Json& value);
};

struct StrategyExamples {
    QString id;
    QString name;
    QString condition;
    QString note;
    QList<StrategyExample> examples;
    std::optional<StrategyRuler> ruler;

    bool isEmpty() const { return examples.isEmpty(); }

    static StrategyExamples fromJson(const Json& json);
};

}  // namespace vl
