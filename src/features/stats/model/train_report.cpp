#include "features/stats/model/train_report.h"

namespace vl {

TrendBucket TrendBucket::fromJson(const Json& json) {
    TrendBucket b;
    b.key = jr::str(json, "key");
    b.games = jr::int64(json, "games");
    b.excessPp = jr::optNum(json, "excess_pp");
    b.winRate = jr::optNum(json, "win_rate");
    b.winRateLo = jr::optNum(json, "win_rate_lo");
    b.winRateHi = jr::optNum(json, "win_rate_hi");
    b.fees = jr::optNum(json, "fees");
    return b;
}

ReportTrend ReportTrend::fromJson(const Json& json) {
    return ReportTrend{jr::list(json, "weekly", TrendBucket::fromJson), jr::list(json, "monthly", TrendBucket::fromJson)};
}

MatrixCell MatrixCell::fromJson(const Json& json) {
    MatrixCell c;
    c.mode = jr::str(json, "mode");
    c.pattern = jr::str(json, "pattern");
    c.n = jr::int64(json, "n");
    c.reliable = jr::boolean(json, "reliable");
    c.excessPp = jr::optNum(json, "excess_pp");
    c.winRate = jr::optNum(json, "win_rate");
    c.winRateLo = jr::optNum(json, "win_rate_lo");
    c.winRateHi = jr::optNum(json, "win_rate_hi");
    return c;
}

ReportMatrix ReportMatrix::fromJson(const Json& json) {
    ReportMatrix m;
    m.modes = jr::strList(json, "modes");
    jr::strList(json, "patterns");  // checked, not kept
    m.cells = jr::list(json, "cells", MatrixCell::fromJson);
    return m;
}

SlippageRule SlippageRule::fromJson(const Json& json) {
    return SlippageRule{jr::optNum(json, "pct"), jr::str(json, "note")};
}

ReportCosts ReportCosts::fromJson(const Json& json) {
    ReportCosts c;
    c.totalFee = jr::optNum(json, "total_fee");
    c.feePctAvg = jr::optNum(json, "fee_pct_avg");
    c.avgOpens = jr::optNum(json, "avg_opens");
    c.slippageRule = SlippageRule::fromJson(jr::object(json, "slippage_rule"));
    return c;
}

SplitSide SplitSide::fromJson(const Json& json) { return SplitSide{jr::int64(json, "games"), jr::int64(json, "net")}; }

ReportSplit ReportSplit::fromJson(const Json& json) {
    return ReportSplit{SplitSide::fromJson(jr::object(json, "same")), SplitSide::fromJson(jr::object(json, "self"))};
}

ReportSkill ReportSkill::fromJson(const Json& json) {
    ReportSkill s;
    s.name = jr::str(json, "name");
    s.n = jr::int64(json, "n");
    s.reliable = jr::boolean(json, "reliable");
    s.winRate = jr::optNum(json, "win_rate");
    s.winRateLo = jr::optNum(json, "win_rate_lo");
    s.winRateHi = jr::optNum(json, "win_rate_hi");
    s.excessPp = jr::optNum(json, "excess_pp");
    s.holdBars = jr::optNum(json, "hold_bars");
    s.maxDrawdown = jr::optNum(json, "max_drawdown");
    return s;
}

TrainReport TrainReport::fromJson(const Json& json) {
    TrainReport r;
    r.games = jr::int64(json, "games");
    r.allGames = jr::int64(json, "all_games");
    r.minN = jr::int64(json, "min_n");
    r.minBucketGames = jr::int64(json, "min_bucket_games");
    jr::optNum(json, "window");  // checked for its type, not kept
    r.trend = ReportTrend::fromJson(jr::object(json, "trend"));
    r.matrix = ReportMatrix::fromJson(jr::object(json, "matrix"));
    r.costs = ReportCosts::fromJson(jr::object(json, "costs"));
    r.split = ReportSplit::fromJson(jr::object(json, "split"));
    r.skill = jr::list(json, "skill", ReportSkill::fromJson);
    r.notes = jr::strList(json, "notes");
    return r;
}

}  // namespace vl
