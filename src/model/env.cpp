#include "model/env.h"

#include <mutex>

namespace fc {
namespace {

struct State {
    std::vector<AppConfig> configList;
    std::optional<AppConfig> currentConfig;
    std::shared_ptr<const AccountModel> account;
    std::shared_ptr<const UserInfo> userInfo;
    std::optional<std::string> logoutReason;
};

std::mutex mutex;

State& state() {
    static State s;
    return s;
}

template <class F>
auto locked(F&& f) {
    std::lock_guard lock(mutex);
    return f(state());
}

const AppConfig* accountConfig(const std::shared_ptr<const AccountModel>& account) {
    return account && account->config ? &*account->config : nullptr;
}

std::string token() {
    auto user = Env::userInfo();
    return user ? user->token : std::string();
}

}  // namespace

std::vector<AppConfig> Env::configList() {
    return locked([](State& s) { return s.configList; });
}
void Env::setConfigList(std::vector<AppConfig> list) {
    locked([&](State& s) {
        s.configList = std::move(list);
        return 0;
    });
}

std::optional<AppConfig> Env::currentConfig() {
    return locked([](State& s) { return s.currentConfig; });
}
void Env::setCurrentConfig(std::optional<AppConfig> config) {
    locked([&](State& s) {
        s.currentConfig = std::move(config);
        return 0;
    });
}

std::shared_ptr<const AccountModel> Env::account() {
    return locked([](State& s) { return s.account; });
}
void Env::setAccount(std::shared_ptr<const AccountModel> account) {
    locked([&](State& s) {
        s.account = std::move(account);
        return 0;
    });
}

std::shared_ptr<const UserInfo> Env::userInfo() {
    return locked([](State& s) { return s.userInfo; });
}
void Env::setUserInfo(std::shared_ptr<const UserInfo> user) {
    locked([&](State& s) {
        s.userInfo = std::move(user);
        return 0;
    });
}

std::optional<std::string> Env::logoutReason() {
    return locked([](State& s) { return s.logoutReason; });
}
void Env::setLogoutReason(std::optional<std::string> reason) {
    locked([&](State& s) {
        s.logoutReason = std::move(reason);
        return 0;
    });
}

std::unique_ptr<icu::Calendar> Env::calendar() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> c(icu::Calendar::createInstance(timeZone(), locale(), status));
    if (U_FAILURE(status)) return nullptr;
    return c;
}

bool Env::isLoggedIn() {
    auto user = userInfo();
    return user && !user->token.empty();
}

std::string Env::tradeSocketURL() {
    auto acc = account();
    const AppConfig* c = accountConfig(acc);
    std::string url = c ? c->app.websocket : std::string();
    url += "/webSocket?clientType=";
    url += clientType;
    url += "&token=";
    url += token();
    url += "&safetyType=1";
    return url;
}

std::string Env::marketSocketURL() {
    auto acc = account();
    const AppConfig* c = accountConfig(acc);
    std::string url = c ? c->quote.websocket : std::string();
    url += "/socket/futures?clientType=";
    url += clientType;
    url += "&safetyType=1";
    return url;
}

std::string Env::apiBaseURL() {
    if (auto acc = account()) return acc->config ? acc->config->app.restful : std::string();
    auto current = currentConfig();
    return current ? current->app.restful : std::string();
}

std::string Env::dataBaseURL() {
    if (auto acc = account()) return acc->config ? acc->config->quote.restful : std::string();
    auto current = currentConfig();
    return current ? current->quote.restful : std::string();
}

std::string Env::paymentURL() {
    auto acc = account();
    const AppConfig* c = accountConfig(acc);
    if (!c || !c->links) return {};
    auto it = c->links->find("payment");
    if (it == c->links->end()) return {};
    return it->second + "?token=" + token();
}

void Env::reset() {
    locked([](State& s) {
        s = State{};
        return 0;
    });
}

}  // namespace fc
