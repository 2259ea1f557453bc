#pragma once

#include <unicode/calendar.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "intl/time_zone.h"
#include "model/app_config.h"
#include "model/user_info.h"

namespace fc {

// The client kind sent in both WebSocket URLs and in the login request.
inline constexpr std::string_view clientType = "APP";

// The state every layer reads: the brokers of the remote configuration, the one chosen at launch,
// the account chosen on the login screen, the logged-in user, and the server addresses that
// follow from them. Written on the main loop; each value is replaced whole, so a reader on
// another thread sees the old or the new one.
class EnvState {
public:
    EnvState() = default;
    EnvState(const EnvState&) = delete;
    EnvState& operator=(const EnvState&) = delete;

    std::vector<AppConfig> configList() const;
    void setConfigList(std::vector<AppConfig> list);
    std::optional<AppConfig> currentConfig() const;
    void setCurrentConfig(std::optional<AppConfig> config);
    std::shared_ptr<const AccountModel> account() const;
    void setAccount(std::shared_ptr<const AccountModel> account);
    std::shared_ptr<const UserInfo> userInfo() const;
    void setUserInfo(std::shared_ptr<const UserInfo> user);
    std::optional<std::string> logoutReason() const;
    void setLogoutReason(std::optional<std::string> reason);

    // A user record is stored and its token is not empty.
    bool isLoggedIn() const;
    // The chosen account's trade WebSocket, with the login token. Log it through maskToken.
    std::string tradeSocketURL() const;
    std::string marketSocketURL() const;
    // The chosen account's REST bases, or the launch configuration's while none is chosen.
    std::string apiBaseURL() const;
    std::string dataBaseURL() const;
    std::string paymentURL() const;

    // Back to the state of a fresh start.
    void reset();

private:
    struct Values {
        std::vector<AppConfig> configList;
        std::optional<AppConfig> currentConfig;
        std::shared_ptr<const AccountModel> account;
        std::shared_ptr<const UserInfo> userInfo;
        std::optional<std::string> logoutReason;
    };
    template <class F>
    auto locked(F&& f) const {
        std::lock_guard lock(mutex_);
        return f(values_);
    }
    std::string token() const;

    mutable std::mutex mutex_;
    mutable Values values_;
};

// The installed state, for the layers below the screens (the sockets, the REST calls, the
// store). The app context installs its own for its life (see shell/app_context.h); before that
// and after, a state of the process's own. Screens take theirs from the app context.
class Env {
public:
    static std::vector<AppConfig> configList() { return installed().configList(); }
    static void setConfigList(std::vector<AppConfig> list) {
        installed().setConfigList(std::move(list));
    }
    static std::optional<AppConfig> currentConfig() { return installed().currentConfig(); }
    static void setCurrentConfig(std::optional<AppConfig> config) {
        installed().setCurrentConfig(std::move(config));
    }
    static std::shared_ptr<const AccountModel> account() { return installed().account(); }
    static void setAccount(std::shared_ptr<const AccountModel> account) {
        installed().setAccount(std::move(account));
    }
    static std::shared_ptr<const UserInfo> userInfo() { return installed().userInfo(); }
    static void setUserInfo(std::shared_ptr<const UserInfo> user) {
        installed().setUserInfo(std::move(user));
    }
    static std::optional<std::string> logoutReason() { return installed().logoutReason(); }
    static void setLogoutReason(std::optional<std::string> reason) {
        installed().setLogoutReason(std::move(reason));
    }
    static const icu::TimeZone& timeZone() { return marketTimeZone(); }
    static const icu::Locale& locale() { return marketLocale(); }
    // A Gregorian calendar in `timeZone` and `locale`.
    static std::unique_ptr<icu::Calendar> calendar();
    static bool isLoggedIn() { return installed().isLoggedIn(); }
    static std::string tradeSocketURL() { return installed().tradeSocketURL(); }
    static std::string marketSocketURL() { return installed().marketSocketURL(); }
    static std::string apiBaseURL() { return installed().apiBaseURL(); }
    static std::string dataBaseURL() { return installed().dataBaseURL(); }
    static std::string paymentURL() { return installed().paymentURL(); }
    // The installed state back to a fresh start (tests).
    static void reset() { installed().reset(); }

    static EnvState& installed();
    // Installs `state` (none: the process's own) and returns the one installed before.
    static EnvState* install(EnvState* state);
};

}  // namespace fc
