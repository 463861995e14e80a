#include "core/json/json_bounded.h"

#include <algorithm>

namespace vl {

namespace jr {

int count(const Json& object, std::string_view key, int fallback) {
    const Json* v = member(object, key);
    return v ? static_cast<int>(std::clamp<std::int64_t>(toInt64(*v, key), -kMaxCount, kMaxCount)) : fallback;
}

std::optional<int> optCount(const Json& object, std::string_view key) {
    if (!member(object, key)) return std::nullopt;
    return count(object, key);
}

std::int64_t quantity(const Json& object, std::string_view key, std::int64_t fallback) {
    const Json* v = member(object, key);
    return v ? std::clamp(toInt64(*v, key), -kMaxQuantity, kMaxQuantity) : fallback;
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

}  // namespace jstrict

}  // namespace vl
