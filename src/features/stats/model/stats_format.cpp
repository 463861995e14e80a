#include "features/stats/model/stats_format.h"

#include "core/text/number_format.h"

namespace vl {

QString vlSigned(qint64 n) { return formatSigned(double(n), 0); }

QString vlPp(double x) { return formatSigned(x, 2) + QStringLiteral("pp"); }

QString vlPct(double x) { return formatFixed(x * 100, 0) + QStringLiteral("%"); }

std::optional<QString> vlWinRate(std::optional<double> rate, std::optional<double> lo, std::optional<double> hi) {
    if (!rate || !lo || !hi) return std::nullopt;
    return vlPct(*rate) + QStringLiteral("（") + formatFixed(*lo * 100, 0) + QStringLiteral("~") +
           formatFixed(*hi * 100, 0) + QStringLiteral("%）");
}

}  // namespace vl
