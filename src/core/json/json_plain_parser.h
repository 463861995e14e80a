#pragma once
// A quick parser for the common run of server answers: plain JSON without escapes in its texts.
// It gives the value the full parser would, or nothing when the text holds anything it leaves to
// the full parser (an escape, a byte order mark, a number out of range, nesting deeper than
// kMaxJsonDepth, malformed text). Long answers (thousands of candles per step) are read several times
// faster this way.

#include <optional>
#include <string_view>

#include "core/json/json_reader.h"

namespace vl {

std::optional<Json> parsePlainJson(std::string_view text);

}  // namespace vl
