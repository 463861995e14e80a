#pragma once
// A long session view as the server answers it: revealed bars, 250 warm-up bars, a fill every 50
// bars and a minute-day flag per bar. Without a session length the total grows with the bars and
// no bar counts as played; a bench that steps through one session gives the length, which a
// server keeps, and the bars played then follow the cursor.

#include <cmath>

#include "core/json/json_reader.h"

namespace vl::bench {

inline Json barJson(int index) {
    const double close = 10 + std::sin(index * 0.05) * 2 + index * 0.001;
    Json b = Json::object();
    b["i"] = index;
    b["o"] = close - 0.05;
    b["h"] = close + 0.2;
    b["l"] = close - 0.2;
    b["c"] = close;
    b["v"] = 120000.0 + index;
    b["a"] = 1.5e6 + index;
    b["d"] = "2020-01-02";
    b["x"] = 1.0 + index * 1e-4;
    b["g"] = index % 5 == 0 ? 1 : 0;
    b["e"] = nullptr;
    return b;
}

inline Json sessionViewJson(int bars, int sessionLength = 0) {
    Json view = Json::object();
    view["session_id"] = "bench";
    view["mode"] = "blind_a";
    view["cursor"] = bars;
    view["total_bars"] = sessionLength > 0 ? sessionLength : bars + 1000;
    if (sessionLength > 0) view["played_bars"] = bars;
    view["initial_cash"] = 100000.0;
    view["cash"] = 50000.0;
    view["equity"] = 104000.0;
    view["qty"] = 300;
    Json revealed = Json::array();
    for (int i = 0; i < bars; ++i) revealed.push_back(barJson(i));
    view["bars"] = revealed;
    Json warmup = Json::array();
    for (int i = -250; i < 0; ++i) warmup.push_back(barJson(i));
    view["warmup"] = warmup;
    Json fills = Json::array();
    for (int i = 0; i < bars; i += 50)
        fills.push_back(Json{{"bar_index", i}, {"side", i % 100 == 0 ? "buy" : "sell"}, {"qty", 100}, {"price", 10.5}});
    view["fills"] = fills;
    Json days = Json::array();
    for (int i = 0; i < bars; ++i) days.push_back(i % 3 != 0);
    view["minute_days"] = days;
    return view;
}

}  // namespace vl::bench
