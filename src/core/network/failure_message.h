#pragma once
// The words a view shows for a failed call: the server's own message, else a general one.

#include <QString>
#include <exception>

namespace vl {

QString failureMessage(const std::exception_ptr& error);

}  // namespace vl
