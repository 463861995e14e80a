#pragma once
// Reading rules shared by the learning records, on top of the reader kit: a text or number member
// of the wrong type fails the whole read (jr::str / jr::integer), while "lenient" numbers and flags
// never fail.

#include "core/json/json_reader.h"

#include <optional>

namespace vl::learnjson {

// True only for the JSON literal true.
inline bool flag(const Json& json, std::string_view key) {
    const Json* v = json.is_object() ? jr::member(json, key) : nullptr;
    return v && v->is_boolean() && v->get<bool>();
}

// A number truncated toward zero; any other value counts as missing.
inline std::optional<int> lenientInt(const Json& json, std::string_view key) {
    const Json* v = json.is_object() ? jr::member(json, key) : nullptr;
    if (!v || !v->is_number()) return std::nullopt;
    return jr::integer(json, key);
}

// The member when it is a JSON array, else an empty array.
inline const Json& arrayOrEmpty(const Json& json, std::string_view key) {
    static const Json empty = Json::array();
    const Json* v = json.is_object() ? jr::member(json, key) : nullptr;
    return v && v->is_array() ? *v : empty;
}

// The member (null when missing), for the tryFrom readers that take any value.
inline const Json& valueOf(const Json& json, std::string_view key) {
    static const Json null;
    const Json* v = json.is_object() ? jr::member(json, key) : nullptr;
    return v ? *v : null;
}

// Every item of `items` through `tryFrom`, the ones that give none dropped.
template <class TryFrom>
auto keepValid(const Json& items, TryFrom tryFrom) {
    using T = typename std::decay_t<decltype(tryFrom(std::declval<const Json&>()))>::value_type;
    QList<T> out;
    for (const Json& item : items)
        if (auto value = tryFrom(item)) out.push_back(std::move(*value));
    return out;
}

}  // namespace vl::learnjson
