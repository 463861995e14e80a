/*
 * Turns the server's JSON into strategy records and answers questions about them.
 * StrategyBook::fromJson reads the list through TrainStrategy::fromJson, which hands nested values
 * to the readers of their own types. Optional parts that are not objects stay unset, and sections
 * with nothing to show are dropped, so a view can test for presence alone. StrategyStanding::of
 * then weighs a strategy's stats against a minimum number of games and words what is still
 * lacking.
 */
#include "features/strategy/model/strategy_records.h"

#include "core/json/json_bounded.h"

#include <array>

#include "features/training/model/model_json.h"

namespace vl {

namespace {

constexpr std::array<jr::EnumWord<StrategySource>, 2> kSourceWords{{
    {"user", StrategySource::user},
    {"builtin", StrategySource::builtin},
}};

// The element type follows from what `read` returns. A value that is not an array gives an empty
// list and elements that are not objects are skipped, but an exception from `read` ends the whole
// list.
template <class Read>
auto objectItems(const Json& value, Read read) {
    using T = std::decay_t<decltype(read(std::declval<const Json&>()))>;
    QList<T> out;
    if (!value.is_array()) return out;
    for (const Json& item : value)
        if (item.is_object()) out.push_back(read(item));
    return out;
}

}  // namespace

StrategyStats StrategyStats::fromJson(const Json& json) {
    StrategyStats s;
    s.n = jr::count(json, "n");
    s.winRate = jr::optNum(json, "win_rate");
    s.winRateLo = jr::optNum(json, "win_rate_lo");
    s.winRateHi = jr::optNum(json, "win_rate_hi");
    s.profitFactor = jr::optNum(json, "profit_factor");
    s.excessPp = jr::optNum(json, "excess_pp");
    s.holdBars = jr::optNum(json, "hold_bars");
    s.recentTrend = Improvement::tryFromJson(model::raw(json, "recent_trend"));
    s.reliable = jr::boolean(json, "reliable");
    s.hint = jr::str(json, "hint");
    s.wins = jr::optInt(json, "wins");
    s.nScored = jr::optInt(json, "n_scored");
    return s;
}

std::optional<StrategySameAs> StrategySameAs::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // Trimming comes before the test, so a name of blanks alone counts as missing and the record
    // is never made without a visible name. The id is not checked.
    const QString name = jr::str(value, "name").trimmed();
    if (name.isEmpty()) return std::nullopt;
    return StrategySameAs{jr::str(value, "id"), name};
}

StrategyBacktest StrategyBacktest::fromJson(const Json& json) {
    // The values are matched to the members by position, so their order must follow the struct's
    // declaration. Five neighbours share the type std::optional<double>; swapping two of them
    // would still compile.
    return {jr::optInt(json, "samples"),        jr::optNum(json, "annual_return_pct"),
            jr::optNum(json, "profit_factor"),  jr::optNum(json, "max_drawdown_pct"),
            jr::optNum(json, "best_trade_pct"), jr::optNum(json, "worst_trade_pct"),
            jr::str(json, "note")};
}

std::optional<StrategyBacktest> parseStrategyBacktest(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return StrategyBacktest::fromJson(value);
}

StrategyPlaybookSection StrategyPlaybookSection::fromJson(const Json& json) {
    StrategyPlaybookSection section{jr::str(json, "title"), {}};
    const Json* items = jr::member(json, "items");
    // Stricter than objectItems: an "items" of another type throws instead of reading as empty,
    // and through parseStrategyPlaybookSections that reaches whoever reads the strategy. Without
    // the member the section simply has no items.
    if (items && !items->is_array()) throw JsonReadError("字段 items 应为列表");
    if (items)
        for (const Json& item : *items)
            if (const std::optional<QString> text = model::nonBlankText(item)) section.items.push_back(*text);
    return section;
}

QList<StrategyPlaybookSection> parseStrategyPlaybookSections(const Json& value) {
    QList<StrategyPlaybookSection> sections = objectItems(value, StrategyPlaybookSection::fromJson);
    // A title alone does not keep a playbook section; it needs at least one non-blank item.
    sections.removeIf([](const StrategyPlaybookSection& s) { return s.items.isEmpty(); });
    return sections;
}

bool StrategyDetailSection::isRenderable() const { return !title.trimmed().isEmpty() || !body.trimmed().isEmpty(); }

QList<StrategyDetailSection> parseStrategyDetailSections(const Json& value) {
    QList<StrategyDetailSection> sections = objectItems(value, [](const Json& item) {
        return StrategyDetailSection{jr::str(item, "title"), jr::str(item, "body")};
    });
    // Here a title or a body is enough, unlike the playbook sections, which go by their items.
    sections.removeIf([](const StrategyDetailSection& s) { return !s.isRenderable(); });
    return sections;
}

StrategyStanding StrategyStanding::of(std::optional<int> minimum, const TrainStrategy& strategy) {
    // A strategy without stats counts as one with no games played.
    const int n = strategy.stats ? strategy.stats->n : 0;
    // All the conditions must hold: enough games do not help while the stats are not marked
    // reliable, and without a known minimum the standing is never ok.
    if (minimum && strategy.stats && strategy.stats->reliable && n >= *minimum) return {true, QString()};
    const QString hint = strategy.stats ? strategy.stats->hint.trimmed() : QString();
    // A hint that came with the stats goes before any wording composed below.
    if (!hint.isEmpty()) return {false, hint};
    if (!minimum) return {false, QStringLiteral("局数还不够，先打几局")};
    // With a minimum of 20, 15 games leave 5 and the text asks for 5 more; with no games it asks
    // for 20 and drops the "再".
    const int left = *minimum - n;
    // Reached when the count is met but the stats are not reliable: 25 games against 20 give -5,
    // which must not appear in the text.
    if (left <= 0) return {false, QStringLiteral("局数还不够")};
    return {false, (n != 0 ? QStringLiteral("再练") : QStringLiteral("练")) + QLatin1Char(' ') + QString::number(left) +
                       QStringLiteral(" 局，就能看出它适不适合你")};
}

TrainStrategy TrainStrategy::fromJson(const Json& json) {
    TrainStrategy s;
    s.id = jr::str(json, "id");
    s.name = jr::str(json, "name");
    s.memo = jr::str(json, "memo");
    // An unknown word becomes `other`, which isBuiltin() denies, so such a strategy is listed by
    // mine().
    s.source = jr::enumFromWord(jr::str(json, "source", QStringLiteral("user")), kSourceWords, StrategySource::other);
    if (const Json& spec = model::raw(json, "spec"); spec.is_object()) s.spec = StrategySpec::fromJson(spec);
    if (const Json& stats = model::raw(json, "stats"); stats.is_object()) s.stats = StrategyStats::fromJson(stats);
    s.entryText = model::nonBlankText(model::raw(json, "entry_text"));
    s.exitText = model::nonBlankText(model::raw(json, "exit_text"));
    s.detail = parseStrategyDetailSections(model::raw(json, "detail"));
    s.playbook = parseStrategyPlaybookSections(model::raw(json, "playbook"));
    s.backtest = parseStrategyBacktest(model::raw(json, "backtest"));
    s.sameAs = StrategySameAs::fromJson(model::raw(json, "same_as"));
    jr::optStr(json, "origin");
    return s;
}

const StrategyBook& StrategyBook::empty() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const StrategyBook none;
    return none;
}

QList<TrainStrategy> StrategyBook::mine() const {
    QList<TrainStrategy> out;
    for (const TrainStrategy& s : items)
        if (!s.isBuiltin()) out.push_back(s);
    return out;
}

QList<TrainStrategy> StrategyBook::builtin() const {
    QList<TrainStrategy> out;
    for (const TrainStrategy& s : items)
        if (s.isBuiltin()) out.push_back(s);
    return out;
}

// The pointer leads into `items`: it is valid only while this book lives and its list is not
// changed. Callers that need the strategy longer must copy it.
const TrainStrategy* StrategyBook::findById(const QString& id) const {
    for (const TrainStrategy& s : items)
        if (s.id == id) return &s;
    return nullptr;
}

StrategyBook StrategyBook::fromJson(const Json& json) {
    return {jr::list(json, "items", TrainStrategy::fromJson), jr::optCount(json, "strategy_min_n")};
}

StrategyPractice StrategyPractice::fromJson(const Json& json) {
    const Json& signal = model::raw(json, "signal");
    // Only a JSON true counts; a number, a string or a missing member reads as false. The type
    // test must come first, because get<bool> throws on another type.
    StrategyPractice p{signal.is_boolean() && signal.get<bool>(), jr::str(json, "text")};
    jr::optStr(json, "why");
    return p;
}

}  // namespace vl
