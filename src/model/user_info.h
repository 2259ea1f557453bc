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

// A saved broker account: its servers and its login name.
struct AccountModel {
    std::optional<AppConfig> config;
    std::string username;
};

}  // namespace fc
