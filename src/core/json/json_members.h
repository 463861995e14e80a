#pragma once
// Builds an object from the members read for it, in reading order, for both parsers. A repeated key
// keeps its first place and takes the last value. Repeats are found in time linear in the number of
// members: an answer of one object with a hundred thousand members must not take seconds.

#include "core/json/json_reader.h"

#include <span>
#include <string>
#include <utility>

namespace vl {

using JsonMember = std::pair<std::string, Json>;

// Moves the members out of `members`.
Json objectOfMembers(std::span<JsonMember> members);

}  // namespace vl
