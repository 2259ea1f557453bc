/*
 * Encrypts text under a pass phrase with OpenSSL and can wrap the result as Base64. The overload
 * without a salt draws one and hands over to the overload that takes it, which encodes what
 * encryptSalted returns. With a given salt the output is fully repeatable. Failures of the OpenSSL
 * calls surface as std::runtime_error.
 */
#include "broker/config_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

#include "base/base64.h"

namespace broker {

namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

std::string encryptSalted(std::string_view plain, std::string_view passPhrase, const Salt& salt) {
    unsigned char key[32];
    unsigned char iv[16];
    // The call returns the key length, so 32 means that both key and iv have been filled.
    if (EVP_BytesToKey(EVP_aes_256_cbc(), EVP_md5(), salt.data(),
                       reinterpret_cast<const unsigned char*>(passPhrase.data()),
                       static_cast<int>(passPhrase.size()), 1, key, iv) != 32) {
        throw std::runtime_error("key derivation failed");
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv) != 1) {
        throw std::runtime_error("cipher set-up failed");
    }

    std::string out = "Salted__";
    out.append(reinterpret_cast<const char*>(salt.data()), salt.size());
    const std::size_t head = out.size();
    // Padding adds 1 to 16 bytes, so 16 spare bytes always suffice: 20 bytes of text become 32,
    // and 16 also become 32.
    out.resize(head + plain.size() + 16);
    auto* dst = reinterpret_cast<unsigned char*>(out.data() + head);
    int written = 0;
    int last = 0;
    if (EVP_EncryptUpdate(ctx.get(), dst, &written,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), dst + written, &last) != 1) {
        throw std::runtime_error("encryption failed");
    }
    // Cuts the buffer to the bytes produced by the update and the final padded block together.
    out.resize(head + static_cast<std::size_t>(written + last));
    return out;
}

std::string encryptConfigFile(std::string_view plain, std::string_view passPhrase,
                              const Salt& salt) {
    return fc::base64Encode(encryptSalted(plain, passPhrase, salt));
}

std::string encryptConfigFile(std::string_view plain, std::string_view passPhrase) {
    Salt salt;
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        throw std::runtime_error("no random salt");
    }
    return encryptConfigFile(plain, passPhrase, salt);
}

}  // namespace broker
