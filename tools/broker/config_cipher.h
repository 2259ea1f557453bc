#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace broker {

using Salt = std::array<std::uint8_t, 8>;

// The salted AES-256-CBC file format of the remote configuration: "Salted__", the 8-byte salt,
// then the ciphertext (PKCS#7 padded), with key and IV derived from the pass phrase and the salt
// by EVP_BytesToKey (MD5, one iteration). Returns the raw bytes.
std::string encryptSalted(std::string_view plain, std::string_view passPhrase, const Salt& salt);

// The configuration file as the servers publish it: the salted form above with a fresh random
// salt, as single-line Base64 text (what `openssl enc -aes-256-cbc -md md5 -salt -a -A` writes).
std::string encryptConfigFile(std::string_view plain, std::string_view passPhrase);

// The same with a given salt, for fixed vectors.
std::string encryptConfigFile(std::string_view plain, std::string_view passPhrase,
                              const Salt& salt);

}  // namespace broker
