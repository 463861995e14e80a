#pragma once
// Three-part tokens for tests: header "e30" ({}), the given payload as base64url without padding,
// and a dummy signature.

#include "core/json/json_reader.h"

#include <QString>

namespace vl::test {

inline QString makeJwt(const Json& payload) {
    const QByteArray middle =
        dumpJson(payload).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("e30.") + QString::fromLatin1(middle) + QStringLiteral(".c2ln");
}

// A plain token or a session ticket ("iss" = "vl") expiring at `expSeconds` since the epoch. It
// names the stub server's usual account, whose games and figures are the fixtures as they stand.
inline QString makeToken(double expSeconds, bool sessionTicket = false) {
    Json payload{{"sub", "stub-user"}, {"exp", expSeconds}};
    if (sessionTicket) payload["iss"] = "vl";
    return makeJwt(payload);
}

}  // namespace vl::test
