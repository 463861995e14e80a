#pragma once
// Small helpers the training and strategy readers share on top of the reader kit.

#include <QString>
#include <optional>

#include "core/json/json_reader.h"

namespace vl::model {

// The member `key` as it comes, whatever its type; a JSON null when missing. `object` must be an object.
inline const Json& raw(const Json& object, std::string_view key) {
    static const Json null;
    const Json* v = jr::member(object, key);
    return v ? *v : null;
}

// A string whose trimmed content is not empty, else none; never fails.
inline std::optional<QString> nonBlankText(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const QString text = toQString(value);
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

}  // namespace vl::model
