/*
 * Reads a backtest's run conditions out of JSON into typed structs and words a date range for
 * display. The small lookups at the top turn a missing or mistyped member into an empty optional,
 * and the struct readers are built from them. RunManifest::tryFromJson() checks the version first,
 * then reads the top-level members and passes each section through section(), so a section that
 * throws costs only itself.
 */
#include "features/backtest/model/run_manifest.h"

#include "core/json/json_text_form.h"


namespace vl {

namespace {

// The pointer refers into `json` and must not outlive it. A member holding JSON null is found, not
// reported as missing; the type check in the caller then refuses it.
const Json* field(const Json& json, std::string_view key) {
    if (!json.is_object()) return nullptr;
    const auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
}

// Trimming serves the blank test alone: "  " becomes none, while " a " comes back with its spaces.
std::optional<QString> text(const Json& json, std::string_view key) {
    const Json* v = field(json, key);
    if (!v || !v->is_string()) return std::nullopt;
    QString s = toQString(*v);
    if (s.trimmed().isEmpty()) return std::nullopt;
    return s;
}

// Strings are not parsed, so "5" in quotes is absent. A JSON number goes on to jr::toInt64, which
// gets the key as well.
std::optional<qint64> integer(const Json& json, std::string_view key) {
    const Json* v = field(json, key);
    if (!v || !v->is_number()) return std::nullopt;
    return jr::toInt64(*v, key);
}

std::optional<double> real(const Json& json, std::string_view key) {
    const Json* v = field(json, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<bool> flag(const Json& json, std::string_view key) {
    const Json* v = field(json, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

// An empty array gives an empty list, while a missing or mistyped one gives none, so the two stay
// distinguishable. Items that are not strings are turned into text, which keeps the list as long
// as the array.
std::optional<QStringList> strList(const Json& json, std::string_view key) {
    const Json* v = field(json, key);
    if (!v || !v->is_array()) return std::nullopt;
    QStringList out;
    for (const Json& item : *v) out.push_back(jsonTextForm(item));
    return out;
}

// The empty object stands in for a missing section, so the section's reader still runs and finds
// its members absent.
Json asMap(const Json* value) { return value && value->is_object() ? *value : Json::object(); }

std::optional<Json> mapOrNull(const Json* value) {
    if (!value || !value->is_object()) return std::nullopt;
    return *value;
}

// Reads one section; a section that fails for any reason takes its empty value.
template <class Section>
Section section(const Json& json, std::string_view key) {
    // The try surrounds a single section: if "universe" throws, "coverage" and the others are
    // still read.
    try {
        return Section::fromJson(asMap(field(json, key)));
    } catch (const std::exception&) {
        return Section{};
    }
}

bool blank(const std::optional<QString>& s) { return !s || s->trimmed().isEmpty(); }

}  // namespace

RunManifestEffective RunManifestEffective::fromJson(const Json& json) {
    RunManifestEffective e;
    // Ends up an object even when "strategy" is missing or mistyped, so a reader can look up
    // parameters without a type test first.
    e.strategy = mapOrNull(field(json, "strategy")).value_or(Json::object());
    e.start = text(json, "start");
    e.end = text(json, "end");
    e.universeN = integer(json, "universe_n");
    e.initialCash = real(json, "initial_cash");
    return e;
}

// None means the value was not an object. An empty object still gives a reference, with its three
// fields absent.
std::optional<RunManifestPatternRef> RunManifestPatternRef::tryFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return RunManifestPatternRef{text(value, "id"), text(value, "name"), text(value, "definition_sha256")};
}

RunManifestStrategyDefinition RunManifestStrategyDefinition::fromJson(const Json& json) {
    RunManifestStrategyDefinition d;
    // The test is for presence only. A member that is there but is not an object comes back as
    // none from tryFromJson(), the same result as a missing one.
    if (const Json* entry = field(json, "entry")) d.entry = RunManifestPatternRef::tryFromJson(*entry);
    if (const Json* exit = field(json, "exit")) d.exit = RunManifestPatternRef::tryFromJson(*exit);
    d.parametersSha256 = text(json, "parameters_sha256");
    return d;
}

std::optional<RunManifestCommission> RunManifestCommission::tryFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // Filled by position: both fields are optional doubles, so swapping them would compile and
    // exchange the rate with the minimum.
    return RunManifestCommission{real(value, "rate"), real(value, "minimum")};
}

std::optional<RunManifestStampTax> RunManifestStampTax::tryFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // The order must follow the struct's declaration. The two rates share a type, as do the three
    // texts, so the compiler would not notice an exchange.
    return RunManifestStampTax{flag(value, "enabled"),      text(value, "sides"),
                               text(value, "date_basis"),   real(value, "current_rate"),
                               real(value, "legacy_rate"),  text(value, "switch_date")};
}

RunManifestEngineRules RunManifestEngineRules::fromJson(const Json& json) {
    RunManifestEngineRules r;
    r.engine = text(json, "engine");
    r.implementationVersion = text(json, "implementation_version");
    r.lotSize = integer(json, "lot_size");
    r.tPlusOne = flag(json, "t_plus_one");
    r.fillDelay = integer(json, "fill_delay");
    r.slippageRate = real(json, "slippage_rate");
    if (const Json* c = field(json, "commission")) r.commission = RunManifestCommission::tryFromJson(*c);
    if (const Json* s = field(json, "stamp_tax")) r.stampTax = RunManifestStampTax::tryFromJson(*s);
    return r;
}

RunManifestUniverse RunManifestUniverse::fromJson(const Json& json) {
    RunManifestUniverse u;
    // Lists and counts are read independently and not reconciled: a count can be present without
    // its list, or differ from the list's length.
    u.scannedCodes = strList(json, "scanned_codes");
    u.signalCodes = strList(json, "signal_codes");
    u.loadedCodes = strList(json, "loaded_codes");
    u.tradedCodes = strList(json, "traded_codes");
    u.scannedCount = integer(json, "scanned_count");
    u.signalCount = integer(json, "signal_count");
    u.loadedCount = integer(json, "loaded_count");
    u.tradedCount = integer(json, "traded_count");
    u.scannedCodesSha256 = text(json, "scanned_codes_sha256");
    return u;
}

RunManifestCoverage RunManifestCoverage::fromJson(const Json& json) {
    RunManifestCoverage c;
    // Dates stay plain text with no calendar check; a non-blank string is kept as it came.
    c.requestedStart = text(json, "requested_start");
    c.requestedEnd = text(json, "requested_end");
    c.loadedFirstDate = text(json, "loaded_first_date");
    c.loadedLastDate = text(json, "loaded_last_date");
    c.loadedBars = integer(json, "loaded_bars");
    c.firstEntry = text(json, "first_entry");
    c.lastEntry = text(json, "last_entry");
    c.lastExit = text(json, "last_exit");
    return c;
}

RunManifestData RunManifestData::fromJson(const Json& json) {
    RunManifestData d;
    d.frozen = flag(json, "frozen");
    d.version = text(json, "version");
    d.priceSource = text(json, "price_source");
    d.cachePolicy = text(json, "cache_policy");
    d.originalReadAtUtc = text(json, "original_read_at_utc");
    d.note = text(json, "note");
    return d;
}

RunManifestResultFormat RunManifestResultFormat::fromJson(const Json& json) {
    RunManifestResultFormat f;
    f.curveOriginalPoints = integer(json, "curve_original_points");
    f.curveEmittedPoints = integer(json, "curve_emitted_points");
    f.curveMaxPoints = integer(json, "curve_max_points");
    f.curveDownsampled = flag(json, "curve_downsampled");
    f.tradeLedgerIncluded = flag(json, "trade_ledger_included");
    return f;
}

// Fields other than the version and the flag keep their defaults, so test `supported` before
// taking an empty section to mean that nothing was recorded.
RunManifest RunManifest::unsupported(std::optional<qint64> version) {
    RunManifest m;
    m.schemaVersion = version;
    m.supported = false;
    return m;
}

std::optional<RunManifest> RunManifest::tryFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<qint64> version = integer(value, "schema_version");
    // An empty optional also differs from 1, so a missing version ends here: version 2 gives
    // unsupported(2), no version gives unsupported with none.
    if (version != 1) return unsupported(version);
    // Catches what is thrown outside section(), which handles its own failures. The half-filled
    // manifest is dropped, and the result carries version 1 with `supported` false.
    try {
        RunManifest m;
        m.schemaVersion = version;
        m.supported = true;
        m.sourceJobId = text(value, "source_job_id");
        m.submittedAtUtc = text(value, "submitted_at_utc");
        m.startedAtUtc = text(value, "started_at_utc");
        m.completedAtUtc = text(value, "completed_at_utc");
        // Stays none when missing, unlike the effective strategy, which falls back to an empty
        // object.
        m.request = mapOrNull(field(value, "request"));
        m.effective = section<RunManifestEffective>(value, "effective");
        m.strategyDefinition = section<RunManifestStrategyDefinition>(value, "strategy_definition");
        m.engineRules = section<RunManifestEngineRules>(value, "engine_rules");
        m.universe = section<RunManifestUniverse>(value, "universe");
        m.coverage = section<RunManifestCoverage>(value, "coverage");
        m.data = section<RunManifestData>(value, "data");
        m.resultFormat = section<RunManifestResultFormat>(value, "result_format");
        return m;
    } catch (const std::exception&) {
        return unsupported(1);
    }
}

QString requestedRangeLabel(const std::optional<QString>& start, const std::optional<QString>& end) {
    // blank() is true for an empty optional, so the dereferences below have a value. A start of
    // "2026-01-01" with an end of " " gives "2026-01-01 起".
    const bool hasStart = !blank(start);
    const bool hasEnd = !blank(end);
    if (hasStart && hasEnd) return *start + QStringLiteral(" ~ ") + *end;
    if (hasStart) return *start + QStringLiteral(" 起");
    if (hasEnd) return QStringLiteral("截至 ") + *end;
    return QStringLiteral("未知");
}

}  // namespace vl
