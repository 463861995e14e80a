#pragma once
// Readers for counts and quantities the server sends, held within bounds so that no arithmetic on
// them can overflow. Counts and indices (bars, games, places in a list) stay within ±kMaxCount: the
// sum or difference of two never overflows an int. Quantities (shares, lots) stay within
// ±kMaxQuantity: they pass through a double exactly and the sum or difference of two never
// overflows. No real answer comes near either. Otherwise they read as integer() and int64() do.
//
// The "within" readers are for figures a record cannot hold outside a range the record names: a
// value beyond it is no figure of that record but a broken or hostile answer, so the read fails
// with JsonReadError naming the field instead of holding the value at the edge.

#include "core/json/json_reader.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vl {

inline constexpr int kMaxCount = 1'000'000'000;
inline constexpr std::int64_t kMaxQuantity = 1'000'000'000'000'000;

namespace jr {

int count(const Json& object, std::string_view key, int fallback = 0);
std::optional<int> optCount(const Json& object, std::string_view key);
std::int64_t quantity(const Json& object, std::string_view key, std::int64_t fallback = 0);

// A finite real within -limit..limit. An overflowing number (1e309) reads as infinite and fails too.
double realWithin(const Json& object, std::string_view key, double limit, double fallback = 0);
std::optional<double> optRealWithin(const Json& object, std::string_view key, double limit);
// A whole number within low..high; a real drops its fraction first.
std::int64_t wholeWithin(const Json& object, std::string_view key, std::int64_t low, std::int64_t high,
                         std::int64_t fallback = 0);
std::optional<std::int64_t> optWholeWithin(const Json& object, std::string_view key, std::int64_t low,
                                           std::int64_t high);
// A price: a finite real above 0 and at most limit.
std::optional<double> optPriceWithin(const Json& object, std::string_view key, double limit);
// The same rule for a price already read, under the name of the member it came from.
double priceWithin(double value, std::string_view key, double limit);

}  // namespace jr

namespace jstrict {

int count(const Json& object, std::string_view key);
std::int64_t quantity(const Json& object, std::string_view key);
double realWithin(const Json& object, std::string_view key, double limit);
std::int64_t wholeWithin(const Json& object, std::string_view key, std::int64_t low, std::int64_t high);
double priceWithin(const Json& object, std::string_view key, double limit);

}  // namespace jstrict

}  // namespace vl
