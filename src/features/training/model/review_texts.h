#pragma once
// The sentences of a review gap. The review's own sentences and flags (SessionReview::gapTitle() and
// the like) are defined beside these in review_texts.cpp; none of them fails.

#include <QString>
#include <optional>

#include "features/training/model/session_review.h"

namespace vl {

// Why a gap opened, in a short sentence; a kind the client does not know says so.
QString gapCauseHead(const std::optional<QString>& kind);
// The cause followed by what the rule and the trainee did in the gap.
QString gapCauseText(const ReviewGap& gap);

}  // namespace vl
