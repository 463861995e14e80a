#pragma once
// Readers for counts and quantities the server sends, held within bounds so that no arithmetic on
// them can overflow. Counts and indices (bars, games, places in a list) stay within ±kMaxCount: the
// sum or difference of two never overflows an int. Quantities (shares, lots) stay within
// ±kMaxQuantity: they pass through a double exactly and the sum or difference of two never
// overflows. No real answer comes near either. Otherwise they read as integer() and int64() do.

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

}  // namespace jr

namespace jstrict {

int count(const Json& object, std::string_view key);
std::int64_t quantity(const Json& object, std::string_view key);

}  // namespace jstrict

}  // namespace vl
