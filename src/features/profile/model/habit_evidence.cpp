/*
 * Turns a JSON evidence object into one of five figure types, or into nothing.
 * habitEvidenceTryParse picks a reader by the "type" word; the reader fetches its fields and then
 * checks that the numbers fit together. Failures travel as JsonReadError or EvidenceFormatError
 * and are swallowed in habitEvidenceTryParse, so code that calls a fromJson directly has to handle
 * them itself.
 */
#include "features/profile/model/habit_evidence.h"

#include <algorithm>
#include <array>

namespace vl {

namespace {

QStringList requiredTexts(const Json& json, std::string_view key) {
    // The result is dropped: the call is there for its check, and the list is read by the next
    // one.
    jstrict::member(json, key);
    return jr::strList(json, key);
}

template <class Read>
auto requiredList(const Json& json, std::string_view key, Read read) {
    // A wrong type is raised as JsonReadError, one of the two errors that habitEvidenceTryParse
    // turns into no evidence.
    if (!jstrict::member(json, key).is_array()) throw JsonReadError("字段 " + std::string(key) + " 应为列表");
    return jstrict::list(json, key, read);
}

// There is no entry for neutral because it is the fallback for every word not listed.
constexpr std::array<jr::EnumWord<EvidenceTone>, 2> kToneWords{{
    {"good", EvidenceTone::good},
    {"bad", EvidenceTone::bad},
}};

// `other` has no word in the table below; it stands for an unknown type and yields no evidence.
enum class EvidenceType { split, bars, rate, progress, hist, other };

constexpr std::array<jr::EnumWord<EvidenceType>, 5> kTypeWords{{
    {"split", EvidenceType::split},
    {"bars", EvidenceType::bars},
    {"rate", EvidenceType::rate},
    {"progress", EvidenceType::progress},
    {"hist", EvidenceType::hist},
}};

std::optional<HabitEvidence> evidenceOf(EvidenceType type, const Json& value) {
    switch (type) {
    case EvidenceType::split: return SplitEvidence::fromJson(value);
    case EvidenceType::bars: return BarsEvidence::fromJson(value);
    case EvidenceType::rate: return RateEvidence::fromJson(value);
    case EvidenceType::progress: return ProgressEvidence::fromJson(value);
    case EvidenceType::hist: return HistEvidence::fromJson(value);
    case EvidenceType::other: break;
    }
    return std::nullopt;
}

void check(bool ok, const char* message) {
    if (!ok) throw EvidenceFormatError(message);
}

}  // namespace

EvidenceTone evidenceToneParse(const Json& value) {
    return value.is_string() ? jr::enumFromWord(toQString(value), kToneWords, EvidenceTone::neutral)
                             : EvidenceTone::neutral;
}

// The highest count across both series: bins (3, 5) and (7, 2) give 7. The search starts at 0, so
// an empty list gives 0.
qint64 HistEvidence::peak() const {
    qint64 best = 0;
    for (const HistBin& bin : bins) best = std::max({best, bin.a, bin.b});
    return best;
}

HistEvidence HistEvidence::fromJson(const Json& json) {
    const QStringList series = requiredTexts(json, "series");
    HistEvidence h;
    h.edges = requiredTexts(json, "edges");
    h.bins = requiredList(json, "bins", [](const Json& bin) {
        jstrict::str(bin, "label");  // required, not kept
        return HistBin{jstrict::int64(bin, "a"), jstrict::int64(bin, "b"), jstrict::str(bin, "text")};
    });
    h.zero = jr::optInt64(json, "zero");
    // k edges separate k + 1 bins, so two edges need exactly three bins. A single bin with no
    // edges also passes.
    check(series.size() == 2 && !h.bins.isEmpty() && h.bins.size() == h.edges.size() + 1,
          "hist 的组 / 档 / 刻度对不上");
    const bool negative = std::any_of(h.bins.begin(), h.bins.end(), [](const HistBin& b) { return b.a < 0 || b.b < 0; });
    check(!negative, "hist 个数为负或 0 线不在刻度上");
    // The zero line is an index into the edges, not a value: with two edges 0 and 1 pass and 2 is
    // refused. Without a zero line there is nothing to check.
    check(!h.zero || (*h.zero >= 0 && *h.zero < h.edges.size()), "hist 个数为负或 0 线不在刻度上");
    // Reading both names relies on the check above that there are exactly two.
    h.series = {series[0], series[1]};
    return h;
}

ProgressEvidence ProgressEvidence::fromJson(const Json& json) {
    ProgressEvidence p;
    p.need = jstrict::int64(json, "need");
    p.have = jstrict::int64(json, "have");
    // A target of 0 is refused, but `have` may exceed `need`: 12 of 10 passes, so a drawn share
    // can go over 100 %.
    check(p.need > 0 && p.have >= 0, "progress 的数不成立");
    p.unit = jstrict::str(json, "unit");
    p.label = jr::str(json, "label");
    return p;
}

RateEvidence RateEvidence::fromJson(const Json& json) {
    RateEvidence r;
    r.rangeText = jstrict::str(json, "range_text");
    r.n = jstrict::int64(json, "n");
    r.hits = jstrict::int64(json, "hits");
    r.lo = jstrict::num(json, "lo");
    r.hi = jstrict::num(json, "hi");
    // With n above 0, hits / n is defined and lies between 0 and 1. lo may equal hi, and nothing
    // requires the rate to lie inside that interval.
    check(r.n > 0 && r.hits >= 0 && r.hits <= r.n && r.lo <= r.hi, "rate 的分子分母或区间不成立");
    r.label = jstrict::str(json, "label");
    r.unit = jstrict::str(json, "unit");
    return r;
}

BarsEvidence BarsEvidence::fromJson(const Json& json) {
    BarsEvidence b;
    b.items = requiredList(json, "items", [](const Json& item) {
        EvidenceBar bar;
        bar.label = jstrict::str(item, "label");
        bar.value = jstrict::num(item, "value");
        bar.text = jstrict::str(item, "text");
        return bar;
    });
    // An empty list is refused, so evidence read here has at least one bar.
    check(!b.items.isEmpty(), "bars 没有条");
    jstrict::str(json, "unit");  // required, not kept
    b.isSigned = jstrict::boolean(json, "signed");
    return b;
}

// Can be 0 even for evidence that passed the checks, as parts may all count 0; test it before
// dividing by it.
qint64 SplitEvidence::total() const {
    qint64 sum = 0;
    for (const EvidencePart& part : parts) sum += part.n;
    return sum;
}

SplitEvidence SplitEvidence::fromJson(const Json& json) {
    SplitEvidence s;
    s.parts = requiredList(json, "parts", [](const Json& item) {
        const auto tone = item.find("tone");
        return EvidencePart{jstrict::str(item, "label"), jstrict::int64(item, "n"),
                            evidenceToneParse(tone == item.end() ? Json() : *tone)};
    });
    const bool negative = std::any_of(s.parts.begin(), s.parts.end(), [](const EvidencePart& p) { return p.n < 0; });
    check(!s.parts.isEmpty() && !negative, "split 没有分段或个数为负");
    s.unit = jstrict::str(json, "unit");
    return s;
}

std::optional<HabitEvidence> habitEvidenceTryParse(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    try {
        return evidenceOf(jr::lenientEnumOf(value, "type", kTypeWords, EvidenceType::other), value);
    } catch (const JsonReadError&) {
    } catch (const EvidenceFormatError&) {
    }
    return std::nullopt;
}

std::optional<QString> nonBlankText(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    QString text = toQString(*it);
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

}  // namespace vl
