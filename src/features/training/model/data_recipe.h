#pragma once
// The stored data recipe of a finished session and whether its bars still match it.

#include <QString>
#include <optional>

#include "core/json/json_reader.h"

namespace vl {

struct DataRecipe {
    QString tsCode;
    QString start;
    QString end;
    QString digest;
    std::optional<double> adjAnchor;

    QString shortDigest() const;
    std::optional<QString> windowLabel() const;

    // None unless the value is an object with a non-blank ts_code and digest; never fails.
    static std::optional<DataRecipe> tryParse(const Json& value);
};

struct DataRecipeView {
    std::optional<DataRecipe> dataRecipe;
    std::optional<bool> consistent;
    std::optional<QString> note;

    QString verdict() const;

    // Only an answer that is not an object fails; every other malformation degrades.
    static DataRecipeView fromJson(const Json& value);
};

}  // namespace vl
