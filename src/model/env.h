#pragma once

#include <unicode/calendar.h>

#include <memory>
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

// The process-wide state every layer reads: the brokers of the remote configuration, the one
// chosen at launch, the account chosen on the login screen, the logged-in user, and the server
// addresses that follow from them. Written on the main loop; each value is replaced whole, so a
// reader on another thread sees the old or the new one.
class Env {
public:
    static std::vector<AppConfig> configList();
    static void setConfigList(std::vector<AppConfig> list);

    static std::optional<AppConfig> currentConfig();
    static void setCurrentConfig(std::optional<AppConfig> config);

    static std::shared_ptr<const AccountModel> account();
    static void setAccount(std::shared_ptr<const AccountModel> account);

    static std::shared_ptr<const UserInfo> userInfo();
    static void setUserInfo(std::shared_ptr<const UserInfo> user);

    static std::optional<std::string> logoutReason();
    static void setLogoutReason(std::optional<std::string> reason);

    static const icu::TimeZone& timeZone() { return marketTimeZone(); }
    static const icu::Locale& locale() { return marketLocale(); }
    // A Gregorian calendar in `timeZone` and `locale`.
    static std::unique_ptr<icu::Calendar> calendar();

    // A user record is stored and its token is not empty.
    static bool isLoggedIn();

    // The chosen account's trade WebSocket, with the login token. Log it through maskToken.
    static std::string tradeSocketURL();
    static std::string marketSocketURL();
    // The chosen account's REST bases, or the launch configuration's while none is chosen.
    static std::string apiBaseURL();
    static std::string dataBaseURL();
    static std::string paymentURL();

    // Back to the state of a fresh start (tests).
    static void reset();
};

}  // namespace fc
