#pragma once

// Small secrets kept at rest on this device (saved login passwords): sealed with AES-256-GCM
// under a per-install key that lives in a key file only the user can read (0600), made on first
// use. A sealed text names its format, carries its own random nonce and tag, and is bound to a
// context (for a saved password: its broker and user name), so it opens only with the same key
// and the same context. Nothing here logs a secret.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SecretStore {
public:
    // The app's store; its key file is "secret.key" in the app's Library folder.
    static SecretStore& shared();

    explicit SecretStore(std::filesystem::path keyFile);
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    // `plain` sealed under the key and bound to `context`; nothing when there is no usable key
    // (the file cannot be made or read, or is not a key) or the cipher fails.
    std::optional<std::string> seal(std::string_view plain, std::string_view context);
    // The plain text of `sealed`; nothing when it was not sealed under this key and context, was
    // changed, or there is no key.
    std::optional<std::string> open(std::string_view sealed, std::string_view context);

    const std::filesystem::path& keyFile() const { return keyFile_; }

private:
    using Key = std::array<std::uint8_t, 32>;
    // The key, read or made once; nothing when unusable (tried again on the next call).
    const Key* key();

    std::filesystem::path keyFile_;
    std::mutex mutex_;
    std::unique_ptr<Key> key_;
};

}  // namespace platform
