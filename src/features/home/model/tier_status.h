#pragma once
// The trainee's tier status: the current tier, the evaluation window and the ladder of tiers.

#include "core/json/json_reader.h"
#include "features/home/model/tier_view.h"

#include <QList>
#include <optional>

namespace vl {

struct TierStatus {
    TierView tier;
    bool isProtected = false;  // in the protection period after one low evaluation
    int games = 0;
    int windowGames = 0;  // games the evaluation looks at
    int windowNet = 0;    // net wins against holding over them
    std::optional<TierView> next;
    QList<TierView> tiers;

    static TierStatus fromJson(const Json& json);
};

}  // namespace vl
