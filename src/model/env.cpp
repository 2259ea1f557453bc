/*
 * Keeps the shared application state behind one mutex and derives the server addresses from it.
 * Getters copy a value or a shared pointer out under the lock, and setters swap in a whole new
 * value the same way. The derived methods go through those getters, so each takes the lock briefly
 * and none holds it while calling another. The static side forwards to whichever state is
 * installed, or to a process-wide fallback.
 */
#include "model/env.h"

#include <atomic>

namespace fc {
namespace {

// The result points into the account object, so the caller must keep its own shared pointer alive
// while using it. Null covers both no account and an account without a configuration.
const AppConfig* accountConfig(const std::shared_ptr<const AccountModel>& account) {
    return account && account->config ? &*account->config : nullptr;
}

// Not owned: whoever installs a state keeps it alive until another is installed.
std::atomic<EnvState*> gInstalled{nullptr};

// Built on first use, so it is ready even when called during static initialisation.
EnvState& processState() {
    static EnvState state;
    return state;
}

}  // namespace

// The acquire pairs with the release in install, so a thread that sees the pointer also sees the
// finished state behind it.
EnvState& Env::installed() {
    EnvState* state = gInstalled.load(std::memory_order_acquire);
    return state ? *state : processState();
}

EnvState* Env::install(EnvState* state) {
    return gInstalled.exchange(state, std::memory_order_acq_rel);
}

std::string EnvState::token() const {
    auto user = userInfo();
    return user ? user->token : std::string();
}

std::vector<AppConfig> EnvState::configList() const {
    return locked([](Values& s) { return s.configList; });
}
void EnvState::setConfigList(std::vector<AppConfig> list) {
    locked([&](Values& s) {
        s.configList = std::move(list);
        return 0;
    });
}

std::optional<AppConfig> EnvState::currentConfig() const {
    return locked([](Values& s) { return s.currentConfig; });
}
void EnvState::setCurrentConfig(std::optional<AppConfig> config) {
    locked([&](Values& s) {
        s.currentConfig = std::move(config);
        return 0;
    });
}

std::shared_ptr<const AccountModel> EnvState::account() const {
    return locked([](Values& s) { return s.account; });
}
void EnvState::setAccount(std::shared_ptr<const AccountModel> account) {
    locked([&](Values& s) {
        s.account = std::move(account);
        return 0;
    });
}

std::shared_ptr<const UserInfo> EnvState::userInfo() const {
    return locked([](Values& s) { return s.userInfo; });
}
void EnvState::setUserInfo(std::shared_ptr<const UserInfo> user) {
    locked([&](Values& s) {
        s.userInfo = std::move(user);
        return 0;
    });
}

std::optional<std::string> EnvState::logoutReason() const {
    return locked([](Values& s) { return s.logoutReason; });
}
void EnvState::setLogoutReason(std::optional<std::string> reason) {
    locked([&](Values& s) {
        s.logoutReason = std::move(reason);
        return 0;
    });
}

std::unique_ptr<icu::Calendar> Env::calendar() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> c(icu::Calendar::createInstance(timeZone(), locale(), status));
    // A half-made calendar is freed by the unique pointer, and callers must check for null.
    if (U_FAILURE(status)) return nullptr;
    return c;
}

bool EnvState::isLoggedIn() const {
    // One snapshot serves both tests, so a concurrent setUserInfo cannot swap the record between
    // them.
    auto user = userInfo();
    return user && !user->token.empty();
}
std::string EnvState::tradeSocketURL() const {
    auto acc = account();
    const AppConfig* c = accountConfig(acc);
    // Without a configuration the base is empty and the result starts at the path,
    // "/webSocket?...".
    std::string url = c ? c->app.websocket : std::string();
    url += "/webSocket?clientType=";
    url += clientType;
    url += "&token=";
    url += token();
    url += "&safetyType=1";
    return url;
}

std::string EnvState::marketSocketURL() const {
    auto acc = account();
    const AppConfig* c = accountConfig(acc);
    std::string url = c ? c->quote.websocket : std::string();
    url += "/socket/futures?clientType=";
    url += clientType;
    url += "&safetyType=1";
    return url;
}

std::string EnvState::apiBaseURL() const {
    // A chosen account decides alone: if it has no configuration the result is empty, and the
    // launch configuration is not consulted.
    if (auto acc = account()) return acc->config ? acc->config->app.restful : std::string();
    auto current = currentConfig();
    return current ? current->app.restful : std::string();
}

std::string EnvState::dataBaseURL() const {
    if (auto acc = account()) return acc->config ? acc->config->quote.restful : std::string();
    auto current = currentConfig();
    return current ? current->quote.restful : std::string();
}

std::string EnvState::paymentURL() const {
    auto acc = account();
    const AppConfig* c = accountConfig(acc);
    if (!c || !c->links) return {};
    auto it = c->links->find("payment");
    if (it == c->links->end()) return {};
    // The token is added with "?", so the configured link must not carry a query of its own.
    return it->second + "?token=" + token();
}

void EnvState::reset() {
    locked([](Values& s) {
        // One assignment under one lock, so no reader sees a partly cleared state. The installed
        // pointer is not touched.
        s = Values{};
        return 0;
    });
}

}  // namespace fc
