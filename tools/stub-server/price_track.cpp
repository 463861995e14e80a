#include "price_track.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vl::stub {

namespace {

double round2(double v) { return std::round(v * 100) / 100; }

// The classic path: a slow wave on a gentle trend with a faster wobble; index 0 is the first
// warm-up bar.
double pathClose(int k) { return 20.0 * (1 + 0.12 * std::sin(k / 9.0)) * (1 + 0.0015 * k) + 0.3 * std::sin(k * 1.7); }
double benchmarkAt(int k) { return 3000.0 * (1 + 0.05 * std::sin(k / 15.0)) * (1 + 0.0004 * k); }
// The classic minute path: smaller swings over the day, the same idea.
double minuteClose(int m) { return 20.0 * (1 + 0.04 * std::sin(m / 70.0)) * (1 + 0.00004 * m) + 0.04 * std::sin(m * 1.7); }
double minuteBenchmarkAt(int m) { return 3000.0 * (1 + 0.01 * std::sin(m / 90.0)); }

SimBar barFrom(double open, double close, double volume, double spread) {
    return SimBar{open, round2(std::max(open, close) * (1 + spread)), round2(std::min(open, close) * (1 - spread)), close, volume};
}

SimBar classicDay(int k) {
    const double close = round2(pathClose(k)), open = round2(pathClose(k - 1) * (1 + 0.004 * std::sin(k * 2.3)));
    return barFrom(open, close, std::round(120000 + 40000 * std::fabs(std::sin(k * 0.7))), 0.012);
}

SimBar classicMinute(int m) {
    const double close = round2(minuteClose(m)), open = round2(minuteClose(m - 1) * (1 + 0.0008 * std::sin(m * 2.3)));
    return barFrom(open, close, std::round(8000 + 3000 * std::fabs(std::sin(m * 0.7))), 0.001);
}

// "09:31" … "11:30", then "13:01" … "15:00".
QString minuteTime(int minuteOfDay) {
    const int clock = minuteOfDay < 120 ? 571 + minuteOfDay : 781 + (minuteOfDay - 120);
    return QStringLiteral("%1:%2").arg(clock / 60, 2, 10, QLatin1Char('0')).arg(clock % 60, 2, 10, QLatin1Char('0'));
}

QDate nextWeekday(QDate day) {
    while (day.dayOfWeek() > 5) day = day.addDays(1);
    return day;
}

// A small random source that gives the same numbers for the same seed on every platform.
class Dice {
public:
    explicit Dice(quint64 seed) : _state(seed) {}
    quint64 next() {
        quint64 z = (_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }
    int below(int n) { return int(next() % quint64(n)); }
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double normal() {
        const double u = std::max(uniform(), 1e-12), v = uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    quint64 _state;
};

// An instrument of a market, its usual price and the smallest step its price moves in.
struct Listing {
    const char* code;
    const char* name;
    double price;
    double tick;
};

constexpr std::array kShares{
    Listing{"600036.SH", "招商银行", 32, 0.01}, Listing{"000001.SZ", "平安银行", 12, 0.01},  Listing{"000651.SZ", "格力电器", 38, 0.01},
    Listing{"600887.SH", "伊利股份", 28, 0.01}, Listing{"002415.SZ", "海康威视", 34, 0.01},  Listing{"000333.SZ", "美的集团", 55, 0.01},
    Listing{"601318.SH", "中国平安", 48, 0.01}, Listing{"600031.SH", "三一重工", 18, 0.01},  Listing{"000725.SZ", "京东方A", 4.5, 0.01},
    Listing{"601012.SH", "隆基绿能", 26, 0.01}, Listing{"600309.SH", "万华化学", 86, 0.01},  Listing{"002304.SZ", "洋河股份", 110, 0.01},
    Listing{"600585.SH", "海螺水泥", 36, 0.01}, Listing{"000858.SZ", "五粮液", 150, 0.01},   Listing{"601888.SH", "中国中免", 95, 0.01},
};
constexpr std::array kFunds{
    Listing{"510300.SH", "沪深300ETF", 4.2, 0.001}, Listing{"510500.SH", "中证500ETF", 6.1, 0.001}, Listing{"159915.SZ", "创业板ETF", 2.6, 0.001},
    Listing{"510050.SH", "上证50ETF", 3.0, 0.001},  Listing{"512880.SH", "证券ETF", 1.2, 0.001},   Listing{"512010.SH", "医药ETF", 2.1, 0.001},
};
constexpr std::array kFutures{
    Listing{"RB.SHF", "螺纹钢主连", 3900, 1}, Listing{"M.DCE", "豆粕主连", 3100, 1},  Listing{"SR.ZCE", "白糖主连", 5600, 1},
    Listing{"MA.ZCE", "甲醇主连", 2500, 1},  Listing{"TA.ZCE", "PTA主连", 5200, 1},  Listing{"I.DCE", "铁矿石主连", 820, 0.5},
};

// How far prices of a market move in a day at most, and the range of its daily volatility.
struct Temper {
    double limit, volLo, volHi;
};

Temper temperOf(Market market) {
    switch (market) {
    case Market::funds: return {0.095, 0.007, 0.016};
    case Market::futures: return {0.07, 0.010, 0.022};
    case Market::shares: break;
    }
    return {0.095, 0.014, 0.030};
}

const Listing& listingOf(Dice& dice, Market market) {
    switch (market) {
    case Market::funds: return kFunds[std::size_t(dice.below(int(kFunds.size())))];
    case Market::futures: return kFutures[std::size_t(dice.below(int(kFutures.size())))];
    case Market::shares: break;
    }
    return kShares[std::size_t(dice.below(int(kShares.size())))];
}

}  // namespace

double toStep(double price, double step, int toward) {
    const double steps = price / step;
    // A price already on the grid stays where it is, whatever the rounding of the division.
    const double nearest = std::round(steps);
    const double whole = std::fabs(steps - nearest) < 1e-6 || toward == 0 ? nearest
                         : toward > 0                                     ? std::ceil(steps)
                                                                          : std::floor(steps);
    return std::round(whole * step * 1000) / 1000;
}

// The closes wander from the open to the close inside the day's range; each point opens where the
// one before closed; the points with the highest and the lowest close stretch to the day's high
// and low, so that the points put together are the day bar again.
std::vector<SimBar> dayInMinutes(const SimBar& day, int points, double step, int salt) {
    if (points <= 1) return {day};
    std::vector<SimBar> bars;
    const double range = day.high - day.low;
    const double share = std::floor(day.volume / points);
    double open = day.open;
    for (int i = 0; i < points; ++i) {
        const double t = double(i) / (points - 1);
        const double wobble = 0.3 * range * std::sin(t * 3.14159265358979) * std::sin(i * 0.9 + salt);
        const double close =
            i == points - 1
                ? day.close
                : toStep(std::clamp(day.open + (day.close - day.open) * t + wobble, day.low, day.high), step);
        const double volume = i == points - 1 ? day.volume - share * (points - 1) : share;
        bars.push_back(SimBar{open, std::max(open, close), std::min(open, close), close, volume});
        open = close;
    }
    const auto byClose = [](const SimBar& a, const SimBar& b) { return a.close < b.close; };
    std::max_element(bars.begin(), bars.end(), byClose)->high = day.high;
    std::min_element(bars.begin(), bars.end(), byClose)->low = day.low;
    return bars;
}

void PriceTrack::dateBars(Path& path, QDate first, bool minute) {
    const std::size_t n = path.bars.size();
    QDate day = nextWeekday(first), before = day;
    for (std::size_t k = 0; k < n; ++k) {
        const int at = minute ? int(k) % kMinutesPerDay : 0;
        if (k > 0 && at == 0) {
            before = day;
            day = nextWeekday(day.addDays(1));
        }
        int groups = 0;
        if (at == 0) {
            if (k == 0 || day.weekNumber() != before.weekNumber()) groups |= 1;
            if (k == 0 || day.month() != before.month()) groups |= 2;
            if (minute) groups |= 4;
        }
        path.groups.push_back(groups);
        path.dates.push_back(minute ? day.toString(Qt::ISODate) + u' ' + minuteTime(at) : day.toString(Qt::ISODate));
    }
}

PriceTrack PriceTrack::classic(bool minute) {
    static const auto build = [](bool perMinute) {
        auto path = std::make_shared<Path>();
        path->instrument = Instrument{QStringLiteral("600036.SH"), QStringLiteral("招商银行"), 0.01};
        const PriceTrack shape(perMinute, nullptr);
        const int warm = shape.warmup(), n = warm + shape.lastRow() + 1;
        for (int k = 0; k < n; ++k) {
            path->bars.push_back(perMinute ? classicMinute(k) : classicDay(k));
            path->benchmark.push_back(perMinute ? minuteBenchmarkAt(k) / minuteBenchmarkAt(warm) : benchmarkAt(k) / benchmarkAt(warm));
        }
        dateBars(*path, QDate(2021, 1, 4), perMinute);
        return std::shared_ptr<const Path>(std::move(path));
    };
    static const std::shared_ptr<const Path> days = build(false), minutes = build(true);
    return PriceTrack(minute, minute ? minutes : days);
}

// A walk in regimes of some bars each, every regime with its own drift and volatility; a day
// never moves beyond the market's limit. The walk itself is kept unrounded and only the bars are
// put on the instrument's price step, so that moves smaller than a step still add up; a bar whose
// close would round to the one before moves by one step in the walk's direction, so every bar
// moves. The benchmark follows the instrument in part.
PriceTrack PriceTrack::drawn(quint64 seed, bool minute, Market market) {
    Dice dice(seed);
    const Listing& listing = listingOf(dice, market);
    const Temper temper = temperOf(market);
    const double perBar = minute ? 1 / std::sqrt(double(kMinutesPerDay)) : 1;
    const double vol = dice.between(temper.volLo, temper.volHi) * perBar, limit = minute ? temper.limit / 4 : temper.limit;
    const double tick = listing.tick, floor = listing.price * 0.2;
    const auto onTick = [tick, floor](double v) { return toStep(std::max(floor, v), tick); };
    auto path = std::make_shared<Path>();
    path->instrument = Instrument{QString::fromUtf8(listing.code), QString::fromUtf8(listing.name), tick};
    const PriceTrack shape(minute, nullptr);
    const int warm = shape.warmup(), n = warm + shape.lastRow() + 1;
    double walk = listing.price * dice.between(0.7, 1.3), previous = onTick(walk), benchmark = 1;
    const double volume = 3.0e6 / previous * (minute ? 0.02 : 1);
    int regimeLeft = 0;
    double drift = 0, regimeVol = vol;
    for (int k = 0; k < n; ++k) {
        if (regimeLeft-- <= 0) {
            regimeLeft = minute ? 40 + dice.below(140) : 8 + dice.below(22);
            drift = dice.normal() * vol * 0.35;
            regimeVol = vol * dice.between(0.7, 1.3);
        }
        const double move = std::clamp(drift + regimeVol * dice.normal(), -limit, limit);
        const double gap = std::clamp(regimeVol * 0.25 * dice.normal(), -limit, limit);
        walk = std::max(floor, walk * std::exp(move));
        double close = onTick(walk);
        if (close == previous) close = onTick(previous + (move >= 0 || previous - tick < floor ? tick : -tick));
        const double open = onTick(previous * std::exp(gap));
        const double high = onTick(std::max(open, close) * (1 + std::fabs(dice.normal()) * regimeVol * 0.45));
        const double low = onTick(std::min(open, close) * (1 - std::fabs(dice.normal()) * regimeVol * 0.45));
        path->bars.push_back(SimBar{open, std::max({high, open, close}), std::min({low, open, close}), close,
                                    std::round(volume * (0.55 + 0.5 * dice.uniform() + 12 * std::fabs(move)))});
        benchmark *= std::exp(0.4 * move + dice.normal() * 0.008 * perBar);
        path->benchmark.push_back(benchmark);
        previous = close;
    }
    const double atStart = path->benchmark[std::size_t(warm)];
    for (double& b : path->benchmark) b /= atStart;
    dateBars(*path, QDate(2012, 1, 2).addDays(dice.below(11 * 365)), minute);
    return PriceTrack(minute, std::move(path));
}

SimBar PriceTrack::bar(int row) const {
    const int k = std::clamp(warmup() + row, 0, int(_path->bars.size()) - 1);
    return _path->bars[std::size_t(k)];
}

SimJson PriceTrack::json(int row) const {
    const std::size_t k = std::size_t(std::clamp(warmup() + row, 0, int(_path->bars.size()) - 1));
    const SimBar b = _path->bars[k];
    return SimJson{{"i", row},
                   {"o", b.open},
                   {"h", b.high},
                   {"l", b.low},
                   {"c", b.close},
                   {"v", b.volume},
                   {"a", std::round(b.volume * b.close)},
                   {"d", _path->dates[k].toStdString()},
                   {"x", std::round(_path->benchmark[k] * 10000) / 10000},
                   {"g", _path->groups[k]}};
}

}  // namespace vl::stub
