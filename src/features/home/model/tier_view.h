#pragma once
// One tier (段位) as the server describes it.

#include "core/json/json_reader.h"

#include <QString>
#include <optional>

namespace vl {

struct TierView {
    QString label;
    int level = 0;  // higher is better
    std::optional<QString> require;  // what it takes to reach the tier, in words

    static TierView fromJson(const Json& json);
};

}  // namespace vl
