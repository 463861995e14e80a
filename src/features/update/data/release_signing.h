#pragma once
// The release signature: which bytes of a descriptor it covers, and Ed25519 signing and checking.
// Free of Qt so that the signing tool and the stub server build it as it is.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vl::release_signing {

inline constexpr std::string_view kAlgorithm = "ed25519";

// What a signature covers: the whole descriptor except its "signature" member, with the keys of
// every object sorted and no white space, after a tag that keeps it from meaning anything else.
// So a changed version, build, artifact address, digest, length or install section breaks it.
std::string signedForm(const nlohmann::ordered_json& descriptor);

// 16 lowercase hex digits naming a 32-byte public key (the start of its SHA-256).
std::string keyId(std::string_view publicKey);

std::string encodeBase64(std::string_view bytes);
std::optional<std::string> decodeBase64(std::string_view text);

struct KeyPair {
    std::string publicKey;  // 32 bytes
    std::string secretKey;  // 64 bytes
};

// The key pair of a 32-byte seed; none for a seed of another size.
std::optional<KeyPair> keyPairFromSeed(std::string_view seed);

// Sets the descriptor's "signature" to {"algorithm", "publicKeyId", "value"} over its signed form.
void signDescriptor(nlohmann::ordered_json& descriptor, const KeyPair& key);

// Why a descriptor's signature was refused, or none when `publicKey` signed it.
std::optional<std::string> signatureProblem(const nlohmann::ordered_json& descriptor, std::string_view publicKey);

}  // namespace vl::release_signing
