#pragma once
// The minute bars of one day of a daily session.

#include <QList>
#include <QString>
#include <optional>

#include "core/json/json_reader.h"

namespace vl {

struct IntradayBar {
    QString t;
    std::optional<double> o;
    std::optional<double> h;
    std::optional<double> l;
    double c = 0;
    double v = 0;
    std::optional<double> avg;

    static IntradayBar fromJson(const Json& json);
};

struct IntradayTick {
    int at = 0;
    QString label;

    static IntradayTick fromJson(const Json& json);
};

struct IntradayView {
    bool available = false;
    std::optional<QString> reason;
    QString scaleLabel;
    QList<IntradayTick> ticks;
    std::optional<double> prevClose;
    QList<IntradayBar> bars;

    QList<double> closes() const;
    // Aligned with closes(): NaN where a bar has no average price.
    QList<double> avgs() const;
    bool hasAvg() const;

    static IntradayView fromJson(const Json& json);
};

}  // namespace vl
