#pragma once
// The indicator periods the chart settings may offer for a session's warm-up length: a period that
// needs more history than the warm-up holds would start blank or unstable.

#include <QList>
#include <array>

#include "kline/model/indicator_params.h"

namespace vl {

struct VlIndicatorChoices {
    int warmupBars = 0;
    QList<std::array<int, 3>> ma;
    QList<std::array<int, 3>> ema;
    QList<int> boll;
    QList<std::array<int, 2>> rsi;
    QList<int> kdj;
    QList<int> atr;
    QList<int> cci;
    QList<int> wr;
    QList<std::array<int, 3>> bias;
    QList<std::array<int, 3>> macd;

    // Every list keeps the choices that fit, or only its first choice when none fits.
    static VlIndicatorChoices forWarmup(int warmupBars);

    // Each parameter not among its choices becomes the first choice.
    VlIndicatorParams clamp(const VlIndicatorParams& params) const;

    bool operator==(const VlIndicatorChoices&) const = default;
};

size_t qHash(const VlIndicatorChoices& choices, size_t seed = 0);

// The bars a choice needs.
int neededForTriple(const std::array<int, 3>& periods);
int neededForMaxPeriod(int period);
int neededForRsi(int period);
int neededForMacd(const std::array<int, 3>& macd);

}  // namespace vl
