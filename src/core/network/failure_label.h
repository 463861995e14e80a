#pragma once
// What a debug-log line may say about a failure: its kind and status, never its text, which can
// quote a server answer or an address that carries a ticket.

#include <QString>
#include <exception>

namespace vl {

QString failureLabel(std::exception_ptr error);

}  // namespace vl
