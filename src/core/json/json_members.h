#pragma once
// Builds an object from the members read for it, in reading order, for both parsers. A repeated key
// keeps its first place and takes the last value. Repeats are found in time linear in the number of
// members: an answer of one object with a hundred thousand members must not take seconds.

#include "core/json/json_reader.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vl {

using JsonMember = std::pair<std::string, Json>;
// A member whose key is still a view into the text read (a key without escapes).
using JsonMemberView = std::pair<std::string_view, Json>;

// Both move the values (and owned keys) out of `members`.
Json objectOfMembers(std::span<JsonMember> members);
Json objectOfMembers(std::span<JsonMemberView> members);

}  // namespace vl
