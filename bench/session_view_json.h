#pragma once
// A long session view as the server answers it: revealed bars, 250 warm-up bars, a fill every 50
// bars and a minute-day flag per bar. Without a session length the total grows with the bars and
// no bar counts as played; a bench that steps through one session gives the length, which a
// server keeps, and the bars played then follow the cursor.

#include <QByteArray>
#include <QList>
#include <cmath>
#include <cstring>
#include <utility>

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

// The members of a view before its arrays, the arrays empty.
inline Json sessionViewFrame(int bars, int sessionLength) {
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
    view["bars"] = Json::array();
    view["warmup"] = Json::array();
    view["fills"] = Json::array();
    view["minute_days"] = Json::array();
    return view;
}

inline Json fillJson(int index) {
    return Json{{"bar_index", index}, {"side", index % 100 == 0 ? "buy" : "sell"}, {"qty", 100}, {"price", 10.5}};
}

inline Json sessionViewJson(int bars, int sessionLength = 0) {
    Json view = sessionViewFrame(bars, sessionLength);
    Json revealed = Json::array();
    for (int i = 0; i < bars; ++i) revealed.push_back(barJson(i));
    view["bars"] = revealed;
    Json warmup = Json::array();
    for (int i = -250; i < 0; ++i) warmup.push_back(barJson(i));
    view["warmup"] = warmup;
    Json fills = Json::array();
    for (int i = 0; i < bars; i += 50) fills.push_back(fillJson(i));
    view["fills"] = fills;
    Json days = Json::array();
    for (int i = 0; i < bars; ++i) days.push_back(i % 3 != 0);
    view["minute_days"] = days;
    return view;
}

// The answers to the steps of one session, {"success": true, "data": view}, byte for byte as
// dumping sessionViewJson(bars, sessionLength) writes them, put together from item texts made once.
// A bench stepping through 50,000 bars then spends its paused time copying bytes rather than
// building and freeing a tree of a million values, whose allocator work lands in the timed part.
class SessionAnswerTexts {
public:
    explicit SessionAnswerTexts(int sessionLength) : _sessionLength(sessionLength) {
        for (int i = -250; i < 0; ++i) _warmup.add(dumpJson(barJson(i)));
    }

    QByteArray answer(int bars) {
        for (int i = _bars.count; i < bars; ++i) _bars.add(dumpJson(barJson(i)));
        for (int i = _fills.count * 50; i < bars; i += 50) _fills.add(dumpJson(fillJson(i)));
        for (int i = _days.count; i < bars; ++i) _days.add(i % 3 != 0 ? "true" : "false");
        const QByteArray frame = dumpJson(Json{{"success", true}, {"data", sessionViewFrame(bars, _sessionLength)}});
        const std::pair<const char*, QByteArrayView> arrays[] = {
            {"\"bars\":[", _bars.first(bars)},
            {"\"warmup\":[", _warmup.first(_warmup.count)},
            {"\"fills\":[", _fills.first((bars + 49) / 50)},
            {"\"minute_days\":[", _days.first(bars)},
        };
        QByteArray text;
        text.reserve(frame.size() + _bars.text.size() + _warmup.text.size() + _fills.text.size() + _days.text.size());
        qsizetype from = 0;
        for (const auto& [opening, items] : arrays) {
            const qsizetype at = frame.indexOf(opening, from) + qsizetype(std::strlen(opening));
            text.append(frame.constData() + from, at - from).append(items);
            from = at;
        }
        return text.append(frame.constData() + from, frame.size() - from);
    }

private:
    // An array's items, comma-separated, and where each item ends.
    struct Items {
        QByteArray text;
        QList<qsizetype> ends;
        int count = 0;
        void add(const QByteArray& item) {
            if (count++ > 0) text += ',';
            text += item;
            ends.append(text.size());
        }
        QByteArrayView first(int n) const { return n > 0 ? QByteArrayView(text.constData(), ends.at(n - 1)) : QByteArrayView(); }
    };

    int _sessionLength;
    Items _bars;
    Items _warmup;
    Items _fills;
    Items _days;
};

}  // namespace vl::bench
