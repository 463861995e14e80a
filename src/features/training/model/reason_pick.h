#pragma once
// The order reasons chosen on the training screen for the next order.

#include <QString>
#include <optional>

#include "features/training/model/catalogue.h"

namespace vl {

struct ReasonPick {
    std::optional<QString> openId;
    std::optional<QString> closeId;

    static const ReasonPick& empty();

    bool isEmpty() const { return !openId && !closeId; }
    // A new pick with the reason toggled on its side ("both" toggles the two ids together).
    ReasonPick withPick(const TrainReason& reason) const;

    bool operator==(const ReasonPick& other) const = default;
};

QString reasonTierHint(const ReasonPick& pick);

}  // namespace vl
