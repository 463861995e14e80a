/*
 * Works out the next pair of chosen reason ids from the current pair and returns it as a new
 * value, leaving the old pair as it was.
 */
#include "features/training/model/reason_pick.h"

namespace vl {

namespace {

std::optional<QString> toggled(const std::optional<QString>& current, const QString& id) {
    if (current == id) return std::nullopt;
    return id;
}

}  // namespace

const ReasonPick& ReasonPick::empty() {
    static const ReasonPick none;
    return none;
}

ReasonPick ReasonPick::withPick(const TrainReason& reason) const {
    if (reason.side == ReasonSide::both) {
        // With only one side set to this id, the pick fills both.
        if (openId == reason.id && closeId == reason.id) return empty();
        return {reason.id, reason.id};
    }
    if (reason.side == ReasonSide::open) return {toggled(openId, reason.id), closeId};
    return {openId, toggled(closeId, reason.id)};
}

QString reasonTierHint(const ReasonPick& pick) {
    return pick.isEmpty() ? QStringLiteral("选个理由，或者直接买") : QStringLiteral("已记下 —— 会进复盘与画像");
}

}  // namespace vl
