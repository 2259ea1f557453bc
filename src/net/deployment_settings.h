#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fc {

// The deployment's settings of the server connection. Each starts from the CMake cache variable
// of its name (FC_CONFIG_URL, FC_CONFIG_PASSPHRASE, FC_TRUSTED_CA_FILE; empty by default: the
// deployment supplies them), which an environment variable of the same name overrides when set;
// tests set them directly. The app's are made by main and kept by the app context, which hands
// them to the connection layer (net/service_links.h); the process's own serve the connection
// layer outside any context. Safe from any thread.
class DeploymentSettings {
public:
    // The process's own, for the connection layer used outside an app context.
    static DeploymentSettings& shared();

    // The build's and the environment's values.
    DeploymentSettings();
    ~DeploymentSettings();
    DeploymentSettings(const DeploymentSettings&) = delete;
    DeploymentSettings& operator=(const DeploymentSettings&) = delete;

    // Where the encrypted remote configuration file is downloaded from (GET).
    std::string configUrl() const;
    void setConfigUrl(std::string url);

    // The pass phrase of the remote configuration file. Never log it.
    std::string configPassPhrase() const;
    void setConfigPassPhrase(std::string passPhrase);

    // A PEM file of extra certificate authorities trusted for https beside the system's.
    std::string trustedCaFile() const;
    void setTrustedCaFile(std::string path);

    // Extra trusted certificate authorities given as PEM text (tests: the loopback broker's
    // certificate). Added to those of trustedCaFile.
    std::string trustedCaPem() const;
    void setTrustedCaPem(std::string pem);

    // Whether a broker configuration may name plain http/ws servers on this machine (127.0.0.1,
    // ::1, localhost): for a broker run locally without TLS. Off unless FC_ALLOW_PLAIN_LOOPBACK
    // is "1"; every other server must be https/wss.
    bool allowPlainLoopback() const;
    void setAllowPlainLoopback(bool allow);

    // Changes with every change of the trust settings, so the HTTP client knows when to rebuild
    // its TLS context; no two settings objects of the process share a value.
    std::uint64_t trustGeneration() const;

    // Back to the build's and the environment's values.
    void reset();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace fc
