#pragma once

#include <optional>
#include <string>

#include "base/json_codec.h"
#include "model/app_config.h"

namespace fc {

// The logged-in user, as the login answer gives it; `token` is the login token.
struct UserInfo {
    std::string demoMode;
    std::string googleSecret;
    std::string headPortrait;
    std::string lastSettleDate;
    std::string loginName;
    std::string mobile;
    std::string parentUserType;
    std::string realName;
    std::string roleName;
    std::string signKey;
    std::string token;
    std::string userId;
    std::string userTypeCode;
    std::string userTypeValue;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(
            flex("demoMode", &UserInfo::demoMode), flex("googleSecret", &UserInfo::googleSecret),
            flex("headPortrait", &UserInfo::headPortrait),
            flex("lastSettleDate", &UserInfo::lastSettleDate),
            flex("loginName", &UserInfo::loginName), flex("mobile", &UserInfo::mobile),
            flex("parentUserType", &UserInfo::parentUserType),
            flex("realName", &UserInfo::realName), flex("roleName", &UserInfo::roleName),
            flex("signKey", &UserInfo::signKey), flex("token", &UserInfo::token),
            flex("userId", &UserInfo::userId), flex("userTypeCode", &UserInfo::userTypeCode),
            flex("userTypeValue", &UserInfo::userTypeValue));
    }
};

// A broker login account: the current one of the login screen (Env::account) or a saved one.
struct AccountModel {
    std::optional<AppConfig> config;  // the broker's servers; none when unknown
    std::string company;              // the broker's name as the login form shows it
    std::string username;
    // The password typed for this login, in memory only; none when not known.
    std::optional<std::string> password;
    // The remembered password as kept at rest (sealed by the secret store); opened only after
    // the device-owner check.
    std::optional<std::string> storedPassword;
    double logTime = 0;  // last successful login, seconds since 2001-01-01 00:00:00 UTC

    // A password is at hand for a login without typing: typed, or remembered.
    bool hasPassword() const { return password.has_value() || storedPassword.has_value(); }
};

}  // namespace fc
