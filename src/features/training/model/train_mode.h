#pragma once

#include <QString>
#include <optional>

#include "core/json/json_reader.h"
#include "features/training/model/train_enums.h"

namespace vl {

// One kind of game the server can deal, with its trading rules.
struct TrainMode {
    QString mode;
    QString label;
    bool ready = false;
    QString reason;
    bool allowShort = false;
    bool canBacktest = false;
    QString backtestReason;
    bool eventSampled = false;
    BarFreq barFreq = BarFreq::daily;
    bool tPlusOne = true;
    double maxLeverage = 1;
    std::optional<int> poolSize;
    std::optional<int> backtestPoolSize;

    // Offered for backtesting only when both flags hold; otherwise this explains why.
    bool backtestable() const { return canBacktest && ready; }
    QString backtestBlockedReason() const { return backtestReason.isEmpty() ? reason : backtestReason; }

    static TrainMode fromJson(const Json& json);
};

}  // namespace vl
