#pragma once
// The filters a trainee can put on the stretch a new session draws, and the wording of a result
// against simply holding.

#include <QString>
#include <optional>

#include "core/json/json_reader.h"

namespace vl {

struct TrainFilters {
    std::optional<int> yearFrom;
    std::optional<int> yearTo;
    bool excludeSt = false;
    std::optional<QString> setup;
    bool hold = false;
    std::optional<QString> holdPnl;  // "loss" or "profit"

    bool isEmpty() const;
    // Only what is set, in the server's key order; false flags are left out.
    Json toJson() const;

    bool operator==(const TrainFilters& other) const = default;
};

size_t qHash(const TrainFilters& filters, size_t seed = 0);


}  // namespace vl
