#pragma once
// The texts of one history row: its result against holding, where it got to, its status and the
// kind of game it was.

#include <QString>
#include <optional>

#include "features/training/model/review_texts.h"
#include "features/training/model/session_record.h"

namespace vl {

enum class RecordTone { accent, muted, faint };

struct RecordTag {
    QString text;
    RecordTone tone = RecordTone::muted;
    QString tooltip;
    QString key;  // edition tags only
};

std::optional<double> recordHoldingRate(const SessionRecord& record);
// "跑赢 2.25pp", "和一直拿着打平", "跑输一直拿着", "+3.50%"; none without a result.
std::optional<QString> recordHeadline(const SessionRecord& record);
// The game against holding, as its review calls it; none without a comparison.
std::optional<PpCall> recordHoldingCall(const SessionRecord& record);
// "+3.50% · 一直拿着 +1.25%", "无对照"; none without a result.
std::optional<QString> recordComparison(const SessionRecord& record);
// "第 12 / 120 根", or the instrument and how far the game got.
QString recordPositionLine(const SessionRecord& record);
// Whether the disclosure has a note or progress to show.
bool recordHasMore(const SessionRecord& record);
RecordTag recordStatusChip(const SessionRecord& record, bool parked);
RecordTag recordEditionTag(const SessionRecord& record);
// "持仓 62%" or "空仓"; none without a holding rate.
std::optional<QString> recordHoldBadge(const SessionRecord& record);

}  // namespace vl
