// The review of a session and its data recipe, worked out from the asker's session as the simulator
// serves it (so a session the asker does not have answers 404 here too): round
// trips and open lots from the fills, the three equity curves, the rule's actions and the gaps
// against it, the waves, the after-quit stretch, the comparison with usual games, goal and lesson.
// The focus (the note pinned as what the trainee practises) is kept here too, one per trainee, so that pinning and
// clearing it show in the next read. POST /api/stub/review/shape picks the variants: {"rule_curve": "short"},
// {"recipe": "changed" | "absent" | "consistent"}, {"usual": "thin" | "full"}, {"tail": N} (bars drawn after
// settling).

#include "session_goal.h"
#include "session_ledger.h"
#include "stub_sessions.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <cmath>

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;
using vl::stub::Routes;

namespace {

struct Shape {
    bool shortRule = false;
    std::string recipe = "consistent";
    bool thinUsual = false;
    int tail = -1;  // below 0: the bars the session left unplayed, at most 12
};
Shape shape;
QHash<QString, Json> focus;  // each trainee's own, by whose games it is; none: the fixture's

double round2(double x) { return std::round(x * 100) / 100; }
double round4(double x) { return std::round(x * 10000) / 10000; }

struct Played {
    vl::stub::Asker asker;
    Json view;
    QList<double> closes;  // of the played bars
    QList<double> context;  // warm-up closes, then the played ones
};

std::optional<Played> sessionOf(const Request& request) {
    const vl::stub::Asker asker = vl::stub::askerOf(request);
    const vl::stub::SimAnswer answer = vl::stub::sessionSimulator().get(asker, request.param("id"));
    if (answer.status != 200) return std::nullopt;
    Played played{asker, answer.body, {}, {}};
    for (const Json& bar : played.view.value("warmup", Json::array())) played.context << bar.value("c", 0.0);
    for (const Json& bar : played.view.value("bars", Json::array())) played.closes << bar.value("c", 0.0);
    played.context += played.closes;
    return played;
}

// The game's ledger, from the view the session route answers.
vl::stub::SessionLedger ledgerOf(const Played& p) {
    return vl::stub::SessionLedger::of(p.view.value("fills", Json::array()), p.closes, p.view.value("cursor", 0),
                                       p.view.value("initial_cash", 0.0), p.view.value("max_leverage", 1.0));
}

// What the catalogue calls the order reasons and the goals, for the review's texts.
struct Names {
    Json reasons = Json::array();
    Json goals = Json::array();
};

Names namesOf(const Routes& server) {
    Names names;
    for (const char* file : {"train/reasons.json", "train/reasons_short.json"})
        for (const Json& item : server.loadFixture(QLatin1String(file)).value("items", Json::array())) names.reasons.push_back(item);
    names.goals = server.loadFixture(QStringLiteral("train/goals.json")).value("items", Json::array());
    return names;
}

Json itemWithId(const Json& items, const std::string& id) {
    for (const Json& item : items)
        if (item.value("id", std::string()) == id) return item;
    return Json();
}

// The label of the reason an order gave; none without one.
Json reasonLabel(const Names& names, const std::string& id) {
    if (id.empty()) return Json();
    const Json item = itemWithId(names.reasons, id);
    return item.is_object() ? item.value("label", Json(id)) : Json(id);
}

constexpr int kJudgedBars = 5;  // how far after an entry or an exit the review looks

// The move in percent from `from` to the close `bars` bars after `row`, in the trade's direction.
double moveAfter(const Played& p, int row, int bars, double from, double sign) {
    return sign * (p.closes[row + bars] / from - 1) * 100;
}

// How an entry went over the next bars against buying at any bar of the game ("随手买"): the
// average move over as many bars from every bar that had them. A lot the game started with was not
// the trainee's pick.
void judgeEntry(const Played& p, int openI, double openPrice, double sign, bool seeded, Json& trade) {
    const int n = int(p.closes.size());
    const int bars = std::max(0, std::min(kJudgedBars, n - 1 - openI));
    trade["entry_bars"] = bars;
    if (seeded) trade["entry_seeded"] = true;
    if (bars < kJudgedBars || openPrice <= 0) return;
    double sum = 0;
    for (int i = 0; i + bars < n; ++i) sum += moveAfter(p, i, bars, p.closes[i], sign);
    trade["entry_pct"] = round2(moveAfter(p, openI, bars, openPrice, sign));
    trade["entry_base_pct"] = round2(sum / (n - bars));
}

// The deepest and the highest the trade stood at a close while it was open, in percent.
std::pair<double, double> excursion(const Played& p, int openI, int lastI, double openPrice, double sign) {
    double worst = 0, best = 0;
    for (int i = openI + 1; i <= lastI; ++i) {
        const double pct = sign * (p.closes[i] / openPrice - 1) * 100;
        worst = std::min(worst, pct);
        best = std::max(best, pct);
    }
    return {round2(worst), round2(best)};
}

std::string signedPct(double v) { return (v >= 0 ? "+" : "") + QString::number(v, 'f', 2).toStdString() + "%"; }

// What the trip was, in the words of its own bars.
void causeOf(const Played& p, const vl::stub::LedgerTrip& t, double pnlPct, Json& trip) {
    const double sign = t.longSide ? 1 : -1;
    const auto [worst, best] = excursion(p, t.openI, t.closeI, t.openPrice, sign);
    const std::string held = "拿了 " + std::to_string(t.closeI - t.openI) + " 根，";
    if (t.exit == "stop") {
        trip["cause_label"] = "止损离场";
        trip["why"] = held + "止损在 " + signedPct(pnlPct) + " 走掉";
    } else if (t.exit == "take") {
        trip["cause_label"] = "止盈离场";
        trip["why"] = held + "止盈在 " + signedPct(pnlPct) + " 走掉";
    } else if (t.exit == "liq") {
        trip["cause_label"] = "被强平";
        trip["why"] = held + "亏光保证金被强平";
    } else if (t.pnl >= 0) {
        trip["cause_label"] = best > pnlPct + 1 ? "卖在回落里" : "拿到了一段";
        trip["why"] = held + "中途最多 " + signedPct(best) + "，卖在 " + signedPct(pnlPct);
    } else {
        trip["cause_label"] = "进场后走反";
        trip["why"] = held + "中途最深 " + signedPct(worst) + "，卖在 " + signedPct(pnlPct);
    }
}

// The round trips and the lots still open at the end, with what the review says about each, all
// from the game's fills and bars.
void pairFills(const Played& p, const vl::stub::SessionLedger& ledger, const Names& names, Json& trips, Json& openLots) {
    const double last = p.closes.isEmpty() ? 0 : p.closes.last();
    const int n = int(p.closes.size());
    for (const vl::stub::LedgerTrip& t : ledger.trips) {
        const double sign = t.longSide ? 1 : -1;
        const double pnlPct = round2(sign * (t.closePrice / t.openPrice - 1) * 100);
        const int afterBars = std::max(0, std::min(kJudgedBars, n - 1 - t.closeI));
        Json trip{{"side", t.longSide ? "long" : "short"}, {"open_i", t.openI}, {"close_i", t.closeI},
                  {"qty", t.qty}, {"open_price", t.openPrice}, {"close_price", t.closePrice}, {"pnl", t.pnl},
                  {"pnl_pct", pnlPct}, {"hold_bars", t.closeI - t.openI},
                  {"exit", t.exit}, {"open_reason", reasonLabel(names, t.openReason)},
                  {"close_reason", reasonLabel(names, t.closeReason)}, {"after_bars", afterBars}};
        judgeEntry(p, t.openI, t.openPrice, sign, t.seeded, trip);
        causeOf(p, t, pnlPct, trip);
        if (afterBars > 0) {
            // What holding on would have made: where it stood after the window, and at best in it.
            const double afterPct = moveAfter(p, t.closeI, afterBars, t.closePrice, sign);
            double best = 0;
            for (int k = 1; k <= afterBars; ++k) best = std::max(best, moveAfter(p, t.closeI, k, t.closePrice, sign));
            trip["after_pct"] = round2(afterPct);
            trip["exit_verdict"] = afterPct > 2 ? "early" : afterPct < -1 ? "good" : "flat";
            if (best > 0) trip["best_pct"] = round2(best);
        }
        trips.push_back(trip);
    }
    for (const vl::stub::LedgerLot& lot : ledger.openLots) {
        const double sign = lot.longSide ? 1 : -1;
        Json open{{"side", lot.longSide ? "long" : "short"}, {"open_i", lot.openI}, {"qty", lot.qty},
                  {"open_price", lot.price}, {"last_price", last},
                  {"pnl", round2(sign * (last - lot.price) * double(lot.qty))},
                  {"pnl_pct", round2(sign * (last / lot.price - 1) * 100)}, {"hold_bars", n - 1 - lot.openI},
                  {"open_reason", reasonLabel(names, lot.reason)}};
        judgeEntry(p, lot.openI, lot.price, sign, lot.seeded, open);
        open["cause_label"] = "结算时还拿着";
        open["why"] = "结算那一刻还没走，这一笔按最后一根收盘算";
        openLots.push_back(open);
    }
}

// The short name of a kind of gap, as the repeat line quotes it.
const char* repeatLabel(const std::string& kind) {
    if (kind == "early_entry") return "抢跑";
    if (kind == "late_entry") return "没跟上";
    if (kind == "no_stop") return "没走";
    if (kind == "early_exit") return "走早了";
    return "拿太久";
}

// Whether the trainee held a position at the close of each played bar.
QList<bool> inMarket(const vl::stub::SessionLedger& ledger) {
    QList<bool> held;
    for (qint64 qty : ledger.qty) held << (qty != 0);
    return held;
}

// Above the 20-bar mean of the closes: the rule holds.
QList<bool> ruleHolds(const Played& p) {
    const int warm = int(p.context.size() - p.closes.size());
    QList<bool> holds;
    for (int i = 0; i < p.closes.size(); ++i) {
        const int end = warm + i;
        double sum = 0;
        int count = 0;
        for (int j = std::max(0, end - 19); j <= end; ++j, ++count) sum += p.context[j];
        holds << (count > 0 && p.closes[i] > sum / count);
    }
    return holds;
}

QList<double> curveOf(const QList<double>& closes, const QList<bool>& holds) {
    QList<double> curve;
    double equity = 1;
    for (int i = 0; i < closes.size(); ++i) {
        if (i > 0 && holds[i - 1] && closes[i - 1] > 0) equity *= closes[i] / closes[i - 1];
        curve << round4(equity);
    }
    return curve;
}

Json asJson(const QList<double>& values) {
    Json list = Json::array();
    for (double v : values) list.push_back(v);
    return list;
}

// The bar where the trainee's position held at `row` was opened from flat.
int openedAt(const vl::stub::SessionLedger& ledger, int row) {
    while (row > 0 && ledger.qty[row - 1] != 0) --row;
    return row;
}

// The price the trainee's position held at `row` was opened at (its first fill).
double openPriceAt(const vl::stub::SessionLedger& ledger, int opened) {
    for (const vl::stub::LedgerTrip& t : ledger.trips)
        if (t.openI == opened) return t.openPrice;
    for (const vl::stub::LedgerLot& l : ledger.openLots)
        if (l.openI == opened) return l.price;
    return 0;
}

struct Gap {
    int from, to;  // first and last bar of the stretch
    bool youIn;
    double impact;
    std::string kind;
    std::optional<int> refI, yourI;
};

// What kind of gap a stretch is, from what the rule and the trainee did as it began: in while the
// rule had just gone out is holding on (in profit or at a loss at that moment), in while the rule
// was out already is jumping ahead; out while the trainee had just sold is leaving early, otherwise
// not following the rule in.
std::string kindOf(const Played& p, const vl::stub::SessionLedger& ledger, const QList<bool>& rule, const Gap& g) {
    if (g.youIn) {
        if (g.from == 0 || !rule[g.from - 1]) return "early_entry";
        const int opened = openedAt(ledger, g.from);
        const double price = openPriceAt(ledger, opened);
        const double sign = ledger.qty[g.from] > 0 ? 1 : -1;
        return price > 0 && sign * (p.closes[g.from] - price) >= 0 ? "held_too_long" : "no_stop";
    }
    return g.from > 0 && ledger.qty[g.from - 1] != 0 ? "early_exit" : "late_entry";
}

// The stretches where the trainee's position and the rule's differ, each with its last bar inside
// the game; the impact is the move from the close of its first bar to the close after its last (the
// game's last close for a stretch that runs to the end), for or against the trainee.
Json gapsOf(const Played& p, const vl::stub::SessionLedger& ledger, const QList<bool>& mine, const QList<bool>& rule, int& total,
            double& hidden) {
    QList<Gap> gaps;
    const int n = int(mine.size());
    for (int i = 0; i < n;) {
        if (mine[i] == rule[i]) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < n && mine[j + 1] == mine[i] && rule[j + 1] == rule[i]) ++j;
        const double move = (p.closes[std::min(j + 1, n - 1)] / p.closes[i] - 1) * 100;
        const double sign = ledger.qty[i] < 0 ? -1 : 1;
        Gap g{i, j, mine[i], round2(mine[i] ? sign * move : -move), {}, {}, {}};
        if (rule[i] != (i > 0 && rule[i - 1])) g.refI = i;
        if (g.youIn) g.yourI = openedAt(ledger, i);
        else if (i > 0 && ledger.qty[i - 1] != 0) g.yourI = i;
        g.kind = kindOf(p, ledger, rule, g);
        gaps << g;
        i = j + 1;
    }
    std::stable_sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return std::fabs(a.impact) > std::fabs(b.impact); });
    total = int(gaps.size());
    hidden = 0;
    Json out = Json::array();
    for (int k = 0; k < gaps.size(); ++k) {
        const Gap& g = gaps[k];
        if (k >= 3) {
            hidden += g.impact;
            continue;
        }
        Json gap{{"from_i", g.from}, {"to_i", g.to}, {"bars", g.to - g.from + 1}, {"you_in", g.youIn},
                 {"impact_pct", g.impact}, {"kind", g.kind}};
        if (g.refI) gap["ref_i"] = *g.refI;
        if (g.yourI) gap["your_i"] = *g.yourI;
        // The stub keeps no record of earlier games: this stands for what the server would find in
        // the trainee's recent ones.
        if (k == 0)
            gap["repeat"] = Json{{"kind", g.kind}, {"label", repeatLabel(g.kind)}, {"count", 3}, {"of", 8},
                                 {"games", Json::array({{{"session_id", "s-old-1"}, {"kind", g.kind}, {"impact_pct", -1.5}, {"from_i", 12}},
                                                        {{"session_id", "s-old-2"}, {"kind", g.kind}, {"impact_pct", 0.8}}})}};
        out.push_back(gap);
    }
    hidden = round2(hidden);
    return out;
}

Json waveOf(const QList<double>& closes, const QList<bool>& mine, bool rise) {
    int bestFrom = 0, bestTo = 0;
    double best = 0;
    for (int i = 0; i < closes.size(); ++i)
        for (int j = i + 1; j < closes.size(); ++j) {
            const double pct = (closes[j] / closes[i] - 1) * 100;
            if (rise ? pct > best : pct < best) best = pct, bestFrom = i, bestTo = j;
        }
    if (bestTo <= bestFrom) return Json();
    const int held = int(std::count(mine.begin() + bestFrom, mine.begin() + bestTo, true));
    return Json{{"from_i", bestFrom}, {"to_i", bestTo}, {"pct", round2(best)}, {"held_bars", held}};
}

// The bars of the session's own path that came after the settled one.
Json tailOf(const Played& p, int count) {
    const QString id = QString::fromStdString(p.view.value("session_id", std::string()));
    return vl::stub::sessionSimulator().barsAfterShown(p.asker, id, count);
}

// This game against the trainee's usual ones (the usual numbers stand for a history the stub does
// not keep; this game's are its own).
Json usualOf(const Played& p, const vl::stub::SessionLedger& ledger) {
    if (shape.thinUsual) return Json{{"n", 3}, {"min", 5}, {"items", Json::array()}};
    constexpr double usualHolding = 52.4;
    const double holding = ledger.playedBars > 0 ? round2(100.0 * ledger.holdingDays / ledger.playedBars) : 0;
    const char* headline = holding < usualHolding - 5   ? "这一局你比平时拿得少"
                           : holding > usualHolding + 5 ? "这一局你比平时拿得多"
                                                        : "这一局你拿仓的时间和平时差不多";
    const Json score = p.view.value("score", Json::object());
    return Json{{"n", 9}, {"min", 5},
                {"items", Json::array({{{"label", "开仓"}, {"unit", "笔"}, {"this", ledger.openCount}, {"usual", 2.5}},
                                       {{"label", "持仓率"}, {"unit", "%"}, {"this", holding}, {"usual", usualHolding}}})},
                {"headline", headline},
                {"beat", {{"this", score.value("beat_benchmark", false)}, {"usual_wins", 4}, {"usual_n", 9}}},
                {"drill", {{"title", "练「拿得住」"}, {"why", "你常在上涨中途卖掉，这个练法专门练拿住"},
                           {"action", {{"mode", "blind_a"}, {"goal", "hold_winner"}}}}}};
}

// The one thing to take into the next game, from how this one went.
const char* lessonOf(const Json& trips, const Json& openLots) {
    const auto any = [&](auto wanted) { return std::any_of(trips.begin(), trips.end(), wanted); };
    if (any([](const Json& t) { return t.value("exit_verdict", std::string()) == "early"; }))
        return "卖在上涨中途的那一笔，之后还涨了一段 —— 下一局试着等它跌破均线再走";
    if (any([](const Json& t) { return t.value("pnl", 0.0) < 0; })) return "亏的那一笔走得不干脆 —— 下一局开仓前先想好错了在哪里认";
    if (!trips.empty()) return "这一局的进出都站得住 —— 下一局照这个节奏来";
    if (!openLots.empty()) return "结算时还拿着 —— 下一局开仓时先想好在哪里走";
    return "这一局一笔没做 —— 下一局看准一次就动手试试";
}

// What holding all along would have added while the trainee was out: the rises let go and the
// falls stepped aside from, and in how many stretches.
Json missedSplitOf(const Played& p, const QList<bool>& mine) {
    double up = 1, down = 1;
    int runs = 0;
    for (int i = 1; i < p.closes.size(); ++i) {
        if (mine[i - 1] || p.closes[i - 1] <= 0) continue;
        if (i == 1 || mine[i - 2]) ++runs;
        const double move = p.closes[i] / p.closes[i - 1];
        (move > 1 ? up : down) *= move;
    }
    const double upPct = round2((up - 1) * 100), downPct = round2((down - 1) * 100);
    const char* verdict = upPct > 0 && downPct < 0 ? "both" : upPct > 0 ? "missed" : downPct < 0 ? "dodged" : "flat";
    return Json{{"up_pct", upPct}, {"down_pct", downPct}, {"runs", runs}, {"can_short", p.view.value("allow_short", false)},
                {"verdict", verdict}};
}

// The game's goal and whether this game met it; none for a game without one.
Json goalOf(const Played& p, const vl::stub::SessionLedger& ledger, const Names& names) {
    const Json id = p.view.value("goal", Json());
    if (!id.is_string()) return Json();
    const Json item = itemWithId(names.goals, id.get<std::string>());
    const Json title = p.view.value("goal_title", Json());
    Json goal{{"title", title.is_string() ? title : item.is_object() ? item.value("title", id) : id},
              {"detail", item.is_object() ? item.value("desc", std::string()) : std::string()}};
    const int last = int(p.closes.size()) - 1;
    if (const auto progress = vl::stub::goalProgressOf(id.get<std::string>(), ledger, last, last >= 0 ? p.closes[last] : 0))
        goal["done"] = progress->done;
    return goal;
}

Json reviewOf(const Played& p, const Names& names) {
    Json trips = Json::array(), openLots = Json::array();
    const vl::stub::SessionLedger ledger = ledgerOf(p);
    pairFills(p, ledger, names, trips, openLots);
    const QList<bool> mine = inMarket(ledger), rule = ruleHolds(p);
    // The trainee's curve is the account itself, so that it ends where the score's return does.
    QList<double> equity, hold = curveOf(p.closes, QList<bool>(p.closes.size(), true));
    const double start = p.view.value("start_equity", 0.0);
    for (double value : ledger.equity) equity << round4(start > 0 ? value / start : 1);
    QList<double> ruleCurve = curveOf(p.closes, rule);
    if (shape.shortRule && !ruleCurve.isEmpty()) ruleCurve.removeLast();
    Json actions = Json::array();
    for (int i = 0; i < rule.size(); ++i)
        if (rule[i] != (i > 0 && rule[i - 1])) actions.push_back(Json{{"i", i}, {"action", rule[i] ? "buy" : "sell"}, {"price", p.closes[i]}});
    int gapTotal = 0;
    double hidden = 0;
    const Json gaps = gapsOf(p, ledger, mine, rule, gapTotal, hidden);
    const int left = std::max(0, p.view.value("total_bars", 0) - int(p.closes.size()));
    const int tailCount = shape.tail >= 0 ? shape.tail : std::min(left, 12);
    const int afterQuit = std::max(left, tailCount);
    int early = 0;
    for (const Json& t : trips) early += t.value("exit_verdict", std::string()) == "early";
    Json review{{"unit", p.view.value("unit", std::string("股"))}, {"trips", trips}, {"open_lots", openLots},
                {"caught_pct", round2(equity.isEmpty() ? 0 : (equity.last() - 1) * 100)},
                {"missed_pct", round2(hold.isEmpty() ? 0 : (hold.last() - 1) * 100 - (equity.last() - 1) * 100)},
                {"in_bars", ledger.holdingDays}, {"out_bars", ledger.lookDays},
                {"had_short", std::any_of(ledger.trips.begin(), ledger.trips.end(), [](const vl::stub::LedgerTrip& t) { return !t.longSide; }) ||
                                  std::any_of(ledger.openLots.begin(), ledger.openLots.end(), [](const vl::stub::LedgerLot& l) { return !l.longSide; })},
                {"exit_judged", int(trips.size())}, {"exit_early", early}, {"exit_window_bars", 5},
                {"equity_curve", asJson(equity)}, {"hold_curve", asJson(hold)}, {"rule_curve", asJson(ruleCurve)},
                {"rule_actions", actions}, {"gaps", gaps}, {"gap_total", gapTotal}, {"gap_hidden_pp", hidden},
                {"tail_bars", tailOf(p, tailCount)}, {"vs_usual", usualOf(p, ledger)},
                {"by_rule", {{"text", "照规则这一局会动手 " + std::to_string(actions.size()) + " 次，收益见上面的虚线"}}},
                {"lesson", {{"text", lessonOf(trips, openLots)}}},
                {"missed_split", missedSplitOf(p, mine)}};
    if (const Json goal = goalOf(p, ledger, names); !goal.is_null()) review["goal"] = goal;
    if (const Json best = waveOf(p.closes, mine, true); !best.is_null()) review["best_wave"] = best;
    if (const Json worst = waveOf(p.closes, mine, false); !worst.is_null()) review["worst_wave"] = worst;
    if (afterQuit > 0 && !p.closes.isEmpty()) {
        const Json tail = review["tail_bars"];
        const double end = tail.empty() ? p.closes.last() : tail.back().value("c", p.closes.last());
        review["after_quit_pct"] = round2((end / p.closes.last() - 1) * 100);
        review["after_quit_bars"] = afterQuit;
        const qint64 settled = ledger.qty.isEmpty() ? 0 : ledger.qty.last();
        const int side = settled > 0 ? 1 : settled < 0 ? -1 : 0;
        review["after_quit_side"] = side;
        // Only a position held at settlement was left early or in time; too few bars tell neither.
        const double held = side * (end / p.closes.last() - 1) * 100;
        if (side != 0 && afterQuit >= 3) review["after_quit_verdict"] = held > 2 ? "early" : held < -1 ? "good" : "flat";
    }
    return review;
}

Json recipeOf(const Played& p) {
    const Json bars = p.view.value("bars", Json::array());
    const std::string code = p.view.value("ts_code", std::string());
    if (shape.recipe == "absent") return Json{{"data_recipe", nullptr}, {"consistent", nullptr}, {"note", "老局没存配方"}};
    const Json window{{"start", bars.empty() ? "" : bars.front().value("d", std::string("2021-03-01"))},
                      {"end", bars.empty() ? "" : bars.back().value("d", std::string("2021-06-30"))}};
    const bool changed = shape.recipe == "changed";
    return Json{{"data_recipe", {{"ts_code", code}, {"window", window}, {"digest", "c91f0a7e55d2b3a1"}, {"adj_anchor", 36.42}}},
                {"consistent", !changed}, {"note", changed ? Json("复权因子回补过，数字和存档时不一样了") : Json()}};
}

Reply missing() { return Reply::error(404, "没有这一局"); }

}  // namespace

VL_STUB_ROUTES(review) {
    server.onReset([] {
        shape = Shape{};
        focus.clear();
    });
    server.get("/api/train/sessions/:id/review", [&server](const Request& request) {
        const std::optional<Played> played = sessionOf(request);
        return played ? Reply::ok(reviewOf(*played, namesOf(server))) : missing();
    });
    server.get("/api/train/sessions/:id/data-recipe", [](const Request& request) {
        const std::optional<Played> played = sessionOf(request);
        return played ? Reply::ok(recipeOf(*played)) : missing();
    });
    server.get("/api/train/focus", [&server](const Request& request) {
        const QString owner = vl::stub::askerOf(request).owner();
        return Reply::ok(focus.contains(owner) ? focus.value(owner) : server.loadFixture("train/focus.json"));
    });
    server.del("/api/train/focus", [](const Request& request) {
        focus.insert(vl::stub::askerOf(request).owner(), Json());
        return Reply::ok();
    });
    server.put("/api/train/sessions/:id/pin", [](const Request& request) {
        const std::optional<Played> played = sessionOf(request);
        if (!played) return missing();
        const Json note = played->view.value("note", Json());
        const Json pinned{{"session_id", request.param("id").toStdString()}, {"note", note.is_string() ? note : Json("")}};
        focus.insert(played->asker.owner(), pinned);
        return Reply::ok(pinned);
    });
    server.post("/api/stub/review/shape", [](const Request& request) {
        const Json body = request.json();
        if (!body.is_object()) return Reply::error(422, "shape needs an object");
        if (body.contains("rule_curve")) shape.shortRule = body["rule_curve"] == "short";
        if (body.contains("recipe")) shape.recipe = body.value("recipe", std::string("consistent"));
        if (body.contains("usual")) shape.thinUsual = body["usual"] == "thin";
        if (body.contains("tail")) shape.tail = body.value("tail", -1);
        return Reply::ok();
    });
}
