#pragma once
// Small helpers the training and strategy readers share on top of the reader kit.

#include <QList>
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

// Every element of the array must be a number (integer or real); anything else throws JsonReadError.
inline QList<double> numbers(const Json& array, std::string_view what) {
    QList<double> out;
    out.reserve(static_cast<qsizetype>(array.size()));
    for (const Json& item : array) out.push_back(jr::toNum(item, what));
    return out;
}

}  // namespace vl::model
