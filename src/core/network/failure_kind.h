#pragma once
// What kind of failure an exception is, read in one place: the retry policy, the error labels and
// the debug-log lines all ask here.

#include <QString>
#include <exception>
#include <optional>

namespace vl {

enum class FailureKind {
    network,  // no answer: timeout, no connection, cancelled, a transfer cut short
    auth,     // the server wants a sign-in (401)
    client,   // the server refused the request (another status below 500)
    server,   // the server failed (500 and above)
    read,     // an answer that does not read as the record it should be
    format,   // an answer its reader refuses as a whole by a rule of its own
    program,  // a fault of the program itself, or a failure of no known kind
};

// A failure as far as it may be shown or logged: never the exception's text, which can quote a
// server answer or an address that carries a ticket.
struct FailureInfo {
    FailureKind kind = FailureKind::program;
    std::optional<int> status;  // the HTTP status, when the server answered
    QString type;               // the exception type, plus the transport failure for a transport one
};

FailureInfo inspectFailure(std::exception_ptr error);
FailureKind classify(std::exception_ptr error);
const char* failureKindName(FailureKind kind);

// A debug-log line's account of a failure: "auth vl::ApiException (status 401)",
// "network vl::TransportError receiveTimeout".
QString failureLabel(std::exception_ptr error);

}  // namespace vl
