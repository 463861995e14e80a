/*
 * Computes a trainee's figures from finished games and writes them into the JSON documents that
 * callers pass in, leaving other fields there as they are. The summaries work on the counted
 * games, which countedOf picks out, and build on shared helpers for excess over holding, means,
 * win rates and groups by key. Game lists must run from oldest to newest: the trend, the first and
 * last stretches, the tier window, the achievement streaks and the suggestion all read position in
 * the list as time. Nothing is kept between calls, so the same input gives the same figures again.
 */
#include "trainee_record.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace vl::stub {

namespace {

// Halves round away from zero: 2.25 becomes 2.3 and -2.25 becomes -2.3. The rounding helpers are
// applied as a figure is written out, so calculations run on full values.
double round1(double v) {
    return std::round(v * 10) / 10;
}
double round2(double v) {
    return std::round(v * 100) / 100;
}
double round4(double v) {
    return std::round(v * 10000) / 10000;
}
// The time is converted to UTC first, so the text ends in "Z" whatever zone the value was held in.
std::string stamp(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODate).toStdString();
}

// The excess is in percentage points: a return of 12 against 9 for holding gives 3. It is meant
// for games with a comparison, which excesses selects.
double excessOf(const FinishedGame& g) {
    return g.returnPct - g.holdReturnPct;
}

// An empty list gives no value rather than 0, so "no games" stays distinct from "an average of
// zero". Callers that dereference the result directly must have at least one value.
std::optional<double> meanOf(const QList<double>& values) {
    if (values.isEmpty()) return std::nullopt;
    double sum = 0;
    for (double v : values) sum += v;
    return sum / double(values.size());
}

// The list is taken by value because it is sorted here. For 1, 4, 2, 9 the sorted middle pair is 2
// and 4, which gives 3.
std::optional<double> medianOf(QList<double> values) {
    if (values.isEmpty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The t statistic of the mean: none below two values or without any spread.
std::optional<double> tOf(const QList<double>& values) {
    if (values.size() < 2) return std::nullopt;
    const double mean = *meanOf(values);
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    // Dividing by n - 1 gives the sample deviation. For 1, 2, 3 the mean is 2, the squares sum to
    // 2 and the deviation is 1, so t is 2 / (1 / √3), about 3.46.
    const double sd = std::sqrt(squares / double(values.size() - 1));
    // Equal values have no spread, and the division below would be by zero.
    if (sd <= 0) return std::nullopt;
    return mean / (sd / std::sqrt(double(values.size())));
}

// A missing figure becomes an explicit null, so its key is still present. putWinRate and putExcess
// differ: they leave the key out.
SimJson orNull(const std::optional<double>& v, double (*rounded)(double)) {
    return v ? SimJson(rounded(*v)) : SimJson();
}

// Games without a comparison are skipped, so this list can be shorter than the games. Its size,
// not the number of games, is the sample behind an excess figure.
QList<double> excesses(const QList<FinishedGame>& games) {
    QList<double> out;
    for (const FinishedGame& g : games)
        if (g.compared) out << excessOf(g);
    return out;
}

QList<double> returns(const QList<FinishedGame>& games) {
    QList<double> out;
    for (const FinishedGame& g : games) out << g.returnPct;
    return out;
}

// Wins minus losses against holding, over the games that have a comparison.
int netOf(const QList<FinishedGame>& games) {
    int net = 0;
    // A compared game adds 1 or takes 1 away, with nothing between: two beaten and one not gives
    // 1.
    for (const FinishedGame& g : games)
        if (g.compared) net += g.beat ? 1 : -1;
    return net;
}

// The order of the games is kept, which the time-based figures depend on.
QList<FinishedGame> countedOf(const QList<FinishedGame>& games) {
    QList<FinishedGame> out;
    for (const FinishedGame& g : games)
        if (g.counted) out << g;
    return out;
}

// The share of games that made money; none without games.
std::optional<double> winShareOf(const QList<FinishedGame>& games) {
    if (games.isEmpty()) return std::nullopt;
    // A return of exactly 0 is not a win, but the game still counts in the denominator.
    const auto won =
        std::count_if(games.begin(), games.end(), [](const FinishedGame& g) { return g.returnPct > 0; });
    return double(won) / double(games.size());
}

// The Wilson interval at 95 % of a share `p` of `n`.
std::pair<double, double> wilsonInterval(double p, double n) {
    // For a share of 0.5 over 10 games the centre is 0.5 and the half width about 0.263, so the
    // interval runs from 0.237 to 0.763. It keeps a width even at a share of 0 or 1, where the
    // plain normal interval would shrink to a point. The value n must be above zero.
    const double z2 = 1.96 * 1.96;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = 1.96 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// The share of games that made money, with its Wilson interval at 95 %; nothing without games.
void putWinRate(SimJson& into, const QList<FinishedGame>& games) {
    if (games.isEmpty()) return;
    const double p = *winShareOf(games);
    const auto [lo, hi] = wilsonInterval(p, double(games.size()));
    into["win_rate"] = round4(p);
    into["win_rate_lo"] = round4(lo);
    into["win_rate_hi"] = round4(hi);
}

SimJson overallOf(const QList<FinishedGame>& games) {
    // Return figures cover all the games passed in, excess figures only those with a comparison;
    // excess_games states that smaller sample.
    const QList<double> excess = excesses(games);
    SimJson overall = SimJson::object();
    putWinRate(overall, games);
    overall["avg_return_pct"] = orNull(meanOf(returns(games)), round2);
    overall["median_return_pct"] = orNull(medianOf(returns(games)), round2);
    overall["avg_excess_pct"] = orNull(meanOf(excess), round2);
    overall["median_excess_pct"] = orNull(medianOf(excess), round2);
    overall["excess_t"] = orNull(tOf(excess), round2);
    overall["excess_games"] = excess.size();
    overall["busted"] =
        std::count_if(games.begin(), games.end(), [](const FinishedGame& g) { return g.busted; });
    int liquidations = 0;
    for (const FinishedGame& g : games) liquidations += g.liquidations;
    overall["liquidations"] = liquidations;
    overall["liquidation_games"] =
        std::count_if(games.begin(), games.end(), [](const FinishedGame& g) { return g.liquidations > 0; });
    return overall;
}

SimJson trendOf(const QList<FinishedGame>& games) {
    SimJson trend = SimJson::array();
    int net = 0;
    for (const FinishedGame& g : games) {
        if (!g.compared) continue;
        // One point is added per compared game, holding the running net: beat, beat, not beaten
        // gives 1, 2, 1. The last point equals netOf over the same games.
        net += g.beat ? 1 : -1;
        trend.push_back(net);
    }
    return trend;
}

// Games that share a key (a mode, a pattern, a week), in the order the keys first appear.
struct Group {
    QString key;
    QList<FinishedGame> games;
};

// The games grouped by `keyOf`; a game whose key is empty belongs to no group.
QList<Group> groupsOf(const QList<FinishedGame>& games,
                      const std::function<QString(const FinishedGame&)>& keyOf) {
    QList<Group> groups;
    // The hash stores each key's index in the list, not a pointer, because appending a group may
    // move the others. Keys a, b, a give a with two games and then b with one. A group is created
    // only when a game goes into it, so callers may use its first game and its mean without a
    // check.
    QHash<QString, qsizetype> at;
    for (const FinishedGame& g : games) {
        const QString key = keyOf(g);
        if (key.isEmpty()) continue;
        if (!at.contains(key)) {
            at.insert(key, groups.size());
            groups << Group{key, {}};
        }
        groups[at.value(key)].games << g;
    }
    return groups;
}

// The group with the most games first.
QList<Group> largestFirst(QList<Group> groups) {
    // The stable sort leaves groups of equal size in order of first appearance, so the rows do not
    // change places between calls.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.games.size() > b.games.size(); });
    return groups;
}

QString modeOf(const FinishedGame& g) {
    return g.mode;
}
QString patternOf(const FinishedGame& g) {
    return g.pattern;
}

// The mean excess and its t statistic, each when there is one.
void putExcess(SimJson& row, const QList<FinishedGame>& games) {
    const QList<double> excess = excesses(games);
    // Both keys are left out when there is nothing to compute: one compared game gives an average
    // but no t.
    if (const auto avg = meanOf(excess)) row["avg_excess_pct"] = round2(*avg);
    if (const auto t = tOf(excess)) row["excess_t"] = round2(*t);
}

// One row per mode, the mode with the most games first.
SimJson byModeOf(const QList<FinishedGame>& games) {
    SimJson rows = SimJson::array();
    // The label is read from the group's first game, so games sharing a mode are taken to share
    // its label.
    for (const Group& mode : largestFirst(groupsOf(games, modeOf))) {
        const QList<FinishedGame>& in = mode.games;
        SimJson row{{"mode", mode.key.toStdString()},
                    {"mode_label", in.first().modeLabel.toStdString()},
                    {"games", in.size()},
                    {"avg_return_pct", round2(*meanOf(returns(in)))}};
        putExcess(row, in);
        rows.push_back(row);
    }
    return rows;
}

// One row per pattern practised, the pattern with the most games first.
SimJson byPatternOf(const QList<FinishedGame>& games) {
    SimJson rows = SimJson::array();
    // Games without a pattern belong to no group here, so the rows may add up to fewer games than
    // the profile's total.
    for (const Group& pattern : largestFirst(groupsOf(games, patternOf))) {
        const QList<FinishedGame>& in = pattern.games;
        SimJson row{{"pattern", pattern.key.toStdString()},
                    {"pattern_name", in.first().patternName.toStdString()},
                    {"games", in.size()}};
        putWinRate(row, in);
        putExcess(row, in);
        row["avg_return_pct"] = round2(*meanOf(returns(in)));
        rows.push_back(row);
    }
    return rows;
}

QList<double> holdingDaysOf(const QList<FinishedGame>& games) {
    QList<double> out;
    for (const FinishedGame& g : games) out << g.holdingDays;
    return out;
}

// The deepest drawdown of any of the games (0 or below).
double deepestDrawdownOf(const QList<FinishedGame>& games) {
    // Drawdowns are zero or negative, so the minimum is the deepest: -5 and -12 give -12. Starting
    // from 0 makes an empty list read as no drawdown.
    double deepest = 0;
    for (const FinishedGame& g : games) deepest = std::min(deepest, g.maxDrawdownPct);
    return deepest;
}

// The skill table: a row per pattern, reliable from `minGames` games on; its drawdown is the
// group's deepest, not a mean.
SimJson skillOf(const QList<FinishedGame>& games, int minGames) {
    SimJson rows = SimJson::array();
    for (const Group& pattern : largestFirst(groupsOf(games, patternOf))) {
        const QList<FinishedGame>& in = pattern.games;
        // A row below the threshold still carries its figures and is only marked unreliable;
        // reportSkillOf leaves them out instead.
        rows.push_back(SimJson{{"key", pattern.key.toStdString()},
                               {"name", in.first().patternName.toStdString()},
                               {"n", in.size()},
                               {"reliable", in.size() >= minGames},
                               {"win_rate", orNull(winShareOf(in), round4)},
                               {"excess", orNull(meanOf(excesses(in)), round2)},
                               {"hold_days", orNull(meanOf(holdingDaysOf(in)), round1)},
                               {"max_drawdown", round2(deepestDrawdownOf(in))}});
    }
    return rows;
}

// The recommended pattern's games and their mean excess.
void putNextFigures(SimJson& next, const QList<FinishedGame>& games) {
    // A profile with no recommendation has no object here and is left without figures.
    if (!next.is_object()) return;
    const QString pattern = QString::fromStdString(next.value("pattern", std::string()));
    QList<FinishedGame> in;
    for (const FinishedGame& g : games)
        if (g.pattern == pattern) in << g;
    next["n"] = in.size();
    next["excess"] = orNull(meanOf(excesses(in)), round2);
}

// An id that is missing or not one of these two is taken as shares.
Market marketOfFamily(const std::string& family) {
    if (family == "fund") return Market::funds;
    if (family == "futures") return Market::futures;
    return Market::shares;
}

void putFamilyGames(SimJson& families, const QList<FinishedGame>& games) {
    if (!families.is_array()) return;
    for (SimJson& family : families) {
        // Each family is counted by its own pass over the games, so a family nobody played gets 0
        // rather than no field.
        const Market market = marketOfFamily(family.value("id", std::string()));
        family["games"] = std::count_if(games.begin(), games.end(),
                                        [market](const FinishedGame& g) { return g.market == market; });
    }
}

SimJson sideOf(const QList<FinishedGame>& games) {
    return SimJson{{"games", games.size()}, {"net", netOf(games)}};
}

SimJson splitOf(const QList<FinishedGame>& games) {
    QList<FinishedGame> same, self;
    // Each game goes to exactly one side by its daily flag, so the two counts add up to all the
    // games.
    for (const FinishedGame& g : games) (g.daily ? same : self) << g;
    return SimJson{{"same", sideOf(same)}, {"self", sideOf(self)}};
}

// The earliest and the most recent games with a comparison, each stretch at most the comparison's
// window and at most half of the games.
SimJson improvementOf(SimJson comparison, const QList<FinishedGame>& games) {
    const QList<double> excess = excesses(games);
    const int window = comparison.value("window", 10);
    // Half of the compared games is the upper limit, so the two stretches never overlap. With 14
    // compared games and a window of 10, the first 7 are set against the last 7.
    const int stretch = std::min<int>(window, int(excess.size()) / 2);
    comparison["window"] = window;
    comparison["n"] = excess.size();
    comparison["first_n"] = stretch;
    comparison["last_n"] = stretch;
    // The comparison is reliable once both stretches can fill the window: with a window of 10 that
    // takes 20 compared games.
    comparison["reliable"] = excess.size() >= 2 * window;
    // With no compared game, or only one, half rounds down to 0 and there is no stretch to
    // average. The nulls also overwrite figures the document held before.
    if (stretch == 0) {
        comparison["first"] = nullptr;
        comparison["last"] = nullptr;
        comparison["delta"] = nullptr;
        return comparison;
    }
    const double first = *meanOf(excess.mid(0, stretch)), last = *meanOf(excess.mid(excess.size() - stretch));
    comparison["first"] = round2(first);
    comparison["last"] = round2(last);
    // The difference is taken from the unrounded means, so it can be 0.01 off the two printed
    // values: 1.004 and 2.006 print as 1 and 2.01, but their delta prints as 1.
    comparison["delta"] = round2(last - first);
    return comparison;
}

// One comparison per group, over the window given for that group, else the one its kind's first
// entry has.
SimJson groupImprovements(const SimJson& given, const QList<Group>& groups) {
    const SimJson known = given.is_object() ? given : SimJson::object();
    // The window is looked up in three steps: the group's own entry, then the first entry of its
    // kind, then 10. The test for an empty object keeps begin() from being dereferenced when there
    // is no entry.
    const SimJson usual{{"window", known.empty() ? 10 : known.begin()->value("window", 10)}};
    // The result is built afresh from the games, so an entry given for a group with no games drops
    // out.
    SimJson out = SimJson::object();
    for (const Group& group : groups) {
        const std::string key = group.key.toStdString();
        out[key] = improvementOf(known.value(key, usual), group.games);
    }
    return out;
}

void putImprovement(SimJson& improvement, const QList<FinishedGame>& games) {
    // A profile without an improvement object is left alone, so the section is not invented for
    // it.
    if (!improvement.is_object()) return;
    improvement["all"] = improvementOf(improvement.value("all", SimJson::object()), games);
    improvement["by_pattern"] =
        groupImprovements(improvement.value("by_pattern", SimJson()), groupsOf(games, patternOf));
    improvement["by_mode"] =
        groupImprovements(improvement.value("by_mode", SimJson()), groupsOf(games, modeOf));
}

SimJson opensCard(const QList<FinishedGame>& games) {
    QList<double> opens;
    int counts[4] = {0, 0, 0, 0};
    QList<FinishedGame> busy;
    for (const FinishedGame& g : games) {
        opens << g.openCount;
        // The last bin collects 3 and more: a game with 5 opens goes to index 3. The count must
        // not be negative, as it is used as an index.
        ++counts[std::min(g.openCount, 3)];
        if (g.openCount >= 3) busy << g;
    }
    SimJson items = SimJson::array();
    const char* labels[4] = {"0 次", "1 次", "2 次", "3 次以上"};
    // The bar for no opens appears only when some game had none; the other three are shown even at
    // 0.
    for (int k = 0; k < 4; ++k)
        if (k > 0 || counts[k] > 0)
            items.push_back(
                {{"label", labels[k]}, {"value", counts[k]}, {"text", std::to_string(counts[k]) + " 局"}});
    SimJson lines = SimJson::array();
    // The sentence needs at least one busy game with a comparison. The words carry the sign and
    // the number is absolute, so a mean of -1.26 reads as 跑输 1.3pp.
    if (const auto avg = meanOf(excesses(busy))) {
        const QString pp = QString::number(std::fabs(*avg), 'f', 1);
        lines.push_back(QStringLiteral("开 3 次以上的局平均%1 %2pp")
                            .arg(*avg >= 0 ? QStringLiteral("跑赢") : QStringLiteral("跑输"), pp)
                            .toStdString());
    }
    SimJson card{{"id", "opens"}, {"title", "开仓次数"}, {"n", games.size()}};
    // Without games there is no mean, and the card goes out with no headline.
    if (const auto avg = meanOf(opens))
        card["headline"] = QStringLiteral("平均每局开 %1 次").arg(round1(*avg)).toStdString();
    card["evidence"] = {{"type", "bars"}, {"items", items}, {"unit", "局"}, {"signed", false}};
    card["lines"] = lines;
    return card;
}

SimJson sidesCard(const QList<FinishedGame>& games) {
    // A game counts as short when its flag is set and as long otherwise, so the two parts always
    // add up to the card's total.
    const auto shorted =
        std::count_if(games.begin(), games.end(), [](const FinishedGame& g) { return g.shorted; });
    const SimJson parts =
        SimJson::array({{{"label", "做多"}, {"n", games.size() - shorted}, {"tone", "good"}},
                        {{"label", "做空"}, {"n", shorted}, {"tone", "bad"}}});
    return SimJson{{"id", "sides"},
                   {"title", "多空"},
                   {"n", games.size()},
                   {"evidence", {{"type", "split"}, {"parts", parts}, {"unit", "局"}}}};
}

// The net wins a tier of `level` needs over the window: the first tier needs none.
int netForLevel(int level) {
    // The lowest possible int makes the first tier reachable even with a negative net. Any level
    // from 3 up needs 10.
    return level >= 3 ? 10 : level == 2 ? 6 : std::numeric_limits<int>::min();
}

}  // namespace

QDate traineeDay(const QDateTime& at) {
    // Shifting the UTC time by eight hours makes its date the calendar day at UTC+8: a game
    // finished at 17:00 UTC on the 1st belongs to the 2nd.
    constexpr qint64 kMarketOffsetSec = 8 * 3600;
    return at.toUTC().addSecs(kMarketOffsetSec).date();
}

// Entries must come oldest first, because the balance is carried from one to the next. Deltas of 5
// and -2 give rows of 0 to 5 and 5 to 3, listed with the later one on top.
SimJson walletOf(const QList<WalletEntry>& entries, int limit) {
    SimJson log = SimJson::array();
    int balance = 0;
    for (const WalletEntry& entry : entries) {
        SimJson row{{"delta", entry.delta},
                    {"before", balance},
                    {"after", balance + entry.delta},
                    {"biz_type", entry.bizType.toStdString()},
                    {"at", stamp(entry.at)}};
        if (!entry.bizId.isEmpty()) row["biz_id"] = entry.bizId.toStdString();
        if (!entry.label.isEmpty()) row["label"] = entry.label.toStdString();
        balance += entry.delta;
        // Inserting at the front puts the newest entry first, so the trimming below, which cuts
        // from the end, drops the oldest.
        log.insert(log.begin(), row);
    }
    // The balance and this count cover every entry, also those the limit cuts from the log. A
    // negative limit keeps the whole log, and 0 leaves it empty.
    const qsizetype awards = entries.size();
    while (limit >= 0 && log.size() > std::size_t(limit)) log.erase(log.end() - 1);
    return SimJson{{"balance", balance}, {"awards", awards}, {"log", log}};
}

void putProfileFigures(SimJson& profile, const QList<FinishedGame>& finished) {
    const QList<FinishedGame> games = countedOf(finished);
    profile["games"] = games.size();
    // The threshold belongs to the document; 5 applies only when it gives none.
    profile["enough"] = games.size() >= profile.value("min_games", 5);
    profile["overall"] = overallOf(games);
    profile["trend"] = trendOf(games);
    profile["by_mode"] = byModeOf(games);
    profile["by_pattern"] = byPatternOf(games);
    profile["skill"] = skillOf(games, profile.value("skill_min_n", 5));
    // Indexing a missing key adds it as null, and the helper then leaves that null alone; the same
    // holds for the families and the improvement below.
    putNextFigures(profile["next"], games);
    putFamilyGames(profile["families"], games);
    profile["question_split"] = splitOf(games);
    putImprovement(profile["improvement"], games);
    profile["ops"] = SimJson{{"cards", SimJson::array({opensCard(games), sidesCard(games)})}};
    // The check keeps a profile without habits from gaining an empty key.
    if (profile.contains("habits")) putHabitFigures(profile["habits"], games);
}

namespace {

// Joining the trades loses the borders between games, so figures built on this list count trades,
// not games.
QList<HeldTrade> tradesOf(const QList<FinishedGame>& games) {
    QList<HeldTrade> out;
    for (const FinishedGame& g : games) out += g.trades;
    return out;
}

std::string percentText(double share) {
    return QString::number(std::round(share * 100)).toStdString() + "%";
}

// Opening the bar after a long upper shadow on heavy volume: how often, and how often it lost.
void putChaseHabit(SimJson& habit, const QList<FinishedGame>& games) {
    constexpr int kEnough = 5;
    int n = 0, lost = 0;
    for (const HeldTrade& t : tradesOf(games)) {
        if (!t.chased) continue;
        ++n;
        lost += t.won ? 0 : 1;
    }
    habit["sample"] = n;
    habit["unit"] = "笔";
    habit["detail"] = n == 0 ? std::string("还没在放量长上影的第二天追进去过")
                             : QStringLiteral("放量长上影之后的第二天开仓 %1 次，%2 次亏").arg(n).arg(lost).toStdString();
    // A warning takes at least 5 trades and a strict majority of losses: 4 of 6 warns, 3 of 6 does
    // not.
    const bool warn = n >= kEnough && lost * 2 > n;
    habit["verdict"] = n < kEnough ? "thin" : warn ? "warn" : "good";
    // The headline belongs to the warning, so one left in the document is removed for any other
    // verdict.
    if (!warn) habit.erase("headline");
    if (habit.contains("drill") && habit["drill"].is_object())
        habit["drill"]["why"] = n == 0 ? std::string("认清长上影，就不会追在冲高回落的第二天")
                                       : QStringLiteral("这类单子 %1 笔里亏了 %2 笔").arg(n).arg(lost).toStdString();
    if (n < kEnough) {
        // Too few to give a rate: how far the sample has come.
        habit["evidence"] = SimJson{{"type", "progress"}, {"have", n}, {"need", kEnough}, {"unit", "笔"},
                                    {"label", QStringLiteral("这类开仓满 %1 笔才能判断").arg(kEnough).toStdString()}};
        return;
    }
    // The interval is for the share of losses. Four of 6 gives about 0.30 to 0.90, printed as
    // 30%~90%.
    const auto [lo, hi] = wilsonInterval(double(lost) / n, n);
    SimJson& evidence = habit["evidence"];
    evidence["type"] = "rate";
    evidence["hits"] = lost;
    evidence["n"] = n;
    evidence["lo"] = round2(lo);
    evidence["hi"] = round2(hi);
    evidence["range_text"] = percentText(lo) + "~" + percentText(hi);
}

// How long winning and losing trades were held, in the histogram's bins; the sample is the games
// that closed a trade.
void putHoldHabit(SimJson& habit, const QList<FinishedGame>& games) {
    // This sample counts games, while the bins and the averages below count single trades.
    habit["sample"] = std::count_if(games.begin(), games.end(), [](const FinishedGame& g) { return !g.trades.isEmpty(); });
    QList<double> won, lost;
    int bins[4][2] = {};
    for (const HeldTrade& t : tradesOf(games)) {
        (t.won ? won : lost) << t.bars;
        // The first index is the length in bars (up to 2, 3 to 5, 6 to 10, longer) and the second
        // is 0 for a win and 1 for a loss. A losing trade held for 4 bars adds to bins[1][1].
        ++bins[t.bars <= 2 ? 0 : t.bars <= 5 ? 1 : t.bars <= 10 ? 2 : 3][t.won ? 0 : 1];
    }
    SimJson& evidence = habit["evidence"];
    if (evidence.is_object() && evidence["bins"].is_array()) {
        // The document decides how many bins are shown. The loop stops at the shorter of its list
        // and the four counted here.
        for (std::size_t i = 0; i < evidence["bins"].size() && i < 4; ++i) {
            SimJson& bin = evidence["bins"][i];
            bin["a"] = bins[i][0];
            bin["b"] = bins[i][1];
            bin["text"] = std::to_string(bins[i][0]) + " / " + std::to_string(bins[i][1]);
        }
    }
    // With only one kind of trade there is nothing to compare; the bins are already filled by
    // then.
    if (won.isEmpty() || lost.isEmpty()) {
        habit["verdict"] = "thin";
        habit["detail"] = "赚钱的单和亏钱的单还凑不齐，比不出拿多久";
        return;
    }
    const double winBars = *meanOf(won), lossBars = *meanOf(lost);
    // The good verdict needs winners to have been held strictly longer on average.
    habit["verdict"] = winBars > lossBars ? "good" : "warn";
    habit["detail"] = QStringLiteral("盈利单平均拿了 %1 根，比亏损单%2")
                          .arg(round1(winBars))
                          .arg(winBars > lossBars ? QStringLiteral("多") : QStringLiteral("少"))
                          .toStdString();
}

// The games that set a stop level, towards the evidence's number needed to judge.
void putStopHabit(SimJson& habit, const QList<FinishedGame>& games) {
    const int have = int(std::count_if(games.begin(), games.end(), [](const FinishedGame& g) { return g.stopSet; }));
    SimJson& evidence = habit["evidence"];
    // The number needed comes from the document's evidence, with 5 as the default. With 3 games
    // against a need of 5, the label asks for 2 more.
    const int need = evidence.is_object() ? evidence.value("need", 5) : 5;
    habit["sample"] = have;
    evidence["have"] = have;
    if (have >= need) {
        habit["verdict"] = "good";
        habit["detail"] = QStringLiteral("%1 局设了止损").arg(have).toStdString();
        evidence["label"] = "设过止损的局够判断了";
        return;
    }
    habit["verdict"] = "thin";
    habit["detail"] = "设过止损的局还太少";
    evidence["label"] = QStringLiteral("再设 %1 局止损就能判断").arg(need - have).toStdString();
}

}  // namespace

void putHabitFigures(SimJson& habits, const QList<FinishedGame>& finished) {
    // A document whose habits are not a list is left unchanged, and so is a habit whose id none of
    // the tests below knows.
    if (!habits.is_array()) return;
    const QList<FinishedGame> games = countedOf(finished);
    for (SimJson& habit : habits) {
        const std::string id = habit.value("id", std::string());
        if (id == "chase_high") putChaseHabit(habit, games);
        if (id == "hold_winner") putHoldHabit(habit, games);
        if (id == "stop_loss") putStopHabit(habit, games);
    }
}

void putRedrawFigures(SimJson& redraws, const QList<Swap>& swaps, const QList<FinishedGame>& games) {
    if (!redraws.is_object()) redraws = SimJson::object();
    const SimJson fastSec = redraws.value("fast_sec", SimJson());
    // Fast swaps are counted only when the document gives a numeric limit; otherwise the count is
    // 0. A stay of exactly the limit is not fast.
    const auto fast = fastSec.is_number() ? std::count_if(swaps.begin(), swaps.end(),
                                                          [limit = fastSec.get<qint64>()](const Swap& swap) {
                                                              return swap.staySec < limit;
                                                          })
                                          : 0;
    redraws["total"] = swaps.size();
    redraws["swapped"] = swaps.size();
    redraws["fast"] = fast;
    redraws["played"] = countedOf(games).size();
}

void putTierFigures(SimJson& tier, const QList<FinishedGame>& finished) {
    constexpr qsizetype kWindow = 20;
    const QList<FinishedGame> games = countedOf(finished);
    // The window is the last 20 counted games: with 25 it starts at index 5, and with fewer than
    // 20 it takes them all. Games without a comparison fill places in it but do not move the net.
    const QList<FinishedGame> window = games.mid(std::max<qsizetype>(0, games.size() - kWindow));
    const int net = netOf(window);
    tier["games"] = games.size();
    tier["window"] = SimJson{{"n", window.size()}, {"net", net}};
    const SimJson tiers = tier.value("tiers", SimJson::array());
    SimJson reached = tier.value("tier", SimJson::object()), next = SimJson();
    // The tiers must be listed from lowest to highest: the last one reached becomes the current
    // tier and the first one missed becomes the next. A net of 7 reaches level 2, which needs 6,
    // and has level 3, which needs 10, ahead.
    for (const SimJson& t : tiers) {
        if (net >= netForLevel(t.value("level", 0)))
            reached = t;
        else if (next.is_null())
            next = t;
    }
    tier["tier"] = reached;
    // The next tier is null once the highest has been reached.
    tier["next"] = next;
}

SimJson tierChangeOf(const SimJson& tier, const QList<FinishedGame>& before,
                     const QList<FinishedGame>& after) {
    // Both sides start from a copy of the same document, so only the games can make them differ,
    // and the caller's tier is not changed.
    SimJson from = tier, to = tier;
    putTierFigures(from, before);
    putTierFigures(to, after);
    const int was = from["tier"].value("level", 0), is = to["tier"].value("level", 0);
    // Null tells the caller that the tier did not move.
    if (was == is) return SimJson();
    return SimJson{{"from", from["tier"]}, {"to", to["tier"]}, {"direction", is > was ? "up" : "down"}};
}

void putBoardFigures(SimJson& board, const QList<FinishedGame>& finished, const QDateTime& now,
                     int achievements, const SimJson& identity) {
    // The window runs back from the given moment, not from a midnight, and a game finished exactly
    // at its start is included.
    const QDateTime since = now.addDays(-board.value("window_days", 30));
    QList<FinishedGame> games;
    for (const FinishedGame& g : countedOf(finished))
        if (g.finishedAt >= since) games << g;
    const int net = netOf(games);
    SimJson& rows = board["rows"];
    if (!rows.is_array()) return;
    for (SimJson& row : rows) {
        // Only the trainee's own row is recomputed; the others keep their given figures and can
        // still change rank.
        if (!row.value("me", false)) continue;
        row["games"] = games.size();
        row["net_wins"] = net;
        // No comparison is written as 0 rather than null, because the sort below reads this field
        // as a number and a null would make that read throw.
        row["avg_excess_pct"] = round2(meanOf(excesses(games)).value_or(0));
        row["achievements"] = achievements;
        // The identity is merged last, so a key it shares with the figures above replaces them.
        row.update(identity);
    }
    // Net wins decide first, then the average excess, then the number of games. Rows equal in all
    // three keep the order they had.
    std::stable_sort(rows.begin(), rows.end(), [](const SimJson& a, const SimJson& b) {
        if (a.value("net_wins", 0) != b.value("net_wins", 0))
            return a.value("net_wins", 0) > b.value("net_wins", 0);
        if (a.value("avg_excess_pct", 0.0) != b.value("avg_excess_pct", 0.0))
            return a.value("avg_excess_pct", 0.0) > b.value("avg_excess_pct", 0.0);
        return a.value("games", 0) > b.value("games", 0);
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]["rank"] = i + 1;
        if (rows[i].value("me", false))
            board["me"] = SimJson{{"rank", i + 1},
                                  {"games", games.size()},
                                  {"net_wins", net},
                                  {"min_games", board.value("min_games", 5)}};
    }
}

namespace {

// One week ("2026-W50") or month ("2026-12") of games: its games, and, once it has enough of them,
// their excess, win rate and fees.
SimJson bucketOf(const QString& key, const QList<FinishedGame>& games, int minGames) {
    SimJson bucket{{"key", key.toStdString()}, {"games", games.size()}};
    // A bucket below the threshold keeps only its key and count, so a figure from one or two games
    // is not shown.
    if (games.size() < minGames) return bucket;
    bucket["excess_pp"] = orNull(meanOf(excesses(games)), round2);
    putWinRate(bucket, games);
    double fees = 0;
    for (const FinishedGame& g : games) fees += g.fees;
    bucket["fees"] = round1(fees);
    return bucket;
}

SimJson bucketsBy(const QList<FinishedGame>& games, int minGames, QString (*keyOf)(const QDate&)) {
    SimJson buckets = SimJson::array();
    // Buckets follow the first game of each period, so they run in time order when the games do. A
    // week or month without games has no bucket.
    for (const Group& group :
         groupsOf(games, [keyOf](const FinishedGame& g) { return keyOf(traineeDay(g.finishedAt)); }))
        buckets.push_back(bucketOf(group.key, group.games, minGames));
    return buckets;
}

QString weekOf(const QDate& day) {
    int year = 0;
    // The ISO week can belong to a different year than the date: a 1 January that is a Friday
    // falls in the last week of the year before. The year therefore comes from weekNumber and not
    // from the date. Padding to two digits gives "W07".
    const int week = day.weekNumber(&year);
    return QStringLiteral("%1-W%2").arg(year).arg(week, 2, 10, QLatin1Char('0'));
}

QString monthOf(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM"));
}

// A group's win rate and excess once it has `minGames` games; below that only its count.
void putReliableFigures(SimJson& row, const QList<FinishedGame>& games, int minGames) {
    row["n"] = games.size();
    // The count and this flag are written before the early return, so a thin group still tells how
    // thin it is.
    row["reliable"] = games.size() >= minGames;
    if (games.size() < minGames) return;
    putWinRate(row, games);
    row["excess_pp"] = orNull(meanOf(excesses(games)), round2);
}

// The mode × pattern matrix over the games that practised a pattern: a cell per pair played, the
// modes and the patterns with the most games first. Modes and patterns go by the names the pages
// print, as the client shows them as they come.
SimJson matrixOf(const QList<FinishedGame>& games, int minGames) {
    // Filtering first keeps a mode that was only played without a pattern from becoming an empty
    // row.
    QList<FinishedGame> practised;
    for (const FinishedGame& g : games)
        if (!g.pattern.isEmpty()) practised << g;
    SimJson modes = SimJson::array(), patterns = SimJson::array(), cells = SimJson::array();
    for (const Group& pattern : largestFirst(groupsOf(practised, patternOf)))
        patterns.push_back(pattern.games.first().patternName.toStdString());
    for (const Group& mode : largestFirst(groupsOf(practised, modeOf))) {
        const std::string modeName = mode.games.first().modeLabel.toStdString();
        modes.push_back(modeName);
        // Grouping again inside the mode yields only pairs that were played, so a missing pair has
        // no cell at all.
        for (const Group& pattern : largestFirst(groupsOf(mode.games, patternOf))) {
            SimJson cell{{"mode", modeName}, {"pattern", pattern.games.first().patternName.toStdString()}};
            putReliableFigures(cell, pattern.games, minGames);
            cells.push_back(cell);
        }
    }
    return SimJson{{"modes", modes}, {"patterns", patterns}, {"cells", cells}};
}

// The report's skill table: a row per pattern; a reliable row adds how long positions were held
// (a day is a bar in the daily games that practise patterns) and the group's deepest drawdown.
SimJson reportSkillOf(const QList<FinishedGame>& games, int minGames) {
    SimJson rows = SimJson::array();
    for (const Group& pattern : largestFirst(groupsOf(games, patternOf))) {
        const QList<FinishedGame>& in = pattern.games;
        SimJson row{{"name", in.first().patternName.toStdString()}};
        putReliableFigures(row, in, minGames);
        // Below the threshold the row ends with its name, count and flag.
        if (in.size() >= minGames) {
            row["hold_bars"] = orNull(meanOf(holdingDaysOf(in)), round1);
            row["max_drawdown"] = round2(deepestDrawdownOf(in));
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

void putReportFigures(SimJson& report, const QList<FinishedGame>& finished) {
    const QList<FinishedGame> games = countedOf(finished);
    // The report has two thresholds of its own: this one for the weeks and months, and min_n
    // further down for the matrix and the skill table.
    const int minGames = report.value("min_bucket_games", 3);
    report["games"] = games.size();
    // This is the one figure here that includes the games which do not count.
    report["all_games"] = finished.size();
    report["trend"] = SimJson{{"weekly", bucketsBy(games, minGames, weekOf)},
                              {"monthly", bucketsBy(games, minGames, monthOf)}};
    QList<double> feePcts, opens;
    double fees = 0;
    for (const FinishedGame& g : games) {
        fees += g.fees;
        // The percentages are averaged per game, so a small game weighs as much as a large one;
        // the figure is not total fees over total money.
        feePcts << g.feePct;
        opens << g.openCount;
    }
    SimJson& costs = report["costs"];
    // Without games the total is null rather than 0, like the two averages next to it.
    costs["total_fee"] = games.isEmpty() ? SimJson() : SimJson(round1(fees));
    costs["fee_pct_avg"] = orNull(meanOf(feePcts), round2);
    costs["avg_opens"] = orNull(meanOf(opens), round1);
    report["split"] = splitOf(games);
    const int minN = report.value("min_n", 5);
    report["matrix"] = matrixOf(games, minN);
    report["skill"] = reportSkillOf(games, minN);
}

namespace {

// One week's plays: the counted games finished in it, and how many of them beat holding.
SimJson playsIn(const QList<FinishedGame>& games, const QString& week) {
    int played = 0, beat = 0;
    for (const FinishedGame& g : games) {
        // Weeks are compared by their text key, so the year is part of the match.
        if (weekOf(traineeDay(g.finishedAt)) != week) continue;
        ++played;
        beat += g.beat ? 1 : 0;
    }
    return SimJson{{"played", played}, {"beat", beat}};
}

// Gains over losses of the games' returns; none without a loss.
std::optional<double> profitFactorOf(const QList<FinishedGame>& games) {
    double gains = 0, losses = 0;
    // Returns of 10, 5 and -5 give gains of 15 over losses of 5, a factor of 3. A return of 0 goes
    // to the losses but adds nothing there.
    for (const FinishedGame& g : games) (g.returnPct > 0 ? gains : losses) += std::fabs(g.returnPct);
    if (losses <= 0) return std::nullopt;
    return gains / losses;
}

SimJson strategyStatsOf(const SimJson& given, const QList<FinishedGame>& games, int minGames) {
    const auto wins =
        std::count_if(games.begin(), games.end(), [](const FinishedGame& g) { return g.returnPct > 0; });
    // The statistics are built anew: from the given ones only a text hint and the window settings
    // of the recent trend are carried over. Wins here mean a positive return, not beating holding.
    SimJson stats{{"n", games.size()}, {"reliable", games.size() >= minGames}, {"wins", wins},
                  {"n_scored", games.size()}};
    if (given.is_object() && given.value("hint", SimJson()).is_string()) stats["hint"] = given["hint"];
    // Below the threshold the counts and the hint are all that remains, so rates from an earlier
    // document do not linger.
    if (games.size() < minGames) return stats;
    putWinRate(stats, games);
    stats["profit_factor"] = orNull(profitFactorOf(games), round2);
    stats["excess_pp"] = orNull(meanOf(excesses(games)), round2);
    stats["hold_bars"] = orNull(meanOf(holdingDaysOf(games)), round1);
    const SimJson trend = given.is_object() ? given.value("recent_trend", SimJson::object()) : SimJson::object();
    stats["recent_trend"] = improvementOf(trend.is_object() ? trend : SimJson::object(), games);
    return stats;
}

}  // namespace

void putWeekFigures(SimJson& week, const QList<FinishedGame>& finished, const QDate& today) {
    const QList<FinishedGame> games = countedOf(finished);
    // Seven days back is always the previous ISO week, also across a new year. The given day
    // should be reckoned as traineeDay does, since the games are placed in weeks that way.
    const QString now = weekOf(today), before = weekOf(today.addDays(-7));
    week["week"] = now.toStdString();
    week["mine"] = playsIn(games, now);
    // Last week's block is filled only where the document already has one.
    if (!week.value("last", SimJson()).is_object()) return;
    week["last"]["week"] = before.toStdString();
    week["last"]["mine"] = playsIn(games, before);
}

void putSuggestionFigures(SimJson& suggestion, const QList<FinishedGame>& finished) {
    constexpr qsizetype kRecent = 10;
    const QList<FinishedGame> counted = countedOf(finished);
    QList<FinishedGame> lost;
    // Only the last 10 counted games are looked at, and of those the compared ones that did not
    // beat holding.
    for (const FinishedGame& g : counted.mid(std::max<qsizetype>(0, counted.size() - kRecent)))
        if (g.compared && !g.beat) lost << g;
    const QList<Group> byPattern = largestFirst(groupsOf(lost, patternOf));
    // With no such game, or none that practised a pattern, only the reason is rewritten, and the
    // suggestion keeps its given kind, title and action.
    if (byPattern.isEmpty()) {
        suggestion["reason"] =
            QStringLiteral("最近 10 局里你跑输一直拿着 %1 次，先练练这个形态").arg(lost.size()).toStdString();
        return;
    }
    // If 2 of the lost games practised one pattern and 1 another, the first is suggested with a
    // count of 2; on a tie the pattern met first wins.
    const Group& worst = byPattern.first();
    // The group's latest game supplies the mode to practise in, so the action leads back to where
    // the pattern was last lost.
    const FinishedGame& last = worst.games.last();
    suggestion["kind"] = "pattern";
    suggestion["title"] = QStringLiteral("今天练「%1」").arg(last.patternName).toStdString();
    suggestion["reason"] =
        QStringLiteral("最近 10 局里这个形态你跑输一直拿着 %1 次").arg(worst.games.size()).toStdString();
    suggestion["action"] = SimJson{{"mode", last.mode.toStdString()}, {"pattern", worst.key.toStdString()}};
}

void putStrategyFigures(SimJson& book, const QList<FinishedGame>& finished) {
    const QList<FinishedGame> games = countedOf(finished);
    const int minGames = book.value("strategy_min_n", 5);
    SimJson& items = book["items"];
    if (!items.is_array()) return;
    for (SimJson& item : items) {
        const QString id = QString::fromStdString(item.value("id", std::string()));
        QList<FinishedGame> played;
        for (const FinishedGame& g : games)
            if (!id.isEmpty() && g.strategy == id) played << g;
        const SimJson given = item.value("stats", SimJson());
        // A strategy never played and without statistics stays without them. One that has them is
        // recomputed even for no games, so its old count falls to 0.
        if (played.isEmpty() && !given.is_object()) continue;
        item["stats"] = strategyStatsOf(given, played, minGames);
    }
}

namespace {

// What one node of the achievements counts, and how much of it earns the node.
struct AchievementRule {
    const char* series;
    const char* node;
    int need;
    int (*amount)(const FinishedGame&);  // what one game adds
    bool streak;  // it counts games in a row: a game that adds nothing starts the count again
};

int heldAWinner(const FinishedGame& g) {
    return g.heldWinner ? 1 : 0;
}
// One game can add more than 1 here, so a node that needs 10 may be earned in fewer than 10 games.
int stopsThatCut(const FinishedGame& g) {
    return g.stopsCut;
}
int beatHolding(const FinishedGame& g) {
    return g.beat ? 1 : 0;
}
int wroteANote(const FinishedGame& g) {
    return g.noted ? 1 : 0;
}

// The first two columns must match the series key and node name in the book. The second and third
// patience nodes need games in a row; the other nodes add up over all games.
constexpr AchievementRule kAchievementRules[] = {
    {"patience", "p1", 1, heldAWinner, false},     {"patience", "p2", 3, heldAWinner, true},
    {"patience", "p3", 10, heldAWinner, true},     {"discipline", "d1", 1, stopsThatCut, false},
    {"discipline", "d2", 10, stopsThatCut, false}, {"beat", "b1", 1, beatHolding, false},
    {"beat", "b2", 10, beatHolding, false},        {"notes", "n1", 1, wroteANote, false},
};

const AchievementRule* ruleOf(const std::string& series, const std::string& node) {
    for (const AchievementRule& rule : kAchievementRules)
        if (series == rule.series && node == rule.node) return &rule;
    // A node without a rule is left by the caller as the document gives it.
    return nullptr;
}

// The node is earned in the first game that brings its count to what it needs.
void putNodeFigures(SimJson& node, const AchievementRule& rule, const QList<FinishedGame>& games) {
    int done = 0;
    for (const FinishedGame& g : games) {
        const int amount = rule.amount(g);
        // For a streak of 3, games adding 1, 1, 0, 1, 1, 1 count 1, 2, 0, 1, 2, 3, so the sixth
        // game earns the node. Without the streak flag the 0 would change nothing and the fourth
        // would earn it.
        done = rule.streak && amount == 0 ? 0 : done + amount;
        if (done < rule.need) continue;
        node["session_id"] = g.id.toStdString();
        node["earned_at"] =
            g.finishedAt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        // An earned node names its game and an open one shows its progress. Each branch erases the
        // other's keys, so a node never carries both after a change of state.
        node.erase("done");
        node.erase("need");
        return;
    }
    node.erase("session_id");
    node.erase("earned_at");
    node["done"] = done;
    node["need"] = rule.need;
}

// The game's id is the mark of an earned node, so a node without a rule counts too when the
// document already names its game.
bool earned(const SimJson& node) {
    return node.value("session_id", SimJson()).is_string();
}

}  // namespace

void putAchievementFigures(SimJson& book, const QList<FinishedGame>& finished) {
    // Every node with a rule is replayed from the first game, so the result does not depend on
    // what the book said before.
    const QList<FinishedGame> games = countedOf(finished);
    int earnedNodes = 0, total = 0;
    for (SimJson& series : book["series"]) {
        for (SimJson& node : series["nodes"]) {
            const AchievementRule* rule =
                ruleOf(series.value("key", std::string()), node.value("node", std::string()));
            if (rule) putNodeFigures(node, *rule, games);
            earnedNodes += earned(node) ? 1 : 0;
            ++total;
        }
    }
    book["earned"] = earnedNodes;
    book["total"] = total;
}

SimJson achievementsEarnedIn(const SimJson& book, const QString& id) {
    SimJson out = SimJson::array();
    for (const SimJson& series : book.value("series", SimJson::array()))
        for (const SimJson& node : series.value("nodes", SimJson::array()))
            if (node.value("session_id", SimJson()) == SimJson(id.toStdString()))
                out.push_back(SimJson{{"key", node.value("node", "")},
                                      {"icon", series.value("icon", "")},
                                      {"title", node.value("title", "")}});
    return out;
}

}  // namespace vl::stub
