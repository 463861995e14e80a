// vorlane-release-sign: signs release descriptors for the release host.
//
//   vorlane-release-sign keygen KEYFILE          writes a new secret seed (base64) to KEYFILE and
//                                                prints the public key for VL_RELEASE_PUBLIC_KEY
//   vorlane-release-sign public-key KEYFILE      prints the public key of KEYFILE
//   vorlane-release-sign sign KEYFILE IN OUT     writes IN, signed, to OUT ("-" for stdout)
//
// The key file holds the base64 of a 32-byte seed and must stay private to the release machine.

#include "features/update/data/release_signing.h"

#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <cctype>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace rs = vl::release_signing;

namespace {

int usage() {
    std::cerr << "usage: vorlane-release-sign keygen KEYFILE | public-key KEYFILE | sign KEYFILE IN OUT\n";
    return 2;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<rs::KeyPair> loadKey(const std::string& path) {
    std::optional<std::string> text = readFile(path);
    if (!text) return std::nullopt;
    while (!text->empty() && std::isspace(static_cast<unsigned char>(text->back()))) text->pop_back();
    const std::optional<std::string> seed = rs::decodeBase64(*text);
    return seed ? rs::keyPairFromSeed(*seed) : std::nullopt;
}

int keygen(const std::string& path) {
    if (sodium_init() < 0) return 1;
    std::string seed(crypto_sign_SEEDBYTES, '\0');
    randombytes_buf(seed.data(), seed.size());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!(out << rs::encodeBase64(seed) << '\n')) return 1;
    std::cout << rs::encodeBase64(rs::keyPairFromSeed(seed)->publicKey) << '\n';
    return 0;
}

int sign(const rs::KeyPair& key, const std::string& inPath, const std::string& outPath) {
    const std::optional<std::string> text = readFile(inPath);
    if (!text) {
        std::cerr << "cannot read " << inPath << '\n';
        return 1;
    }
    nlohmann::ordered_json descriptor = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!descriptor.is_object()) {
        std::cerr << inPath << " is not a JSON object\n";
        return 1;
    }
    rs::signDescriptor(descriptor, key);
    const std::string signedText = descriptor.dump(2) + '\n';
    if (outPath == "-") {
        std::cout << signedText;
        return 0;
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    return (out << signedText) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "keygen" && argc == 3) return keygen(argv[2]);
    if ((command != "public-key" || argc != 3) && (command != "sign" || argc != 5)) return usage();
    const std::optional<rs::KeyPair> key = loadKey(argv[2]);
    if (!key) {
        std::cerr << "cannot read a key from " << argv[2] << '\n';
        return 1;
    }
    if (command == "public-key") {
        std::cout << rs::encodeBase64(key->publicKey) << '\n';
        return 0;
    }
    return sign(*key, argv[3], argv[4]);
}
