#pragma once
// The stretch of bars a game plays and the instrument they belong to. The classic stretch is one
// fixed path (a slow wave on a gentle trend) that tests assert prices against; a drawn stretch is a
// random walk in regimes, with its own instrument and dates, made from a seed so that the same seed
// always deals the same game.

#include <QDate>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace vl::stub {

using SimJson = nlohmann::ordered_json;

// One bar of a price path.
struct SimBar {
    double open, high, low, close, volume;
};

// What a mode trades, which decides the instruments and how much prices move.
enum class Market { shares, funds, futures };

struct Instrument {
    QString code;
    QString name;
    double tick = 0.01;  // the smallest step its price moves in
};

// `price` on the grid of `step`: the nearest point of it, or the one at or above it (`toward` > 0)
// or at or below it (`toward` < 0), as a trade at a level can only fill at a price that exists.
double toStep(double price, double step, int toward = 0);

// The minute points (`points` of them) of a day bar: the first opens at the day's open, the last
// closes at its close, the highest reaches its high and the lowest its low, every price on `step`,
// and their volumes add up to the day's; `salt` varies the way through the day.
std::vector<SimBar> dayInMinutes(const SimBar& day, int points, double step, int salt);

// The bars a session plays: 60 days after 80 warm-up days, or four trading days of one-minute bars
// after one warm-up day. Row 0 is the first session bar; warm-up rows are negative. A few bars
// follow the last session bar, for what came after a game.
class PriceTrack {
public:
    static constexpr int kDays = 60;
    static constexpr int kWarmupDays = 80;
    static constexpr int kMinutesPerDay = 240;
    static constexpr int kMinuteDays = 4;
    static constexpr int kAfterBars = 40;

    PriceTrack() : PriceTrack(classic(false)) {}
    // The fixed path every game plays unless games are drawn.
    static PriceTrack classic(bool minute);
    static PriceTrack drawn(quint64 seed, bool minute, Market market);

    bool minute() const { return _minute; }
    int total() const { return _minute ? kMinuteDays * kMinutesPerDay : kDays; }
    int warmup() const { return _minute ? kMinutesPerDay : kWarmupDays; }
    // The last row that exists: total() - 1 plus the bars after the game.
    int lastRow() const { return total() - 1 + kAfterBars; }
    SimBar bar(int row) const;
    double close(int row) const { return bar(row).close; }
    // The bar as the session view sends it: "i", prices, volume, amount, "d", benchmark "x", bits "g".
    SimJson json(int row) const;
    const Instrument& instrument() const { return _path->instrument; }

private:
    struct Path {
        Instrument instrument;
        std::vector<SimBar> bars;        // warm-up first
        std::vector<double> benchmark;   // per bar, 1 at row 0
        std::vector<QString> dates;      // "2021-01-04" or "2021-01-04 09:31"
        std::vector<int> groups;         // week, month and day bits
    };
    PriceTrack(bool minute, std::shared_ptr<const Path> path) : _minute(minute), _path(std::move(path)) {}
    static void dateBars(Path& path, QDate first, bool minute);

    bool _minute = false;
    std::shared_ptr<const Path> _path;
};

}  // namespace vl::stub
