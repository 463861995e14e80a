#include "kline/model/kline_bar.h"

#include <QStringList>

namespace vl {

KlineBar::KlineBar(int index, double open, double high, double low, double close, double volume, double amount,
                   std::optional<QString> date, std::optional<double> benchmark, int groups,
                   std::optional<double> extra)
    : index(index),
      open(open),
      high(high),
      low(low),
      close(close),
      volume(volume),
      amount(amount),
      date(std::move(date)),
      benchmark(benchmark),
      groups(groups),
      extra(extra) {}

KlineBar KlineBar::fromJson(const Json& json) {
    KlineBar bar;
    bar.index = jstrict::integer(json, "i");
    bar.open = jstrict::num(json, "o");
    bar.high = jstrict::num(json, "h");
    bar.low = jstrict::num(json, "l");
    bar.close = jstrict::num(json, "c");
    bar.volume = jr::num(json, "v");
    bar.amount = jr::num(json, "a");
    bar.date = jr::optStr(json, "d");
    bar.benchmark = jr::optNum(json, "x");
    bar.groups = jr::integer(json, "g");
    bar.extra = jr::optNum(json, "e");
    return bar;
}

namespace {

Json optionalNumber(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

Json KlineBar::toJson() const {
    Json json = Json::object();
    json["i"] = index;
    json["o"] = open;
    json["h"] = high;
    json["l"] = low;
    json["c"] = close;
    json["v"] = volume;
    json["a"] = amount;
    json["d"] = date ? Json(toStd(*date)) : Json(nullptr);
    json["x"] = optionalNumber(benchmark);
    json["g"] = groups;
    json["e"] = optionalNumber(extra);
    return json;
}

QString KlineBar::toString() const {
    const auto number = [](double v) { return QString::number(v, 'g', 17); };
    const auto optionalNumber = [&](const std::optional<double>& v) { return v ? number(*v) : QStringLiteral("null"); };
    const QStringList parts{
        QStringLiteral("index: %1").arg(index),
        QStringLiteral("open: ") + number(open),
        QStringLiteral("high: ") + number(high),
        QStringLiteral("low: ") + number(low),
        QStringLiteral("close: ") + number(close),
        QStringLiteral("volume: ") + number(volume),
        QStringLiteral("amount: ") + number(amount),
        QStringLiteral("date: ") + date.value_or(QStringLiteral("null")),
        QStringLiteral("benchmark: ") + optionalNumber(benchmark),
        QStringLiteral("groups: %1").arg(groups),
        QStringLiteral("extra: ") + optionalNumber(extra),
    };
    return QStringLiteral("KlineBar(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

size_t qHash(const KlineBar& bar, size_t seed) {
    return qHashMulti(seed, bar.index, bar.open, bar.high, bar.low, bar.close, bar.volume, bar.amount,
                      bar.date.value_or(QString()), bar.benchmark.has_value(), bar.benchmark.value_or(0.0), bar.groups,
                      bar.extra.has_value(), bar.extra.value_or(0.0));
}

VlBarTrend vlRowTrend(const KlineBar& bar, const KlineBar* previous) {
    if (bar.close > bar.open) return VlBarTrend::up;
    if (bar.close < bar.open) return VlBarTrend::down;
    if (!previous) return VlBarTrend::flat;
    if (bar.close > previous->close) return VlBarTrend::up;
    if (bar.close < previous->close) return VlBarTrend::down;
    return VlBarTrend::flat;
}

}  // namespace vl
