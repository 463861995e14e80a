#pragma once
// Reading an access token's payload, to tell a session ticket from a plain token and to see when
// it expires. Nothing here checks a signature: the server does.

#include "core/json/json_reader.h"

#include <QString>
#include <optional>

namespace vl {

// The payload object of a three-part token, or none when the token has not exactly three parts
// or its middle part is not base64url JSON of an object.
std::optional<Json> jwtPayload(const QString& token);

// True for a session ticket of the program's own issuer ("iss" = "vl").
bool isVlToken(const QString& token);

}  // namespace vl
