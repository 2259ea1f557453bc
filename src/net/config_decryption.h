#pragma once

// Decryption of the remote configuration file: the salted format of
// `openssl enc -aes-256-cbc -md md5 -salt` ("Salted__", an 8-byte salt, then the AES-256-CBC
// ciphertext with PKCS#7 padding), key and IV derived from the pass phrase and the salt by
// EVP_BytesToKey with MD5 and one iteration. A pure function; any thread.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "net/net_errors.h"

namespace fc {

struct KeyAndIV {
    std::array<std::uint8_t, 32> key{};
    std::array<std::uint8_t, 16> iv{};
};

// At least 8 bytes, the first 8 being "Salted__".
bool hasSaltedPrefix(std::string_view data);

KeyAndIV deriveKeyAndIV(std::string_view passPhrase, std::span<const std::uint8_t> salt);

// The plain bytes, or an error of kDecryptionErrorDomain or kCipherErrorDomain.
Result<std::string> decryptSalted(std::string_view data, std::string_view passPhrase);

}  // namespace fc
