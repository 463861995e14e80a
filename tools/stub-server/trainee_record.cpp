#include "trainee_record.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vl::stub {

namespace {

double round1(double v) {
    return std::round(v * 10) / 10;
}
double round2(double v) {
    return std::round(v * 100) / 100;
}
double round4(double v) {
    return std::round(v * 10000) / 10000;
}
std::string stamp(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODate).toStdString();
}

double excessOf(const FinishedGame& g) {
    return g.returnPct - g.holdReturnPct;
}

std::optional<double> meanOf(const QList<double>& values) {
    if (values.isEmpty()) return std::nullopt;
    double sum = 0;
    for (double v : values) sum += v;
    return sum / double(values.size());
}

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
    const double sd = std::sqrt(squares / double(values.size() - 1));
    if (sd <= 0) return std::nullopt;
    return mean / (sd / std::sqrt(double(values.size())));
}

SimJson orNull(const std::optional<double>& v, double (*rounded)(double)) {
    return v ? SimJson(rounded(*v)) : SimJson();
}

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
    for (const FinishedGame& g : games)
        if (g.compared) net += g.beat ? 1 : -1;
    return net;
}

QList<FinishedGame> countedOf(const QList<FinishedGame>& games) {
    QList<FinishedGame> out;
    for (const FinishedGame& g : games)
        if (g.counted) out << g;
    return out;
}

// The share of games that made money, with its Wilson interval at 95 %; nothing without games.
void putWinRate(SimJson& into, const QList<FinishedGame>& games) {
    if (games.isEmpty()) return;
    const auto won =
        std::count_if(games.begin(), games.end(), [](const FinishedGame& g) { return g.returnPct > 0; });
    const double n = double(games.size()), p = double(won) / n, z2 = 1.96 * 1.96;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = 1.96 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    into["win_rate"] = round4(p);
    into["win_rate_lo"] = round4(std::max(0.0, centre - half));
    into["win_rate_hi"] = round4(std::min(1.0, centre + half));
}

SimJson overallOf(const QList<FinishedGame>& games) {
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
        net += g.beat ? 1 : -1;
        trend.push_back(net);
    }
    return trend;
}

// One row per mode, the mode with the most games first.
SimJson byModeOf(const QList<FinishedGame>& games) {
    QList<QString> modes;
    QHash<QString, QList<FinishedGame>> of;
    for (const FinishedGame& g : games) {
        if (!of.contains(g.mode)) modes << g.mode;
        of[g.mode] << g;
    }
    std::stable_sort(modes.begin(), modes.end(),
                     [&of](const QString& a, const QString& b) { return of[a].size() > of[b].size(); });
    SimJson rows = SimJson::array();
    for (const QString& mode : modes) {
        const QList<FinishedGame>& in = of[mode];
        const QList<double> excess = excesses(in);
        SimJson row{{"mode", mode.toStdString()},
                    {"mode_label", in.first().modeLabel.toStdString()},
                    {"games", in.size()},
                    {"avg_return_pct", round2(*meanOf(returns(in)))}};
        if (const auto avg = meanOf(excess)) row["avg_excess_pct"] = round2(*avg);
        if (const auto t = tOf(excess)) row["excess_t"] = round2(*t);
        rows.push_back(row);
    }
    return rows;
}

Market marketOfFamily(const std::string& family) {
    if (family == "fund") return Market::funds;
    if (family == "futures") return Market::futures;
    return Market::shares;
}

void putFamilyGames(SimJson& families, const QList<FinishedGame>& games) {
    if (!families.is_array()) return;
    for (SimJson& family : families) {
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
    for (const FinishedGame& g : games) (g.daily ? same : self) << g;
    return SimJson{{"same", sideOf(same)}, {"self", sideOf(self)}};
}

// The earliest and the most recent games with a comparison, each stretch at most `window` games
// and at most half of them.
void putImprovement(SimJson& improvement, const QList<FinishedGame>& games) {
    if (!improvement.is_object()) return;
    SimJson& all = improvement["all"];
    const QList<double> excess = excesses(games);
    const int window = all.value("window", 10);
    const int stretch = std::min<int>(window, int(excess.size()) / 2);
    all["n"] = excess.size();
    all["first_n"] = stretch;
    all["last_n"] = stretch;
    all["reliable"] = excess.size() >= 2 * window;
    if (stretch == 0) {
        all["first"] = nullptr;
        all["last"] = nullptr;
        all["delta"] = nullptr;
        return;
    }
    const double first = *meanOf(excess.mid(0, stretch)), last = *meanOf(excess.mid(excess.size() - stretch));
    all["first"] = round2(first);
    all["last"] = round2(last);
    all["delta"] = round2(last - first);
}

SimJson opensCard(const QList<FinishedGame>& games) {
    QList<double> opens;
    int counts[4] = {0, 0, 0, 0};
    QList<FinishedGame> busy;
    for (const FinishedGame& g : games) {
        opens << g.openCount;
        ++counts[std::min(g.openCount, 3)];
        if (g.openCount >= 3) busy << g;
    }
    SimJson items = SimJson::array();
    const char* labels[4] = {"0 次", "1 次", "2 次", "3 次以上"};
    for (int k = 0; k < 4; ++k)
        if (k > 0 || counts[k] > 0)
            items.push_back(
                {{"label", labels[k]}, {"value", counts[k]}, {"text", std::to_string(counts[k]) + " 局"}});
    SimJson lines = SimJson::array();
    if (const auto avg = meanOf(excesses(busy))) {
        const QString pp = QString::number(std::fabs(*avg), 'f', 1);
        lines.push_back(QStringLiteral("开 3 次以上的局平均%1 %2pp")
                            .arg(*avg >= 0 ? QStringLiteral("跑赢") : QStringLiteral("跑输"), pp)
                            .toStdString());
    }
    SimJson card{{"id", "opens"}, {"title", "开仓次数"}, {"n", games.size()}};
    if (const auto avg = meanOf(opens))
        card["headline"] = QStringLiteral("平均每局开 %1 次").arg(round1(*avg)).toStdString();
    card["evidence"] = {{"type", "bars"}, {"items", items}, {"unit", "局"}, {"signed", false}};
    card["lines"] = lines;
    return card;
}

SimJson sidesCard(const QList<FinishedGame>& games) {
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
    return level >= 3 ? 10 : level == 2 ? 6 : std::numeric_limits<int>::min();
}

}  // namespace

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
        log.insert(log.begin(), row);
    }
    const qsizetype awards = entries.size();
    while (limit >= 0 && log.size() > std::size_t(limit)) log.erase(log.end() - 1);
    return SimJson{{"balance", balance}, {"awards", awards}, {"log", log}};
}

void putProfileFigures(SimJson& profile, const QList<FinishedGame>& finished) {
    const QList<FinishedGame> games = countedOf(finished);
    profile["games"] = games.size();
    profile["enough"] = games.size() >= profile.value("min_games", 5);
    profile["overall"] = overallOf(games);
    profile["trend"] = trendOf(games);
    profile["by_mode"] = byModeOf(games);
    putFamilyGames(profile["families"], games);
    profile["question_split"] = splitOf(games);
    putImprovement(profile["improvement"], games);
    profile["ops"] = SimJson{{"cards", SimJson::array({opensCard(games), sidesCard(games)})}};
}

void putTierFigures(SimJson& tier, const QList<FinishedGame>& finished) {
    constexpr qsizetype kWindow = 20;
    const QList<FinishedGame> games = countedOf(finished);
    const QList<FinishedGame> window = games.mid(std::max<qsizetype>(0, games.size() - kWindow));
    const int net = netOf(window);
    tier["games"] = games.size();
    tier["window"] = SimJson{{"n", window.size()}, {"net", net}};
    const SimJson tiers = tier.value("tiers", SimJson::array());
    SimJson reached = tier.value("tier", SimJson::object()), next = SimJson();
    for (const SimJson& t : tiers) {
        if (net >= netForLevel(t.value("level", 0)))
            reached = t;
        else if (next.is_null())
            next = t;
    }
    tier["tier"] = reached;
    tier["next"] = next;
}

void putBoardFigures(SimJson& board, const QList<FinishedGame>& finished, const QDateTime& now) {
    const QDateTime since = now.addDays(-board.value("window_days", 30));
    QList<FinishedGame> games;
    for (const FinishedGame& g : countedOf(finished))
        if (g.finishedAt >= since) games << g;
    const int net = netOf(games);
    SimJson& rows = board["rows"];
    if (!rows.is_array()) return;
    for (SimJson& row : rows) {
        if (!row.value("me", false)) continue;
        row["games"] = games.size();
        row["net_wins"] = net;
        row["avg_excess_pct"] = round2(meanOf(excesses(games)).value_or(0));
    }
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
    if (games.size() < minGames) return bucket;
    bucket["excess_pp"] = orNull(meanOf(excesses(games)), round2);
    putWinRate(bucket, games);
    double fees = 0;
    for (const FinishedGame& g : games) fees += g.fees;
    bucket["fees"] = round1(fees);
    return bucket;
}

SimJson bucketsBy(const QList<FinishedGame>& games, int minGames, QString (*keyOf)(const QDate&)) {
    QList<QString> keys;
    QHash<QString, QList<FinishedGame>> of;
    for (const FinishedGame& g : games) {
        const QString key = keyOf(g.finishedAt.date());
        if (!of.contains(key)) keys << key;
        of[key] << g;
    }
    SimJson buckets = SimJson::array();
    for (const QString& key : keys) buckets.push_back(bucketOf(key, of[key], minGames));
    return buckets;
}

QString weekOf(const QDate& day) {
    int year = 0;
    const int week = day.weekNumber(&year);
    return QStringLiteral("%1-W%2").arg(year).arg(week, 2, 10, QLatin1Char('0'));
}

QString monthOf(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM"));
}

}  // namespace

void putReportFigures(SimJson& report, const QList<FinishedGame>& finished) {
    const QList<FinishedGame> games = countedOf(finished);
    const int minGames = report.value("min_bucket_games", 3);
    report["games"] = games.size();
    report["all_games"] = finished.size();
    report["trend"] = SimJson{{"weekly", bucketsBy(games, minGames, weekOf)},
                              {"monthly", bucketsBy(games, minGames, monthOf)}};
    QList<double> feePcts, opens;
    double fees = 0;
    for (const FinishedGame& g : games) {
        fees += g.fees;
        feePcts << g.feePct;
        opens << g.openCount;
    }
    SimJson& costs = report["costs"];
    costs["total_fee"] = games.isEmpty() ? SimJson() : SimJson(round1(fees));
    costs["fee_pct_avg"] = orNull(meanOf(feePcts), round2);
    costs["avg_opens"] = orNull(meanOf(opens), round1);
    report["split"] = splitOf(games);
}

}  // namespace vl::stub
