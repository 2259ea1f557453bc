#pragma once

#include <string>
#include <string_view>

#include "platform/notification_center.h"

namespace fc {

// Posts a notification of the store without object and user info.
inline void postStoreNotification(std::string_view name, platform::UserInfo userInfo = {}) {
    platform::NotificationCenter::shared().post(std::string(name), nullptr, std::move(userInfo));
}

}  // namespace fc
