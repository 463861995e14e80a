/*
 * Reads numbers from a JSON object under one of two policies. count() and quantity() hold a value
 * at the nearest bound, while the "within" readers throw through outOfRange(). In jr a missing
 * member gives the fallback or none; the jstrict versions call their own member() first and then
 * delegate to the jr reader of the same purpose.
 */
#include "core/json/json_bounded.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vl {

namespace {

[[noreturn]] void outOfRange(std::string_view key) {
    throw JsonReadError("字段 " + std::string(key) + " 超出范围");
}

}  // namespace

namespace jr {

int count(const Json& object, std::string_view key, int fallback) {
    const Json* v = member(object, key);
    // Clamped while still 64 bits wide, then narrowed: 5000000000 becomes 1000000000, where
    // narrowing first would wrap it to 705032704.
    return v ? static_cast<int>(std::clamp<std::int64_t>(toInt64(*v, key), -kMaxCount, kMaxCount)) : fallback;
}

std::optional<int> optCount(const Json& object, std::string_view key) {
    // Tested separately so that a missing member stays distinct from a count of 0.
    if (!member(object, key)) return std::nullopt;
    return count(object, key);
}

std::int64_t quantity(const Json& object, std::string_view key, std::int64_t fallback) {
    const Json* v = member(object, key);
    return v ? std::clamp(toInt64(*v, key), -kMaxQuantity, kMaxQuantity) : fallback;
}

double realWithin(const Json& object, std::string_view key, double limit, double fallback) {
    // The fallback is returned as given, without a check against the limit.
    return optRealWithin(object, key, limit).value_or(fallback);
}

std::optional<double> optRealWithin(const Json& object, std::string_view key, double limit) {
    const std::optional<double> value = optNum(object, key);
    if (value && !(std::isfinite(*value) && std::fabs(*value) <= limit)) outOfRange(key);
    return value;
}

std::int64_t wholeWithin(const Json& object, std::string_view key, std::int64_t low, std::int64_t high,
                         std::int64_t fallback) {
    return optWholeWithin(object, key, low, high).value_or(fallback);
}

std::optional<std::int64_t> optWholeWithin(const Json& object, std::string_view key, std::int64_t low,
                                           std::int64_t high) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    // A real is judged before it is cut to a whole number, which would hold an overflow at the edge.
    if (v->is_number_float() && !std::isfinite(v->get<double>())) outOfRange(key);
    // The range applies to the value after the cut: with 0..10, a real 10.9 passes as 10 and 11.0
    // fails.
    const std::int64_t value = toInt64(*v, key);
    if (value < low || value > high) outOfRange(key);
    return value;
}

std::optional<double> optPriceWithin(const Json& object, std::string_view key, double limit) {
    const std::optional<double> value = optNum(object, key);
    if (value) priceWithin(*value, key, limit);
    return value;
}

double priceWithin(double value, std::string_view key, double limit) {
    // Written as a negated test so that NaN, for which each comparison is false, is refused too.
    // With a limit of 100, 0 fails and 100 passes.
    if (!(value > 0 && value <= limit)) outOfRange(key);
    return value;
}

}  // namespace jr

namespace jstrict {

int count(const Json& object, std::string_view key) {
    member(object, key);
    return jr::count(object, key);
}

std::int64_t quantity(const Json& object, std::string_view key) {
    member(object, key);
    return jr::quantity(object, key);
}

double realWithin(const Json& object, std::string_view key, double limit) {
    member(object, key);
    return jr::realWithin(object, key, limit);
}

std::int64_t wholeWithin(const Json& object, std::string_view key, std::int64_t low, std::int64_t high) {
    member(object, key);
    return jr::wholeWithin(object, key, low, high);
}

double priceWithin(const Json& object, std::string_view key, double limit) {
    member(object, key);
    // The dereference relies on member() above not returning for a missing field, since the
    // optional reader would give none.
    return *jr::optPriceWithin(object, key, limit);
}

}  // namespace jstrict

}  // namespace vl
