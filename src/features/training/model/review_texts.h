#pragma once
// The sentences of a review gap. The review's own sentences and flags (SessionReview::gapTitle() and
// the like) are defined beside these in review_texts.cpp; none of them fails.

#include <QString>
#include <optional>

#include "features/training/model/session_review.h"

namespace vl {

// Where a result stands against a comparison, given the difference in percentage points. A
// difference that prints as 0.00 is a tie and any other is a lead or a lag: every screen that calls
// a game against holding asks here, so one game never reads two ways.
enum class PpCall { ahead, tie, behind };
PpCall callOfDifference(double pp);
// A game against holding: none when the server gives no comparison (no `beat` flag); by the
// difference when both returns are known; by the flag alone otherwise.
std::optional<PpCall> holdingCall(std::optional<bool> beat, std::optional<double> returnPct,
                                  std::optional<double> benchmarkPct);
// "跑赢 2.25pp" / "跑输 2.25pp" by the difference, "和一直拿着打平" for a tie.
QString beatBenchmarkHeadline(double returnPct, double benchmarkPct);
// "跑赢一直拿着 2.25pp" / "跑输一直拿着 2.25pp" by the difference, "和一直拿着打平" for a tie.
QString beatBenchmarkLine(double returnPct, double benchmarkPct);

// Why a gap opened, in a short sentence; a kind the client does not know says so.
QString gapCauseHead(const std::optional<QString>& kind);
// The cause followed by what the rule and the trainee did in the gap.
QString gapCauseText(const ReviewGap& gap);

}  // namespace vl
