/*
 * Looks up request headers and gives each transport failure a fixed name, which TransportError
 * also passes on as its what() text.
 */
#include "core/network/http_transport.h"

namespace vl {

QByteArray HttpRequest::header(const QByteArray& name) const {
    // The first match wins; a missing header and an empty one look the same to the caller.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

const char* transportFailureName(TransportFailure kind) {
    switch (kind) {
        case TransportFailure::connectTimeout: return "connectTimeout";
        case TransportFailure::sendTimeout: return "sendTimeout";
        case TransportFailure::receiveTimeout: return "receiveTimeout";
        case TransportFailure::tooSlow: return "tooSlow";
        case TransportFailure::connectionError: return "connectionError";
        case TransportFailure::cancelled: return "cancelled";
        case TransportFailure::other: return "other";
    }
    return "other";
}

}  // namespace vl
