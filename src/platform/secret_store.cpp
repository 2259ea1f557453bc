/*
 * Turns a short text into a sealed string and back. The string is "v1:" followed by base64 of the
 * 12-byte nonce, the ciphertext and the 16-byte tag, and open takes it apart at the same offsets
 * that seal used. Both hold mutex_ while they ask key() for the key, which is read from or written
 * to the key file on first use and then stays in memory.
 */
#include "platform/secret_store.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/app_folders.h"
#include "platform/private_files.h"

namespace platform {

namespace {

constexpr std::string_view kPrefix = "v1:";
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

std::string base64(const std::vector<std::uint8_t>& bytes) {
    // Four characters for each three bytes begun: 28 bytes give 40. EVP_EncodeBlock also writes a
    // zero byte after them, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::vector<std::uint8_t>> unbase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as decoded bytes, so it is taken off here: 40 characters
    // ending in "==" give 30, less 2 is 28.
    std::size_t size = static_cast<std::size_t>(n);
    if (text.ends_with("==")) {
        size -= 2;
    } else if (text.ends_with("=")) {
        size -= 1;
    }
    out.resize(size);
    return out;
}

// Reads exactly a key's bytes from an open file.
bool readAll(int fd, std::uint8_t* data, std::size_t size) {
    // With a 32-byte key, a file of 31 bytes fails in the loop when read returns 0, and one of 33
    // fails at the extra read below.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    std::uint8_t extra = 0;
    return ::read(fd, &extra, 1) == 0;  // a key file holds the key and nothing else
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    // Syncing is part of success: a key lost after something was sealed with it would leave that
    // text closed for good.
    return ::fsync(fd) == 0;
}

}  // namespace

SecretStore& SecretStore::shared() {
    static SecretStore* store = new SecretStore(AppFolders::library() / "secret.key");
    return *store;
}

SecretStore::SecretStore(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {}

SecretStore::~SecretStore() {
    if (key_) OPENSSL_cleanse(key_->data(), key_->size());
}

// Call with mutex_ held, since it fills key_. A missing file leads to a new key; a file that is
// there but unfit, or another error from open, gives null and the file is left as it is.
const SecretStore::Key* SecretStore::key() {
    if (key_) return key_.get();
    auto key = std::make_unique<Key>();
    std::error_code ec;
    makePrivateFolders(keyFile_.parent_path());
    int fd = ::open(keyFile_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        struct stat st {};
        // Only a regular file that no one else can read or change counts as our key.
        const bool private_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                              st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
        const bool ok = private_ && readAll(fd, key->data(), key->size());
        ::close(fd);
        if (!ok) {
            OPENSSL_cleanse(key->data(), key->size());
            return nullptr;
        }
    } else if (errno == ENOENT) {
        if (RAND_bytes(key->data(), static_cast<int>(key->size())) != 1) return nullptr;
        // O_EXCL makes this fail when another process created the file in the meantime, instead of
        // overwriting a key already in use.
        fd = ::open(keyFile_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return nullptr;
        const bool ok = writeAll(fd, key->data(), key->size());
        ::close(fd);
        if (!ok) {
            // A partial file would be refused as a key on later calls, so it goes.
            std::filesystem::remove(keyFile_, ec);
            return nullptr;
        }
    } else {
        return nullptr;
    }
    key_ = std::move(key);
    return key_.get();
}

std::optional<std::string> SecretStore::seal(std::string_view plain, std::string_view context) {
    std::lock_guard lock(mutex_);
    const Key* k = key();
    if (!k) return std::nullopt;
    std::vector<std::uint8_t> out(kNonceSize + plain.size() + kTagSize);
    // A fresh random nonce each time, because GCM loses its protection when one repeats under the
    // same key.
    if (RAND_bytes(out.data(), static_cast<int>(kNonceSize)) != 1) return std::nullopt;
    CipherContext c;
    int len = 0;
    // The order matters: the nonce length before the nonce, the context (no output buffer, so it
    // is only authenticated) before the plain text, and the tag after the final step.
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) !=
            1 ||
        EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, k->data(), out.data()) != 1 ||
        EVP_EncryptUpdate(c.ctx, nullptr, &len,
                          reinterpret_cast<const unsigned char*>(context.data()),
                          static_cast<int>(context.size())) != 1 ||
        EVP_EncryptUpdate(c.ctx, out.data() + kNonceSize, &len,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, out.data() + kNonceSize + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            out.data() + kNonceSize + plain.size()) != 1) {
        return std::nullopt;
    }
    return std::string(kPrefix) + base64(out);
}

std::optional<std::string> SecretStore::open(std::string_view sealed, std::string_view context) {
    if (!sealed.starts_with(kPrefix)) return std::nullopt;
    auto bytes = unbase64(sealed.substr(kPrefix.size()));
    if (!bytes || bytes->size() < kNonceSize + kTagSize) return std::nullopt;
    std::lock_guard lock(mutex_);
    const Key* k = key();
    if (!k) return std::nullopt;
    const std::size_t size = bytes->size() - kNonceSize - kTagSize;
    std::string plain(size, '\0');
    CipherContext c;
    int len = 0;
    // The decrypted text is unproven until the final step has compared the tag, so the tag is set
    // before it and the text is returned only if all steps succeed.
    const bool ok =
        c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) ==
            1 &&
        EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, k->data(), bytes->data()) == 1 &&
        EVP_DecryptUpdate(c.ctx, nullptr, &len,
                          reinterpret_cast<const unsigned char*>(context.data()),
                          static_cast<int>(context.size())) == 1 &&
        EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                          bytes->data() + kNonceSize, static_cast<int>(size)) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                            bytes->data() + kNonceSize + size) == 1 &&
        EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

}  // namespace platform
