#pragma once
// Every indicator the chart shows, computed row by row over one chart's rows. A set is built for one
// parameter choice and one average-price start row, and is fed the rows in order; adding rows later
// continues every indicator from where it stopped, so the values equal those of a fresh set run over
// all rows at once.

#include <array>
#include <cstddef>

#include "kline/engine/indicator_steps.h"
#include "kline/model/indicator_params.h"

namespace vl {

// The chart rows' inputs; each span holds at least the rows computed so far plus the next one.
struct IndicatorInputs {
    steps::Values highs;
    steps::Values lows;
    steps::Values closes;
    steps::Values volumes;
};

// The indicator values of one row.
struct IndicatorRow {
    std::array<double, 3> ma{};
    std::array<double, 3> ema{};
    steps::BollRow boll;
    steps::MacdRow macd;
    steps::KdjRow kdj;
    std::array<double, 2> rsi{};
    steps::SarPoint sar;
    double atr = steps::kNaN;
    double cci = steps::kNaN;
    std::array<double, 3> bias{};
    double williamsR = steps::kNaN;
    double averagePrice = steps::kNaN;
};

class IndicatorSet {
public:
    // `averageStart`: the first row of the running average price (the first session row).
    IndicatorSet(const VlIndicatorParams& params, int averageStart);

    // The indicators of row rows(), which `inputs` must hold.
    IndicatorRow next(const IndicatorInputs& inputs);

    std::size_t rows() const { return _rows; }

private:
    std::size_t _rows = 0;
    std::array<steps::MovingAverageStep, 3> _ma;
    std::array<steps::ExponentialAverageStep, 3> _ema;
    steps::BollStep _boll;
    steps::MacdStep _macd;
    steps::KdjStep _kdj;
    std::array<steps::RsiStep, 2> _rsi;
    steps::ParabolicSarStep _sar;
    steps::AtrStep _atr;
    steps::CciStep _cci;
    std::array<steps::BiasStep, 3> _bias;
    steps::WilliamsRStep _williamsR;
    steps::AveragePriceStep _averagePrice;
};

}  // namespace vl
