#pragma once
// An answer its reader refuses as a whole by a rule of its own (a report that breaks its shape, a
// recipe that is no object), rather than a member of the wrong type: a sound answer may come on
// another try, so the retry policy tries again as after a server failure.

#include <stdexcept>
#include <string>

namespace vl {

class AnswerFormatError : public std::runtime_error {
public:
    explicit AnswerFormatError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace vl
