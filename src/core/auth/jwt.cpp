/*
 * Decodes the middle part of a dotted token into a JSON object, turning each failed step into
 * none, and tests the issuer on top of that.
 */
#include "core/auth/jwt.h"

#include <QByteArray>

namespace vl {

std::optional<Json> jwtPayload(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    // Without the abort flag Qt skips invalid characters and would decode a damaged part to other
    // bytes.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    try {
        Json payload = parseJson(*decoded);
        if (!payload.is_object()) return std::nullopt;
        return payload;
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
}

bool isVlToken(const QString& token) {
    const auto payload = jwtPayload(token);
    if (!payload) return false;
    // An issuer that is not a string gives false instead of a type error from get().
    const Json* issuer = jr::member(*payload, "iss");
    return issuer && issuer->is_string() && issuer->get<std::string>() == "vl";
}

}  // namespace vl
