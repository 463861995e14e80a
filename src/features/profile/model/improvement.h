#pragma once
// The comparison of the trainee's earliest and most recent games (also a strategy's recent trend).

#include "core/json/json_reader.h"

#include <optional>

namespace vl {

struct Improvement {
    qint64 n = 0;       // games that count (with a holding comparison)
    qint64 window = 0;  // games each of the two stretches needs
    std::optional<double> delta;  // recent minus early mean excess, percentage points
    qint64 firstN = 0;
    qint64 lastN = 0;
    bool reliable = false;

    // Games still missing before both stretches are full.
    qint64 shortBy() const;

    static Improvement fromJson(const Json& json);
    // An object gives an Improvement; any other value none (a mistyped member still fails).
    static std::optional<Improvement> tryFromJson(const Json& value);
};

}  // namespace vl
