/*
 * Keeps the connection settings behind one mutex per object. Construction and reset load the same
 * values, the environment first and the build's definitions second, and setters replace single
 * values afterwards. Getters return copies, so no caller holds a reference that another thread
 * could change. A load or a change of either trust value draws a new number from a process-wide
 * counter, which is how a reader notices that its TLS context is out of date.
 */
#include "net/deployment_settings.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#ifndef FC_CONFIG_URL
#define FC_CONFIG_URL ""
#endif
#ifndef FC_CONFIG_PASSPHRASE
#define FC_CONFIG_PASSPHRASE ""
#endif
#ifndef FC_TRUSTED_CA_FILE
#define FC_TRUSTED_CA_FILE ""
#endif

namespace fc {
namespace {

std::string fromEnvironment(const char* name, const char* built) {
    // Only a null result falls through: a variable that is set but empty still replaces the built
    // value.
    if (const char* v = std::getenv(name)) return v;
    return built;
}

// The trust generations of every settings object, so a TLS context built for one object's trust
// is never taken for another's.
std::uint64_t nextTrustGeneration() {
    // Atomic because objects with separate mutexes draw from it. The first number handed out is 1,
    // so 0 stays with a State that was not loaded yet.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

struct DeploymentSettings::State {
    mutable std::mutex mutex;
    std::string configUrl;
    std::string passPhrase;
    std::string trustedCaFile;
    std::string trustedCaPem;
    bool allowPlainLoopback = false;
    std::uint64_t trustGeneration = 0;

    // Takes no lock itself: the constructor runs it before anyone else can see the object, and
    // reset already holds the mutex, which is not recursive.
    void load() {
        configUrl = fromEnvironment("FC_CONFIG_URL", FC_CONFIG_URL);
        passPhrase = fromEnvironment("FC_CONFIG_PASSPHRASE", FC_CONFIG_PASSPHRASE);
        trustedCaFile = fromEnvironment("FC_TRUSTED_CA_FILE", FC_TRUSTED_CA_FILE);
        // No variable supplies the PEM text, so a load drops whatever a setter stored.
        trustedCaPem.clear();
        allowPlainLoopback = fromEnvironment("FC_ALLOW_PLAIN_LOOPBACK", "") == "1";
        trustGeneration = nextTrustGeneration();
    }
};

DeploymentSettings::DeploymentSettings() : state_(std::make_unique<State>()) {
    state_->load();
}

DeploymentSettings::~DeploymentSettings() = default;

DeploymentSettings& DeploymentSettings::shared() {
    static DeploymentSettings* settings = new DeploymentSettings();  // lives for the process
    return *settings;
}

std::string DeploymentSettings::configUrl() const {
    std::lock_guard lock(state_->mutex);
    return state_->configUrl;
}
void DeploymentSettings::setConfigUrl(std::string url) {
    std::lock_guard lock(state_->mutex);
    state_->configUrl = std::move(url);
}

std::string DeploymentSettings::configPassPhrase() const {
    std::lock_guard lock(state_->mutex);
    return state_->passPhrase;
}
void DeploymentSettings::setConfigPassPhrase(std::string passPhrase) {
    std::lock_guard lock(state_->mutex);
    state_->passPhrase = std::move(passPhrase);
}

std::string DeploymentSettings::trustedCaFile() const {
    std::lock_guard lock(state_->mutex);
    return state_->trustedCaFile;
}
void DeploymentSettings::setTrustedCaFile(std::string path) {
    std::lock_guard lock(state_->mutex);
    state_->trustedCaFile = std::move(path);
    // Changed under the same lock as the path, so a reader that sees the new number gets the new
    // path from its next call.
    state_->trustGeneration = nextTrustGeneration();
}

std::string DeploymentSettings::trustedCaPem() const {
    std::lock_guard lock(state_->mutex);
    return state_->trustedCaPem;
}
void DeploymentSettings::setTrustedCaPem(std::string pem) {
    std::lock_guard lock(state_->mutex);
    state_->trustedCaPem = std::move(pem);
    state_->trustGeneration = nextTrustGeneration();
}

bool DeploymentSettings::allowPlainLoopback() const {
    std::lock_guard lock(state_->mutex);
    return state_->allowPlainLoopback;
}
void DeploymentSettings::setAllowPlainLoopback(bool allow) {
    std::lock_guard lock(state_->mutex);
    state_->allowPlainLoopback = allow;
}

std::uint64_t DeploymentSettings::trustGeneration() const {
    std::lock_guard lock(state_->mutex);
    return state_->trustGeneration;
}

void DeploymentSettings::reset() {
    std::lock_guard lock(state_->mutex);
    state_->load();
}

}  // namespace fc
