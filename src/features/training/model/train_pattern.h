#pragma once
// Trainable chart patterns and the server's backtest verdict on a pattern.

#include <QString>
#include <optional>

#include "core/json/json_reader.h"
#include "features/training/model/train_enums.h"

namespace vl {

struct PatternVerdict {
    double edge = 0;  // percentage points per trade over random entries of the same period
    double t = 0;
    int trades = 0;
    QString measuredAt;
    int holdBars = 0;
    int universe = 0;
    int yearFrom = 0;
    std::optional<QString> market;  // trimmed, never empty

    bool significant() const;
    int direction() const;  // 1, -1, or 0 when not significant
    QString tagFor(bool isExit) const;
    QString lineFor(bool isExit) const;
    QString rulerLine() const;

    // None unless the value is an object carrying both edge figures.
    static std::optional<PatternVerdict> tryFrom(const Json& value);
};

struct TrainPattern {
    QString id;
    QString name;
    QString hint;
    int poolSize = 0;
    QString unit;
    bool ready = false;
    bool trainable = true;
    std::optional<PatternVerdict> verdict;
    PatternSide side = PatternSide::entry;  // any value but "exit" reads as an entry

    bool isExit() const { return side == PatternSide::exit; }

    static TrainPattern fromJson(const Json& json);
};

}  // namespace vl
