/*
 * Builds a game mode from one server object, with the strict reader for mode and label and the jr
 * readers for the other fields.
 */
#include "features/training/model/train_mode.h"

namespace vl {

TrainMode TrainMode::fromJson(const Json& json) {
    TrainMode m;
    m.mode = jstrict::str(json, "mode");
    m.label = jstrict::str(json, "label");
    m.ready = jr::boolean(json, "ready");
    m.reason = jr::str(json, "reason");
    m.allowShort = jr::boolean(json, "allow_short");
    m.canBacktest = jr::boolean(json, "can_backtest");
    m.backtestReason = jr::str(json, "backtest_reason");
    m.eventSampled = jr::boolean(json, "event_sampled");
    // The fallbacks given here for bar length, T+1 and leverage repeat the member defaults in the
    // struct, so the two must change together.
    m.barFreq = jr::enumOf(json, "bar_freq", kBarFreqWords, BarFreq::daily);
    m.tPlusOne = jr::boolean(json, "t_plus_one", true);
    m.maxLeverage = jr::num(json, "max_leverage", 1);
    m.poolSize = jr::optInt(json, "pool_size");
    m.backtestPoolSize = jr::optInt(json, "backtest_pool_size");
    jr::optNum(json, "lot_size");
    return m;
}

}  // namespace vl
