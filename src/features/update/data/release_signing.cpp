/*
 * Signs release descriptors with Ed25519 through libsodium and checks such signatures. Signing and
 * checking both build their message with signedForm, so the two agree only while that function
 * gives the same bytes for the same content; a change to it breaks every signature made before.
 * Keys and signatures are raw bytes held in strings, and only the signature's value is turned into
 * base64 for the JSON. Functions that call libsodium initialise it first, so callers need no
 * set-up.
 */
#include "features/update/data/release_signing.h"

#include <sodium.h>

#include <stdexcept>

namespace vl::release_signing {

namespace {

void ensureSodium() {
    // sodium_init answers 1 when it has already run, so repeated calls are fine; only a negative
    // result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
}

const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// A missing member and one that is not a string both read as empty, which then fails the
// comparisons in signatureProblem instead of throwing from there.
std::string fieldText(const nlohmann::ordered_json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string signedForm(const nlohmann::ordered_json& descriptor) {
    nlohmann::ordered_json unsignedPart = descriptor;
    // The signature cannot cover itself. The member is dropped here, so the signer (before it
    // exists) and the checker (after) get equal bytes; erase() by key would throw on anything but
    // an object.
    if (unsignedPart.is_object()) unsignedPart.erase("signature");
    // nlohmann::json keeps object keys sorted, at every level.
    const nlohmann::json sorted = nlohmann::json::parse(unsignedPart.dump());
    return "vorlane-release-descriptor-v1\n" + sorted.dump(-1, ' ', true);
}

std::string keyId(std::string_view publicKey) {
    ensureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, bytes(publicKey), publicKey.size());
    // The first 8 digest bytes give 16 digits; the 17th place is for the zero that sodium_bin2hex
    // writes, cut off again below.
    std::string hex(17, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest, 8);
    hex.resize(16);
    return hex;
}

std::string encodeBase64(std::string_view data) {
    ensureSodium();
    // The length macro counts the terminating zero: a 64-byte signature needs 88 characters, so 89
    // places.
    std::string text(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes(data), data.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    ensureSodium();
    // Decoded data is never longer than its base64 text, so this size is enough.
    std::string out(text.size(), '\0');
    size_t length = 0;
    const char* end = nullptr;
    // Given an `end` pointer, libsodium stops at the first character it cannot use and may still
    // report success. Comparing `end` with the end of the text refuses such trailing characters.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

std::optional<KeyPair> keyPairFromSeed(std::string_view seed) {
    ensureSodium();
    if (seed.size() != crypto_sign_SEEDBYTES) return std::nullopt;
    KeyPair pair{std::string(crypto_sign_PUBLICKEYBYTES, '\0'), std::string(crypto_sign_SECRETKEYBYTES, '\0')};
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                             reinterpret_cast<unsigned char*>(pair.secretKey.data()), bytes(seed));
    return pair;
}

void signDescriptor(nlohmann::ordered_json& descriptor, const KeyPair& key) {
    ensureSodium();
    // Taken before the member is set; signing a descriptor again simply replaces its old
    // signature.
    const std::string message = signedForm(descriptor);
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes(message), message.size(),
                         bytes(key.secretKey));
    descriptor["signature"] = {{"algorithm", std::string(kAlgorithm)},
                               {"publicKeyId", keyId(key.publicKey)},
                               {"value", encodeBase64(signature)}};
}

std::optional<std::string> signatureProblem(const nlohmann::ordered_json& descriptor, std::string_view publicKey) {
    ensureSodium();
    // Must come first: the check below reads a fixed 32 bytes of key, whatever the string holds.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) return "No release signing key is configured.";
    const auto it = descriptor.is_object() ? descriptor.find("signature") : descriptor.end();
    if (it == descriptor.end() || !it->is_object()) return "release.json is not signed.";
    if (fieldText(*it, "algorithm") != kAlgorithm) return "release.json signature algorithm must be ed25519.";
    if (fieldText(*it, "publicKeyId") != keyId(publicKey)) return "release.json is signed with an unknown key.";
    const std::optional<std::string> signature = decodeBase64(fieldText(*it, "value"));
    // The size matters as much as the decoding, since crypto_sign_verify_detached takes no
    // signature length and reads 64 bytes.
    if (!signature || signature->size() != crypto_sign_BYTES) return "release.json signature is malformed.";
    const std::string message = signedForm(descriptor);
    if (crypto_sign_verify_detached(bytes(*signature), bytes(message), message.size(), bytes(publicKey)) != 0)
        return "release.json signature does not match its contents.";
    return std::nullopt;
}

}  // namespace vl::release_signing
