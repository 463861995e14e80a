/*
 * Drives one step object per indicator and period over a chart's rows and gathers their results
 * into one IndicatorRow. The constructor fixes the periods, and each next() call then advances
 * every step by exactly one row. The steps carry running state, so a row already computed cannot
 * be computed again on the same set.
 */
#include "kline/engine/indicator_set.h"

namespace vl {

namespace {

// The chart's Bollinger bands lie two deviations from the middle.
constexpr double kBollMultiplier = 2;

}  // namespace

IndicatorSet::IndicatorSet(const VlIndicatorParams& p, int averageStart)
    : _ma{steps::MovingAverageStep(p.ma[0]), steps::MovingAverageStep(p.ma[1]), steps::MovingAverageStep(p.ma[2])},
      _ema{steps::ExponentialAverageStep(p.ema[0]), steps::ExponentialAverageStep(p.ema[1]),
           steps::ExponentialAverageStep(p.ema[2])},
      _boll(p.boll, kBollMultiplier),
      _macd(p.macdFast(), p.macdSlow(), p.macdSignal()),
      _kdj(p.kdj),
      _rsi{steps::RsiStep(p.rsi[0]), steps::RsiStep(p.rsi[1])},
      _atr(p.atr),
      _cci(p.cci),
      _bias{steps::BiasStep(p.bias[0]), steps::BiasStep(p.bias[1]), steps::BiasStep(p.bias[2])},
      _williamsR(p.wr),
      _averagePrice(averageStart) {}

IndicatorRow IndicatorSet::next(const IndicatorInputs& in) {
    // Taken and counted up before the steps run: the first call computes row 0, and all steps of a
    // call share the same row.
    const std::size_t row = _rows++;
    const double close = in.closes[row];
    IndicatorRow out;
    for (std::size_t i = 0; i < 3; ++i) {
        out.ma[i] = _ma[i].next(in.closes, row);
        out.ema[i] = _ema[i].next(close);
        out.bias[i] = _bias[i].next(in.closes, row);
    }
    out.boll = _boll.next(in.closes, row);
    out.macd = _macd.next(close);
    out.kdj = _kdj.next(in.highs, in.lows, in.closes, row);
    for (std::size_t i = 0; i < 2; ++i) out.rsi[i] = _rsi[i].next(in.closes, row);
    out.sar = _sar.next(in.highs, in.lows, row);
    out.atr = _atr.next(in.highs, in.lows, in.closes, row);
    out.cci = _cci.next(in.highs, in.lows, in.closes, row);
    out.williamsR = _williamsR.next(in.highs, in.lows, in.closes, row);
    // Volumes are used here alone; the other indicators need prices only.
    out.averagePrice = _averagePrice.next(in.closes, in.volumes, row);
    return out;
}

}  // namespace vl
