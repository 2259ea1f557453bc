/*
 * Turns a salted file into its plain bytes with OpenSSL. decryptSalted checks the prefix and
 * length, passes the 8 salt bytes and the pass phrase to deriveKeyAndIV, then decrypts what
 * follows byte 16. Bad input and cipher failures come back as errors in the Result.
 */
#include "net/config_decryption.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace fc {
namespace {

constexpr std::string_view kPrefix = "Salted__";

}  // namespace

bool hasSaltedPrefix(std::string_view data) {
    return data.size() >= kPrefix.size() && data.substr(0, kPrefix.size()) == kPrefix;
}

KeyAndIV deriveKeyAndIV(std::string_view passPhrase, std::span<const std::uint8_t> salt) {
    // EVP_BytesToKey with MD5 and one iteration: D_i = MD5(D_{i-1} || pass || salt).
    KeyAndIV out;
    // 32 bytes of key followed by 16 of IV. An MD5 digest has 16 bytes, so the loop runs three
    // times: two digests make the key and the third the IV.
    std::uint8_t material[48];
    std::size_t filled = 0;
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned digestLength = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    while (filled < sizeof material) {
        EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
        // The first round has no earlier digest to chain; digestLength is still 0 then.
        if (digestLength) EVP_DigestUpdate(ctx.get(), digest, digestLength);
        EVP_DigestUpdate(ctx.get(), passPhrase.data(), passPhrase.size());
        EVP_DigestUpdate(ctx.get(), salt.data(), salt.size());
        EVP_DigestFinal_ex(ctx.get(), digest, &digestLength);
        const std::size_t n = std::min<std::size_t>(digestLength, sizeof material - filled);
        std::copy_n(digest, n, material + filled);
        filled += n;
    }
    std::copy_n(material, 32, out.key.begin());
    std::copy_n(material + 32, 16, out.iv.begin());
    return out;
}

Result<std::string> decryptSalted(std::string_view data, std::string_view passPhrase) {
    if (!hasSaltedPrefix(data)) return makeError(DecryptionErrorCode::noSaltedPrefix);
    // The prefix test passes from 8 bytes on, so a 12-byte input gets this far and is refused
    // here, before the salt is read at bytes 8 to 15.
    if (data.size() < 16) return makeError(DecryptionErrorCode::incompleteData);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const KeyAndIV k = deriveKeyAndIV(passPhrase, std::span(bytes + 8, 8));
    const std::string_view cipherText = data.substr(16);

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k.key.data(), k.iv.data()) != 1) {
        return cipherError("cipher not created");
    }
    // EVP_DecryptUpdate may need room for one block beyond its input, hence the 16 extra bytes.
    std::string plain(cipherText.size() + 16, '\0');
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (EVP_DecryptUpdate(ctx.get(), out, &written,
                          reinterpret_cast<const unsigned char*>(cipherText.data()),
                          static_cast<int>(cipherText.size())) != 1) {
        return cipherError("decryption failed");
    }
    // The last block is held back until this call, which checks and strips its padding.
    if (EVP_DecryptFinal_ex(ctx.get(), out + written, &last) != 1) {
        return cipherError("decryption failed (bad pass phrase or damaged data)");
    }
    // Cuts the spare room and the padding: 32 bytes of ciphertext with 5 of padding give written
    // 16 and last 11, so 48 shrinks to 27.
    plain.resize(static_cast<std::size_t>(written + last));
    return plain;
}

}  // namespace fc
