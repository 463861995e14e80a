/*
 * Words the figures of the profile page as short Chinese texts and prepares the order and grouping
 * of some of its lists. The functions are pure: they take parsed records, keep no state and return
 * new values. Where there is nothing to say they return nullopt or an empty string, so the caller
 * can leave the line out. Numbers go through a few shared formatters; rates and weights arrive as
 * fractions and are multiplied by 100, while values named Pct are printed as they come.
 */
#include "features/profile/state/profile_texts.h"

#include "core/text/number_format.h"
#include "features/training/model/review_texts.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <variant>

namespace vl {
namespace {

QString num(double x, int decimals = 0) { return formatFixed(x, decimals); }
QString pct0(double fraction) { return formatFixed(fraction * 100, 0); }

// Two habits get the same key when they wait for the same evidence, for instance "3/10/" followed
// by unit and label. Have and need enter without decimals, so values that print alike match.
// Habits without progress evidence get an empty key; a real key holds three slashes and so is
// never empty.
QString thinKey(const Habit& habit) {
    if (!habit.evidence) return {};
    const auto* progress = std::get_if<ProgressEvidence>(&*habit.evidence);
    if (!progress) return {};
    return num(progress->have) + QLatin1Char('/') + num(progress->need) + QLatin1Char('/') + progress->unit +
           QLatin1Char('/') + progress->label;
}

// The first match wins: the server's name, then the name of a band with that key, then the
// built-in words, and finally the bare key, so that an unknown threshold still shows something.
QString thresholdName(const TrainAbility& ability, const QString& key) {
    for (const auto& [k, name] : ability.thresholdNames)
        if (k == key) return name;
    for (const AbilityBand& band : ability.bands)
        if (band.key == key) return band.name;
    if (key == u"total") return QStringLiteral("总分");
    if (key == u"stop") return QStringLiteral("止损执行");
    if (key == u"risk_pct") return QStringLiteral("单笔风险");
    return key;
}

}  // namespace

// For n = 5 and warn = 2 the text is the count with its noun, then " · 2 种要改"; with warn 0 the
// second part is dropped.
QString profileFoldCount(int n, const QString& noun, int warn) {
    QString text = num(n) + QLatin1Char(' ') + noun;
    if (warn >= 1) text += QStringLiteral(" · ") + num(warn) + QStringLiteral(" 种要改");
    return text;
}

QString profilePct(std::optional<double> x) { return x ? formatSignedPercent(*x, 2) : QStringLiteral("—"); }

// All three arguments are fractions: 0.55, 0.4 and 0.7 give "55%（40~70%）".
QString profileRateWithRange(double rate, double lo, double hi) {
    return pct0(rate) + QStringLiteral("%（") + pct0(lo) + QLatin1Char('~') + pct0(hi) + QStringLiteral("%）");
}

// The excess decides whenever it is there; ret only tells "no benchmark to compare with" from "no
// result at all", which gives nullopt. The words carry the sign, so the number is printed without
// it: -1.234 reads as 少赚 1.23.
std::optional<QString> profileExcessNote(std::optional<double> excess, std::optional<double> ret) {
    if (excess) {
        // Worded as the home verdict words the same average, by the sign it prints, so the two
        // never disagree: an excess that prints 0.00 is a tie, not a gain.
        if (printedSign(*excess, 2) == 0) return QStringLiteral("和一直拿着打平");
        return QStringLiteral("比一直拿着") + (printedSign(*excess, 2) >= 0 ? QStringLiteral("多赚") : QStringLiteral("少赚")) +
               QLatin1Char(' ') + num(std::abs(*excess), 2) + QStringLiteral(" 个百分点");
    }
    if (ret) return QStringLiteral("没有可比的对照");
    return std::nullopt;
}

// True as soon as one excess or improvement figure is available among the tables, the next step or
// the improvement block. The overall improvement must be reliable and have a delta; for a single
// pattern, reliable alone is enough.
bool profilePpBelow(const TrainProfile& p) {
    if (std::any_of(p.byMode.begin(), p.byMode.end(), [](const ModeStat& r) { return r.avgExcessPct.has_value(); })) return true;
    if (std::any_of(p.byPattern.begin(), p.byPattern.end(), [](const PatternStat& r) { return r.avgExcessPct.has_value(); }))
        return true;
    if (std::any_of(p.skill.begin(), p.skill.end(), [](const SkillRow& r) { return r.excess.has_value(); })) return true;
    if (p.next && p.next->excess) return true;
    if (!p.improvement) return false;
    if (p.improvement->all.reliable && p.improvement->all.delta) return true;
    return std::any_of(p.improvement->byPattern.begin(), p.improvement->byPattern.end(),
                       [](const auto& entry) { return entry.second.reliable; });
}

// The list holds running sums, so the last five games are the difference between the last point
// and the sixth from the end. For 1, 2, 1, 2, 3, 4 that is 4 - 1 = 3. Five points or fewer have no
// point before those games, so the text speaks of the whole range. The empty list has to leave
// first, because last() and the dereferenced extremes need an element.
QString profileTrendText(const QList<double>& trend) {
    if (trend.isEmpty()) return {};
    const qsizetype n = trend.size();
    const double last = trend.last();
    const double most = *std::max_element(trend.begin(), trend.end());
    const double least = *std::min_element(trend.begin(), trend.end());
    // The last five games moved the sum from the point before them to the last one.
    const QString tail = n > 5 ? QStringLiteral("最近 5 局 ") + formatSigned(last - trend[n - 6], 0) : QStringLiteral("整个区间");
    return QStringLiteral("图上这条线：") + num(double(n)) + QStringLiteral(" 局累加到 ") + formatSigned(last, 0) +
           QStringLiteral(" 局，中途最好 ") + formatSigned(most, 0) + QStringLiteral("、最差 ") + formatSigned(least, 0) +
           QStringLiteral("，") + tail + QStringLiteral("。");
}

QString profileNotEnoughText(qint64 games, qint64 minGames) {
    if (games == 0) return QStringLiteral("还没有打完的局。打完几局之后这里会告诉你一些自己看不出来的习惯。");
    return QStringLiteral("只打了 ") + num(games) + QStringLiteral(" 局，至少 ") + num(minGames) +
           QStringLiteral(" 局才说得上「习惯」。下面的数字先当参考。");
}

// The net as the statistics report writes the same figure ("+" before 0 too), so that one split
// does not read "净胜 0" on one page and "净胜 +0" on the other.
QString profileSplitLine(const QString& label, qint64 games, qint64 net) {
    // Only the plus is added by hand; a negative net brings its own minus from num().
    return label + QLatin1Char(' ') + num(games) + QStringLiteral(" 局 · 净胜 ") + (net >= 0 ? QStringLiteral("+") : QString()) +
           num(net);
}

QString profileRedrawFact(const TrainRedraws& r) {
    if (r.swapped == 0) return QStringLiteral("换题：没有换过题");
    return QStringLiteral("换题：看一眼就换掉 ") + num(r.swapped) + QStringLiteral(" 局，真打完 ") + num(r.played) +
           QStringLiteral(" 局");
}

// The time limit is quoted only if the server sent one: fast = 4 with fastSec = 10 says that 4
// games were left in under 10 seconds, and without it the wording names no number.
std::optional<QString> profileRedrawFast(const TrainRedraws& r) {
    if (r.swapped <= 0 || r.fast <= 0) return std::nullopt;
    if (!r.fastSec) return QStringLiteral("其中 ") + num(r.fast) + QStringLiteral(" 局是秒进秒出");
    return QStringLiteral("其中 ") + num(r.fast) + QStringLiteral(" 局停留不到 ") + num(*r.fastSec) + QStringLiteral(" 秒");
}

// Missing parts are skipped before joining, so no separator is left dangling. The day is tested
// for emptiness because day() reports an unreadable stamp as an empty string.
QString profileNoteFacts(const TrainNote& note) {
    QStringList parts;
    const QString day = note.day();
    if (!day.isEmpty()) parts << day;
    if (note.displayName) parts << *note.displayName;
    if (note.tsCode) parts << *note.tsCode;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> profileNoteResult(const TrainNote& note) {
    if (!note.returnPct) return std::nullopt;
    QString text = formatSignedPercent(*note.returnPct, 2);
    // Both tests ask whether a value is present, not what it is: beatBenchmark holding false still
    // adds the line. The comparison itself is made from the two returns.
    if (note.benchmarkReturnPct && note.beatBenchmark)
        text += QStringLiteral(" · ") + beatBenchmarkLine(*note.returnPct, *note.benchmarkReturnPct);
    return text;
}

// Returns indexes into habits, each exactly once. Habits sharing a thin key are gathered where the
// first of them stands; the others stay alone. The first pass counts the keys so the second knows
// which are shared: keys A, none, A, B give {0, 2}, {1}, {3}.
QList<QList<int>> profileThinGroups(const QList<Habit>& habits) {
    QHash<QString, int> members;
    for (const Habit& h : habits)
        if (const QString key = thinKey(h); !key.isEmpty()) ++members[key];
    QList<QList<int>> groups;
    QHash<QString, int> groupAt;
    for (int i = 0; i < habits.size(); ++i) {
        const QString key = thinKey(habits[i]);
        if (key.isEmpty() || members.value(key) < 2) {
            groups.append(QList<int>{i});
        } else if (const auto found = groupAt.constFind(key); found != groupAt.cend()) {
            groups[*found].append(i);
        } else {
            // The size before the append is the index the new group will get, so the insert must
            // come first. Groups are only ever appended, which keeps the stored indexes valid.
            groupAt.insert(key, int(groups.size()));
            groups.append(QList<int>{i});
        }
    }
    return groups;
}

// Reliable rows come first, by excess from high to low; the others follow by number of games. A
// reliable row without an excess ranks as 0, between +1.2 and -0.5. The stable sort keeps the
// received order on ties.
QList<SkillRow> profileSkillSorted(const QList<SkillRow>& rows) {
    QList<SkillRow> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const SkillRow& a, const SkillRow& b) {
        if (a.reliable != b.reliable) return a.reliable;
        // Past the line above both rows have the same flag, so testing a alone is enough.
        if (a.reliable) return a.excess.value_or(0) > b.excess.value_or(0);
        return a.n > b.n;
    });
    return sorted;
}

QString profileSkillShortfall(qint64 n, std::optional<qint64> minimum) {
    // A row the server marks unreliable although it has the games prints no negative shortfall.
    if (!minimum || *minimum - n <= 0) return QStringLiteral("局数不够，先不出数（现在 ") + num(n) + QStringLiteral(" 局）");
    // With a minimum of 10 and 7 games played this says that 3 are lacking.
    return QStringLiteral("局数不够，还差 ") + num(*minimum - n) + QStringLiteral(" 局");
}

// The rate comes from the skill row and its range from the matching pattern row, which the caller
// looks up and may pass as null. The pattern's own rate is required too, though not printed:
// without bounds from the server its range would read 0~100%.
std::optional<QString> profileSkillWinRate(const SkillRow& row, const PatternStat* stat) {
    if (!row.winRate || !stat || !stat->winRate) return std::nullopt;
    return profileRateWithRange(*row.winRate, stat->winRateLo, stat->winRateHi);
}

QString profileProgressShort(const Improvement& i) {
    // Below 1 there is no window length to quote, so the text gives no numbers.
    if (i.window < 1) return QStringLiteral("局数还不够，先打够前后两段再回来看。");
    return QStringLiteral("前后两段各要 ") + num(i.window) + QStringLiteral(" 局才比得出高低，现在还差 ") + num(i.shortBy()) +
           QStringLiteral(" 局（有基准的 ") + num(i.n) + QStringLiteral(" 局计分）。");
}

// Sorted by delta from high to low, a missing delta counting as 0; equal ones keep their received
// order.
QList<QPair<QString, Improvement>> profileReliablePatterns(const ProfileImprovement& improvement) {
    QList<QPair<QString, Improvement>> rows;
    for (const auto& entry : improvement.byPattern)
        if (entry.second.reliable) rows.append(entry);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second.delta.value_or(0) > b.second.delta.value_or(0); });
    return rows;
}

// The count is what profileReliablePatterns leaves over: 6 patterns with 2 reliable give 4.
// Without rows the sentence says that no pattern has enough games yet, so pass withRows = true
// whenever reliable patterns exist.
std::optional<QString> profileUnreliablePatterns(const ProfileImprovement& improvement, bool withRows) {
    const qsizetype u = improvement.byPattern.size() - profileReliablePatterns(improvement).size();
    if (u <= 0) return std::nullopt;
    const QString window = num(improvement.all.window);
    if (withRows) return QStringLiteral("另有 ") + num(double(u)) + QStringLiteral(" 个形态的局数还不够（前后两段各要 ") + window + QStringLiteral(" 局）");
    return QStringLiteral("你的 ") + num(double(u)) + QStringLiteral(" 个形态里，还没有哪一个两边都攒够（前后两段各要 ") + window +
           QStringLiteral(" 局）。");
}

// For "all" the open families are listed with their games, and closed ones are left out. Any other
// selection is looked up by id; a closed family is said to be so, and an unknown id gives an empty
// text.
QString profileFamilyNote(const QList<ProfileFamily>& families, const QString& selection) {
    const auto games = [](const ProfileFamily& f) { return f.label + QLatin1Char(' ') + num(f.games) + QStringLiteral(" 局"); };
    if (selection == u"all") {
        QStringList open;
        for (const ProfileFamily& f : families)
            if (f.open) open << games(f);
        return open.join(QStringLiteral(" · "));
    }
    for (const ProfileFamily& f : families)
        if (f.id == selection) return f.open ? games(f) : f.label + QStringLiteral("还没开放");
    return {};
}

QString profileOpsMore(const QList<OpsCard>& cards, bool expanded) {
    // The first two cards are not counted as hidden. The size is signed, so the clamp keeps one
    // card or none from giving a negative count.
    const qsizetype hidden = std::max<qsizetype>(cards.size() - 2, 0);
    if (expanded) return QStringLiteral("收起后 ") + num(double(hidden)) + QStringLiteral(" 张");
    QStringList names;
    // Only the part of the title before the first " · " is used, so the joined list does not mix
    // separators inside a title with those between cards.
    for (qsizetype i = 2; i < cards.size(); ++i) names << cards[i].title.section(QStringLiteral(" · "), 0, 0);
    return QStringLiteral("还有 ") + num(double(hidden)) + QStringLiteral(" 张：") + names.join(QStringLiteral(" · "));
}

QString abilityScore(std::optional<double> score) { return score ? num(*score, 1) : QStringLiteral("—"); }

// Measured is tested first, so an unmeasured axis reads 未测 whether it is counted or not. A
// measured and counted axis without a score shows the dash of abilityScore.
QString abilityAxisValue(const AbilityItem& item) {
    if (!item.measured) return QStringLiteral("未测");
    return item.counted ? abilityScore(item.score) : QStringLiteral("覆盖");
}

QString abilityRadarSentence(const QList<AbilityItem>& items) {
    QStringList axes;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Axes are numbered from 1 in list order; a third axis scoring 6.5 with target 7 starts
        // with 3 and ends in "6.5（目标 7.0）".
        QString axis = num(double(i + 1)) + QLatin1Char(' ') + items[i].name + QLatin1Char(' ') + abilityAxisValue(items[i]);
        if (items[i].target) axis += QStringLiteral("（目标 ") + num(*items[i].target, 1) + QStringLiteral("）");
        axes << axis;
    }
    return QStringLiteral("能力雷达：") + axes.join(QStringLiteral("，"));
}

QString goalDotsSentence(const QList<std::optional<bool>>& recent) {
    QStringList words;
    // !r asks whether the game was judged at all, and only then is *r read. True, none, false
    // become 达标、不可判、未达标.
    for (const std::optional<bool>& r : recent)
        words << (!r ? QStringLiteral("不可判") : *r ? QStringLiteral("达标") : QStringLiteral("未达标"));
    return QStringLiteral("最近 ") + num(double(recent.size())) + QStringLiteral(" 局：") + words.join(QStringLiteral("、"));
}

std::optional<double> abilityThreshold(const TrainAbility& ability, const QString& key) {
    for (const auto& [k, v] : ability.thresholds)
        if (k == key) return v;
    return std::nullopt;
}

// Builds the order first and the lines second: total, the bands, stop, risk_pct, then whatever
// else the server sent. The helper skips keys already taken and keys without a threshold, so no
// line appears twice.
QStringList abilityThresholds(const TrainAbility& ability) {
    QStringList order;
    const auto take = [&](const QString& key) {
        if (!order.contains(key) && abilityThreshold(ability, key)) order << key;
    };
    take(QStringLiteral("total"));
    for (const AbilityBand& band : ability.bands) take(band.key);
    take(QStringLiteral("stop"));
    take(QStringLiteral("risk_pct"));
    for (const auto& entry : ability.thresholds) take(entry.first);
    QStringList lines;
    for (const QString& key : order) {
        // Each key in the order was found by the same lookup before, so the optional holds a value
        // here.
        const double v = *abilityThreshold(ability, key);
        // risk_pct is an upper limit and printed as a percentage, the others are lower limits on a
        // score: 2 becomes "≤ 2.0%" for the one and "≥ 2.0" for the rest.
        lines << (key == u"risk_pct" ? thresholdName(ability, key) + QStringLiteral(" ≤ ") + num(v, 1) + QLatin1Char('%')
                                     : thresholdName(ability, key) + QStringLiteral(" ≥ ") + num(v, 1));
    }
    return lines;
}

std::optional<QString> abilityCoverageLine(const TrainAbility& ability) {
    const auto& c = ability.coverage;
    // An unknown count or a total of 0 gives no line, so "0/0" is never shown.
    if (!c || c->total == 0 || !c->measured || !c->counted) return std::nullopt;
    QString line = QStringLiteral("测量覆盖 ") + num(*c->measured) + QLatin1Char('/') + num(c->total) + QStringLiteral(" 项");
    // Mentioned only when it differs: 12 measured of 15 with 10 counted adds the 10, while 12 and
    // 12 would repeat the number.
    if (*c->counted != *c->measured) line += QStringLiteral(" · ") + num(*c->counted) + QStringLiteral(" 项计入能力分");
    if (ability.version && !ability.version->isEmpty()) line += QStringLiteral(" · 评分版本 ") + *ability.version;
    return line;
}

std::optional<QString> abilityGoalTally(const TrainAbility& ability) {
    if (!ability.goals || ability.goals->withGoal <= 0) return std::nullopt;
    const AbilityGoalTally& g = *ability.goals;
    // The tallies are printed as received; nothing checks that they add up to withGoal.
    return QStringLiteral("训练目标 ") + num(g.withGoal) + QStringLiteral(" 局：达标 ") + num(g.done) + QStringLiteral(" · 未达标 ") +
           num(g.missed) + QStringLiteral(" · 不可判 ") + num(g.unjudged);
}

// Unmeasured axes show only as the gap between the total and the two counts.
QString abilityItemsSummary(const TrainAbility& ability) {
    QString text = num(double(ability.items.size())) + QStringLiteral(" 项里 ") + num(ability.scoredCount()) + QStringLiteral(" 项打得出分");
    if (ability.coverageOnlyCount() >= 1) text += QStringLiteral("，另有 ") + num(ability.coverageOnlyCount()) + QStringLiteral(" 项只报覆盖");
    return text;
}

// The weight is a fraction, so 0.25 prints as 25%, while the threshold is on the score's own scale
// and keeps one decimal. With neither the result is empty.
QString abilityScoreSub(std::optional<double> weight, std::optional<double> threshold) {
    QStringList parts;
    if (weight) parts << QStringLiteral("权重 ") + num(*weight * 100, 0) + QLatin1Char('%');
    if (threshold) parts << QStringLiteral("目标 ") + num(*threshold, 1);
    return parts.join(QStringLiteral(" · "));
}

}  // namespace vl
