/*
 * Converts a bar to and from its one-letter JSON keys, and gives its log text, hash and row trend.
 * Reading first collects pointers to the members in one pass, then fills the bar from them, with 0
 * or an empty optional for what may be missing. A wrong or missing member throws before the bar is
 * returned, so a caller gets a complete bar or none.
 */
#include "kline/model/kline_bar.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <string_view>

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

namespace {

// The members of one bar in a single walk over the object, instead of a search per key: a long
// session reads thousands of bars per answer. A null member counts as missing, as for the readers.
constexpr std::string_view kBarKeys = "iohlcvadxge";

// Holds pointers into the JSON object it was built from, so that object must outlive it and stay
// unchanged. A member's slot is its key's position in kBarKeys: 'h' is at 2, so the high sits in
// slot[2]. A new key needs a longer array too.
struct BarMembers {
    const Json* slot[11] = {};

    explicit BarMembers(const Json& json) {
        if (!json.is_object()) throw JsonReadError("字段 i 所在的值不是对象");
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string& key = it.key();
            // Unknown keys are passed over without an error, here by their length and below when
            // kBarKeys lacks the letter.
            if (key.size() != 1 || it->is_null()) continue;
            const std::size_t at = kBarKeys.find(key[0]);
            if (at != std::string_view::npos) slot[at] = &*it;
        }
    }
    // The key must be one of kBarKeys; for another letter find gives npos, far outside the array.
    const Json* operator[](char key) const { return slot[kBarKeys.find(key)]; }
};

const Json& required(const BarMembers& m, char key) {
    const Json* v = m[key];
    if (!v) throw JsonReadError("字段 " + std::string(1, key) + " 缺失");
    return *v;
}

// The length of 1 is needed because a lone char has no terminating zero.
double requiredNumber(const BarMembers& m, char key) { return jr::toNum(required(m, key), std::string_view(&key, 1)); }

std::optional<double> optionalMember(const BarMembers& m, char key) {
    const Json* v = m[key];
    if (!v) return std::nullopt;
    return jr::toNum(*v, std::string_view(&key, 1));
}

// Holds a number beyond the range of int at the nearest limit, where a plain cast would change it
// to an unrelated value: 3000000000 becomes 2147483647.
int saturatedInt(const Json& v, char key) {
    const std::int64_t wide = jr::toInt64(v, std::string_view(&key, 1));
    return static_cast<int>(std::clamp<std::int64_t>(wide, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

KlineBar KlineBar::fromJson(const Json& json) {
    const BarMembers m(json);
    KlineBar bar;
    bar.index = saturatedInt(required(m, 'i'), 'i');
    bar.open = requiredNumber(m, 'o');
    bar.high = requiredNumber(m, 'h');
    bar.low = requiredNumber(m, 'l');
    bar.close = requiredNumber(m, 'c');
    bar.volume = optionalMember(m, 'v').value_or(0);
    bar.amount = optionalMember(m, 'a').value_or(0);
    // An absent date stays unset instead of becoming "", so toJson writes it as null again.
    if (const Json* d = m['d']) bar.date = jr::toStr(*d, "d");
    bar.benchmark = optionalMember(m, 'x');
    if (const Json* g = m['g']) bar.groups = saturatedInt(*g, 'g');
    bar.extra = optionalMember(m, 'e');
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
    // 17 significant digits tell any two different doubles apart, so 0.1 is logged as
    // 0.10000000000000001.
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
    // An absent date and an empty one hash alike, which a hash may do, since equality still
    // separates them. Benchmark and extra add a presence flag, so there absent and 0 differ.
    return qHashMulti(seed, bar.index, bar.open, bar.high, bar.low, bar.close, bar.volume, bar.amount,
                      bar.date.value_or(QString()), bar.benchmark.has_value(), bar.benchmark.value_or(0.0), bar.groups,
                      bar.extra.has_value(), bar.extra.value_or(0.0));
}

VlBarTrend vlRowTrend(const KlineBar& bar, const KlineBar* previous) {
    if (bar.close > bar.open) return VlBarTrend::up;
    if (bar.close < bar.open) return VlBarTrend::down;
    // Reached when open equals close or one of them is NaN. With both at 10, a previous close of
    // 9.8 gives up, 10.2 down and 10 flat; a NaN close fails both comparisons below and ends flat.
    if (!previous) return VlBarTrend::flat;
    if (bar.close > previous->close) return VlBarTrend::up;
    if (bar.close < previous->close) return VlBarTrend::down;
    return VlBarTrend::flat;
}

}  // namespace vl
